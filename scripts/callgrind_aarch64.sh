#!/usr/bin/env bash
# Instructions per accepted update of the 64-bit Arm build, counted like
# scripts/callgrind.sh counts the host's: the cross-built driver runs under
# Debian's 64-bit Arm callgrind, which itself runs under qemu-aarch64.
#
# Cross-builds the driver in build-aarch64-bench/ and unpacks Debian's arm64
# valgrind package there (fetched with apt-get download into a private apt
# state, so the machine's own package setup is left as it is).
#
# Usage: scripts/callgrind_aarch64.sh [--android DIR] [MODE]
#   MODE and environment as for scripts/callgrind.sh. With --android, the
#   driver runs on the device library that ships, DIR/libTolvane.so as
#   scripts/android_build.sh --abi arm64-v8a writes it (DIR is OUTDIR/arm64-v8a),
#   on stand-ins of Android's system libraries (tests/android/standins); the
#   plain entries only, since the estimator library's lock does not run on
#   the stand-ins.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

android=""
if [ "${1:-}" = "--android" ]; then
    [ $# -ge 2 ] && [ -f "$2/libTolvane.so" ] || { echo "usage: $0 [--android DIR] [MODE]: no DIR/libTolvane.so" >&2; exit 2; }
    android=$(cd "$2" && pwd)
    shift 2
    [ "${1:-plain}" = plain ] || { echo "$0: --android counts the plain entries only" >&2; exit 2; }
fi

need_packages cmake make g++-aarch64-linux-gnu binutils-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user
build=$TOLVANE_ROOT/build-aarch64-bench
sysroot=/usr/aarch64-linux-gnu
cmake -S "$TOLVANE_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOLVANE_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake" \
    -DTOLVANE_BUILD_BENCHMARKS=ON -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" -j "$TOLVANE_JOBS" --target tolvane-bench-driver

valgrind_root=$build/valgrind-arm64
tool=$valgrind_root/usr/libexec/valgrind/callgrind-arm64-linux
if [ ! -x "$tool" ]; then
    apt_dir=$build/apt
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$valgrind_root"
    apt_options=(-o APT::Architecture=arm64 -o APT::Architectures::=arm64
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o Dir::State::Status=/dev/null)
    apt-get "${apt_options[@]}" update -qq
    (cd "$apt_dir" && apt-get "${apt_options[@]}" download valgrind:arm64 2>/dev/null)
    dpkg-deb -x "$apt_dir"/valgrind_*_arm64.deb "$valgrind_root"
fi

# The launcher would exec the tool as a new process, which the emulator does
# not follow; the tool is started directly, with what the launcher sets (the
# tool name too: it selects the preloaded parts).
if [ -n "$android" ]; then
    # The dynamic linker takes LD_LIBRARY_PATH before the driver's run path.
    bash "$TOLVANE_ROOT/tests/android/standins/build.sh" aarch64-linux-gnu-gcc "$build/standins"
    export LD_LIBRARY_PATH=$android:$build/standins
    echo "the device library: $android/libTolvane.so, on the stand-ins in $build/standins"
fi
# The 64-bit Arm target, the device library's: 3,730 per accepted update.
export TOLVANE_IPU_LIMIT=${TOLVANE_IPU_LIMIT:-3730}
export VALGRIND_LIB=$valgrind_root/usr/libexec/valgrind
export VALGRIND_LAUNCHER=$valgrind_root/usr/bin/valgrind.bin
TOLVANE_CALLGRIND="qemu-aarch64 -L $sysroot $tool --tool=callgrind" TOLVANE_RUN="qemu-aarch64 -L $sysroot" \
    bash "$TOLVANE_ROOT/scripts/callgrind.sh" "$build" "${1:-plain}"
