#!/usr/bin/env bash
# Checks the dynamic symbol table of the built library against the list of
# exported entries: every listed symbol is defined there, and nothing else is
# (internal rotation functions, inline operations and the log stand-in must
# not be exported).
# Usage: check_exported_surface.sh LIBRARY LIST [READELF]
#   LIST is a list of exported entries (a .def file such as
#   interface/exports.def) or a plain file of symbol names, one per line.
set -euo pipefail
source "$(dirname "$0")/compare_lists.sh"
lib=$1
list=$2
readelf=${3:-readelf}

actual=$("$readelf" --dyn-syms -W "$lib" |
    awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") && $8 != "" {print $8}' |
    sed 's/@.*//' | sort -u)
if [[ $list == *.def ]]; then
    expected=$("$(dirname "$0")/listed_symbols.sh" "$list")
else
    expected=$(sort -u "$list")
fi
[ -n "$expected" ] || { echo "no entries read from $list"; exit 1; }

if compare_lists "$expected" "$actual" "listed in $list but not exported" "exported but not listed in $list"; then
    echo "exported surface: $(printf '%s\n' "$actual" | wc -l) names, as listed"
else
    exit 1
fi
