#!/usr/bin/env bash
# Checks the built library as a loader sees it:
#  - the ELF machine is the target's;
#  - every LOAD segment is aligned to at least 16 KiB, so the library loads on
#    devices with 16 KiB pages;
#  - no C++ runtime is needed (libstdc++, libc++, libc++_shared, libgcc_s), so
#    the library drops into any app without runtime conflicts;
#  - no code of the library's own runs at load time: the initialiser and
#    finaliser arrays hold only the toolchain's own entries, there are no
#    static-initialiser functions, and DT_INIT is the C runtime's _init;
#  - on x86-64, AVX (VEX-encoded) instructions appear only in the steps'
#    AVX forms (*WithAvx), which run only on processors that have AVX.
# Usage: check_elf.sh LIBRARY MACHINE [READELF [OBJDUMP]]
#   MACHINE is the text readelf prints for the target, e.g. AArch64 or X86-64.
# Exits 0 when every check passes, 1 when one fails, 77 (skipped) for a
# sanitizer-instrumented library.
set -euo pipefail
lib=$1
machine=$2
readelf=${3:-readelf}

# A sanitizer build is never shipped, and its runtime brings constructors
# and dependencies of its own: report the test as skipped (ctest code 77).
dynsyms=$("$readelf" --dyn-syms -W "$lib")
if grep -Eq ' (__asan_init|__ubsan_handle_[a-z_]+|__tsan_init|__msan_init)(@|$)' <<<"$dynsyms"; then
    echo "instrumented by a sanitizer: ELF checks skipped"
    exit 77
fi

status=0
failures=0   # failures so far; a group reports "ok" only if it added none
fail() { echo "FAIL: $*"; status=1; failures=$((failures + 1)); }
ok() { [ "$failures" -eq "$1" ] && echo "ok: ${*:2}"; return 0; }

# --- machine -------------------------------------------------------------------
actual_machine=$("$readelf" -hW "$lib" | sed -n 's/^ *Machine: *//p')
case "$actual_machine" in
    *"$machine") ok 0 "machine $actual_machine" ;;
    *) fail "machine is '$actual_machine', expected $machine" ;;
esac

# --- LOAD alignment -----------------------------------------------------------------
before=$failures
loads=$("$readelf" -lW "$lib" | awk '$1 == "LOAD" {print $NF}')
if [ -z "$loads" ]; then
    fail "no LOAD segments"
fi
for align in $loads; do
    if (( align < 0x4000 )); then
        fail "LOAD segment aligned to $align, below 0x4000"
    fi
done
ok "$before" "LOAD alignment: $(echo $loads)"

# --- run-time dependencies -------------------------------------------------------
before=$failures
needed=$("$readelf" -dW "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for dep in $needed; do
    case "$dep" in
        libstdc++.so*|libc++.so*|libc++_shared.so*|libgcc_s.so*)
            fail "needs the C++ runtime library $dep" ;;
    esac
done
ok "$before" "DT_NEEDED: $(echo $needed)"

# --- load-time code ----------------------------------------------------------------
load_before=$failures
symtab=$("$readelf" -sW "$lib")
if ! grep -q "Symbol table '.symtab'" <<<"$symtab"; then
    fail "no .symtab (stripped library): the initialisers cannot be identified"
fi

# Name of the function symbol at a hexadecimal address (without 0x).
func_at() {
    awk -v want="$1" '$4 == "FUNC" {
        a = $2; sub(/^0+/, "", a); w = want; sub(/^0+/, "", w)
        if (a == w) { print $8; exit }
    }' <<<"$symtab"
}

sections=$("$readelf" -SW "$lib")
relocs=$("$readelf" -rW "$lib")

