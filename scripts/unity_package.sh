#!/usr/bin/env bash
# Writes the Unity package: the tree the Package Manager installs, and a .tgz
# of it for "Add package from tarball".
#   unity_package.sh [--libdir DIR] [--test-only] [OUTDIR]
# DIR (default build-android/, built by scripts/android_build.sh when it is
# missing; that script takes the NDK from ANDROID_NDK_HOME) holds one folder
# per Android ABI, arm64-v8a/ and x86_64/, with libTolvane.so and
# libtolvane_estimator.so: scripts/android_build.sh's output. Every library
# must be an Android build for its ABI; anything else is refused. --test-only
# packs other builds (glibc ones for tests under emulation), into a tarball
# named ...-test-only.tgz. OUTDIR (default build/unity-package) receives
# package/, the tree, and com.tolvane.orientation-VERSION.tgz.
#
# The tree is bindings/unity/package/ (its .meta files carry GUIDs fixed in the
# repository, so an upgrade keeps references, and each ABI's import settings)
# plus the C# binding, the libraries and package.json with the project's version.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$TOLVANE_ROOT/scripts/android_abis.sh"
usage() { echo "usage: $0 [--libdir DIR] [--test-only] [OUTDIR]" >&2; exit 2; }

libs=(libTolvane.so libtolvane_estimator.so)
package_options "$@"
set -- "${package_arguments[@]}"
[ $# -le 1 ] || usage
out=${1:-$TOLVANE_ROOT/build/unity-package}

take_android_libraries unity_package "$libdir" "$test_only" "${libs[@]}"
libdir=$android_libdir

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
cp "$TOLVANE_ROOT/bindings/csharp/Tolvane.cs" "$TOLVANE_ROOT/bindings/csharp/TolvaneEstimator.cs" \
    "$TOLVANE_ROOT/bindings/csharp/TolvaneSettings.cs" "$tree/Runtime/"
for abi in "${TOLVANE_ANDROID_ABIS[@]}"; do
    for lib in "${libs[@]}"; do cp "$libdir/$abi/$lib" "$tree/Runtime/Plugins/Android/$abi/"; done
done

# npm's layout, which the Package Manager reads: everything under package/.
# Sorted names, fixed owners and times, and no gzip time stamp: the same tree
# gives the same bytes.
tarball=$out/com.tolvane.orientation-$version.tgz
[ "$test_only" -eq 0 ] || tarball=$out/com.tolvane.orientation-$version-test-only.tgz
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -C "$out" -cf - package |
    gzip -n -9 >"$tarball"
echo "unity package: $tree"
echo "unity tarball: $tarball"
