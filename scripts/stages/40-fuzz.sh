#!/usr/bin/env bash
# Builds the libFuzzer target in build-fuzz/ (clang) and runs it for a bounded
# time from the committed seed corpus. A sanitizer report or a broken invariant
# fails the stage; the reproducer is kept and printed.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages cmake make g++ clang libclang-rt-14-dev

dir="$TOLVANE_ROOT/build-fuzz"
seconds=${TOLVANE_FUZZ_SECONDS:-60}
cmake -S "$TOLVANE_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DTOLVANE_BUILD_FUZZERS=ON -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_TOOLS=OFF >/dev/null
cmake --build "$dir" -j "$TOLVANE_JOBS" --target tolvane_fuzz

# Fuzz a copy so that the committed corpus does not grow.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/artifacts"
cp "$TOLVANE_ROOT"/fuzz/corpus/* "$work/corpus/"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
echo "fuzzing for ${seconds} s from $(ls "$TOLVANE_ROOT/fuzz/corpus" | wc -l) seeds"
status=0
"$dir/fuzz/tolvane_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    tail -n 80 "$work/fuzz.log"
    mkdir -p "$dir/crashes"
    for f in "$work"/artifacts/*; do
        [ -e "$f" ] || continue
        cp "$f" "$dir/crashes/"
        echo "reproducer $(basename "$f") (kept in $dir/crashes/; replay it with"
        echo "  $dir/fuzz/tolvane_fuzz $dir/crashes/$(basename "$f")), hex:"
        od -An -tx1 -v "$f"
    done
    echo "fuzzing failed (exit status $status)" >&2
    exit 1
fi
grep -E '^#[0-9]+.*DONE|^stat::' "$work/fuzz.log" || tail -n 5 "$work/fuzz.log"
echo "fuzzing: no sanitizer report and no broken invariant in ${seconds} s"
