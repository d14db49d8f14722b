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

# package_options ARG...: reads the packaging scripts' options, --libdir DIR
# and --test-only, into libdir and test_only (0 or 1), and the other arguments
# into the array package_arguments. Calls the script's usage on a bad option.
package_options() {
    libdir=""
    test_only=0
    package_arguments=()
    while [ $# -gt 0 ]; do
        case $1 in
            --libdir) [ $# -ge 2 ] || usage; libdir=$2; shift 2 ;;
            --test-only) test_only=1; shift ;;
            -*) usage ;;
            *) package_arguments+=("$1"); shift ;;
        esac
    done
}

# take_android_libraries TOOL DIR TEST_ONLY LIB...: finds DIR/<abi>/LIB for
# every ABI and LIB and sets android_libdir to DIR. An empty DIR stands for
# build-android/, which scripts/android_build.sh builds when a library is
# missing there. Unless TEST_ONLY is 1, a library that is not an Android build
# for its ABI is refused. On a missing or refused library, prints why as TOOL
# and returns 1.
take_android_libraries() {
    local tool=$1 dir=$2 test_only=$3 abi lib problem
    shift 3
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    if [ -z "$dir" ]; then
        dir=$root/build-android
        for abi in "${TOLVANE_ANDROID_ABIS[@]}"; do
            for lib in "$@"; do
                [ -f "$dir/$abi/$lib" ] || { bash "$root/scripts/android_build.sh" "$dir" >&2 || return 1; break 2; }
            done
        done
    fi
    for abi in "${TOLVANE_ANDROID_ABIS[@]}"; do
        for lib in "$@"; do
            [ -f "$dir/$abi/$lib" ] || { echo "$tool: no $abi/$lib in $dir; $(android_build_hint)" >&2; return 1; }
            [ "$test_only" -eq 1 ] && continue
            if ! problem=$(android_library_problem "$dir/$abi/$lib" "$abi" "$@"); then
                echo "$tool: refused: $problem. It is no Android library for $abi; $(android_build_hint)" >&2
                return 1
            fi
        done
    done
    android_libdir=$dir
}
