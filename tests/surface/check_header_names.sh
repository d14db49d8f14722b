#!/usr/bin/env bash
# Checks that every function and global the public headers export
# (TOLVANE_API declarations) is in the list of exported entries, and the other
# way round; the compiled checks next to this file compare their types.
# Usage: check_header_names.sh EXPORTS_DEF HEADER...
set -euo pipefail
source "$(dirname "$0")/compare_lists.sh"
list=$1
shift

declared=$(grep -hv "^ *#" "$@" | sed -n -e 's/.*TOLVANE_API[^(;]*[ *]\([A-Za-z_][A-Za-z_0-9]*\) *(.*/\1/p' \
                             -e 's/^extern TOLVANE_API [^;(]*[ *]\([A-Za-z_][A-Za-z_0-9]*\) *[[;].*/\1/p' | sort -u)
listed=$("$(dirname "$0")/listed_names.sh" "$list" FUNCTION DATA)
[ -n "$listed" ] || { echo "no entries read from $list"; exit 1; }
if compare_lists "$declared" "$listed" "declared by the headers but not listed in $list" \
    "listed in $list but not declared with TOLVANE_API by the headers"; then
    echo "the headers declare exactly the $(wc -l <<<"$listed") listed functions and globals"
else
    exit 1
fi
