#!/usr/bin/env bash
# The pin check's verdicts on given values, whatever this machine's libm:
# a pinned pair passes, a changed digest fails and says how to update the
# pin, and an unknown fingerprint is reported and left unchecked.
#   pin_guard_test.sh CHECK_SCRIPT PINS
set -uo pipefail
check=$1 pins=$2
read -r fingerprint digest _ < <(grep -v '^#' "$pins" | grep .)
failures=0

expect() {  # expect STATUS PATTERN -- ARGS...
    local status=$1 pattern=$2 output actual
    shift 3
    output=$("$check" --given "$pins" "$@" 2>&1)
    actual=$?
    if [ "$actual" -ne "$status" ] || ! grep -qz -- "$pattern" <<<"$output"; then
        echo "FAIL: '$*' gave exit status $actual (expected $status), output:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

expect 0 'matches its pin' -- "$fingerprint" "$digest"
expect 1 "differs from $digest.*update the pins.*justify the change of results" -- "$fingerprint" 0123456789abcdef
expect 77 'not pinned.*not checked here.*20-aarch64' -- 0123456789abcdef "$digest"
expect 1 'no libm fingerprint' -- "" "$digest"
[ "$failures" -eq 0 ] && echo "pin guard: all verdicts as expected"
exit "$failures"
