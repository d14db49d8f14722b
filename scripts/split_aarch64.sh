#!/usr/bin/env bash
# Where the instructions of an accepted update of the 64-bit Arm device
# library go, exactly: qemu-aarch64 logs every translated block and each of
# its executions (-d in_asm,exec,nochain); a block's instructions times its
# executions, with the run of no updates subtracted, is each instruction's
# count. (Callgrind under qemu counts the total right but charges part of the
# math library to the calls into it.)
#
# Usage: scripts/split_aarch64.sh DIR [DEBUG_LIBRARY]
#   DIR holds the device library, as scripts/android_build.sh --abi arm64-v8a
#   writes it (OUTDIR/arm64-v8a). DEBUG_LIBRARY, the same library built with
#   -g added (the same code), attributes the counts to the steps inlined into
#   each function as well. Run scripts/callgrind_aarch64.sh --android DIR once
#   first: it builds the driver and the stand-ins this script uses.
# Prints the totals, the library's functions and, with DEBUG_LIBRARY, its
# steps; the annotated listing goes to $TMPDIR.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -ge 1 ] && [ -f "$1/libTolvane.so" ] || { echo "usage: $0 DIR [DEBUG_LIBRARY]" >&2; exit 2; }
dir=$(cd "$1" && pwd)
build=$TOLVANE_ROOT/build-aarch64-bench
driver=$build/bench/tolvane-bench-driver
[ -x "$driver" ] && [ -d "$build/standins" ] || { echo "run scripts/callgrind_aarch64.sh --android $1 first" >&2; exit 2; }
need_packages qemu-user binutils-aarch64-linux-gnu llvm-14

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
updates=300
for count in 0 "$updates"; do
    LD_LIBRARY_PATH=$dir:$build/standins qemu-aarch64 -L /usr/aarch64-linux-gnu \
        -d in_asm,exec,nochain -D "$work/log.$count" "$driver" "$count" plain >/dev/null
done
aarch64-linux-gnu-objdump -d --no-show-raw-insn -C "$dir/libTolvane.so" >"$work/library.dis"
python3 "$TOLVANE_ROOT/scripts/split_aarch64.py" "$work" "$updates" "${2:-}"
