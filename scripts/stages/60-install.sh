#!/usr/bin/env bash
# Installs the library and builds small C and C++ consumers against the
# installed tree, through the CMake package and through pkg-config: once for
# the default layout of the host build, once for a non-default one.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages cmake gcc g++ make pkg-config
build_host

# Outside the source tree, so that a stray source or build path in the
# installed files is told apart from the prefix itself. Kept if a check fails.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-install.XXXXXX")
trap 'echo "install check files kept in $scratch" >&2' ERR
bash "$TOLVANE_ROOT/tests/consumer/run.sh" "$TOLVANE_ROOT/build" "$scratch/default"

# A two-level library directory as Debian lays it out and a renamed include
# directory: every installed path must follow the configured directories.
# (find_package looks in lib/<multiarch> on Debian, in lib64 elsewhere.)
multiarch=$(cc -print-multiarch 2>/dev/null || true)
layout_libdir=lib64
[ -n "$multiarch" ] && layout_libdir=lib/$multiarch
layout_build=$scratch/layout-build
cmake -S "$TOLVANE_ROOT" -B "$layout_build" -DCMAKE_BUILD_TYPE=Release \
    -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_TOOLS=OFF \
    -DCMAKE_INSTALL_LIBDIR="$layout_libdir" -DCMAKE_INSTALL_INCLUDEDIR=inc >/dev/null
cmake --build "$layout_build" -j "$TOLVANE_JOBS" >/dev/null
bash "$TOLVANE_ROOT/tests/consumer/run.sh" "$layout_build" "$scratch/layout" "$layout_libdir" inc
rm -rf "$scratch"
