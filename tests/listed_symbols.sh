#!/usr/bin/env bash
# Prints the dynamic symbols interface/exports.def lists, one per line, sorted:
# the symbol field of each function, method and special member, and the name
# of each global.
# Usage: listed_symbols.sh EXPORTS_DEF
set -euo pipefail
awk '
    /^TOLVANE_(FUNCTION|METHOD|SPECIAL_MEMBER|DATA)\(/ {
        kind = $0; sub(/\(.*/, "", kind)
        body = $0; sub(/^[A-Z_]+\(/, "", body)
        n = split(body, field, / *, */)
        if (kind == "TOLVANE_FUNCTION") print field[2]
        else if (kind == "TOLVANE_DATA") print field[1]
        else print field[3]
    }' "$1" | sed 's/)$//' | sort -u
