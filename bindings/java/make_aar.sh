#!/usr/bin/env bash
# Assembles the Android library archive of the Java binding:
#   bindings/java/make_aar.sh ARM64_LIBDIR OUT.aar
# ARM64_LIBDIR holds libTolvane.so, libtolvane_estimator.so and
# libtolvane_jni.so built for 64-bit Arm (with the NDK for devices). The
# classes are compiled for Java 8 bytecode against the stand-in of
# android.* under tests/, which stays out of the archive. Needs a JDK.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 ARM64_LIBDIR OUT.aar" >&2; exit 2; }
libdir=$1
out=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stubs" "$work/classes" "$work/aar/jni/arm64-v8a"
javac --release 8 -Xlint:all -Werror -d "$work/stubs" $(find "$here/tests/android" -name '*.java')
javac --release 8 -Xlint:all -Werror -cp "$work/stubs" -d "$work/classes" "$here"/src/org/tolvane/*.java
jar --create --no-manifest --file "$work/aar/classes.jar" -C "$work/classes" .
cp "$here/aar/AndroidManifest.xml" "$here/aar/proguard.txt" "$work/aar/"
for lib in libTolvane.so libtolvane_estimator.so libtolvane_jni.so; do
    cp "$libdir/$lib" "$work/aar/jni/arm64-v8a/"
done
mkdir -p "$(dirname "$out")"
rm -f "$out"
jar --create --no-manifest --file "$out" -C "$work/aar" .
echo "$out"
