#!/usr/bin/env bash
# Builds the Android libraries (API level 21 and up) that apps ship:
#   scripts/android_build.sh [--ndk DIR] [--abi arm64-v8a|x86_64|all] OUTDIR
# writes OUTDIR/<abi>/ with every shared library of the project's Android
# build (libTolvane.so, libtolvane_estimator.so, the JNI glue
# libtolvane_jni.so); the CMake trees stay in OUTDIR/cmake/<abi>/. --abi
# defaults to all (arm64-v8a for devices, x86_64 for emulators).
#
# With --ndk DIR, or ANDROID_NDK_HOME, the NDK's own toolchain file builds
# them. Without one, cmake/toolchains/android-clang.cmake does: Debian's clang
# 14 against the Android headers and symbol lists in ../shared/android (or
# TOLVANE_ANDROID_ROOT), the JNI glue against the JDK's jni.h.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$TOLVANE_ROOT/scripts/android_abis.sh"

usage() { echo "usage: $0 [--ndk DIR] [--abi arm64-v8a|x86_64|all] OUTDIR" >&2; exit 2; }
ndk=${ANDROID_NDK_HOME:-}
abis=("${TOLVANE_ANDROID_ABIS[@]}")
while [ $# -gt 0 ]; do
    case $1 in
        --ndk) [ $# -ge 2 ] || usage; ndk=$2; shift 2 ;;
        --abi)
            [ $# -ge 2 ] || usage
            case $2 in
                all) ;;
                arm64-v8a | x86_64) abis=("$2") ;;
                *) echo "android_build: unknown ABI $2" >&2; usage ;;
            esac
            shift 2
            ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ $# -eq 1 ] || usage
mkdir -p "$1"
out=$(cd "$1" && pwd)

options=(-DCMAKE_BUILD_TYPE=Release -DANDROID_PLATFORM=21 -DTOLVANE_BUILD_JAVA=ON)
if [ -n "$ndk" ]; then
    toolchain=$ndk/build/cmake/android.toolchain.cmake
    [ -f "$toolchain" ] || { echo "android_build: no $toolchain: is $ndk an Android NDK?" >&2; exit 1; }
    need_packages cmake make
    echo "android_build: the NDK's toolchain in $ndk"
else
    toolchain=$TOLVANE_ROOT/cmake/toolchains/android-clang.cmake
    need_packages cmake make clang-14 lld-14 libc++-14-dev openjdk-17-jdk-headless
    jdk=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-$(dpkg --print-architecture)}
    [ -f "$jdk/include/jni.h" ] || { echo "android_build: no jni.h in $jdk/include: set JAVA_HOME to a JDK" >&2; exit 1; }
    options+=(-DJAVA_INCLUDE_PATH="$jdk/include" -DJAVA_INCLUDE_PATH2="$jdk/include/linux")
    [ -n "${TOLVANE_ANDROID_ROOT:-}" ] && options+=(-DTOLVANE_ANDROID_ROOT="$TOLVANE_ANDROID_ROOT")
    echo "android_build: clang 14 with the Android headers, no NDK"
fi

# The ABIs build side by side, each with its share of the jobs.
jobs=$(((TOLVANE_JOBS + ${#abis[@]} - 1) / ${#abis[@]}))
build_abi() {
    local abi=$1 tree=$out/cmake/$1
    cmake -S "$TOLVANE_ROOT" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DANDROID_ABI="$abi" "${options[@]}"
    cmake_build "$tree" -j "$jobs"
    rm -rf "${out:?}/$abi"
    mkdir -p "$out/$abi"
    cp "$tree"/*.so "$out/$abi/"
}
pids=()
for abi in "${abis[@]}"; do
    mkdir -p "$out/cmake"
    build_abi "$abi" >"$out/cmake/$abi.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!abis[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "android_build: ${abis[$i]} failed:" >&2
        tail -n 40 "$out/cmake/${abis[$i]}.log" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] || exit 1
for abi in "${abis[@]}"; do
    echo "android_build: $out/$abi: $(cd "$out/$abi" && echo *.so)"
done
