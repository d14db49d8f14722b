#!/usr/bin/env bash
# Checks that a section of a document names every entry of the list of
# exported entries, each in backquotes: every function, every global, and the
# class of every method.
# Usage: check_documented_names.sh EXPORTS_DEF DOCUMENT "SECTION HEADING"
set -euo pipefail
list=$1
document=$2
heading=$3

section=$(awk -v h="$heading" '
    $0 == h { inside = 1; next }
    inside && /^#+ / { exit }
    inside' "$document")
if [ -z "$section" ]; then
    echo "$document has no section \"$heading\""
    exit 1
fi
names=$("$(dirname "$0")/listed_names.sh" "$list" FUNCTION DATA METHOD)
[ -n "$names" ] || { echo "no entries read from $list"; exit 1; }
missing=""
for name in $names; do
    grep -qF "\`$name\`" <<<"$section" || missing="$missing $name"
done
if [ -n "$missing" ]; then
    echo "listed in $list but not named in \"$heading\" of $document:"
    printf '  %s\n' $missing
    exit 1
fi
echo "\"$heading\" of $document names all $(wc -w <<<"$names") listed names"
