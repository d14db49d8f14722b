#!/usr/bin/env bash
# Java and Kotlin binding with Debian's OpenJDK 17: builds the JNI glue for
# Linux on x86-64 and 64-bit Arm, assembles the Android archive users get from
# the Android libraries of scripts/android_build.sh and checks its layout (and
# that Linux libraries are refused, or packed only with --test-only), replays
# the call transcript through the Tolvane class bit for bit (also interleaved
# with the library's plain entries), drives the sensor listener with scripted
# events and a simulated phone through an app's life (and once without the
# native libraries), counts allocations per call,
# compiles and runs the Kotlin example of docs/java.md, runs the Java tests
# again on Debian's arm64 JVM under qemu-aarch64, and times the JNI path
# against the C path.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages cmake make gcc g++ binutils unzip openjdk-17-jdk-headless kotlin \
    gcc-aarch64-linux-gnu g++-aarch64-linux-gnu binutils-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user

jdk=/usr/lib/jvm/java-17-openjdk-$(dpkg --print-architecture)
export JAVA_HOME=$jdk
javac=("$jdk/bin/javac" --release 8 -Xlint:all -Werror)
src=$TOLVANE_ROOT/bindings/java
host=$(linux_libraries_dir x86_64)
arm=$(linux_libraries_dir arm64-v8a)
out=$host/java
sysroot=/usr/aarch64-linux-gnu

# Only the libraries: the core's own tests run in the other stages. The Arm
# libraries carry no build-tree path, as they would in an app.
build_linux_libraries x86_64
build_linux_libraries arm64-v8a

rm -rf "$out"
mkdir -p "$out"
g++ -std=c++17 -O2 -Wall -Wextra -Werror -I"$TOLVANE_ROOT/include" \
    "$TOLVANE_ROOT/bindings/transcript/write_transcript.cpp" -L"$host" -lTolvane -Wl,-rpath,"$host" \
    -o "$out/write_transcript"
"$out/write_transcript" >"$out/transcript.txt"

