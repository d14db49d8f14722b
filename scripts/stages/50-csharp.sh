#!/usr/bin/env bash
# C# binding under Mono: writes the call transcript through the library's
# exported entries, then replays its C section through bindings/csharp/Tolvane.cs
# and the TV_ entry points, comparing every result bit for bit, and checks
# every import against the library's export table and the list of exported
# entries. The binding is built and run twice: as plain .NET and against a
# stand-in of the two Unity engine types, so both sides of its compile-time
# switch are exercised. A third program turns a synthetic device through
# TolvaneUnity at 30, 60 and 100 frames per second and checks the rotations in
# Unity's frame; another drives the Unity package's sample script through an
# app's life (a pause, a magnet, a plug-in's estimator, bad frame times, no
# library), each case against the device's true pose. A fifth runs
# TolvaneEstimator objects interleaved (with each other and with the plain
# entries) and on threads against streams run alone in fresh processes.
#
# TOLVANE_CSHARP_LIBDIR=DIR tests the libTolvane.so already built in DIR
# instead of building build/.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages g++ binutils mono-mcs mono-runtime libmono-system-core4.0-cil

if [ -n "${TOLVANE_CSHARP_LIBDIR:-}" ]; then
    libdir=$(cd "$TOLVANE_CSHARP_LIBDIR" && pwd)
else
    build_host
    libdir=$TOLVANE_ROOT/build
fi
for lib in libTolvane.so libtolvane_estimator.so; do
    [ -f "$libdir/$lib" ] || { echo "csharp: no $lib in $libdir" >&2; exit 1; }
done

src=$TOLVANE_ROOT/bindings/csharp
out=$libdir/csharp
mkdir -p "$out"

g++ -std=c++17 -O2 -Wall -Wextra -Werror -I"$TOLVANE_ROOT/include" \
    "$TOLVANE_ROOT/bindings/transcript/write_transcript.cpp" -L"$libdir" -lTolvane -Wl,-rpath,"$libdir" \
    -o "$out/write_transcript"
"$out/write_transcript" >"$out/transcript.txt"
readelf --dyn-syms -W "$libdir/libTolvane.so" >"$out/dynsyms.txt"
readelf --dyn-syms -W "$libdir/libtolvane_estimator.so" >"$out/estimator_dynsyms.txt"

# Missing XML documentation on fields is fine; malformed documentation is not.
mcs_flags=(-warn:4 -warnaserror+ -nowarn:1591 -nologo)
binding=("$src/Tolvane.cs" "$src/TolvaneEstimator.cs" "$src/TolvaneSettings.cs")
replay=("${binding[@]}" "$src/tests/Checks.cs" "$src/tests/BindingExports.cs" "$src/tests/Reflected.cs"
    "$src/tests/TolvaneTest.cs")
unity=(-define:UNITY_5_3_OR_NEWER "$src/tests/UnityEngineStub.cs")
mcs "${mcs_flags[@]}" -doc:"$out/Tolvane.xml" -out:"$out/TolvaneTest.exe" "${replay[@]}"
mcs "${mcs_flags[@]}" -doc:"$out/TolvaneUnity.xml" -out:"$out/TolvaneTestUnity.exe" "${unity[@]}" "${replay[@]}"
mcs "${mcs_flags[@]}" -out:"$out/UnityFrameTest.exe" "${unity[@]}" "${binding[@]}" \
    "$src/tests/Checks.cs" "$src/tests/SimulatedDevice.cs" "$src/tests/UnityFrameTest.cs"
# The package's sample in an Android player, on the engine stand-in.
mcs "${mcs_flags[@]}" -out:"$out/UnityHelperTest.exe" "${unity[@]}" -define:UNITY_ANDROID \
    "$TOLVANE_ROOT/bindings/unity/tests/UnityEngineBehaviourStub.cs" "$TOLVANE_ROOT/bindings/unity/package/Samples~/Orientation/TolvaneOrientation.cs" \
    "${binding[@]}" "$src/tests/Checks.cs" "$src/tests/SimulatedDevice.cs" "$src/tests/UnityHelperTest.cs"
mcs "${mcs_flags[@]}" -out:"$out/EstimatorTest.exe" "${binding[@]}" "$src/tests/Checks.cs" "$src/tests/BindingExports.cs" \
    "$src/tests/Reflected.cs" "$src/tests/EstimatorTest.cs" "$src/tests/EstimatorSettingsTest.cs"

replay_args=("$out/transcript.txt" "$TOLVANE_ROOT/interface/exports.def" "$out/dynsyms.txt")
export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# Each stream alone, in a fresh process: what the estimators must reproduce.
for k in 0 1 2 3; do mono "$out/EstimatorTest.exe" alone "$k"; done >"$out/estimator_alone.txt"
estimator_args=(check "$out/estimator_alone.txt" "$TOLVANE_ROOT/include/tolvane/tolvane_estimator.h"
    "$out/estimator_dynsyms.txt")
total_passed=0
total_failed=0
status=0
# Each program in its own process: the replay needs a freshly loaded library.
for exe in TolvaneTest TolvaneTestUnity UnityFrameTest UnityHelperTest EstimatorTest; do
    echo "-- $exe"
    case $exe in
        UnityFrameTest | UnityHelperTest) args=() ;;
        EstimatorTest) args=("${estimator_args[@]}") ;;
        *) args=("${replay_args[@]}") ;;
    esac
    set +e
    mono "$out/$exe.exe" "${args[@]}" | tee "$out/$exe.log"
    rc=${PIPESTATUS[0]}
    set -e
    add_summary "$out/$exe.log"
    [ "$rc" -eq 0 ] || status=1
done
[ "$total_failed" -eq 0 ] || status=1
echo "csharp: $total_passed passed, $total_failed failed"
exit "$status"
