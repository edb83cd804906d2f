#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# desktop_entry.sh ENTRY: what desktops read in the installed desktop entry beyond what the
# validator checks. SingleMainWindow=true keeps docks from offering a "New Window" that would
# only start a second process to hand over; the categories must take the entry out of the
# Miscellaneous folder of KDE's Education menu, which holds every Education entry that names
# none of the categories in that folder's <Not> list.
set -u
# shellcheck source=../checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
entry=$1
# The keys of the [Desktop Entry] group, as "Key=value" lines.
keys=$(awk '/^\[/ { group = $0; next } group == "[Desktop Entry]" && /=/' "$entry")

if grep -qx 'SingleMainWindow=true' <<<"$keys"; then
    pass "SingleMainWindow=true"
else
    fail "the entry lacks SingleMainWindow=true"
fi

menu=/etc/xdg/menus/kf5-applications.menu
if [[ -r $menu ]]; then
    # The categories in the <Not> of the Miscellaneous menu inside the Education menu.
    listed=$(awk '/<Name>Education<\/Name>/ { education = 1 }
        education && /<Name>Miscellaneous<\/Name>/ { misc = 1 }
        misc && /<Not>/ { not = 1 }
        not && /<\/Not>/ { exit }
        not { if (match($0, /<Category>[^<]*<\/Category>/)) print substr($0, RSTART + 10, RLENGTH - 21) }' "$menu")
    echo "KDE's Miscellaneous education folder leaves out: $(tr '\n' ' ' <<<"$listed")"
else
    # As KDE Frameworks 5 ships it, where it is not installed.
    listed=$'Languages\nMath\nScience\nTeaching'
fi
[[ -n $listed ]] || fail "no categories read from $menu"
categories=$(sed -n 's/^Categories=//p' <<<"$keys" | tr ';' '\n' | sed '/^$/d')
if ! grep -qx Education <<<"$categories"; then
    fail "the entry is not in the Education category"
elif grep -qxFf <(printf '%s\n' "$listed") <<<"$categories"; then
    pass "the categories $(tr '\n' ';' <<<"$categories") keep it out of KDE's Miscellaneous"
else
    fail "the categories $(tr '\n' ';' <<<"$categories") file it under KDE's Miscellaneous"
fi
exit "$((failures > 0))"
