#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The resources of the Windows program file, read back out of it with icoutils' wrestool: the
# program's icon as its first icon group at every size Windows asks for, the version
# information, and the application manifest (per-monitor DPI awareness, the Windows versions
# it is written for, the user's own rights, the common controls of version 6).
#   resources.sh DORMIVISTA.EXE VERSION OUTPUT-FOLDER
set -euo pipefail
exe=$1 version=$2
source "$(dirname "${BASH_SOURCE[0]}")/../../checks.sh"
out=$(mkdir -p "$3" && cd "$3" && pwd)
for tool in wrestool icotool xmllint; do
    command -v "$tool" >/dev/null || { fail "$tool is missing (scripts/packages/windows/)"; exit 1; }
done

# Explorer and the taskbar take the icon group that comes first.
wrestool -l "$exe" >"$out/resources.txt"
first_group=$(sed -n "s/^--type=14 --name=\([^ ]*\) .*/\1/p" "$out/resources.txt" | head -1)
check "the program file has an icon group (first: ${first_group:-none})" test -n "$first_group"
rm -f "$out"/*.ico
wrestool -x --type=14 --name="${first_group//\'/}" -o "$out/icon.ico" "$exe" 2>/dev/null || true
# Pixels and bits of each image, smallest first.
images=$(icotool -l "$out/icon.ico" 2>/dev/null |
    sed -n 's/.*--width=\([0-9]*\) .*--bit-depth=\([0-9]*\).*/\1px@\2/p' | sort -n | xargs) || true
check "the icon has 32-bit images of 16, 24, 32, 48, 64 and 256 pixels (it has: ${images:-none})" \
    test "$images" == "16px@32 24px@32 32px@32 48px@32 64px@32 256px@32"

wrestool -x --type=16 --raw "$exe" 2>/dev/null | strings -el >"$out/version.txt" || true
# Each string value follows its name.
version_value() { grep -A1 -x "$1" "$out/version.txt" | sed -n 2p; }
declare -A strings=(
    [ProductName]=Dormivista
    [ProductVersion]=$version
    [FileVersion]=$version
    [OriginalFilename]=dormivista.exe
    [CompanyName]="Dormivista developers"
    [LegalCopyright]="Copyright (C) Dormivista developers. GNU GPL version 3 or later."
    [FileDescription]="Dormivista lucid-dream trainer"
)
for name in ProductName ProductVersion FileVersion OriginalFilename CompanyName LegalCopyright \
    FileDescription; do
    got=$(version_value "$name")
    check "version information: $name is \"${strings[$name]}\" (it is \"$got\")" \
        test "$got" == "${strings[$name]}"
done

# The manifest the loader reads: resource 1 of type 24.
wrestool -x --type=24 --name=1 --raw "$exe" >"$out/manifest.xml" 2>/dev/null || true
check "the manifest is well-formed XML" xmllint --noout "$out/manifest.xml"
xpath() { xmllint --xpath "$1" "$out/manifest.xml" 2>/dev/null; }
declare -A manifest=(
    ["dpiAwareness"]="string(//*[local-name()='dpiAwareness']) => PerMonitorV2, PerMonitor"
    ["dpiAware"]="string(//*[local-name()='dpiAware']) => true/pm"
    ["execution level"]="string(//*[local-name()='requestedExecutionLevel']/@level) => asInvoker"
    ["Windows 10 and 11"]="count(//*[local-name()='supportedOS'][@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}']) => 1"
    ["Windows 8.1"]="count(//*[local-name()='supportedOS'][@Id='{1f676c76-80e1-4239-95bb-83d0f6d0da78}']) => 1"
    ["common controls"]="string(//*[local-name()='dependentAssembly']/*[@name='Microsoft.Windows.Common-Controls']/@version) => 6.0.0.0"
    ["identity version"]="string(/*/*[local-name()='assemblyIdentity']/@version) => $version.0"
)
for what in "dpiAwareness" "dpiAware" "execution level" "Windows 10 and 11" "Windows 8.1" \
    "common controls" "identity version"; do
    query=${manifest[$what]%% => *}
    want=${manifest[$what]#* => }
    got=$(xpath "$query") || got=
    check "manifest: $what is \"$want\" (it is \"$got\")" test "$got" == "$want"
done
echo "$failures failure(s)"
exit $((failures > 0))
