#!/usr/bin/env bash
# The settings run.sh puts beside the program: a variant for one start, the player's own after it.
set -uo pipefail
source "$1/tools/settings.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
demo="$work/demo"
program="$work/program"
mkdir -p "$demo" "$program"
echo default > "$demo/Settings.xml"
echo keys > "$demo/Settings.keys.xml"
echo folder > "$demo/Settings.folder.xml"

failures=0
checks=0
expect() { # WHAT FILE CONTENT ("-" for absent)
    checks=$((checks + 1))
    local got="-"
    [ -f "$2" ] && got=$(cat "$2")
    if [ "$got" != "$3" ]; then
        echo "FAIL: $1: $(basename "$2") holds '$got', expected '$3'"
        failures=$((failures + 1))
    fi
}

ostrel_place_settings "$program" "$demo" ""
expect "first plain start" "$program/Settings.xml" default
echo mine > "$program/Settings.xml"
ostrel_place_settings "$program" "$demo" ""
expect "plain start keeps the player's file" "$program/Settings.xml" mine

ostrel_place_settings "$program" "$demo" keys
expect "keys start" "$program/Settings.xml" keys
expect "player's file aside" "$program/Settings.player.xml" mine
ostrel_place_settings "$program" "$demo" folder
expect "second variant" "$program/Settings.xml" folder
expect "player's file still aside" "$program/Settings.player.xml" mine
ostrel_place_settings "$program" "$demo" ""
expect "plain start after variants" "$program/Settings.xml" mine
expect "nothing left aside" "$program/Settings.player.xml" -

rm -f "$program/Settings.xml"
ostrel_place_settings "$program" "$demo" keys
ostrel_place_settings "$program" "$demo" ""
expect "variant before any plain start" "$program/Settings.xml" default

checks=$((checks + 1))
if ostrel_place_settings "$program" "$demo" nonsense 2>/dev/null; then
    echo "FAIL: an unknown variant was taken"
    failures=$((failures + 1))
fi
expect "unknown variant changes nothing" "$program/Settings.xml" default

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
