#!/usr/bin/env bash
# Replays a recording and renders the orientation it scored over time as a
# PNG: the three angles (truth dashed beside them when present) and the
# variance.
#
#   scripts/plot.sh [INPUT.csv] [OUT.png] [-- replay options]
#
# Defaults: the bundled recording (with its reference vectors) and
# build/replay/<input name>.png. The time unit, the vertical and the scored
# orientation come from the summary the tool writes beside its output (see
# tools/plot_replay.py). The replay's output lives in a directory of this
# run's own and is removed afterwards.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

replay_arguments "$@"
mkdir -p "$TOLVANE_ROOT/build/replay"
out=${out:-$TOLVANE_ROOT/build/replay/$name.png}

need_packages python3 python3-matplotlib
replay=$TOLVANE_ROOT/build/tools/tolvane-replay
[ -x "$replay" ] || build_host >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
csv=$work/replay.csv
"$replay" --with-readings "${opts[@]}" -o "$csv" "$input"
[ -s "$csv" ] && [ -s "$csv.json" ] || { echo "plot: the replay wrote no output" >&2; exit 1; }

# Debian's interpreter, which sees python3-matplotlib, ahead of any other.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
"$py" "$TOLVANE_ROOT/tools/plot_replay.py" "$csv" "$out" --title "$name"
echo "plot: $out"
