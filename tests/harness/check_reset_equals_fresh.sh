#!/usr/bin/env bash
# Checks that ResetLibrary() gives a freshly loaded library's state bit for
# bit (two processes: one fresh, one used and then reset), and that the state
# harness covers every global the list of exported entries names.
# Usage: check_reset_equals_fresh.sh PROBE EXPORTS_DEF [EMULATOR...]
set -euo pipefail
probe=$1
list=$2
shift 2

fresh=$("$@" "$probe" fresh)
reset=$("$@" "$probe" reset)
status=0
if [ "$fresh" != "$reset" ]; then
    echo "state after ResetLibrary() differs from a fresh load:"
    diff <(printf '%s\n' "$fresh") <(printf '%s\n' "$reset") || true
    status=1
fi

listed=$("$(dirname "$0")/../surface/listed_names.sh" "$list" DATA)
[ -n "$listed" ] || { echo "no globals read from $list"; exit 1; }
covered=$(printf '%s\n' "$fresh" | awk '{print $1}' | sort -u)
missing=$(comm -23 <(printf '%s\n' "$listed") <(printf '%s\n' "$covered"))
if [ -n "$missing" ]; then
    echo "globals in $list that the state harness (tests/harness/library_state.*) does not know:"
    printf '  %s\n' $missing
    status=1
fi
[ $status -eq 0 ] && echo "reset equals a fresh load in all $(printf '%s\n' "$covered" | wc -l) globals"
exit $status
