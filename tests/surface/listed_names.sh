#!/usr/bin/env bash
# Prints the names interface/exports.def gives its entries of the given kinds
# (FUNCTION, METHOD, DATA: the first field of each TOLVANE_KIND line, which for
# a method is its class), one per line, sorted.
# Usage: listed_names.sh EXPORTS_DEF KIND...
set -euo pipefail
list=$1
shift
kinds=$(IFS='|'; echo "$*")
sed -n -E "s/^TOLVANE_($kinds)\(([A-Za-z_0-9]*),.*/\2/p" "$list" | sort -u
