# Every target of ours builds with the same warning set; the build stays clean under it.
function(dormivista_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Werror=return-type)
endfunction()

# Targets that use Qt never convert char* to QString silently.
function(dormivista_qt_strict target)
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
endfunction()
