#!/usr/bin/env bash
# The main job end to end: builds the host tree (build/), replays the bundled
# recording data/default_recording.csv through the library, prints the error
# summary against its true orientation and renders the picture.
#
# Outputs: build/replay/default_recording.out.csv (one row per sample, and
# the summary of the run beside it, .out.csv.json),
# build/replay/default_recording.png and the viewer page
# build/replay/default_recording.html.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build_host >/dev/null
input=$TOLVANE_ROOT/data/default_recording.csv
out=$TOLVANE_ROOT/build/replay
mkdir -p "$out"
# The recording's reference vectors, so the estimate lives in the frame of
# its truth (see tools/make_recording.py).
read -r -a opts <"$TOLVANE_ROOT/data/default_recording.options"

"$TOLVANE_ROOT/build/tools/tolvane-replay" --with-readings "${opts[@]}" -o "$out/default_recording.out.csv" "$input" 2>&1
echo "replay: $out/default_recording.out.csv"

if need_packages python3 python3-matplotlib; then
    py=python3
    [ -x /usr/bin/python3 ] && py=/usr/bin/python3
    "$py" "$TOLVANE_ROOT/tools/plot_replay.py" "$out/default_recording.out.csv" "$out/default_recording.png" \
        --title default_recording
    echo "plot: $out/default_recording.png"
else
    echo "plot skipped: python3-matplotlib is not installed" >&2
fi

if command -v node >/dev/null && command -v npm >/dev/null; then
    # The page replays the recording once more; its summary was printed above.
    bash "$TOLVANE_ROOT/scripts/view.sh" "$input" "$out/default_recording.html" -- "${opts[@]}" \
        2> >(grep -v '^tolvane-replay: ' >&2)
else
    echo "viewer skipped: Node.js and npm are not installed" >&2
fi
