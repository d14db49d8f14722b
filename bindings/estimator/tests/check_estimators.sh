#!/usr/bin/env bash
# Checks the estimator library through its probes:
#  - it needs no copy of the core library;
#  - streams on objects, interleaved call by call with the plain entries in
#    one thread, on many threads beside the plain entries, and after a copy
#    of the core library was loaded first with its symbols global, give
#    exactly what each stream gives alone on the plain entries of a fresh
#    process;
#  - fork() while another thread is in a call leaves a child that works.
# Usage: check_estimators.sh PROBE SECOND_COPY_PROBE CORE ESTIMATOR READELF [EMULATOR...]
set -euo pipefail
probe=$1
second_copy_probe=$2
core=$3
estimator=$4
readelf=$5
shift 5
streams=64

status=0
if "$readelf" -dW "$estimator" | grep -q 'NEEDED.*libTolvane'; then
    echo "the estimator library needs libTolvane.so"; status=1
fi

alone=$(for k in $(seq 0 $((streams - 1))); do "$@" "$probe" plain "$k"; done)
if [ "$(printf '%s\n' "$alone" | awk '{print $3}' | sort -u | wc -l)" -ne "$streams" ]; then
    echo "the streams are not all different: the comparison below would prove little"; status=1
fi
# compare WHAT OUTPUT: OUTPUT's lines must be the first lines of $alone.
compare() {
    local expected
    expected=$(printf '%s\n' "$alone" | head -n "$(printf '%s\n' "$2" | wc -l)")
    if [ "$2" != "$expected" ]; then
        echo "$1 differ from the streams run alone in fresh processes:"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$2") || true
        status=1
    fi
}
compare "8 streams, the plain entries and objects interleaved," "$("$@" "$probe" interleaved 8)"
compare "$streams streams, the plain entries and objects on 16 threads," "$("$@" "$probe" threads "$streams" 16)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$core" "$work/libTolvaneCopy.so"
compare "4 streams on objects after a copy of the core was loaded first" \
    "$("$@" "$second_copy_probe" "$work/libTolvaneCopy.so" "$estimator" 4)"

"$@" "$probe" fork || status=1
[ $status -eq 0 ] && echo "estimators: $streams streams interleaved with the plain entries, threaded and" \
    "beside a second core equal fresh processes; forks do not hang"
exit $status
