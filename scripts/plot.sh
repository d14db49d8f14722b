#!/usr/bin/env bash
# Replays a recording and renders its orientation over time as a PNG: the
# three angles (truth dashed beside them when present) and the variance.
#
#   scripts/plot.sh [INPUT.csv] [OUT.png] [-- replay options]
#
# Defaults: the bundled recording (with its reference vectors) and
# build/replay/<input name>.png. The timestamp unit for the time axis comes
# from the replay option --time-unit, else from a timestamp column named like
# t_us (t_ns, t_ms, t_s), else milliseconds. The angles turn about the
# vertical: --vertical when given, else the axis of the accelerometer
# reference the replay ended with, as the tool reports it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

replay_arguments "$@"
mkdir -p "$TOLVANE_ROOT/build/replay"
out=${out:-$TOLVANE_ROOT/build/replay/$name.png}

need_packages python3 python3-matplotlib
replay=$TOLVANE_ROOT/build/tools/tolvane-replay
[ -x "$replay" ] || build_host >/dev/null

# The time axis: ticks per second from --time-unit, as the tool reads it;
# without it the plot takes the unit from the timestamp column's name.
plot_opts=()
for ((i = 0; i < ${#opts[@]}; i++)); do
    case "${opts[$i]}" in
        --time-unit)
            case "${opts[$((i + 1))]:-}" in
                ns) ticks=1e9 ;; us) ticks=1e6 ;; ms) ticks=1e3 ;; s) ticks=1 ;; *) ticks=${opts[$((i + 1))]:-} ;;
            esac
            plot_opts+=(--ticks-per-second "$ticks") ;;
    esac
done

csv=$TOLVANE_ROOT/build/replay/$name.out.csv
log=$(mktemp)
trap 'rm -f "$log"' EXIT
replay_logged "$log" "${opts[@]}" -o "$csv" "$input"
vertical=$(sed -n 's/.*references after the replay: .*(vertical \([xyz]\)).*/\1/p' "$log" | tail -n 1)
[ -n "$vertical" ] && plot_opts+=(--vertical "$vertical")

# Debian's interpreter, which sees python3-matplotlib, ahead of any other.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
"$py" "$TOLVANE_ROOT/tools/plot_replay.py" "$csv" "$input" "$out" "${plot_opts[@]}" --title "$name"
echo "plot: $out"