"${javac[@]}" -d "$out/stubs" $(find "$src/tests/android" -name '*.java')
"${javac[@]}" -cp "$out/stubs" -d "$out/classes" "$src"/src/org/tolvane/*.java
"${javac[@]}" -cp "$out/stubs:$out/classes" -d "$out/tests" "$src"/tests/org/tolvane/*.java
"${javac[@]}" -cp "$out/classes" -d "$out/bench" "$src"/bench/UpdateBench.java
jni_c=(-std=c11 -O2 -Wall -Wextra -Werror -fPIC -shared -I"$jdk/include" -I"$jdk/include/linux" -I"$TOLVANE_ROOT/include")
gcc "${jni_c[@]}" "$src/bench/update_loop.c" -L"$host" -ltolvane_estimator -lTolvane \
    -Wl,-rpath,"$host" -o "$out/libtolvane_update_loop.so"
# The library's plain entries, which the tests interleave with Tolvane objects.
arm_tests=$arm/test-libs
mkdir -p "$arm_tests"
gcc "${jni_c[@]}" "$src/tests/plain_entries.c" -L"$host" -lTolvane -Wl,-rpath,"$host" \
    -o "$out/libtolvane_plain_test.so"
aarch64-linux-gnu-gcc "${jni_c[@]}" "$src/tests/plain_entries.c" -L"$arm" -lTolvane -Wl,-rpath,"$arm" \
    -o "$arm_tests/libtolvane_plain_test.so"

# The Kotlin example is the second Kotlin block of docs/java.md (the first is
# the Gradle line).
awk '/^```kotlin$/ { if (++n == 2) { on = 1; next } } on && /^```$/ { exit } on' \
    "$TOLVANE_ROOT/docs/java.md" >"$out/DeviceOrientation.kt"
kotlinc -nowarn -cp "$out/stubs:$out/classes" -d "$out/kotlin" \
    "$out/DeviceOrientation.kt" "$src/tests/KotlinExample.kt" 2>&1 | grep -v 'Xverify:none' || true
[ -f "$out/kotlin/KotlinExampleKt.class" ] || { echo "java: the Kotlin example did not compile" >&2; exit 1; }

aar=$out/tolvane.aar
"$src/make_aar.sh" "$aar" >/dev/null

# The Linux libraries are refused, saying how to build Android ones; with
# --test-only they are packed, into a -test-only archive only.
glibc=$out/glibc
mkdir -p "$glibc/arm64-v8a" "$glibc/x86_64"
cp "$arm"/lib*.so "$glibc/arm64-v8a/"
cp "$host"/lib*.so "$glibc/x86_64/"
if message=$("$src/make_aar.sh" --libdir "$glibc" "$out/refused.aar" 2>&1) ||
    ! grep -q 'arm64-v8a/libTolvane.so needs libm.so.6.*scripts/android_build.sh' <<<"$message"; then
    echo "java: make_aar.sh did not refuse the Linux libraries as it should: $message" >&2
    exit 1
fi
if "$src/make_aar.sh" --test-only --libdir "$glibc" "$out/refused.aar" 2>/dev/null; then
    echo "java: make_aar.sh --test-only wrote an archive not named as one" >&2
    exit 1
fi
"$src/make_aar.sh" --test-only --libdir "$glibc" "$out/tolvane-test-only.aar" >/dev/null
echo "java: Linux libraries refused, and packed with --test-only as tolvane-test-only.aar"

# Debian's arm64 JVM, unpacked from its packages (the glibc it needs is the
# cross compiler's), with apt's lists kept apart from the system's.
arm_java() {
    local root=$arm/jre
    local jvm=$root/usr/lib/jvm/java-17-openjdk-arm64/bin/java
    if [ ! -x "$jvm" ]; then
        local apt=$arm/apt
        mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$root"
        touch "$apt/status"
        printf '%s\n' 'APT::Architecture "arm64";' 'APT::Architectures { "arm64"; };' \
            'APT::Sandbox::User "root";' "Dir::State::Lists \"$apt/lists\";" \
            "Dir::State::status \"$apt/status\";" "Dir::Cache \"$apt\";" >"$apt/apt.conf"
        APT_CONFIG=$apt/apt.conf apt-get update -qq
        (cd "$apt" && APT_CONFIG=$apt/apt.conf apt-get download -qq openjdk-17-jre-headless:arm64 zlib1g:arm64)
        for deb in "$apt"/*.deb; do dpkg-deb -x "$deb" "$root"; done
    fi
    qemu-aarch64 -L "$sysroot" -E LD_LIBRARY_PATH="$root/lib/aarch64-linux-gnu" "$jvm" "$@"
}

total_passed=0
total_failed=0
status=0
# Runs one test program, which closes with "N passed, M failed".
run() {
    local name=$1
    shift
    echo "-- $name"
    set +e
    "$@" | tee "$out/$name.log"
    local rc=${PIPESTATUS[0]}
    set -e
    add_summary "$out/$name.log"
    [ "$rc" -eq 0 ] || status=1
}

check_aar() {
    if "$src/tests/check_aar.sh" "$aar"; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; return 1; fi
}
exports=$TOLVANE_ROOT/interface/exports.def
tests=(-cp "$out/stubs:$out/classes:$out/tests")
run aar-layout check_aar
run x86-64-tolvane "$jdk/bin/java" -Djava.library.path="$host:$out" "${tests[@]}" org.tolvane.TolvaneTest "$out/transcript.txt" "$exports"
run x86-64-listener "$jdk/bin/java" -Djava.library.path="$host" "${tests[@]}" org.tolvane.ListenerTest
run x86-64-listener-life "$jdk/bin/java" -Djava.library.path="$host" "${tests[@]}" org.tolvane.ListenerLifeTest
run x86-64-no-library "$jdk/bin/java" -Djava.library.path="$out/no-libraries" "${tests[@]}" org.tolvane.ListenerLifeTest missing
run x86-64-allocations "$jdk/bin/java" -Djava.library.path="$host" "${tests[@]}" org.tolvane.AllocationTest
run x86-64-settings "$jdk/bin/java" -Djava.library.path="$host" "${tests[@]}" org.tolvane.SettingsTest
run x86-64-kotlin "$jdk/bin/java" -Djava.library.path="$host" -cp "$out/stubs:$out/classes:$out/kotlin:/usr/share/java/kotlin-stdlib.jar" KotlinExampleKt
arm_java -version 2>&1 | tail -n 1
run aarch64-tolvane arm_java -Djava.library.path="$arm:$arm_tests" "${tests[@]}" org.tolvane.TolvaneTest "$out/transcript.txt" "$exports"
run aarch64-listener arm_java -Djava.library.path="$arm" "${tests[@]}" org.tolvane.ListenerTest
run aarch64-listener-life arm_java -Djava.library.path="$arm" "${tests[@]}" org.tolvane.ListenerLifeTest
run aarch64-settings arm_java -Djava.library.path="$arm" "${tests[@]}" org.tolvane.SettingsTest
run aarch64-allocations arm_java -Djava.library.path="$arm" "${tests[@]}" org.tolvane.AllocationTest 20000

echo "-- update cost, x86-64"
"$jdk/bin/java" -Djava.library.path="$host:$out" -cp "$out/classes:$out/bench" org.tolvane.UpdateBench

[ "$total_failed" -eq 0 ] || status=1
echo "java: $total_passed passed, $total_failed failed"
exit "$status"
