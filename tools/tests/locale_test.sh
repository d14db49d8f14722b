#!/usr/bin/env bash
# The recording library reads and writes numbers the same under a
# decimal-comma locale (de_DE, built here with localedef) as under C.
#   locale_test.sh PROBE RECORDING.csv [options]
set -euo pipefail
probe=$1
shift
command -v localedef >/dev/null && [ -d /usr/share/i18n/locales ] || { echo "no localedef: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
localedef -i de_DE -f UTF-8 "$tmp/de_DE.UTF-8" 2>/dev/null || [ -d "$tmp/de_DE.UTF-8" ] || { echo "localedef failed: skipped"; exit 77; }
LC_ALL=C "$probe" "$@" >"$tmp/c.txt"
LOCPATH=$tmp LC_ALL=de_DE.UTF-8 "$probe" "$@" >"$tmp/de.txt"
grep -qx "decimal point ','" "$tmp/de.txt" || { echo "the de_DE locale has no decimal comma" >&2; head -1 "$tmp/de.txt" >&2; exit 1; }
grep -qx "decimal point after ','" "$tmp/de.txt" || { echo "the caller's locale was not restored" >&2; exit 1; }
diff <(tail -n +2 "$tmp/c.txt" | grep -v '^decimal point after') <(tail -n +2 "$tmp/de.txt" | grep -v '^decimal point after') >&2 ||
    { echo "results differ under de_DE" >&2; exit 1; }
grep -q '"acc_norm": 9\.' "$tmp/de.txt" || { echo "no report" >&2; exit 1; }
echo "same results under C and de_DE.UTF-8 ($(wc -l <"$tmp/c.txt") lines)"
