#!/usr/bin/env bash
# Unity package: builds the package tree and tarball twice from the 64-bit Arm
# library and checks them as the Package Manager and the importer read them
# (manifest, a .meta with a fixed, unique GUID for every asset, the plugin's
# import settings, the tarball against the tree, byte-identical rebuilds), the
# library as a loader sees it with the library's exported surface, and that
# the runtime and the sample compile under Mono against the engine stand-in,
# as an Android player and as any other platform.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages python3 python3-pytest binutils-aarch64-linux-gnu mono-mcs mono-runtime \
    libmono-system-core4.0-cil

out=$TOLVANE_ROOT/build/unity-package-test
rm -rf "$out"
bash "$TOLVANE_ROOT/scripts/unity_package.sh" "$out/first"
plugins=$out/first/package/Runtime/Plugins/Android/arm64-v8a
bash "$TOLVANE_ROOT/scripts/unity_package.sh" --libdir "$plugins" "$out/second"
version=$(sed -n 's/^project(Tolvane VERSION \([0-9.]*\).*/\1/p' "$TOLVANE_ROOT/CMakeLists.txt")
tarball=com.tolvane.orientation-$version.tgz

/usr/bin/python3 "$TOLVANE_ROOT/bindings/unity/tests/check_package.py" "$version" \
    "$out/first/package" "$out/first/$tarball" "$out/second/package"
cmp "$out/first/$tarball" "$out/second/$tarball"
echo "unity package: the rebuilt tarball is byte-identical"

for lib in libTolvane.so libtolvane_estimator.so; do
    bash "$TOLVANE_ROOT/tests/check_elf.sh" "$plugins/$lib" AArch64 aarch64-linux-gnu-readelf
done
bash "$TOLVANE_ROOT/tests/surface/check_exported_surface.sh" "$plugins/libTolvane.so" \
    "$TOLVANE_ROOT/interface/exports.def" aarch64-linux-gnu-readelf
bash "$TOLVANE_ROOT/tests/surface/check_exported_surface.sh" "$plugins/libtolvane_estimator.so" \
    "$TOLVANE_ROOT/interface/estimator_exports.def" aarch64-linux-gnu-readelf

stubs=("$TOLVANE_ROOT/bindings/csharp/tests/UnityEngineStub.cs"
    "$TOLVANE_ROOT/bindings/unity/tests/UnityEngineBehaviourStub.cs")
sources=("$out/first/package/Runtime/Tolvane.cs" "$out/first/package/Runtime/TolvaneEstimator.cs"
    "$out/first/package/Samples~/Orientation/TolvaneOrientation.cs")
for defines in "-define:UNITY_5_3_OR_NEWER;UNITY_ANDROID" "-define:UNITY_5_3_OR_NEWER"; do
    mcs -warn:4 -warnaserror+ -nowarn:1591 -nologo -target:library "$defines" \
        -out:"$out/compiled.dll" "${stubs[@]}" "${sources[@]}"
    echo "unity package: runtime and sample compile with $defines"
done

/usr/bin/python3 -m pytest -q -p no:cacheprovider "$TOLVANE_ROOT/bindings/unity/tests" \
    --package-tree "$out/first/package" --package-version "$version"
