# The Android ABIs the project ships and what tells their libraries apart: the
# one list for the build, the packaging scripts and the checks. Source it.

TOLVANE_ANDROID_ABIS=(arm64-v8a x86_64)
# The Android system libraries the project's libraries may need.
TOLVANE_ANDROID_SYSTEM_LIBS=(libc.so libm.so libdl.so liblog.so libandroid.so)

# The machine readelf names for an ABI's libraries.
android_abi_machine() {
    case $1 in
        arm64-v8a) echo AArch64 ;;
        x86_64) echo "Advanced Micro Devices X86-64" ;;
        *) return 1 ;;
    esac
}

# The architecture tag of the system libraries' symbol lists for an ABI.
android_abi_map_arch() {
    case $1 in
        arm64-v8a) echo arm64 ;;
        x86_64) echo x86_64 ;;
        *) return 1 ;;
    esac
}

android_build_hint() {
    echo "build the device libraries with: bash scripts/android_build.sh OUTDIR (with an NDK: --ndk DIR)"
}

# android_library_problem LIB ABI [OURS...]: prints why LIB is not an Android
# library for ABI and returns 1, or returns 0. OURS are the names of the
# project's libraries LIB may need besides the system's.
android_library_problem() {
    local lib=$1 abi=$2 machine needed
    shift 2
    [ -f "$lib" ] || { echo "$lib: no such file"; return 1; }
    machine=$(readelf -hW "$lib" 2>/dev/null | sed -n 's/^ *Machine: *//p')
    if [ "$machine" != "$(android_abi_machine "$abi")" ]; then
        echo "$lib: machine '${machine:-not an ELF file}', not that of $abi"
        return 1
    fi
    for needed in $(readelf -dW "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        if [[ " ${TOLVANE_ANDROID_SYSTEM_LIBS[*]} $* " != *" $needed "* ]]; then
            echo "$lib needs $needed, which is not an Android system library"
            return 1
        fi
    done
    if readelf -VW "$lib" | grep -q 'GLIBC_'; then
        echo "$lib carries glibc symbol versions"
        return 1
    fi
}
