#!/usr/bin/env bash
# Host build (x86-64 here) and its test suite.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

build_host
ctest --test-dir "$TOLVANE_ROOT/build" --output-on-failure -j "$TOLVANE_JOBS"
