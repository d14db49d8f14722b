#!/usr/bin/env bash
# Writes the Unity package: the tree the Package Manager installs, and a .tgz
# of it for "Add package from tarball".
#   unity_package.sh [--lib LIBRARY] [OUTDIR]
# LIBRARY is an Android-ABI (64-bit Arm) build of libTolvane.so: by default the
# cross build in build-aarch64/, built here when missing; with the Android NDK,
# pass the NDK build's library. OUTDIR (default build/unity-package) receives
# package/, the tree, and com.tolvane.orientation-VERSION.tgz.
#
# The tree is bindings/unity/package/ (its .meta files carry GUIDs fixed in the
# repository, so an upgrade keeps references) plus the C# binding, the library
# and package.json with the project's version.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

lib=""
if [ "${1:-}" = --lib ]; then
    lib=$2
    shift 2
fi
out=${1:-$TOLVANE_ROOT/build/unity-package}

if [ -z "$lib" ]; then
    cross_dir=$TOLVANE_ROOT/build-aarch64
    lib=$cross_dir/libTolvane.so
    if [ ! -f "$lib" ]; then
        need_packages cmake make g++-aarch64-linux-gnu binutils-aarch64-linux-gnu libc6-dev-arm64-cross
        cmake -S "$TOLVANE_ROOT" -B "$cross_dir" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$TOLVANE_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake" >/dev/null
        cmake --build "$cross_dir" --target Tolvane -j "$TOLVANE_JOBS"
    fi
fi
[ -f "$lib" ] || { echo "unity_package: no library at $lib" >&2; exit 1; }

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
cp "$TOLVANE_ROOT/bindings/csharp/Tolvane.cs" "$tree/Runtime/Tolvane.cs"
cp "$lib" "$tree/Runtime/Plugins/Android/arm64-v8a/libTolvane.so"

# npm's layout, which the Package Manager reads: everything under package/.
# Sorted names, fixed owners and times, and no gzip time stamp: the same tree
# gives the same bytes.
tarball=$out/com.tolvane.orientation-$version.tgz
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -C "$out" -cf - package |
    gzip -n -9 >"$tarball"
echo "unity package: $tree"
echo "unity tarball: $tarball"
