#!/usr/bin/env bash
# Checks that ResetLibrary() gives a freshly loaded library's state bit for
# bit (two processes: one fresh, one used and then reset), and that the state
# harness covers every global the library exports.
# Usage: check_reset_equals_fresh.sh PROBE LIBRARY READELF [EMULATOR...]
set -euo pipefail
probe=$1
lib=$2
readelf=$3
shift 3

fresh=$("$@" "$probe" fresh)
reset=$("$@" "$probe" reset)
status=0
if [ "$fresh" != "$reset" ]; then
    echo "state after ResetLibrary() differs from a fresh load:"
    diff <(printf '%s\n' "$fresh") <(printf '%s\n' "$reset") || true
    status=1
fi

exported=$("$readelf" --dyn-syms -W "$lib" |
    awk '$1 ~ /^[0-9]+:$/ && $4 == "OBJECT" && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {print $8}' |
    sed 's/@.*//' | grep -v '^__' | sort -u)
covered=$(printf '%s\n' "$fresh" | awk '{print $1}' | sort -u)
missing=$(comm -23 <(printf '%s\n' "$exported") <(printf '%s\n' "$covered"))
if [ -n "$missing" ]; then
    echo "exported globals the state harness does not know:"; printf '  %s\n' $missing
    status=1
fi
[ $status -eq 0 ] && echo "reset equals a fresh load in all $(printf '%s\n' "$covered" | wc -l) globals"
exit $status
