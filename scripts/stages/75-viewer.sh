#!/usr/bin/env bash
# The viewer page in a real browser: installs the viewer's npm packages from
# its lockfile, builds it, writes the bundled recording's page and tests it
# with Debian's Chromium, headless, driven by puppeteer-core. The screenshot
# stays in build/viewer-test/ (its path is printed).
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages chromium
command -v node >/dev/null && command -v npm >/dev/null ||
    { echo "viewer stage: needs Node.js and npm" >&2; exit 1; }

viewer=$TOLVANE_ROOT/viewer
npm ci --prefix "$viewer" --no-audit --no-fund --loglevel=error
bash "$TOLVANE_ROOT/scripts/view.sh"
# The page's tests compare it with the same replay, written here.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -r -a opts <"$TOLVANE_ROOT/data/default_recording.options"
"$TOLVANE_ROOT/build/tools/tolvane-replay" --quiet "${opts[@]}" -o "$work/replay.csv" \
    "$TOLVANE_ROOT/data/default_recording.csv" 2>/dev/null
(cd "$viewer" && TOLVANE_VIEWER_REPLAY=$work/replay.csv npm test)
echo "viewer stage passed"
