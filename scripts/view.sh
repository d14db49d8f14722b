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
set -euo pipefail
source "$(dirname "$0")/lib.sh"

replay_arguments "$@"
mkdir -p "$TOLVANE_ROOT/build/replay"
out=${out:-$TOLVANE_ROOT/build/replay/$name.html}

[ -x "$TOLVANE_ROOT/build/tools/tolvane-replay" ] || build_host >/dev/null

viewer=$TOLVANE_ROOT/viewer
command -v node >/dev/null && command -v npm >/dev/null ||
    { echo "view: the viewer needs Node.js and npm" >&2; exit 1; }
# The npm packages as the lockfile pins them, again whenever it changes.
[ "$viewer/node_modules/.package-lock.json" -nt "$viewer/package-lock.json" ] ||
    npm ci --prefix "$viewer" --no-audit --no-fund --loglevel=error
node "$viewer/build.mjs" >/dev/null

csv=$TOLVANE_ROOT/build/replay/$name.out.csv
log=$(mktemp)
trap 'rm -f "$log"' EXIT
replay_logged "$log" --quiet "${opts[@]}" -o "$csv" "$input"
# The log tells the references the replay ended with.
node "$viewer/make_page.mjs" --input "$input" --replay "$csv" --log "$log" -o "$out" -- "${opts[@]}"
echo "viewer: $out ($(($(stat -c %s "$out") / 1024)) KiB)"
