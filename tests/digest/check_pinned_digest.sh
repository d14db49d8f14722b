#!/usr/bin/env bash
# Checks the replay digest against the digest pinned for this machine's C math
# library (tests/digest/pinned_digests.txt: libm fingerprint, digest, where).
#   check_pinned_digest.sh PINS FINGERPRINT_PROGRAM DIGEST_PROGRAM [RUNNER...]
#   check_pinned_digest.sh --given PINS FINGERPRINT DIGEST
# RUNNER (an emulator with its arguments) runs both programs; --given skips
# them and judges the two values. Exit 0: the digest matches its pin;
# 1: it differs; 77: this C math library has no pin, nothing is checked.
set -euo pipefail

hex_after() { sed -n "s/^$1: \([0-9a-f]\{16\}\).*/\1/p" <<<"$2"; }

if [ "$1" = --given ]; then
    pins=$2 fingerprint=$3 digest=$4
else
    pins=$1 fingerprint_program=$2 digest_program=$3
    shift 3
    fingerprint=$(hex_after 'libm fingerprint' "$("$@" "$fingerprint_program")")
    digest=$(hex_after 'replay digest' "$("$@" "$digest_program")")
fi
if [ -z "$fingerprint" ] || [ -z "$digest" ]; then
    echo "no libm fingerprint or no replay digest was printed" >&2
    exit 1
fi

pin=$(awk -v f="$fingerprint" '$1 == f { print; exit }' "$pins")
if [ -z "$pin" ]; then
    echo "libm fingerprint $fingerprint is not pinned: this C math library rounds some last bits"
    echo "differently from the pinned ones, so the replay digest $digest is not checked here."
    echo "scripts/stages/20-aarch64.sh still compares the digests of the x86-64 and 64-bit Arm builds."
    exit 77
fi
read -r _ pinned where <<<"$pin"
if [ "$digest" != "$pinned" ]; then
    cat >&2 <<MSG
replay digest $digest differs from $pinned, pinned for libm fingerprint
$fingerprint ($where): a result of the library has changed in at least one bit.
If that is not meant, find the change that did it. If it is meant, it is a
change of the library's results: update the pins in
$pins (its head says how to measure each line)
and justify the change of results in the commit message.
MSG
    exit 1
fi
echo "replay digest $digest matches its pin for libm fingerprint $fingerprint ($where)"
