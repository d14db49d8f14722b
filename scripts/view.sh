#!/usr/bin/env bash
# Replays a recording and writes one self-contained HTML page that shows it
# in 3D: the device model turning with the estimate beside the truth, the
# sensor vectors, a timeline and charts. The page opens from disk and needs
# no server and no network.
#
#   scripts/view.sh [INPUT.csv] [OUT.html] [-- replay options]
#
# Defaults: the bundled recording (with its reference vectors) and
# build/replay/<input name>.html. Needs Node.js and npm; the viewer's npm
# packages are installed from viewer/package-lock.json on first use.
#
# A page holds at most TOLVANE_VIEW_MAX_ROWS data rows (default 1000000);
# a longer recording is refused before the replay. The replay's output is
# written to a directory of this run's own and removed afterwards.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

replay_arguments "$@"
mkdir -p "$TOLVANE_ROOT/build/replay"
out=${out:-$TOLVANE_ROOT/build/replay/$name.html}
max_rows=${TOLVANE_VIEW_MAX_ROWS:-1000000}

for o in "${opts[@]}"; do
    case "$o" in
        --check | --json | -o | -h | --help)
            echo "view: $o is not a replay option the page can show; run tolvane-replay $o directly" >&2
            exit 2 ;;
    esac
done
[ -f "$input" ] || { echo "view: $input: not a file" >&2; exit 2; }
# Data rows: lines that are neither blank nor comments, less the header.
rows=$(LC_ALL=C grep -cE $'^[ \t\r]*[^# \t\r]' "$input" || true)
if [ $((rows - 1)) -gt "$max_rows" ]; then
    echo "view: $input has $((rows - 1)) rows; a page holds at most $max_rows (TOLVANE_VIEW_MAX_ROWS)." >&2
    echo "view: view a part of it, e.g. its header and a stretch of rows written to a file of their own" >&2
    exit 2
fi

[ -x "$TOLVANE_ROOT/build/tools/tolvane-replay" ] || build_host >/dev/null

viewer=$TOLVANE_ROOT/viewer
command -v node >/dev/null && command -v npm >/dev/null ||
    { echo "view: the viewer needs Node.js and npm" >&2; exit 1; }
# The npm packages as the lockfile pins them, again whenever it changes.
[ "$viewer/node_modules/.package-lock.json" -nt "$viewer/package-lock.json" ] ||
    npm ci --prefix "$viewer" --no-audit --no-fund --loglevel=error
node "$viewer/build.mjs" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
csv=$work/replay.csv
"$TOLVANE_ROOT/build/tools/tolvane-replay" --quiet --with-readings "${opts[@]}" -o "$csv" "$input"
# The replay wrote its rows and, beside them, the summary the page reads.
[ -s "$csv" ] && [ -s "$csv.json" ] || { echo "view: the replay wrote no output" >&2; exit 1; }
node "$viewer/make_page.mjs" --replay "$csv" --name "$name" -o "$out"
echo "viewer: $out ($(($(stat -c %s "$out") / 1024)) KiB)"
