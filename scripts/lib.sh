# Shared helpers for the build and test scripts. Source it; do not run it.

TOLVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TOLVANE_JOBS=${TOLVANE_JOBS:-$(nproc)}
# 1: builds go on past a failed target, and a stage past a failed step (see
# step below); scripts/test.sh --keep-going sets it.
TOLVANE_KEEP_GOING=${TOLVANE_KEEP_GOING:-0}

log_stage() { printf '\n==== %s ====\n' "$*"; }

# cmake_build DIR [ARGS...]: builds a tree; with TOLVANE_KEEP_GOING=1 make
# builds every target it can (-k), so that one run shows every failure.
cmake_build() {
    local dir=$1
    shift
    if [ "$TOLVANE_KEEP_GOING" = 1 ]; then
        cmake --build "$dir" "$@" -- -k
    else
        cmake --build "$dir" "$@"
    fi
}

# step COMMAND...: one step of a stage. A failure stops the stage; with
# TOLVANE_KEEP_GOING=1 it is recorded instead and the stage goes on to its
# next step (the step runs in a subshell of its own, where set -e still
# holds), and finish_stage fails the stage at its end, naming the steps.
stage_failures=()
step() {
    if [ "$TOLVANE_KEEP_GOING" = 1 ]; then
        ("$@") &
        wait $! || stage_failures+=("$*")
    else
        "$@"
    fi
}
finish_stage() {
    [ ${#stage_failures[@]} -eq 0 ] && return 0
    printf 'failed step: %s\n' "${stage_failures[@]}" >&2
    return 1
}

# Installs the Debian packages that are missing (as root; otherwise says which).
need_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages: ${missing[*]} (install them with apt-get)" >&2
        return 1
    fi
    # Stages of parallel runs on one machine take turns with apt.
    if [ -z "${TOLVANE_APT_UPDATED:-}" ]; then
        flock /var/lock/tolvane-apt apt-get update -qq
        export TOLVANE_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive flock /var/lock/tolvane-apt \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Adds the counts of a test program's closing line "N passed, M failed", the
# last line of the file LOG, to total_passed and total_failed; a program that
# crashed before its summary counts as one failure.
add_summary() {
    local summary
    summary=$(tail -n 1 "$1")
    if [[ $summary =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
        total_passed=$((total_passed + BASH_REMATCH[1]))
        total_failed=$((total_failed + BASH_REMATCH[2]))
    else
        total_failed=$((total_failed + 1))
    fi
}

# Configures and builds the host tree in build/ (Release).
build_host() {
    need_packages cmake g++ make libgtest-dev googletest binutils
    cmake -S "$TOLVANE_ROOT" -B "$TOLVANE_ROOT/build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake_build "$TOLVANE_ROOT/build" -j "$TOLVANE_JOBS"
}

# Reads the arguments of the replaying commands, [INPUT.csv] [OUT] [-- replay
# options], into input (default: the bundled recording), out (empty when not
# given), name (the input's base name) and the array opts (the bundled
# recording's own options when it is replayed with none).
replay_arguments() {
    input=${1:-$TOLVANE_ROOT/data/default_recording.csv}
    [ $# -gt 0 ] && shift
    out=""
    if [ $# -gt 0 ] && [ "$1" != "--" ]; then out=$1; shift; fi
    [ $# -gt 0 ] && [ "$1" = "--" ] && shift
    opts=("$@")
    if [ ${#opts[@]} -eq 0 ] && [ "$(realpath "$input")" = "$(realpath "$TOLVANE_ROOT/data/default_recording.csv")" ]; then
        read -r -a opts <"$TOLVANE_ROOT/data/default_recording.options"
    fi
    name=$(basename "$input" .csv)
}

# The libraries alone, with the JNI glue, built for Linux with glibc for an
# Android ABI's processor: build-java/ (x86_64: this machine's) and
# build-java-aarch64/ (arm64-v8a, cross-built, with no build-tree run path, as
# in an app). The Java stage runs its JVMs on them; the Android stage compares
# the Android libraries with them.
#   build_linux_libraries ABI [JOBS]
linux_libraries_dir() {
    case $1 in
        x86_64) echo "$TOLVANE_ROOT/build-java" ;;
        arm64-v8a) echo "$TOLVANE_ROOT/build-java-aarch64" ;;
        *) echo "no Linux build for ABI $1" >&2; return 1 ;;
    esac
}
build_linux_libraries() {
    local abi=$1 jobs=${2:-$TOLVANE_JOBS} dir jdk
    dir=$(linux_libraries_dir "$abi")
    jdk=/usr/lib/jvm/java-17-openjdk-$(dpkg --print-architecture)
    local options=(-DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_JAVA=ON -DTOLVANE_BUILD_TESTS=OFF
        -DTOLVANE_BUILD_TOOLS=OFF -DJAVA_INCLUDE_PATH="$jdk/include" -DJAVA_INCLUDE_PATH2="$jdk/include/linux")
    if [ "$abi" = arm64-v8a ]; then
        options+=(-DCMAKE_BUILD_WITH_INSTALL_RPATH=ON
            -DCMAKE_TOOLCHAIN_FILE="$TOLVANE_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake")
    fi
    cmake -S "$TOLVANE_ROOT" -B "$dir" "${options[@]}" >/dev/null
    cmake_build "$dir" -j "$jobs"
}