# Prints the target address (hex, no 0x) of every pointer in a section.
section_targets() {
    local name=$1 line addr size
    line=$(awk -v n="$name" '{for (i = 1; i <= NF; ++i) if ($i == n) {print $(i+2), $(i+4); exit}}' <<<"$sections")
    [ -z "$line" ] && return 0
    read -r addr size <<<"$line"
    local start=$((16#$addr)) end=$((16#$addr + 16#$size)) slot
    for ((slot = start; slot < end; slot += 8)); do
        # A position-independent library fills the slots through relocations:
        # relative ones whose addend is the target address, or, for an
        # exported function, absolute ones naming its symbol.
        local target
        target=$(awk -v s="$(printf '%x' "$slot")" '{
            o = $1; sub(/^0+/, "", o)
            if (o != s) next
            if ($3 ~ /RELATIVE$/) print $4; else print "symbol:" $5
            exit
        }' <<<"$relocs")
        echo "${target:-unrelocated@$(printf '%x' "$slot")}"
    done
}

check_array() {
    local name=$1 allowed=$2 count=0 target fn before=$failures
    for target in $(section_targets "$name"); do
        count=$((count + 1))
        case "$target" in
            symbol:*) fn=${target#symbol:}; fn=${fn%@*} ;;
            *) fn=$(func_at "$target") ;;
        esac
        if [ "$fn" != "$allowed" ]; then
            fail "$name entry $target is ${fn:-not a known function}, not the toolchain's $allowed"
        fi
    done
    ok "$before" "$name: $count entries"
}
check_array .init_array frame_dummy
check_array .fini_array __do_global_dtors_aux
check_array .preinit_array none

ctors=$(awk '{for (i = 1; i <= NF; ++i) if ($i == ".ctors") {print $(i+4); exit}}' <<<"$sections")
# .ctors, where it exists, holds only the two end markers unless code runs.
if [ -n "$ctors" ] && (( 16#$ctors > 16 )); then
    fail ".ctors holds constructors ($((16#$ctors)) bytes)"
fi

static_init=$(awk '$8 ~ /^_GLOBAL__(sub_)?I_/ {print $8}' <<<"$symtab" | sort -u)
if [ -n "$static_init" ]; then
    fail "static-initialiser functions: $(echo $static_init)"
fi

dt_init=$("$readelf" -dW "$lib" | awk '$2 == "(INIT)" {print $3}')
if [ -n "$dt_init" ]; then
    init_fn=$(func_at "${dt_init#0x}")
    if [ "$init_fn" != "_init" ]; then
        fail "DT_INIT $dt_init is ${init_fn:-not a known function}, not the C runtime's _init"
    fi
fi
ok "$load_before" "no load-time code of the library's own"

# --- instruction sets --------------------------------------------------------------
if [ "$machine" = X86-64 ]; then
    before=$failures
    # Per function: its instructions and how many of them are VEX-encoded.
    counts=$("${4:-objdump}" -d --no-show-raw-insn -C "$lib" | awk '
        /^[0-9a-f]+ <.*>:$/ { fn = $0; sub(/^[0-9a-f]+ </, "", fn); sub(/>:$/, "", fn); next }
        fn != "" && NF >= 2 { all[fn]++; if ($2 ~ /^v[a-z0-9]+$/) vex[fn]++ }
        END { for (f in all) print vex[f] + 0 "\t" f }')
    outside=$(awk -F'\t' '$1 > 0 && $2 !~ /WithAvx</ {print $1 " in " $2}' <<<"$counts")
    [ -z "$outside" ] || fail "AVX instructions outside the AVX forms: $outside"
    # A form whose attributes were lost (a declaration without them) compiles
    # to baseline code under its AVX name.
    plain=$(awk -F'\t' '$1 == 0 && $2 ~ /WithAvx</ {print $2}' <<<"$counts")
    [ -z "$plain" ] || fail "AVX forms without AVX instructions: $plain"
    ok "$before" "AVX instructions in the AVX forms only, and in each of them"
fi

[ $status -eq 0 ] && echo "ELF checks passed: $lib"
exit $status
