#!/usr/bin/env bash
# The library and the whole test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (GCC), stopping at the first report, and run clean.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages cmake g++ make libgtest-dev googletest binutils

dir="$TOLVANE_ROOT/build-sanitize"
# vptr checking needs RTTI, which the library is built without.
san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-sanitize=vptr"
# The fusion step also checks its cache of reference look rotations after each
# use and traps on a stale entry.
cmake -S "$TOLVANE_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS="$san -fno-omit-frame-pointer -g -O1 -DTOLVANE_CHECK_LOOK_CACHE" \
    -DCMAKE_EXE_LINKER_FLAGS="$san" \
    -DCMAKE_SHARED_LINKER_FLAGS="$san" >/dev/null
cmake_build "$dir" -j "$TOLVANE_JOBS"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
# The symbol-table checks read the shipped library's ELF file; an instrumented
# library carries the sanitizer's own symbols and constructors, so those
# checks run on the plain build only.
ctest --test-dir "$dir" --output-on-failure -j "$TOLVANE_JOBS" -E '^(estimator_)?exported_surface$'
echo "sanitizer build: test suite ran clean"
