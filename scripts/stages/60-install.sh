#!/usr/bin/env bash
# Installs the library and builds small C and C++ consumers against the
# installed tree, through the CMake package and through pkg-config: once for
# the default layout of the host build, once for a non-default one; then a
# 64-bit Arm install and a consumer cross-built against it, run under qemu.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages cmake gcc g++ make pkg-config \
    g++-aarch64-linux-gnu binutils-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user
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
# The same build also stands for a machine without GoogleTest (the library
# and tools build, the tests are skipped) and for release flags of the user's.
layout_build=$scratch/layout-build
configure_log=$(cmake -S "$TOLVANE_ROOT" -B "$layout_build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DTOLVANE_GTEST_SOURCE_DIR="$scratch/no-googletest" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG" \
    -DCMAKE_INSTALL_LIBDIR="$layout_libdir" -DCMAKE_INSTALL_INCLUDEDIR=inc)
grep -q 'tests are skipped' <<<"$configure_log" || { echo "no word that the tests are skipped" >&2; exit 1; }
grep -qx 'CMAKE_CXX_FLAGS_RELEASE:STRING=-O3 -DNDEBUG' "$layout_build/CMakeCache.txt" ||
    { echo "the release flags given were overridden" >&2; exit 1; }
cmake --build "$layout_build" -j "$TOLVANE_JOBS" >/dev/null
[ -x "$layout_build/tools/tolvane-replay" ] || { echo "tools not built without GoogleTest" >&2; exit 1; }
bash "$TOLVANE_ROOT/tests/consumer/run.sh" "$layout_build" "$scratch/layout" "$layout_libdir" inc

# Cross consumer: configured with the project's toolchain file, it finds the
# Arm install through CMAKE_FIND_ROOT_PATH, and under emulation prints the same
# bits as the x86-64 consumers.
toolchain=$TOLVANE_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake
cross_prefix=$scratch/cross-prefix
cmake -S "$TOLVANE_ROOT" -B "$scratch/cross-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_TOOLS=OFF >/dev/null
cmake --build "$scratch/cross-build" -j "$TOLVANE_JOBS" >/dev/null
cmake --install "$scratch/cross-build" --prefix "$cross_prefix" >/dev/null
cmake -S "$TOLVANE_ROOT/tests/consumer" -B "$scratch/cross-consumer" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$cross_prefix" >/dev/null
cmake --build "$scratch/cross-consumer" >/dev/null
for exe in consumer_c consumer_cpp; do
    qemu-aarch64 -L /usr/aarch64-linux-gnu "$scratch/cross-consumer/$exe" >"$scratch/$exe.aarch64.out"
    if ! cmp -s "$scratch/default/$exe.cmake.out" "$scratch/$exe.aarch64.out"; then
        echo "$exe prints differently when cross-built for 64-bit Arm" >&2
        exit 1
    fi
done
echo "cross-built consumers (aarch64, qemu) print what the x86-64 consumers print"
rm -rf "$scratch"
