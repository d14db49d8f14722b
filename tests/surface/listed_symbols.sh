#!/usr/bin/env bash
# Prints the dynamic symbols a list of exported entries names, one per line,
# sorted: for interface/exports.def the symbol field of each function, method
# and special member, and the name of each global; for
# interface/estimator_exports.def the name of each entry.
# Usage: listed_symbols.sh LIST
set -euo pipefail
awk '
    /^TOLVANE_(FUNCTION|METHOD|SPECIAL_MEMBER|DATA|OBJECT_FUNCTION|OBJECT_LIFE)\(/ {
        kind = $0; sub(/\(.*/, "", kind)
        body = $0; sub(/^[A-Z_]+\(/, "", body)
        n = split(body, field, / *, */)
        if (kind == "TOLVANE_FUNCTION") print field[2]
        else if (kind == "TOLVANE_DATA" || kind ~ /^TOLVANE_OBJECT_/) print field[1]
        else print field[3]
    }' "$1" | sed 's/)$//' | sort -u
