#!/usr/bin/env bash
# Unity package: builds the package tree and tarball twice from the Android
# libraries of scripts/android_build.sh (arm64-v8a and x86_64) and checks them
# as the Package Manager and the importer read them (manifest, a .meta with a
# fixed, unique GUID for every asset, each ABI's import settings, the tarball
# against the tree, byte-identical rebuilds), the libraries users get as a
# loader sees them with their exported surface, that a library other than an
# Android build is refused, and that the runtime and the sample compile under
# Mono against the engine stand-in, as an Android player and as any other
# platform.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
source "$TOLVANE_ROOT/scripts/android_abis.sh"

need_packages python3 python3-pytest binutils cmake make g++ openjdk-17-jdk-headless mono-mcs mono-runtime \
    libmono-system-core4.0-cil

out=$TOLVANE_ROOT/build/unity-package-test
rm -rf "$out"
bash "$TOLVANE_ROOT/scripts/unity_package.sh" "$out/first"
plugins=$out/first/package/Runtime/Plugins/Android
bash "$TOLVANE_ROOT/scripts/unity_package.sh" --libdir "$plugins" "$out/second"
version=$(sed -n 's/^project(Tolvane VERSION \([0-9.]*\).*/\1/p' "$TOLVANE_ROOT/CMakeLists.txt")
tarball=com.tolvane.orientation-$version.tgz

/usr/bin/python3 "$TOLVANE_ROOT/bindings/unity/tests/check_package.py" "$version" \
    "$out/first/package" "$out/first/$tarball" "$out/second/package"
cmp "$out/first/$tarball" "$out/second/$tarball"
echo "unity package: the rebuilt tarball is byte-identical"

for abi in "${TOLVANE_ANDROID_ABIS[@]}"; do
    for lib in libTolvane.so libtolvane_estimator.so; do
        bash "$TOLVANE_ROOT/tests/check_elf.sh" "$plugins/$abi/$lib" "$(android_abi_machine "$abi")"
    done
    bash "$TOLVANE_ROOT/tests/surface/check_exported_surface.sh" "$plugins/$abi/libTolvane.so" \
        "$TOLVANE_ROOT/interface/exports.def"
    bash "$TOLVANE_ROOT/tests/surface/check_exported_surface.sh" "$plugins/$abi/libtolvane_estimator.so" \
        "$TOLVANE_ROOT/interface/estimator_exports.def"
done

# A Linux build in place of the emulator's libraries is refused, saying how
# to build Android ones; with --test-only it is packed, under another name.
build_linux_libraries x86_64 >/dev/null
mixed=$out/mixed
mkdir -p "$mixed"
cp -R "$plugins/arm64-v8a" "$mixed/"
mkdir -p "$mixed/x86_64"
cp "$(linux_libraries_dir x86_64)"/{libTolvane.so,libtolvane_estimator.so} "$mixed/x86_64/"
if message=$(bash "$TOLVANE_ROOT/scripts/unity_package.sh" --libdir "$mixed" "$out/refused" 2>&1); then
    echo "unity package: a Linux library was packed" >&2
    exit 1
fi
grep -q 'x86_64/libTolvane.so needs libm.so.6.*scripts/android_build.sh' <<<"$message" ||
    { echo "unity package: no refusal naming the fault and the build: $message" >&2; exit 1; }
bash "$TOLVANE_ROOT/scripts/unity_package.sh" --libdir "$mixed" --test-only "$out/test-only" >/dev/null
[ -f "$out/test-only/com.tolvane.orientation-$version-test-only.tgz" ] && [ ! -e "$out/test-only/$tarball" ] ||
    { echo "unity package: --test-only did not write the test-only tarball alone" >&2; exit 1; }
echo "unity package: a Linux library is refused, and packed with --test-only as $(ls "$out/test-only"/*.tgz | xargs basename)"

stubs=("$TOLVANE_ROOT/bindings/csharp/tests/UnityEngineStub.cs"
    "$TOLVANE_ROOT/bindings/unity/tests/UnityEngineBehaviourStub.cs")
sources=("$out/first/package/Runtime/Tolvane.cs" "$out/first/package/Runtime/TolvaneEstimator.cs"
    "$out/first/package/Runtime/TolvaneSettings.cs"
    "$out/first/package/Samples~/Orientation/TolvaneOrientation.cs")
for defines in "-define:UNITY_5_3_OR_NEWER;UNITY_ANDROID" "-define:UNITY_5_3_OR_NEWER"; do
    mcs -warn:4 -warnaserror+ -nowarn:1591 -nologo -target:library "$defines" \
        -out:"$out/compiled.dll" "${stubs[@]}" "${sources[@]}"
    echo "unity package: runtime and sample compile with $defines"
done

/usr/bin/python3 -m pytest -q -p no:cacheprovider --basetemp="$out/pytest" "$TOLVANE_ROOT/bindings/unity/tests" \
    --package-tree "$out/first/package" --package-version "$version"
