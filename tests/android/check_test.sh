#!/usr/bin/env bash
# The device-load check on small x86_64 libraries, each with one fault that
# Android's loader (or a device of the minimum API level) would trip on: the
# check must fail and name it; the clean library must pass.
#   check_test.sh STUBS_DIR SYSROOT
# STUBS_DIR holds the stub libraries of an x86_64 Android build tree.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 STUBS_DIR SYSROOT" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
stubs=$1 sysroot=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

android=(/usr/lib/llvm-14/bin/clang --target=x86_64-linux-android21 --sysroot="$sysroot" -fuse-ld=lld
    -nostdlib -O2 -L"$stubs")
clean='double f(double x) { return __builtin_sin(x); }'

# plant NAME EXPECTED SOURCE COMPILER...: builds NAME/fixture.so from SOURCE
# and requires the check to fail with EXPECTED in its report (or, for
# EXPECTED "", to pass). The library is compared with itself as the Linux
# build unless NAME/linux/ holds another.
passed=0
failed=0
plant() {
    local name=$1 expected=$2 source=$3
    shift 3
    mkdir -p "$work/$name"
    printf '%s\n' "$source" >"$work/$name/fixture.c"
    "$1" "$work/$name/fixture.c" "${@:2}" -o "$work/$name/fixture.so"
    local linux=$work/$name
    [ -d "$work/$name/linux" ] && linux=$work/$name/linux
    local report status=0
    report=$(bash "$here/check_device_libraries.sh" x86_64 "$work/$name" "$linux" 2>&1) || status=$?
    if [ -z "$expected" ] && [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
    elif [ -n "$expected" ] && [ "$status" -eq 1 ] && grep -qF -- "$expected" <<<"$report"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $name: expected ${expected:-a pass}, got (exit $status):"$'\n'"$report"
    fi
}
shared=("${android[@]}" -shared -fPIC -Wl,-z,max-page-size=16384)

plant clean "" "$clean" "${shared[@]}" -lm -lc
plant later-level "__fbufsize (libc.so) is introduced at API level 23, above 21" \
    'int __fbufsize(void*); int f(void) { return __fbufsize(0); }' "${shared[@]}" -lc
plant not-for-apps "android_name_to_log_id (liblog.so) is not for apps: systemapi" \
    'int android_name_to_log_id(const char*); int f(void) { return android_name_to_log_id("main"); }' \
    "${shared[@]}" -llog -lc
plant nowhere "tolvane_nowhere is defined by no library it needs" \
    'int tolvane_nowhere(void); int f(void) { return tolvane_nowhere(); }' "${shared[@]}" -lc
plant not-needed "__android_log_print is in liblog.so, which it does not need" \
    'int __android_log_print(int, const char*, const char*, ...); int f(void) { return __android_log_print(4, "t", "x"); }' \
    "${shared[@]}" -lc
plant run-path "has a run path" "$clean" "${shared[@]}" -Wl,-rpath,/data/local/tmp -lm -lc
plant text-relocation "has text relocations" \
    '__asm__(".text\n.quad f\n"); int f(void) { return 0; }' "${shared[@]}" -Wl,-z,notext -lc
plant small-pages "below 16 KiB" "$clean" "${shared[@]}" -Wl,-z,max-page-size=4096 -lm -lc
plant copy-relocation "has copy relocations: __sF" \
    'extern char __sF[]; int main(void) { return __sF[0]; }' "${android[@]}" -fno-pic -no-pie -Wl,-e,main -lc
plant glibc "needs libm.so.6, neither an Android system library" "$clean" gcc -shared -fPIC -O2 -lm
mkdir -p "$work/exports/linux"
gcc -shared -fPIC -o "$work/exports/linux/fixture.so" -x c - <<<"$clean int g;"
plant exports "exports differ from the Linux build's" "$clean" "${shared[@]}" -lm -lc

echo "device-load check: $passed planted cases as expected, $failed not"
[ "$failed" -eq 0 ]
