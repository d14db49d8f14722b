#!/usr/bin/env bash
# Host build (x86-64 here) and its test suite, and every C and C++ source
# checked against the committed .clang-format.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

# The recording library is tested under a locale that localedef builds.
need_packages locales
build_host
ctest --test-dir "$TOLVANE_ROOT/build" --output-on-failure -j "$TOLVANE_JOBS"
need_packages clang-format
bash "$TOLVANE_ROOT/scripts/check_format.sh"
