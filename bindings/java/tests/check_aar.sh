#!/usr/bin/env bash
# Checks the layout of the Android library archive:
#   bindings/java/tests/check_aar.sh TOLVANE.aar
# its entries; for each Android ABI, the three libraries are Android builds of
# its machine that need only each other and Android's system libraries, and
# the glue exports only its JNI functions; the manifest's minimum SDK; the
# shrinking rules keep the class, its native methods and the field the glue
# looks up by name; classes.jar holds only the binding's classes, and they use
# only members of android.hardware that Android has (none of the test
# stand-in's).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 TOLVANE.aar" >&2; exit 2; }
aar=$(realpath "$1")
src=$(cd "$(dirname "$0")/../src" && pwd)
source "$src/../../../scripts/android_abis.sh"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unzip -q "$aar"

libs=(libTolvane.so libtolvane_estimator.so libtolvane_jni.so)
expected=$(printf '%s\n' AndroidManifest.xml proguard.txt classes.jar \
    $(for abi in "${TOLVANE_ANDROID_ABIS[@]}"; do printf "jni/$abi/%s\n" "${libs[@]}"; done) | sort)
entries=$(unzip -Z1 "$aar" | grep -v '/$' | sort)
[ "$entries" = "$expected" ] || fail "entries differ from the expected ones:"$'\n'"$(diff <(echo "$expected") <(echo "$entries"))"

for abi in "${TOLVANE_ANDROID_ABIS[@]}"; do
    for lib in "${libs[@]}"; do
        f=jni/$abi/$lib
        [ -f "$f" ] || continue
        problem=$(android_library_problem "$f" "$abi" "${libs[@]}") || fail "$problem"
    done
    glue=jni/$abi/libtolvane_jni.so
    [ -f "$glue" ] || continue
    exports=$(readelf --dyn-syms -W "$glue" |
        awk '$5 != "LOCAL" && $7 != "UND" && $8 != "" && $1 ~ /^[0-9]+:$/ {print $8}')
    others=$(grep -Ev '^(Java_org_tolvane_[A-Za-z]+_[A-Za-z]+|JNI_OnLoad)$' <<<"$exports" || true)
    [ -z "$others" ] || fail "$glue exports more than its JNI functions: $others"
    grep -q '^JNI_OnLoad$' <<<"$exports" || fail "$glue does not export JNI_OnLoad"
done

grep -q 'android:minSdkVersion="21"' AndroidManifest.xml || fail "the manifest does not set minSdkVersion 21"
field=$(sed -n 's/.*GetFieldID(env, tolvane, "\([A-Za-z]*\)", "J").*/\1/p' "$src/../jni/tolvane_jni.c")
grep -q '^-keep class org.tolvane.Tolvane {' proguard.txt && grep -q "native <methods>;" proguard.txt &&
    grep -q "long $field;" proguard.txt || fail "proguard.txt does not keep the class, its native methods and its field '$field'"

mkdir classes
(cd classes && unzip -q ../classes.jar)
for class in $(cd classes && find . -name '*.class' | sed 's|^\./||'); do
    outer=${class%%\$*}
    outer=${outer%.class}
    [[ $class == org/tolvane/* && -f "$src/$outer.java" ]] || fail "classes.jar holds $class, not a class of the binding"
done
# Every reference to android.*, from the constant pools, must be one of these
# members of Android's API.
allowed='android/hardware/Sensor
android/hardware/Sensor.getType:()I
android/hardware/SensorEvent
android/hardware/SensorEvent.accuracy:I
android/hardware/SensorEvent.sensor:Landroid/hardware/Sensor;
android/hardware/SensorEvent.timestamp:J
android/hardware/SensorEvent.values:[F
android/hardware/SensorEventListener
android/hardware/SensorManager
android/hardware/SensorManager.getDefaultSensor:(I)Landroid/hardware/Sensor;
android/hardware/SensorManager.registerListener:(Landroid/hardware/SensorEventListener;Landroid/hardware/Sensor;I)Z
android/hardware/SensorManager.registerListener:(Landroid/hardware/SensorEventListener;Landroid/hardware/Sensor;ILandroid/os/Handler;)Z
android/hardware/SensorManager.unregisterListener:(Landroid/hardware/SensorEventListener;)V
android/os/Handler'
used=$(find classes -name '*.class' -exec javap -v -p {} + |
    sed -n 's/^ *#[0-9]* = \(Class\|Fieldref\|Methodref\|InterfaceMethodref\) .*\/\/ *\(android\/[^ ]*\)$/\2/p' |
    sed 's/"//g' | sort -u)
[ -n "$used" ] || fail "no reference to android.hardware found: the check reads nothing"
unknown=$(comm -23 <(echo "$used") <(sort <<<"$allowed"))
[ -z "$unknown" ] || fail "classes.jar uses android members outside Android's API (stand-in only?): $unknown"

[ "$failed" -eq 0 ] && echo "aar layout: ok ($(wc -l <<<"$entries") entries)"
exit "$failed"
