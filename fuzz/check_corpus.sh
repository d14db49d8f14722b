#!/usr/bin/env bash
# Checks that the committed seed corpus is what make_corpus.py writes from the
# operation table: a changed code or encoding would change what a seed means.
# Usage: check_corpus.sh PYTHON
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" "$here/make_corpus.py" "$out"
if ! diff -r "$out" "$here/corpus"; then
    echo "fuzz/corpus differs from what fuzz/make_corpus.py writes" >&2
    exit 1
fi
echo "seed corpus: $(ls "$out" | wc -l) files as make_corpus.py writes them"
