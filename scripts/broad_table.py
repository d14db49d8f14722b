#!/usr/bin/env python3
"""Replays the BROAD trials with tolvane-replay and prints a markdown table
of total / heading / inclination RMSE (degrees) per trial over the moving
rows, for the documented algorithm and for the tracking settings side by side.

usage: scripts/broad_table.py [DATA_DIR] [--replay PATH] [--truth-lag K]
                              [--tracking-options "OPTIONS"]

DATA_DIR defaults to ../shared/data/broad next to the repository. Each trial
is replayed with the reference vectors of its index.json entry, no
calibration call, and a first time gap of one period (3500 us); the
gyroscope and magnetometer are used as stored. The tracking column replays
with --settings tracking, followed by --tracking-options when given (for
example "--correction-limit 4"), to try single settings.
"""
import os
import re
import shlex
import subprocess
import sys

from broad_trials import parse_args

SUMMARY = re.compile(r"total ([0-9.]+) deg, heading ([0-9.]+) deg, inclination ([0-9.]+) deg")

# The two columns: the documented algorithm, and the tracking preset. The
# gap is in microseconds, which the preset's limit in degrees per second needs.
DOCUMENTED = []
TRACKING = ["--time-unit", "us", "--settings", "tracking"]


def replay_trial(replay, data, trial, options, truth_lag="0"):
    """Total, heading and inclination RMSE of one trial, in degrees."""
    fmt = lambda v: ",".join(repr(float(c)) for c in v)
    cmd = [replay, "-q", "-o", os.devnull,
           "--acc-ref", fmt(trial["acc_reference_enu"]),
           "--mag-ref", fmt(trial["mag_reference_enu"]),
           "--first-gap", str(trial.get("period_us", 3500)),
           "--truth-lag", truth_lag] + options + [os.path.join(data, trial["csv"])]
    res = subprocess.run(cmd, capture_output=True, text=True)
    m = SUMMARY.search(res.stderr)
    if res.returncode != 0 or not m:
        sys.stderr.write(res.stderr)
        sys.exit("broad_table: replay of %s failed" % trial["csv"])
    return [float(x) for x in m.groups()]


def measure(replay, data, trials, options, truth_lag="0"):
    """[(trial number, [total, heading, inclination])...] and their mean."""
    rows = [(name.split("_")[0], replay_trial(replay, data, trial, options, truth_lag)) for name, trial in trials]
    mean = [sum(v[k] for _, v in rows) / len(rows) for k in range(3)]
    return rows, mean


def main():
    def options(ap):
        ap.add_argument("--truth-lag", default="0")
        ap.add_argument("--tracking-options", default="")
    args, trials = parse_args(__doc__, "broad_table", options)
    columns = [measure(args.replay, args.data, trials, opts, args.truth_lag)
               for opts in (DOCUMENTED, TRACKING + shlex.split(args.tracking_options))]
    cell = lambda v: "%.2f / %.2f / %.2f" % tuple(v)
    print("| trial | documented | tracking |")
    print("|---|---|---|")
    for i, (trial, _) in enumerate(columns[0][0]):
        print("| %s | %s |" % (trial, " | ".join(cell(rows[i][1]) for rows, _ in columns)))
    print("| mean | %s |" % " | ".join(cell(mean) for _, mean in columns))


if __name__ == "__main__":
    main()
