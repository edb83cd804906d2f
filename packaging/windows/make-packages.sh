#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Windows downloads of a built dormivista.exe:
#   make-packages.sh EXE ICON VERSION QT-PREFIX OUTPUT-DIR
# writes into OUTPUT-DIR
#   dormivista-VERSION-windows-x86_64.zip        the portable program, in a folder of that name
#   dormivista-VERSION-windows-x86_64-setup.exe  the per-user installer (dormivista.nsi)
# and prints their paths. The folder holds the program, exactly the DLLs it loads and their
# licences: the DLLs are the ones the program and its platform plugin import, followed through
# the DLLs they import in turn, taken from Qt's and mingw's folders; every other import must be
# one of the system's own DLLs (those Wine provides), else the script fails. Qt's style plugins
# are left out: the program draws with its own style, built on Qt's built-in "Windows" one.
set -euo pipefail

if [[ $# -ne 5 ]]; then
    echo "usage: make-packages.sh EXE ICON VERSION QT-PREFIX OUTPUT-DIR" >&2
    exit 2
fi
exe=$1 icon=$2 version=$3 qt=$4 out=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
name=dormivista-$version-windows-x86_64
objdump=x86_64-w64-mingw32-objdump
strip=x86_64-w64-mingw32-strip
# The folders the DLLs come from, in the order they are looked up.
dll_dirs=("$qt/bin"
    "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
    "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/$name
mkdir -p "$stage/platforms" "$stage/licences" "$out"

# The program and its platform plugin; stripped below with the DLLs, as a build with debugging
# symbols leaves them several times their size.
install -m 644 "$exe" "$stage/dormivista.exe"
install -m 644 "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"

# Adds the DLLs the given staged file imports that are not staged yet, and theirs.
collect() {
    local file=$1 import lower dir found
    while read -r import; do
        lower=${import,,}
        [[ -e $stage/${lower}.seen ]] && continue
        found=
        for dir in "${dll_dirs[@]}"; do
            found=$(find "$dir" -maxdepth 1 -iname "$import" -print -quit)
            [[ -n $found ]] && break
        done
        touch "$stage/${lower}.seen"
        if [[ -n $found ]]; then
            install -m 644 "$found" "$stage/$(basename "$found")"
            collect "$stage/$(basename "$found")"
        elif [[ $lower != api-ms-win-* && -z $(find "$system_dlls" -maxdepth 1 -iname "$import") ]]; then
            echo "make-packages.sh: $(basename "$file") needs $import, which is neither in" \
                "Qt's or mingw's folders nor one of the system's DLLs" >&2
            exit 1
        fi
    done < <("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
}
if [[ ! -d $system_dlls ]]; then
    echo "make-packages.sh: Wine's list of the system's DLLs is missing: install wine64" >&2
    exit 1
fi
collect "$stage/dormivista.exe"
collect "$stage/platforms/qwindows.dll"
rm -f "$stage"/*.seen
find "$stage" \( -iname '*.dll' -o -iname '*.exe' \) -exec "$strip" --strip-unneeded {} +

# The licences, as text files Notepad reads (CRLF).
crlf() { sed 's/\r*$/\r/' >"$stage/licences/$1"; }
# Debian's machine-readable copyright files indent a licence's text by one space, with "."
# for an empty line.
stanza_text() { sed -n "/^License: $1\$/,/^\$/{/^License:/d;s/^ //;s/^\.\$//;p}" "$2"; }
crlf Dormivista-GPL-3.0.txt <"$root/COPYING"
{
    echo "Qt $(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")/\1/p' "$qt/lib/cmake/Qt6/Qt6ConfigVersion.cmake")"
    echo "(Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll) is built from"
    echo "Debian's source package qt6-base and used under the GNU Lesser General Public License"
    echo "version 3, below; it adds its permissions to the GNU General Public License version 3"
    echo "(Dormivista-GPL-3.0.txt). Qt-copyright.txt gives the copyright of Qt and of the"
    echo "third-party code it contains. The DLLs can be replaced by other builds of the same"
    echo "Qt version."
    echo
    cat /usr/share/common-licenses/LGPL-3
} | crlf Qt-LGPL-3.0.txt
crlf Qt-copyright.txt </usr/share/doc/libqt6core6/copyright
{
    echo "libstdc++-6.dll and libgcc_s_seh-1.dll are GCC's runtime libraries (Debian's"
    echo "gcc-mingw-w64), under the GNU General Public License version 3 (Dormivista-GPL-3.0.txt)"
    echo "with the GCC Runtime Library Exception, below."
    echo
    sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/requirements of the license of GCC\.$/p' \
        /usr/share/doc/gcc-mingw-w64-base/copyright
} | crlf GCC-runtime-library-exception.txt
{
    echo "libwinpthread-1.dll is mingw-w64's POSIX threads library (Debian's mingw-w64); its"
    echo "copyright and licences, as Debian's mingw-w64 package gives them, follow."
    echo
    cat /usr/share/doc/mingw-w64-common/copyright
} | crlf mingw-w64-copyright.txt
{
    echo "The program has three DejaVu faces built in (DejaVu Sans Bold Oblique, DejaVu Sans"
    echo "Condensed and DejaVu Sans Condensed Bold), from Debian's fonts-dejavu-core and"
    echo "fonts-dejavu-extra. Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved."
    echo "Bitstream Vera is a trademark of Bitstream, Inc. DejaVu changes are in public domain."
    echo
    stanza_text bitstream-vera "$root/packaging/copyright"
} | crlf DejaVu-fonts.txt

# The zip, its entries in a fixed order and with the time of the newest commit (or of the
# program), so that the same build gives the same bytes.
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$exe")
find "$stage" -exec touch -h -d "@$stamp" {} +
zip=$out/$name.zip
rm -f "$zip"
(cd "$work" && find "$name" | LC_ALL=C sort | TZ=UTC zip -X -9 -q "$zip" -@)

# The installer: the files to install and to remove come from the folder itself.
size_kb=$(du -sk --apparent-size "$stage" | cut -f1)
{
    (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort) | while read -r dir; do
        echo "CreateDirectory \"\$INSTDIR\\${dir#./}\""
    done
    (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r file; do
        file=${file#./}
        echo "File \"/oname=${file//\//\\}\" \"$stage/$file\""
    done
} >"$work/install-files.nsh"
{
    (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r file; do
        file=${file#./}
        echo "Delete \"\$INSTDIR\\${file//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
        echo "RMDir \"\$INSTDIR\\${dir#./}\""
    done
} >"$work/uninstall-files.nsh"
setup=$out/$name-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -NOCD \
    -DVERSION="$version" -DICON="$icon" -DOUTFILE="$setup" -DSIZE_KB="$size_kb" \
    -DINSTALL_FILES="$work/install-files.nsh" -DUNINSTALL_FILES="$work/uninstall-files.nsh" \
    "$here/dormivista.nsi" >"$work/makensis.log" ||
    { cat "$work/makensis.log" >&2; exit 1; }
echo "$zip"
echo "$setup"
