#!/usr/bin/env bash
# Builds, with a glibc C compiler, libraries named as Android's system
# libraries, so that the Android libraries load here:
#   standins/build.sh CC OUTDIR
# libc.so, libm.so, libdl.so and libandroid.so define nothing and need glibc's
# libraries, where the loader then finds the functions (the Android libraries'
# references carry no symbol versions, so glibc's default versions bind);
# liblog.so writes the log to standard error. The types both C libraries
# share by value (doubles, pointers, sizes) pass alike; those they lay out
# differently, such as pthread_mutex_t, do not, so only code that uses none of
# them runs correctly on these.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 CC OUTDIR" >&2; exit 2; }
cc=$1 out=$2
mkdir -p "$out"
empty=$out/empty.c
echo '/* nothing: the functions are glibc'"'"'s */' >"$empty"
standin() {
    local name=$1 source=$2
    shift 2
    "$cc" -shared -fPIC -O2 -Wall -Wextra -Werror -o "$out/$name" -Wl,-soname,"$name" "$source" \
        -Wl,--no-as-needed "$@"
}
standin libc.so "$empty" -lc
standin libm.so "$empty" -lm
standin libdl.so "$empty" -ldl
standin libandroid.so "$empty" -lc
standin liblog.so "$(dirname "$0")/liblog.c" -lc
rm "$empty"
