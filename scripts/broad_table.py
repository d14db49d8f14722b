#!/usr/bin/env python3
"""Replays the BROAD trials with tolvane-replay and prints a markdown table of
total / heading / inclination RMSE (degrees) per trial over the moving rows.

usage: scripts/broad_table.py [DATA_DIR] [--replay PATH] [--truth-lag K]

DATA_DIR defaults to ../shared/data/broad next to the repository. Each trial
is replayed with the reference vectors of its index.json entry, no
calibration call, and a first time gap of one period (3500 us); the
gyroscope and magnetometer are used as stored.
"""
import os
import re
import subprocess
import sys

from broad_trials import parse_args

SUMMARY = re.compile(r"total ([0-9.]+) deg, heading ([0-9.]+) deg, inclination ([0-9.]+) deg")


def main():
    args, trials = parse_args(__doc__, "broad_table",
                              lambda ap: ap.add_argument("--truth-lag", default="0"))
    rows = []
    for name, trial in trials:
        fmt = lambda v: ",".join(repr(float(c)) for c in v)
        cmd = [args.replay, "-q", "-o", os.devnull,
               "--acc-ref", fmt(trial["acc_reference_enu"]),
               "--mag-ref", fmt(trial["mag_reference_enu"]),
               "--first-gap", str(trial.get("period_us", 3500)),
               "--truth-lag", args.truth_lag,
               os.path.join(args.data, trial["csv"])]
        res = subprocess.run(cmd, capture_output=True, text=True)
        m = SUMMARY.search(res.stderr)
        if res.returncode != 0 or not m:
            sys.stderr.write(res.stderr)
            sys.exit("broad_table: replay of %s failed" % name)
        rows.append((name, [float(x) for x in m.groups()]))

    print("| trial | Tolvane total / heading / inclination (deg) |")
    print("|---|---|")
    for name, v in rows:
        print("| %s | %.2f / %.2f / %.2f |" % (name.split("_")[0], *v))
    mean = [sum(v[k] for _, v in rows) / len(rows) for k in range(3)]
    print("| mean | %.2f / %.2f / %.2f |" % tuple(mean))


if __name__ == "__main__":
    main()
