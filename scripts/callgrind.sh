#!/usr/bin/env bash
# Instructions per accepted update, counted with callgrind.
#
# Runs tolvane-bench-driver twice under valgrind --tool=callgrind: once with no
# updates after priming (the baseline: start-up, stream loading, priming) and
# once with one pass over the whole stream. The difference divided by the
# number of extra updates is the cost of one accepted update; the same
# difference is split by function (self cost, callees not included), for the
# library and for the math library.
#
# Usage: scripts/callgrind.sh [BUILD_DIR [MODE]]   (default: build-bench plain)
#   MODE is the driver's: plain (the plain entries), object (one estimator
#   object), two-objects (two objects taking turns) or tracking (one object
#   with the tracking preset).
# Environment: TOLVANE_BENCH_RECORDING selects another CSV recording;
#              TOLVANE_IPU_LIMIT (default 3514, the x86-64 count with the
#              steps' AVX forms) is the reported target;
#              TOLVANE_CALLGRIND is the command that runs a program under
#              callgrind (default: valgrind --tool=callgrind) and TOLVANE_RUN
#              the prefix that runs the driver itself (default: none), which
#              scripts/callgrind_aarch64.sh sets for the emulated Arm build.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:-$TOLVANE_ROOT/build-bench}
mode=${2:-plain}
driver=$build/bench/tolvane-bench-driver
limit=${TOLVANE_IPU_LIMIT:-3514}
read -r -a callgrind <<<"${TOLVANE_CALLGRIND:-valgrind --tool=callgrind}"
read -r -a run <<<"${TOLVANE_RUN:-}"
[ -x "$driver" ] || { echo "no driver at $driver (build with -DTOLVANE_BUILD_BENCHMARKS=ON)" >&2; exit 2; }
[ -n "${TOLVANE_CALLGRIND:-}" ] || command -v valgrind >/dev/null || need_packages valgrind

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

n=$("${run[@]}" "$driver" --count)
for count in 0 "$n"; do
    "${callgrind[@]}" --callgrind-out-file="$work/cg.$count" \
        "$driver" "$count" "$mode" >"$work/out.$count" 2>"$work/log.$count" || {
        cat "$work/out.$count" "$work/log.$count" >&2
        echo "driver failed under callgrind with $count updates" >&2
        exit 1
    }
done

# Self cost of every function, keyed by object file and function name, from
# callgrind's raw format (names are compressed as "(id) name" on first use;
# the cost line after "calls=" is the callee's inclusive cost and is skipped).
self_costs() {
    awk '
        function name(s,   id) {
            if (match(s, /^\([0-9]+\)/)) {
                id = substr(s, 2, RLENGTH - 2)
                rest = substr(s, RLENGTH + 1); sub(/^ /, "", rest)
                if (rest != "") names[FILENAME, kind, id] = rest
                return names[FILENAME, kind, id]
            }
            return s
        }
        /^ob=/ { kind = "ob"; ob = name(substr($0, 4)); next }
        /^fn=/ { kind = "fn"; fn = name(substr($0, 4)); next }
        /^c(ob|fn)=/ { kind = substr($0, 2, 2); name(substr($0, 5)); next }
        /^calls=/ { skip = 1; next }
        /^[0-9+*-]/ {
            if (skip) { skip = 0; next }
            cost[ob "\t" fn] += $2
            next
        }
        END { for (k in cost) print k "\t" cost[k] }
    ' "$1"
}
self_costs "$work/cg.0" >"$work/self.0"
self_costs "$work/cg.$n" >"$work/self.$n"

total() { grep -E '^(summary|totals):' "$1" | head -1 | awk '{print $2}'; }
t0=$(total "$work/cg.0")
t1=$(total "$work/cg.$n")

# One line per function with at least one instruction per update, costliest
# first within each group: the library's own functions, then the math
# library's (under their plain names, so the variants glibc selects at run
# time count as one, and so do callgrind's 'N copies of a function that was
# entered again from itself), then everything else in one sum (the driver's
# loop).
awk -F'\t' -v n="$n" -v t0="$t0" -v t1="$t1" -v limit="$limit" -v q="'" '
    FNR == NR { base[$1 "\t" $2] = $3; next }
    { diff[$1 "\t" $2] = $3 - base[$1 "\t" $2] }
    END {
        per = (t1 - t0) / n
        for (k in diff) {
            split(k, p, "\t")
            f = p[2]
            if (p[1] ~ /\/libm[.-]/) {
                sub(q "[0-9]+$", "", f); sub(/@.*/, "", f); sub(/^__(ieee754_)?/, "", f); sub(/_(fma|finite|compat)$/, "", f)
                libm[f] += diff[k]; m += diff[k]
            } else if (p[1] ~ /\/lib(Tolvane|tolvane_estimator)[.]/) {
                sub(q "[0-9]+$", "", f); sub(/^\(anonymous namespace\)::/, "", f); sub(/\(.*/, "", f); sub(/^[^ ]* /, "", f)
                lib[f] += diff[k]; l += diff[k]
            }
        }
        printf "0\t\taccepted updates counted: %d\n", n
        printf "1\t\tinstructions per accepted update: %.0f (target %d: %s)\n", per, limit, (sprintf("%.0f", per) + 0 <= limit ? "met" : "NOT met")
        printf "2\t\t  in the libraries (libTolvane, libtolvane_estimator): %.0f\n", l / n
        for (f in lib) if (lib[f] / n >= 1) printf "3\t%09d\t    %-26s %6.0f\n", lib[f] / n, f, lib[f] / n
        printf "4\t\t  in the math library (libm): %.0f (%.1f%%)\n", m / n, (per > 0 ? 100 * m / n / per : 0)
        for (f in libm) if (libm[f] / n >= 1) printf "5\t%09d\t    %-26s %6.0f\n", libm[f] / n, f, libm[f] / n
        printf "6\t\t  elsewhere: %.0f\n", per - (l + m) / n
    }
' "$work/self.0" "$work/self.$n" | sort -t "$(printf '\t')" -k1,1n -k2,2r | awk -F'\t' '{ print $NF }'

cat "$work/out.$n"
# On x86-64 the count depends on the processor: the update's steps run in
# their AVX forms where it has AVX (fusion/instruction_set.h).
if [ -z "${TOLVANE_RUN:-}" ] && [ "$(uname -m)" = x86_64 ]; then
    if grep -qw avx /proc/cpuinfo; then echo "the processor has AVX: the AVX forms of the steps ran"
    else echo "the processor has no AVX: the baseline forms of the steps ran"; fi
fi
