#!/usr/bin/env python3
"""Error figures of one BROAD trial, computed with numpy from a replay.

usage: broad_rmse.py [TRIAL] [--data DIR]

TRIAL is a trial's name or its number (default: the trial with the most rows);
DIR the folder with BROAD's index.json and CSV files. The trial is replayed
with the reference vectors of its index.json entry, no calibration and a first
gap of one period, and the RMS total, heading and inclination errors (degrees)
are printed over the moving rows with truth. Row i's returned orientation is
compared with row i's truth; the error rotation is e = q_est * q_true^-1, split
into the turn about the vertical (the axis the accelerometer reference lies
along) and the tilt left over.
"""
import argparse
import json
import os
import sys
import time

import numpy as np

import tolvane


def normalized(q):
    """Unit quaternions; the identity for a zero one."""
    length = np.sqrt((q * q).sum(axis=1))[:, None]
    usable = length > 0
    return np.where(usable, q / np.where(usable, length, 1.0), [0.0, 0.0, 0.0, 1.0])


def error_angles(estimate, truth, vertical):
    """Per row, degrees: total angle of the error rotation, its turn about the
    vertical axis (0, 1, 2 for X, Y, Z) and the tilt left over."""
    a, b = normalized(estimate), normalized(truth)
    ax, ay, az, aw = a.T
    bx, by, bz, bw = -b[:, 0], -b[:, 1], -b[:, 2], b[:, 3]
    e = np.stack([aw * bx + ax * bw + ay * bz - az * by,
                  aw * by - ax * bz + ay * bw + az * bx,
                  aw * bz + ax * by - ay * bx + az * bw])
    ew = aw * bw - ax * bx - ay * by - az * bz
    ev = e[vertical]
    turned = (e * e).sum(axis=0)
    total = 2 * np.degrees(np.arctan2(np.sqrt(turned), np.abs(ew)))
    heading = 2 * np.degrees(np.arctan2(np.abs(ev), np.abs(ew)))
    inclination = 2 * np.degrees(np.arctan2(np.sqrt(np.maximum(0.0, turned - ev * ev)), np.sqrt(ew * ew + ev * ev)))
    return total, heading, inclination


def rms_errors(estimate, truth, scored, vertical):
    """RMS of the three error angles over the scored rows."""
    return [float(np.sqrt(np.mean(angle * angle))) for angle in error_angles(estimate[scored], truth[scored], vertical)]


def nearest_axis(v):
    x, y, z = np.abs(v)
    return 2 if z >= x and z >= y else 1 if y >= x else 0


def choose_trial(index, wanted):
    if wanted is None:
        return max(index, key=lambda name: index[name]["rows"])
    matches = [name for name in index if name == wanted or name.split("_")[0] == wanted.zfill(2)]
    if len(matches) != 1:
        sys.exit("broad_rmse: no trial %r in the index; trials: %s" % (wanted, ", ".join(sorted(index))))
    return matches[0]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("trial", nargs="?")
    parser.add_argument("--data", default=os.path.join(root, "..", "shared", "data", "broad"))
    args = parser.parse_args()

    with open(os.path.join(args.data, "index.json")) as f:
        index = json.load(f)
    name = choose_trial(index, args.trial)
    trial = index[name]
    # The references are checked against the truth when read, and kept for the replay.
    recording = tolvane.read_recording(os.path.join(args.data, trial["csv"]), time_unit="us",
                                       first_gap=trial.get("period_us", 3500), acc_ref=trial["acc_reference_enu"],
                                       mag_ref=trial["mag_reference_enu"])
    start = time.perf_counter()
    result = tolvane.replay(recording)
    seconds = time.perf_counter() - start

    scored = recording.moving & recording.has_truth
    vertical = nearest_axis(trial["acc_reference_enu"])
    total, heading, inclination = rms_errors(result.q, recording.truth, scored, vertical)
    print("%s: %d rows replayed in %.2f s, %d accepted" % (name, len(result.q), seconds, result.accepted.sum()))
    print("RMS error over %d moving rows (vertical %s): total %.3f deg, heading %.3f deg, inclination %.3f deg"
          % (scored.sum(), "xyz"[vertical], total, heading, inclination))


if __name__ == "__main__":
    main()
