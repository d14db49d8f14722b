#!/usr/bin/env bash
# The reader of the version scripts (cmake/android/map_symbols.awk) on a
# fixture with one symbol per rule: architecture tags on symbols and on
# versions, levels on symbols and versions, an architecture's level over the
# common one, the tags and versions apps may not use; and the stub it writes
# for API 21, which must define exactly the symbols apps may use there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
reader=$here/../../cmake/android/map_symbols.awk
map=$here/fixtures/libx.map.txt
failed=0
expect() {
    local what=$1 expected=$2 actual=$3
    if [ "$expected" != "$actual" ]; then
        echo "FAIL: $what:"
        diff <(echo "$expected") <(echo "$actual") || true
        failed=1
    fi
}

expect "arm64 list" "always func 0 app
later func 23 app
both64 func 0 app
override func 28 app
data var 0 app
vendor func 0 llndk
sysapi func 0 systemapi
in_block func 24 app
in_block_later func 26 app
private_one func 0 private" "$(awk -v arch=arm64 -f "$reader" "$map")"

expect "x86_64 levels" "later 23
override 21
in_block 22
in_block_later 26" "$(awk -v arch=x86_64 -f "$reader" "$map" | awk '$3 > 0 {print $1, $3}')"

expect "arm64 stub at API 21" "always function
both64 function
data object" "$(awk -v arch=arm64 -v api=21 -v stub=1 -f "$reader" "$map" |
    sed -n 's/^\.type \([a-z0-9_]*\), %\(.*\)$/\1 \2/p')"

[ "$failed" -eq 0 ] && echo "symbol lists: every rule read as expected"
exit "$failed"
