#!/usr/bin/env bash
# Checks the Android libraries of one ABI as Android's loader takes them, on a
# device of the minimum API level:
#   check_device_libraries.sh ABI DEVICE_DIR LINUX_DIR [MAPS_DIR]
# For every library in DEVICE_DIR:
#  - the ELF machine is the ABI's;
#  - every NEEDED entry is an Android system library or one in DEVICE_DIR;
#  - no glibc symbol versions, no RUNPATH or RPATH, no text relocations, no
#    copy relocations;
#  - every LOAD segment aligned to at least 16 KiB;
#  - every undefined symbol is defined by a library it needs: one of
#    DEVICE_DIR, or a system library that gives it to apps at API 21 on this
#    architecture (the version scripts in MAPS_DIR, by default
#    ../shared/android/maps beside the repository, say from which level);
#  - it exports the same names as the library of the same name in LINUX_DIR,
#    and libTolvane.so exactly what interface/exports.def lists.
# Prints each library's NEEDED, undefined symbols with their API levels and
# LOAD alignment; exits 1 if a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/android_abis.sh"
[ $# -ge 3 ] || { echo "usage: $0 ABI DEVICE_DIR LINUX_DIR [MAPS_DIR]" >&2; exit 2; }
abi=$1 device=$2 linux=$3
maps=${4:-${TOLVANE_ANDROID_ROOT:-$root/../shared/android}/maps}
api=21
arch=$(android_abi_map_arch "$abi") || { echo "unknown ABI $abi" >&2; exit 2; }

status=0
fail() { echo "  FAIL: $*"; status=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every symbol of the system libraries on this architecture:
# LIBRARY NAME KIND LEVEL USE.
for map in "$maps"/lib*.map.txt; do
    [ -f "$map" ] || { echo "no symbol lists in $maps" >&2; exit 2; }
    awk -v arch="$arch" -f "$root/cmake/android/map_symbols.awk" "$map" | sed "s/^/$(basename "$map" .map.txt).so /"
done >"$work/system"

defined_symbols() {
    readelf --dyn-syms -W "$1" |
        awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") && $8 != "" {print $8}' |
        sed 's/@.*//' | sort -u
}

ours=()
for lib in "$device"/*.so; do ours+=("$(basename "$lib")"); done
[ -e "${device}/${ours[0]}" ] || { echo "no libraries in $device" >&2; exit 2; }

for lib in "$device"/*.so; do
    name=$(basename "$lib")
    echo "$abi/$name"
    machine=$(readelf -hW "$lib" | sed -n 's/^ *Machine: *//p')
    [ "$machine" = "$(android_abi_machine "$abi")" ] || fail "machine '$machine', not that of $abi"
    dynamic=$(readelf -dW "$lib")
    needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic")
    echo "  NEEDED: $(echo $needed)"
    for dep in $needed; do
        [[ " ${TOLVANE_ANDROID_SYSTEM_LIBS[*]} ${ours[*]} " == *" $dep "* ]] ||
            fail "needs $dep, neither an Android system library nor one of $device"
    done
    ! readelf -VW "$lib" | grep -q 'GLIBC_' || fail "carries glibc symbol versions"
    ! grep -Eq '\((RUNPATH|RPATH)\)' <<<"$dynamic" || fail "has a run path: $(grep -E 'R(UN)?PATH' <<<"$dynamic")"
    ! grep -Eq '\(TEXTREL\)|FLAGS.*TEXTREL' <<<"$dynamic" || fail "has text relocations"
    copies=$(readelf -rW "$lib" | awk '$3 ~ /_COPY$/ {print $5}')
    [ -z "$copies" ] || fail "has copy relocations: $(echo $copies)"

    loads=$(readelf -lW "$lib" | awk '$1 == "LOAD" {print $NF}')
    echo "  LOAD alignment: $(echo $loads)"
    [ -n "$loads" ] || fail "no LOAD segments"
    for align in $loads; do
        ((align >= 0x4000)) || fail "a LOAD segment is aligned to $align, below 16 KiB (0x4000)"
    done

    # Each undefined symbol: from our own libraries it needs, else from the
    # system libraries it needs, at the level they give it.
    for dep in $needed; do
        [ ! -f "$device/$dep" ] || defined_symbols "$device/$dep" | sed "s/^/$dep /"
    done >"$work/ours"
    readelf --dyn-syms -W "$lib" | awk '$1 ~ /^[0-9]+:$/ && $7 == "UND" && $8 != "" {print $8}' |
        sed 's/@.*//' | sort -u >"$work/undefined"
    awk -v api="$api" -v needed=" $(echo $needed) " '
        FILENAME == ARGV[1] { if (!($2 in own)) own[$2] = $1; next }
        # A system library it needs first; then any other, to name it.
        FILENAME == ARGV[2] {
            if (!($2 in where) || (index(needed, " " $1 " ") && !index(needed, " " where[$2] " "))) {
                where[$2] = $1; level[$2] = $4; use[$2] = $5
            }
            next
        }
        $1 in own { ours = ours " " $1; next }
        !($1 in where) { print "FAIL: " $1 " is defined by no library it needs nor by any Android system library"; next }
        !index(needed, " " where[$1] " ") { print "FAIL: " $1 " is in " where[$1] ", which it does not need"; next }
        use[$1] != "app" { print "FAIL: " $1 " (" where[$1] ") is not for apps: " use[$1]; next }
        level[$1] > api { print "FAIL: " $1 " (" where[$1] ") is introduced at API level " level[$1] ", above " api; next }
        { from_system = from_system " " $1 " (" where[$1] ", " (level[$1] ? "API " level[$1] : "every level") ")" }
        END {
            print "undefined, from the system:" (from_system == "" ? " none" : from_system)
            print "undefined, from our libraries:" (ours == "" ? " none" : ours)
        }' "$work/ours" "$work/system" "$work/undefined" >"$work/report"
    sed 's/^/  /' "$work/report"
    ! grep -q '^FAIL' "$work/report" || status=1

    linux_lib=$linux/$name
    if [ ! -f "$linux_lib" ]; then
        fail "no Linux build $linux_lib to compare the exported names with"
    elif ! differences=$(diff <(defined_symbols "$linux_lib") <(defined_symbols "$lib")); then
        fail "exports differ from the Linux build's (< Linux only, > Android only):"$'\n'"$differences"
    else
        echo "  exported: $(defined_symbols "$lib" | wc -l) names, as the Linux build's"
    fi
    if [ "$name" = libTolvane.so ]; then
        bash "$root/tests/surface/check_exported_surface.sh" "$lib" "$root/interface/exports.def" | sed 's/^/  /'
        [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
    fi
done
[ "$status" -eq 0 ] && echo "$abi: the libraries load on Android from API $api"
exit "$status"
