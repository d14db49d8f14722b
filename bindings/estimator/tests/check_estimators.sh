#!/usr/bin/env bash
# Checks the estimator library through its probe:
#  - its list of globals, the state harness's list and the data symbols the
#    library exports are the same names;
#  - N estimators fed N streams, interleaved call by call and from N threads,
#    give exactly what each stream gives alone in a fresh process.
# Usage: check_estimators.sh PROBE LIBRARY READELF [EMULATOR...]
set -euo pipefail
probe=$1
lib=$2
readelf=$3
shift 3
streams=4

status=0
exported=$("$readelf" --dyn-syms -W "$lib" |
    awk '$1 ~ /^[0-9]+:$/ && $4 == "OBJECT" && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {print $8}' |
    sed 's/@.*//' | grep -v '^__' | sort -u)
estimator=$("$@" "$probe" names estimator | sort)
harness=$("$@" "$probe" names harness | sort)
for list in exported harness; do
    missing=$(comm -23 <(printf '%s\n' "${!list}") <(printf '%s\n' "$estimator"))
    if [ -n "$missing" ]; then
        echo "globals in the $list list that the estimator library does not save:"; printf '  %s\n' $missing
        status=1
    fi
    extra=$(comm -13 <(printf '%s\n' "${!list}") <(printf '%s\n' "$estimator"))
    if [ -n "$extra" ]; then
        echo "globals the estimator library saves that the $list list lacks:"; printf '  %s\n' $extra
        status=1
    fi
done

alone=$(for k in $(seq 0 $((streams - 1))); do "$@" "$probe" plain "$k"; done)
if [ "$(printf '%s\n' "$alone" | awk '{print $3}' | sort -u | wc -l)" -ne "$streams" ]; then
    echo "the streams are not all different: the comparison below would prove little"; status=1
fi
for mode in interleaved threads; do
    together=$("$@" "$probe" "$mode" "$streams")
    if [ "$together" != "$alone" ]; then
        echo "$streams estimators, $mode, differ from the streams run alone in fresh processes:"
        diff <(printf '%s\n' "$alone") <(printf '%s\n' "$together") || true
        status=1
    fi
done
[ $status -eq 0 ] && echo "estimators: $(printf '%s\n' "$estimator" | wc -l) globals saved;" \
    "$streams streams interleaved and threaded equal fresh processes"
exit $status
