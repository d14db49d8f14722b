#!/usr/bin/env bash
# Writes the Unity package: the tree the Package Manager installs, and a .tgz
# of it for "Add package from tarball".
#   unity_package.sh [--libdir DIR] [OUTDIR]
# DIR holds an Android-ABI (64-bit Arm) build of libTolvane.so and
# libtolvane_estimator.so: by default the cross build in build-aarch64/, built
# here when missing; with the Android NDK, pass the NDK build's folder. OUTDIR
# (default build/unity-package) receives package/, the tree, and
# com.tolvane.orientation-VERSION.tgz.
#
# The tree is bindings/unity/package/ (its .meta files carry GUIDs fixed in the
# repository, so an upgrade keeps references) plus the C# binding, the two
# libraries and package.json with the project's version.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

libs=(libTolvane.so libtolvane_estimator.so)
libdir=""
if [ "${1:-}" = --libdir ]; then
    libdir=$2
    shift 2
fi
out=${1:-$TOLVANE_ROOT/build/unity-package}

if [ -z "$libdir" ]; then
    libdir=$TOLVANE_ROOT/build-aarch64
    if [ ! -f "$libdir/libTolvane.so" ] || [ ! -f "$libdir/libtolvane_estimator.so" ]; then
        need_packages cmake make g++-aarch64-linux-gnu binutils-aarch64-linux-gnu libc6-dev-arm64-cross
        cmake -S "$TOLVANE_ROOT" -B "$libdir" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$TOLVANE_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake" >/dev/null
        cmake --build "$libdir" --target Tolvane tolvane_estimator -j "$TOLVANE_JOBS"
    fi
fi
for lib in "${libs[@]}"; do
    [ -f "$libdir/$lib" ] || { echo "unity_package: no $lib in $libdir" >&2; exit 1; }
done

version=$(sed -n 's/^project(Tolvane VERSION \([0-9.]*\).*/\1/p' "$TOLVANE_ROOT/CMakeLists.txt")
[ -n "$version" ] || { echo "unity_package: no project version in CMakeLists.txt" >&2; exit 1; }

src=$TOLVANE_ROOT/bindings/unity/package
tree=$out/package
rm -rf "$tree"
mkdir -p "$out"
cp -R "$src" "$tree"
rm "$tree/package.json.in"
sed "s/@VERSION@/$version/" "$src/package.json.in" >"$tree/package.json"
sed -i "s/@VERSION@/$version/" "$tree/CHANGELOG.md"
cp "$TOLVANE_ROOT/bindings/csharp/Tolvane.cs" "$TOLVANE_ROOT/bindings/csharp/TolvaneEstimator.cs" "$tree/Runtime/"
for lib in "${libs[@]}"; do
    cp "$libdir/$lib" "$tree/Runtime/Plugins/Android/arm64-v8a/"
done

# npm's layout, which the Package Manager reads: everything under package/.
# Sorted names, fixed owners and times, and no gzip time stamp: the same tree
# gives the same bytes.
tarball=$out/com.tolvane.orientation-$version.tgz
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -C "$out" -cf - package |
    gzip -n -9 >"$tarball"
echo "unity package: $tree"
echo "unity tarball: $tarball"
