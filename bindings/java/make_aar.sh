#!/usr/bin/env bash
# Assembles the Android library archive of the Java binding:
#   bindings/java/make_aar.sh [--libdir DIR] [--test-only] OUT.aar
# DIR (default build-android/, built by scripts/android_build.sh when it is
# missing; that script takes the NDK from ANDROID_NDK_HOME) holds one folder
# per Android ABI, arm64-v8a/ and x86_64/, with libTolvane.so,
# libtolvane_estimator.so and libtolvane_jni.so: scripts/android_build.sh's
# output. Every library must be an Android build for its ABI; anything else is
# refused. --test-only packs other builds (glibc ones for tests under
# emulation), into an archive whose name ends in -test-only.aar only. The
# classes are compiled for Java 8 bytecode against the stand-in of
# android.* under tests/, which stays out of the archive. Needs a JDK.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/scripts/android_abis.sh"
usage() { echo "usage: $0 [--libdir DIR] [--test-only] OUT.aar" >&2; exit 2; }

package_options "$@"
set -- "${package_arguments[@]}"
[ $# -eq 1 ] || usage
out=$(realpath -m "$1")
libs=(libTolvane.so libtolvane_estimator.so libtolvane_jni.so)

if [ "$test_only" -eq 1 ] && [[ $(basename "$out") != *-test-only.aar ]]; then
    echo "make_aar: --test-only writes only an archive named *-test-only.aar, not $(basename "$out")" >&2
    exit 1
fi
take_android_libraries make_aar "$libdir" "$test_only" "${libs[@]}"
libdir=$android_libdir

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stubs" "$work/classes" "$work/aar"
javac --release 8 -Xlint:all -Werror -d "$work/stubs" $(find "$here/tests/android" -name '*.java')
javac --release 8 -Xlint:all -Werror -cp "$work/stubs" -d "$work/classes" "$here"/src/org/tolvane/*.java
jar --create --no-manifest --file "$work/aar/classes.jar" -C "$work/classes" .
cp "$here/aar/AndroidManifest.xml" "$here/aar/proguard.txt" "$work/aar/"
for abi in "${TOLVANE_ANDROID_ABIS[@]}"; do
    mkdir -p "$work/aar/jni/$abi"
    for lib in "${libs[@]}"; do cp "$libdir/$abi/$lib" "$work/aar/jni/$abi/"; done
done
mkdir -p "$(dirname "$out")"
rm -f "$out"
jar --create --no-manifest --file "$out" -C "$work/aar" .
echo "$out"
