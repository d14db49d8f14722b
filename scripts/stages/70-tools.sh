#!/usr/bin/env bash
# The tools outside ctest: the bundled recording is what its generator makes,
# and the demo and plot commands run and produce a picture.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages python3 python3-matplotlib
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$py" "$TOLVANE_ROOT/tools/make_recording.py" "$tmp/recording.csv"
cmp "$tmp/recording.csv" "$TOLVANE_ROOT/data/default_recording.csv" ||
    { echo "data/default_recording.csv differs from tools/make_recording.py output" >&2; exit 1; }

bash "$TOLVANE_ROOT/scripts/demo.sh" | tee "$tmp/demo.txt"
grep -q "RMS error over 4800 moving rows" "$tmp/demo.txt"
[ -s "$TOLVANE_ROOT/build/replay/default_recording.png" ]

# A recording given by path, with the replay options after --.
bash "$TOLVANE_ROOT/scripts/plot.sh" "$tmp/recording.csv" "$tmp/plot.png" -- \
    $(cat "$TOLVANE_ROOT/data/default_recording.options")
[ -s "$tmp/plot.png" ]
file "$tmp/plot.png" 2>/dev/null | grep -q PNG || head -c 8 "$tmp/plot.png" | grep -q PNG
# The recording check: one planted mistake at a time is found and fixed; on
# the BROAD trials (when a copy of shared/ sits beside the repository) the
# undisturbed ones come out clean with the gyroscope as recorded.
"$py" "$TOLVANE_ROOT/tools/tests/check_planted_test.py" "$TOLVANE_ROOT/build/tools/tolvane-replay"
# The README's table of turns without a gyroscope is what the script measures.
"$py" "$TOLVANE_ROOT/tools/measure_no_gyro_turn.py" "$TOLVANE_ROOT/build/tools/tolvane-replay" | tail -n +3 |
    while IFS= read -r row; do
        grep -qF -- "$row" "$TOLVANE_ROOT/README.md" || { echo "README lacks the measured row: $row" >&2; exit 1; }
    done
broad=$TOLVANE_ROOT/../shared/data/broad
if [ -d "$broad" ]; then
    "$py" "$TOLVANE_ROOT/scripts/broad_check.py" "$broad"
fi
echo "tools stage passed"
