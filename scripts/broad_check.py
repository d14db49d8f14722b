#!/usr/bin/env python3
"""Runs tolvane-replay --check on the BROAD trials, with each trial's
references from its index.json and its first gap, and prints a markdown table
of the estimates (gyroscope scale and axes, hard-iron offset) and findings per
trial. Fails when an undisturbed trial has an error, a gyroscope scale more
than 5 % from 1 or axes other than the identity, when any trial's readings,
carried by its truth, are named wrong (a finding of a sensor's axes or of the
references), or when a trial whose gyroscope reads a bias of 0.5 deg/s or more
at rest lacks the bias warning.

usage: scripts/broad_check.py [DATA_DIR] [--replay PATH]

DATA_DIR defaults to ../shared/data/broad next to the repository.
"""
import json
import os
import subprocess
import sys

from broad_trials import parse_args

# Trials whose gyroscope reads 0.50-0.58 deg/s at rest, just above the
# warning's threshold.
BIASED_TRIALS = {"12", "24", "27"}
# Findings that would name a sensor's frame, or the references, wrong: every
# trial's sensors share one right-handed frame, and its references are the
# truth's.
FRAME_CODES = {"acc-axes", "mag-axes", "gyro-axes", "references", "exchanged-columns"}


def main():
    args, trials = parse_args(__doc__, "broad_check")
    failed = []
    print("| trial | gyro scale | gyro axes | hard-iron offset | findings |")
    print("|---|---|---|---|---|")
    for name, trial in trials:
        refs = ["--acc-ref", ",".join("%.4f" % v for v in trial["acc_reference_enu"]),
                "--mag-ref", ",".join("%.4f" % v for v in trial["mag_reference_enu"]),
                "--first-gap", str(trial.get("period_us", 3500))]
        res = subprocess.run([args.replay, "--check", "--json", "--time-unit", "us", *refs,
                              os.path.join(args.data, trial["csv"])], capture_output=True, text=True)
        if res.returncode not in (0, 3):
            sys.stderr.write(res.stderr)
            sys.exit("broad_check: check of %s failed" % name)
        r = json.loads(res.stdout)
        e = r["estimates"]
        scale = e["gyro_scale"]
        offset = e["mag_offset"]
        findings = ", ".join("%s (%s)" % (f["code"], f["severity"]) for f in r["findings"]) or "none"
        print("| %s | %s | %s | %s | %s |" % (
            name.split("_")[0], "%.3f" % scale if scale is not None else "undecided", e["gyro_axes"] or "undecided",
            "(%.3f, %.3f, %.3f)" % tuple(offset) if offset else "undecided", findings))
        if "undisturbed" in name and not (r["ok"] and scale is not None and abs(scale - 1) <= 0.05
                                          and e["gyro_axes"] == "x,y,z"):
            failed.append(name)
        if any(f["code"] in FRAME_CODES for f in r["findings"]):
            failed.append(name + " (a frame named wrong)")
        biased = name.split("_")[0] in BIASED_TRIALS
        if biased != any(f["code"] == "gyro-bias" for f in r["findings"]):
            failed.append(name + (" (no gyro-bias warning)" if biased else " (gyro-bias warning)"))
    if failed:
        sys.exit("broad_check: trials judged wrongly: " + ", ".join(failed))


if __name__ == "__main__":
    main()
