#!/usr/bin/env bash
# Android: builds the device libraries for arm64-v8a and x86_64 without an NDK
# (scripts/android_build.sh, into build-android/), checks them as Android's
# loader takes them at API 21 (tests/android/check_device_libraries.sh, once
# it and the reader of the symbol lists have passed their own tests), and runs
# them here on stand-ins of Android's system libraries: natively on x86_64,
# under qemu-aarch64 on arm64. The replay digest, the coverage pass and the
# call transcript, programs built for Linux, must give through the device
# library the same outputs, one by one, as through the Linux build for the
# same processor (NaN bits aside), and the replay digest its pin.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$TOLVANE_ROOT/scripts/android_abis.sh"

need_packages cmake make gcc g++ binutils clang-14 lld-14 libc++-14-dev openjdk-17-jdk-headless \
    gcc-aarch64-linux-gnu g++-aarch64-linux-gnu binutils-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user

out=$TOLVANE_ROOT/build-android
runs=$out/run
android_root=${TOLVANE_ANDROID_ROOT:-$TOLVANE_ROOT/../shared/android}

# The device libraries and the Linux builds they are compared with, side by side.
quarter=$(((TOLVANE_JOBS + 3) / 4))
mkdir -p "$runs"
TOLVANE_JOBS=$((2 * quarter)) bash "$TOLVANE_ROOT/scripts/android_build.sh" "$out" >"$runs/android_build.log" 2>&1 &
builds=($!)
for abi in "${TOLVANE_ANDROID_ABIS[@]}"; do
    build_linux_libraries "$abi" "$quarter" >"$runs/linux-$abi.log" 2>&1 &
    builds+=($!)
done
for pid in "${builds[@]}"; do
    wait "$pid" || { tail -n 40 "$runs"/*.log >&2; echo "android: a build failed" >&2; exit 1; }
done
cat "$runs/android_build.log"

echo "-- the reader of the symbol lists, and the device-load check on planted faults"
bash "$TOLVANE_ROOT/tests/android/map_symbols_test.sh"
bash "$TOLVANE_ROOT/tests/android/check_test.sh" "$out/cmake/x86_64/android-stubs" "$android_root/sysroot"

# run_abi ABI: checks the ABI's libraries and compares their outputs with the
# Linux build's.
run_abi() {
    local abi=$1 linux work cc cxx run=()
    linux=$(linux_libraries_dir "$abi")
    work=$runs/$abi
    rm -rf "$work"
    mkdir -p "$work"
    echo "-- $abi: the device-load check"
    bash "$TOLVANE_ROOT/tests/android/check_device_libraries.sh" "$abi" "$out/$abi" "$linux" "$android_root/maps"

    case $abi in
        x86_64) cc=gcc cxx=g++ ;;
        arm64-v8a)
            cc=aarch64-linux-gnu-gcc cxx=aarch64-linux-gnu-g++
            run=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
            ;;
    esac
    bash "$TOLVANE_ROOT/tests/android/standins/build.sh" "$cc" "$work/standins"
    # Position-independent code reaches the exported globals through the GOT;
    # GCC's PIE code would hold copies of them (copy relocations), which the
    # Android library, bound to its own data, never sees.
    local flags=(-std=c++17 -O2 -Wall -Wextra -Werror -fPIC -ffp-contract=off -fno-fast-math -fno-math-errno
        -I"$TOLVANE_ROOT" -I"$TOLVANE_ROOT/include")
    local harness=$TOLVANE_ROOT/tests/harness/library_state.cpp digest=$TOLVANE_ROOT/tests/digest
    "$cxx" "${flags[@]}" "$digest/replay_digest.cpp" "$harness" -L"$linux" -lTolvane -o "$work/tolvane_digest"
    "$cxx" "${flags[@]}" "$digest/entry_coverage.cpp" "$harness" -L"$linux" -lTolvane -o "$work/tolvane_entry_coverage"
    "$cxx" "${flags[@]}" "$TOLVANE_ROOT/bindings/transcript/write_transcript.cpp" -L"$linux" -lTolvane \
        -o "$work/write_transcript"
    "$cxx" "${flags[@]}" "$digest/libm_fingerprint.cpp" -o "$work/tolvane_libm_fingerprint"

    local program build libs
    for program in tolvane_digest tolvane_entry_coverage write_transcript; do
        local arguments=()
        [ "$program" = write_transcript ] || arguments=(--list)
        for build in linux android; do
            libs=$linux
            [ "$build" = linux ] || libs=$out/$abi:$work/standins
            if [ ${#run[@]} -gt 0 ]; then
                "${run[@]}" -E LD_LIBRARY_PATH="$libs" "$work/$program" "${arguments[@]}"
            else
                LD_LIBRARY_PATH=$libs "$work/$program" "${arguments[@]}"
            fi >"$work/$program.$build.out" 2>"$work/$program.$build.err"
        done
        awk -v label="$abi $program" -f "$TOLVANE_ROOT/tests/android/compare_outputs.awk" \
            "$work/$program.linux.out" "$work/$program.android.out"
        # The log lines, through liblog's stand-in on Android.
        cmp "$work/$program.linux.err" "$work/$program.android.err" ||
            { echo "$abi $program: the log differs:" >&2; diff "$work/$program".{linux,android}.err >&2; return 1; }
    done
    local fingerprint android_digest
    fingerprint=$("${run[@]}" "$work/tolvane_libm_fingerprint" | sed -n 's/^libm fingerprint: \([0-9a-f]*\).*/\1/p')
    android_digest=$(sed -n 's/^replay digest: \([0-9a-f]*\).*/\1/p' "$work/tolvane_digest.android.out")
    local pin=0
    bash "$digest/check_pinned_digest.sh" --given "$digest/pinned_digests.txt" "$fingerprint" "$android_digest" ||
        pin=$?
    [ "$pin" -eq 0 ] || [ "$pin" -eq 77 ]
    rm -f "$work"/*.out
}

pids=()
for abi in "${TOLVANE_ANDROID_ABIS[@]}"; do
    run_abi "$abi" >"$runs/$abi.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
    cat "$runs/${TOLVANE_ANDROID_ABIS[$i]}.log"
done
[ "$status" -eq 0 ] || { echo "android: a check failed" >&2; exit 1; }
echo "android stage passed"
