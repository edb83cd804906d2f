# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Much of a build's time is the compiler reading Qt's headers again for every file. With GCC,
# the targets that use Qt Widgets share one precompiled set of the headers most files include,
# built once per tree, saving about a tenth of the tree's compile time (a third in the program's
# own rooms; the tests' time goes into Qt Test, which cannot be shared). Where a file's
# macros make the shared header unusable, GCC reads the headers itself, so the result is the
# same either way. Clang refuses a precompiled header whose command-line macros differ from
# the file's, so under Clang every file reads its headers.
option(DORMIVISTA_PRECOMPILE "Precompile the common Qt headers once for all Widgets targets (GCC)" ON)

# Usage: dormivista_precompile_qt() once, after every target has been added.
function(dormivista_precompile_qt)
    if(NOT DORMIVISTA_PRECOMPILE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    add_library(dormivista_precompiled_qt OBJECT "${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp")
    target_link_libraries(dormivista_precompiled_qt PRIVATE Qt6::Widgets)
    # The options and definitions of the targets that share it.
    dormivista_warnings(dormivista_precompiled_qt)
    dormivista_qt_strict(dormivista_precompiled_qt)
    target_precompile_headers(dormivista_precompiled_qt PRIVATE
        <QtCore/QByteArray> <QtCore/QElapsedTimer> <QtCore/QList> <QtCore/QObject>
        <QtCore/QString> <QtCore/QTimer> <QtGui/QImage> <QtGui/QPainter> <QtGui/QScreen>
        <QtWidgets/QApplication> <QtWidgets/QLabel> <QtWidgets/QPushButton> <QtWidgets/QWidget>)
    set_target_properties(dormivista_precompiled_qt PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

    dormivista_targets_below("${PROJECT_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           OR target STREQUAL dormivista_precompiled_qt)
            continue()
        endif()
        # Targets that compile against Qt Widgets, directly or through one of the program's
        # rooms, with the same Qt definitions.
        get_target_property(libraries ${target} LINK_LIBRARIES)
        get_target_property(definitions ${target} COMPILE_DEFINITIONS)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        # A Windows program's entry point (Qt's, for a WIN32_EXECUTABLE) defines a macro of its
        # own, with which the shared header cannot be used.
        get_target_property(windowed ${target} WIN32_EXECUTABLE)
        dormivista_sees_widgets("${libraries}" widgets)
        if(widgets AND "QT_NO_CAST_FROM_ASCII" IN_LIST definitions AND NOT own AND NOT windowed)
            target_precompile_headers(${target} REUSE_FROM dormivista_precompiled_qt)
        endif()
    endforeach()
endfunction()

# Usage: dormivista_targets_below(DIRECTORY OUT_VAR): the targets of DIRECTORY and below it.
function(dormivista_targets_below directory out)
    get_property(found DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(children DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        dormivista_targets_below("${child}" more)
        list(APPEND found ${more})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Usage: dormivista_sees_widgets(LIBRARIES OUT_VAR): whether linking LIBRARIES compiles against
# Qt Widgets, through the usage requirements of the program's own libraries among them.
function(dormivista_sees_widgets libraries out)
    set(${out} FALSE PARENT_SCOPE)
    foreach(library IN LISTS libraries)
        if(library MATCHES "^Qt6?::Widgets$")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        if(TARGET ${library} AND NOT library MATCHES "::")
            get_target_property(next ${library} INTERFACE_LINK_LIBRARIES)
            if(next)
                dormivista_sees_widgets("${next}" found)
                if(found)
                    set(${out} TRUE PARENT_SCOPE)
                    return()
                endif()
            endif()
        endif()
    endforeach()
endfunction()
