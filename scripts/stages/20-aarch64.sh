#!/usr/bin/env bash
# 64-bit Arm: cross-builds the library and the whole test suite in
# build-aarch64/, runs the suite under qemu-aarch64 (ELF checks included),
# and compares the replay digest and the entry coverage digest of the x86-64
# and the 64-bit Arm builds (each build's ctest also checks its replay digest
# against the pinned one).
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages cmake make g++-aarch64-linux-gnu binutils-aarch64-linux-gnu \
    libc6-dev-arm64-cross qemu-user googletest

cross_dir="$TOLVANE_ROOT/build-aarch64"
sysroot=/usr/aarch64-linux-gnu
cmake -S "$TOLVANE_ROOT" -B "$cross_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOLVANE_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake" >/dev/null
cmake_build "$cross_dir" -j "$TOLVANE_JOBS"

# The cross-built programs must run through the emulator: show what ctest
# will run, and stop if the emulator is missing from the test commands.
commands=$(ctest --test-dir "$cross_dir" -N -V | grep 'Test command:')
echo "aarch64 test commands, for example:"
grep -F 'qemu-aarch64' <<<"$commands" | head -n 3 || true
if ! grep -q 'qemu-aarch64' <<<"$commands" || grep -q "Test command: \"\\?$cross_dir/" <<<"$commands"; then
    echo "cross-built tests would not run under qemu-aarch64" >&2
    exit 1
fi
ctest --test-dir "$cross_dir" --output-on-failure -j "$TOLVANE_JOBS"

# Replay digest and entry coverage digest: the host tree (build/, up to date
# after the host stage) and the cross tree under emulation must agree bit for bit.
build_host
for program in tolvane_digest tolvane_entry_coverage; do
    host_line=$("$TOLVANE_ROOT/build/tests/digest/$program" 2>/dev/null)
    echo "x86-64  : $host_line"
    arm_line=$(qemu-aarch64 -L "$sysroot" "$cross_dir/tests/digest/$program" 2>/dev/null)
    echo "aarch64 (qemu-aarch64 -L $sysroot): $arm_line"
    if [ "$host_line" != "$arm_line" ] || [ -z "$host_line" ]; then
        echo "$program: the digests differ between x86-64 and 64-bit Arm; their C math libraries:" >&2
        "$TOLVANE_ROOT/build/tests/digest/tolvane_libm_fingerprint" >&2
        qemu-aarch64 -L "$sysroot" "$cross_dir/tests/digest/tolvane_libm_fingerprint" >&2
        exit 1
    fi
done
echo "replay and entry coverage digests are identical"
