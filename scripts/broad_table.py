#!/usr/bin/env python3
"""Replays the BROAD trials with tolvane-replay and prints a markdown table
of total / heading / inclination RMSE (degrees) per trial over the moving
rows, for the documented algorithm and for the tracking settings side by side.

usage: scripts/broad_table.py [DATA_DIR] [--replay PATH] [--truth-lag K]
                              [--tracking-options "OPTIONS"] [--rest]

DATA_DIR defaults to ../shared/data/broad next to the repository. Each trial
is replayed with the reference vectors of its index.json entry, no
calibration call, and a first time gap of one period (3500 us); the
gyroscope and magnetometer are used as stored. The tracking column replays
with --settings tracking, followed by --tracking-options when given (for
example "--correction-limit 4"), to try single settings.

--rest adds how much each column's returned orientation moves at rest:
the RMS of its turn from one row to the next and over one second (286
rows), on the rows at rest after the first movement phase has begun (the
row, the one before and the one a second before all at rest).
"""
import csv
import math
import os
import re
import shlex
import subprocess
import sys
import tempfile

from broad_trials import parse_args

SUMMARY = re.compile(r"total ([0-9.]+) deg, heading ([0-9.]+) deg, inclination ([0-9.]+) deg")

# The two columns: the documented algorithm, and the tracking preset (whose
# limit in degrees per second takes the gap's unit from the t_us column).
DOCUMENTED = []
TRACKING = ["--settings", "tracking"]


ROWS_PER_SECOND = 286


def turn(a, b):
    """The angle in degrees between two orientations (x, y, z, w)."""
    return math.degrees(2 * math.acos(min(1.0, abs(sum(x * y for x, y in zip(a, b))))))


def rest_motion(rows):
    """RMS turn of the returned orientation at rest, row to row and over a second."""
    q = [[float(r[k]) for k in ("qx", "qy", "qz", "qw")] for r in rows]
    rest = [r["moving"] == "0" for r in rows]
    first_move = rest.index(False)
    steps, seconds = [], []
    for i in range(max(first_move, ROWS_PER_SECOND), len(rows)):
        if rest[i] and rest[i - 1] and rest[i - ROWS_PER_SECOND]:
            steps.append(turn(q[i], q[i - 1]))
            seconds.append(turn(q[i], q[i - ROWS_PER_SECOND]))
    rms = lambda v: math.sqrt(sum(x * x for x in v) / len(v))
    return [rms(steps), rms(seconds)]


def replay_trial(replay, data, trial, options, truth_lag="0", rest=False):
    """Total, heading and inclination RMSE of one trial, in degrees, and with
    rest the RMS turns at rest."""
    fmt = lambda v: ",".join(repr(float(c)) for c in v)
    with tempfile.TemporaryDirectory() as tmp:
        output = os.path.join(tmp, "out.csv") if rest else os.devnull
        cmd = [replay, "-q", "-o", output] + (["--with-readings"] if rest else []) + [
            "--acc-ref", fmt(trial["acc_reference_enu"]),
            "--mag-ref", fmt(trial["mag_reference_enu"]),
            "--first-gap", str(trial.get("period_us", 3500)),
            "--truth-lag", truth_lag] + options + [os.path.join(data, trial["csv"])]
        res = subprocess.run(cmd, capture_output=True, text=True)
        m = SUMMARY.search(res.stderr)
        if res.returncode != 0 or not m:
            sys.stderr.write(res.stderr)
            sys.exit("broad_table: replay of %s failed" % trial["csv"])
        figures = [float(x) for x in m.groups()]
        if rest:
            with open(output) as f:
                figures += rest_motion(list(csv.DictReader(f)))
        return figures


def measure(replay, data, trials, options, truth_lag="0", rest=False):
    """[(trial number, figures), ...] and their means: total, heading and
    inclination RMSE, and with rest the two RMS turns at rest."""
    rows = [(name.split("_")[0], replay_trial(replay, data, trial, options, truth_lag, rest))
            for name, trial in trials]
    mean = [sum(v[k] for _, v in rows) / len(rows) for k in range(len(rows[0][1]))]
    return rows, mean


def main():
    def options(ap):
        ap.add_argument("--truth-lag", default="0")
        ap.add_argument("--tracking-options", default="")
        ap.add_argument("--rest", action="store_true")
    args, trials = parse_args(__doc__, "broad_table", options)
    columns = [measure(args.replay, args.data, trials, opts, args.truth_lag, args.rest)
               for opts in (DOCUMENTED, TRACKING + shlex.split(args.tracking_options))]
    cell = lambda v: "%.2f / %.2f / %.2f" % tuple(v[:3])
    print("| trial | documented | tracking |")
    print("|---|---|---|")
    for i, (trial, _) in enumerate(columns[0][0]):
        print("| %s | %s |" % (trial, " | ".join(cell(rows[i][1]) for rows, _ in columns)))
    print("| mean | %s |" % " | ".join(cell(mean) for _, mean in columns))
    if args.rest:
        print("| at rest: turn per row / per second, RMS | %s |" %
              " | ".join("%.4f / %.3f" % tuple(mean[3:]) for _, mean in columns))


if __name__ == "__main__":
    main()
