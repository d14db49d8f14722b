#!/usr/bin/env bash
# Checks that every function and global the public headers export
# (TOLVANE_API declarations) is in the list of exported entries, and the other
# way round; the compiled checks next to this file compare their types.
# Usage: check_header_names.sh EXPORTS_DEF HEADER...
set -euo pipefail
list=$1
shift

declared=$(grep -hv "^ *#" "$@" | sed -n -e 's/.*TOLVANE_API[^(;]*[ *]\([A-Za-z_][A-Za-z_0-9]*\) *(.*/\1/p' \
                             -e 's/^extern TOLVANE_API [^;(]*[ *]\([A-Za-z_][A-Za-z_0-9]*\) *[[;].*/\1/p' | sort -u)
listed=$(sed -n -e 's/^TOLVANE_FUNCTION(\([A-Za-z_0-9]*\),.*/\1/p' -e 's/^TOLVANE_DATA(\([A-Za-z_0-9]*\),.*/\1/p' \
    "$list" | sort -u)
status=0
unlisted=$(comm -23 <(printf '%s\n' "$declared") <(printf '%s\n' "$listed"))
undeclared=$(comm -13 <(printf '%s\n' "$declared") <(printf '%s\n' "$listed"))
if [ -n "$unlisted" ]; then
    echo "declared by the headers but not listed in $list:"; printf '  %s\n' $unlisted; status=1
fi
if [ -n "$undeclared" ]; then
    echo "listed in $list but not declared with TOLVANE_API by the headers:"; printf '  %s\n' $undeclared; status=1
fi
[ $status -eq 0 ] && echo "the headers declare exactly the $(wc -l <<<"$listed") listed functions and globals"
exit $status
