#!/usr/bin/env bash
# Host build (x86-64 here) and its test suite, and every C and C++ source
# checked against the committed .clang-format.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

# The recording library is tested under a locale that localedef builds.
# The generated bindings' glue is checked by python3; the plotting script's
# test reads angles with numpy.
need_packages locales python3 python3-numpy clang-format
step build_host
step ctest --test-dir "$TOLVANE_ROOT/build" --output-on-failure -j "$TOLVANE_JOBS"
step bash "$TOLVANE_ROOT/scripts/check_format.sh"
finish_stage
