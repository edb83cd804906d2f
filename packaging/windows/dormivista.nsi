# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows installer, made by make-packages.sh with Debian's NSIS:
#   makensis -INPUTCHARSET UTF8 -DVERSION=... -DICON=<program's .ico> -DOUTFILE=<setup.exe>
#            -DSIZE_KB=<installed size> -DINSTALL_FILES=<.nsh> -DUNINSTALL_FILES=<.nsh>
# A per-user install that needs no administrator: into the user's
# %LOCALAPPDATA%\Programs\Dormivista, a shortcut in the user's Start menu and an entry in the
# user's list of installed programs, all of which the uninstaller removes again. Its pages speak
# Russian or English, chosen by the user's display language; the first one warns of the
# flashing light. /S installs (and uninstalls) silently.

Unicode true
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include x64.nsh

!define APP_ID "org.dormivista.Dormivista"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"

Name "Dormivista"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Dormivista"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Dormivista ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Dormivista"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Dormivista ${VERSION} setup"
VIAddVersionKey /LANG=0 "CompanyName" "Dormivista developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) Dormivista developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\dormivista.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

# The first language is the one for a user whose display language is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString WelcomeText ${LANG_ENGLISH} "This installs Dormivista ${VERSION} for you alone; \
    it needs no administrator.$\r$\n$\r$\n\
    Warning: flashing lights. The exercise flashes saturated red and blue pictures 12.5 to 25 \
    times a second. Do not use it if you have epilepsy or are sensitive to flashing light \
    (photosensitivity). Stop at once if you feel unwell: press Esc, or close the window.$\r$\n$\r$\n\
    $_CLICK"
LangString WelcomeText ${LANG_RUSSIAN} "Программа Dormivista ${VERSION} будет установлена \
    только для вас; права администратора не нужны.$\r$\n$\r$\n\
    Внимание: мигающий свет. Упражнение мигает насыщенными красными и синими картинками \
    от 12,5 до 25 раз в секунду. Не пользуйтесь им при эпилепсии или чувствительности \
    к мигающему свету (фоточувствительности). Если почувствуете себя плохо, сразу \
    остановитесь: нажмите Esc или закройте окно.$\r$\n$\r$\n\
    $_CLICK"
LangString ShortcutComment ${LANG_ENGLISH} "Train for lucid dreams with a rapid visual stimulus"
LangString ShortcutComment ${LANG_RUSSIAN} "Тренировка осознанных сновидений быстрым зрительным стимулом"
LangString NeedsX64 ${LANG_ENGLISH} "Dormivista needs 64-bit Windows."
LangString NeedsX64 ${LANG_RUSSIAN} "Для Dormivista нужна 64-разрядная Windows."

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "$(NeedsX64)" /SD IDOK
        Abort
    ${EndIf}
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Dormivista"
    # An earlier version is removed first, so that none of its files stays behind.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
        Delete "$INSTDIR\uninstall.exe"
    ${EndIf}
    SetOutPath "$INSTDIR"
    !include "${INSTALL_FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    # The shortcut starts the program in its own folder, with the program file's icon.
    CreateShortCut "$SMPROGRAMS\Dormivista.lnk" "$INSTDIR\dormivista.exe" "" \
        "$INSTDIR\dormivista.exe" 0 SW_SHOWNORMAL "" "$(ShortcutComment)"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Dormivista"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dormivista.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Dormivista developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://www.dormivista.org"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Dormivista.lnk"
    !include "${UNINSTALL_FILES}"
    Delete "$INSTDIR\uninstall.exe"
    # Only once empty: a folder the user chose may hold files of their own.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
