#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The installer under Wine, as a user without an administrator's rights runs it: `setup.exe /S`
# installs the expected files (the zip's, and the uninstaller) into the user's
# %LOCALAPPDATA%\Programs\Dormivista and nowhere for all users, puts a shortcut in the user's
# Start menu that starts the installed program, and lists the program among the user's
# installed programs; the uninstall command that entry gives, run silently, removes the folder,
# the shortcut and the entry again.
#   installer.sh SETUP.EXE EXPECTED-ZIP-ENTRIES VERSION OUTPUT-FOLDER
set -euo pipefail
setup=$1 expected=$2 version=$3
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../checks.sh"
source "$here/../../xsession.sh"
source "$here/wineprefix.sh"
out=$(mkdir -p "$4" && cd "$4" && pwd)
trap stop_wine EXIT
start_wine "$out"

dir=$WINE_USER_DIR/AppData/Local/Programs/Dormivista
windows_dir="$WINE_WINDOWS_USER_DIR\\AppData\\Local\\Programs\\Dormivista"
shortcut="$WINE_USER_DIR/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Dormivista.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\org.dormivista.Dormivista'

# One value of the uninstall entry, or nothing (and failure) where it is missing.
value() { # value NAME
    wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p" | grep .
}
key_absent() { ! wine reg query "$key" >/dev/null 2>&1; }
installed_files() { (cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

timeout 120 /usr/lib/wine/wine64 "$setup" /S >"$out/setup.log" 2>&1 && rc=0 || rc=$?
check "setup.exe /S ends with 0 (it ended with $rc)" test "$rc" -eq 0

{
    sed -n 's|^[^/]*/\(.*[^/]\)$|\1|p' "$expected"
    echo uninstall.exe
} | LC_ALL=C sort >"$out/expected-files.txt"
if [[ -d $dir ]]; then
    installed_files >"$out/installed-files.txt"
    if diff -u "$out/expected-files.txt" "$out/installed-files.txt" >"$out/installed.diff"; then
        pass "the $(wc -l <"$out/expected-files.txt") expected files are installed in the user's" \
            "Programs\\Dormivista"
    else
        fail "the installed files differ from the expected ones (- missing, + unexpected):"
        tail -n +3 "$out/installed.diff"
    fi
else
    fail "nothing installed in $dir"
fi
check "nothing is installed for all users" \
    test ! -e "$WINEPREFIX/drive_c/Program Files/Dormivista" \
    -a ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Dormivista.lnk"

check "the Start menu holds the shortcut" test -f "$shortcut"
windows_shortcut=$(wine winepath -w "$shortcut" 2>/dev/null | tr -d '\r')
# Started as Explorer starts it: start.exe opens the shortcut and returns, failing where it
# cannot start the program the shortcut names.
wine start "$windows_shortcut" >"$out/shortcut.log" 2>&1 && rc=0 || rc=$?
check "start opens the shortcut (it ended with $rc)" test "$rc" -eq 0
if ((rc == 0)) && wait_until 90 program_window "" "$windows_dir\\dormivista.exe"; then
    pass "the shortcut starts the installed program: its window is shown"
else
    fail "the shortcut shows no window of the installed program"
    cat "$out/shortcut.log"
fi

declare -A values=(
    [DisplayName]=Dormivista
    [DisplayVersion]=$version
    [Publisher]="Dormivista developers"
    [DisplayIcon]="$windows_dir\\dormivista.exe,0"
    [InstallLocation]=$windows_dir
    [UninstallString]="\"$windows_dir\\uninstall.exe\""
    [QuietUninstallString]="\"$windows_dir\\uninstall.exe\" /S"
    [NoModify]=0x1
    [NoRepair]=0x1
)
for name in DisplayName DisplayVersion Publisher DisplayIcon InstallLocation UninstallString \
    QuietUninstallString NoModify NoRepair; do
    got=$(value "$name") || got="(missing)"
    check "uninstall entry: $name is ${values[$name]} (it is $got)" \
        test "${got,,}" == "${values[$name],,}"
done
size=$(value EstimatedSize) || size=0
size_kb=$((size))
installed_kb=$(du -sk --apparent-size "$dir" 2>/dev/null | cut -f1) || installed_kb=0
check "uninstall entry: EstimatedSize ($size_kb KB) is the installed size ($installed_kb KB)" \
    test "$size_kb" -gt 0 -a $((size_kb * 10)) -ge $((installed_kb * 9)) \
    -a $((size_kb * 10)) -le $((installed_kb * 11))

# The program ends before it is uninstalled, as a user closes it.
timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true

# The uninstaller copies itself away and returns at once; the copy removes the program.
quiet=$(value QuietUninstallString) || quiet="\"$windows_dir\\uninstall.exe\" /S"
uninstaller=${quiet%\"*}
uninstaller=${uninstaller#\"}
timeout 60 /usr/lib/wine/wine64 "$uninstaller" /S >"$out/uninstall.log" 2>&1 && rc=0 || rc=$?
check "uninstall.exe /S ends with 0 (it ended with $rc)" test "$rc" -eq 0
all_gone() { [[ ! -e $dir && ! -e $shortcut ]] && key_absent; }
wait_until 60 all_gone || true
check "the uninstaller removes the program's folder" test ! -e "$dir"
if [[ -e $dir ]]; then
    echo "left behind:"
    (cd "$dir" && find . -mindepth 1)
fi
check "the uninstaller removes the Start menu shortcut" test ! -e "$shortcut"
check "the uninstaller removes the uninstall entry" key_absent
echo "$failures failure(s)"
exit $((failures > 0))
