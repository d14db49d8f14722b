#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang), the library's and the
# replay tool's input handling, and runs each for a bounded time from its
# committed seed corpus. A sanitizer report or a broken invariant
# fails the stage; the reproducer is kept and printed.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages cmake make g++ clang libclang-rt-14-dev

dir="$TOLVANE_ROOT/build-fuzz"
seconds=${TOLVANE_FUZZ_SECONDS:-60}
cmake -S "$TOLVANE_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DTOLVANE_BUILD_FUZZERS=ON -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_TOOLS=OFF >/dev/null
cmake_build "$dir" -j "$TOLVANE_JOBS" --target tolvane_fuzz tolvane_tool_fuzz tolvane_recording_fuzz

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

# fuzz TARGET CORPUS SECONDS: fuzzes a copy of the corpus, so that the
# committed one does not grow.
fuzz() {
    local target=$1 corpus=$2 seconds=$3 work status=0
    work=$(mktemp -d)
    mkdir "$work/corpus" "$work/artifacts"
    cp "$corpus"/* "$work/corpus/"
    echo "$target: fuzzing for ${seconds} s from $(ls "$corpus" | wc -l) seeds"
    "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
        tail -n 80 "$work/fuzz.log"
        mkdir -p "$dir/crashes"
        for f in "$work"/artifacts/*; do
            [ -e "$f" ] || continue
            cp "$f" "$dir/crashes/"
            echo "reproducer $(basename "$f") (kept in $dir/crashes/; replay it with"
            echo "  $dir/fuzz/$target $dir/crashes/$(basename "$f")), hex:"
            od -An -tx1 -v "$f"
        done
        rm -rf "$work"
        echo "$target: fuzzing failed (exit status $status)" >&2
        exit 1
    fi
    grep -E '^#[0-9]+.*DONE|^stat::' "$work/fuzz.log" || tail -n 5 "$work/fuzz.log"
    rm -rf "$work"
    echo "$target: no sanitizer report and no broken invariant in ${seconds} s"
}

fuzz tolvane_fuzz "$TOLVANE_ROOT/fuzz/corpus" "$seconds"
# The replay tool's command line, CSV reader and check.
fuzz tolvane_tool_fuzz "$TOLVANE_ROOT/fuzz/tool/corpus" "${TOLVANE_TOOL_FUZZ_SECONDS:-$seconds}"
# The recording library's C entries on columns.
fuzz tolvane_recording_fuzz "$TOLVANE_ROOT/fuzz/recording/corpus" "${TOLVANE_TOOL_FUZZ_SECONDS:-$seconds}"
