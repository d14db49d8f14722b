#!/usr/bin/env bash
# Benchmarks: builds them in build-bench/, runs the timings briefly, counts
# instructions per accepted update under callgrind, on the host and for the
# 64-bit Arm build under emulation. Prints figures only; it fails when a
# measured call allocates or a program does not run, never on timing.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages cmake g++ make libbenchmark-dev valgrind
build=$TOLVANE_ROOT/build-bench
cmake -S "$TOLVANE_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DTOLVANE_BUILD_BENCHMARKS=ON -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_TOOLS=OFF >/dev/null
cmake_build "$build" -j "$TOLVANE_JOBS" --target tolvane-bench tolvane-bench-driver

"$build/bench/tolvane-bench" --benchmark_min_time=0.05
bash "$TOLVANE_ROOT/scripts/callgrind.sh" "$build"
bash "$TOLVANE_ROOT/scripts/callgrind_aarch64.sh"
