#!/usr/bin/env python3
"""Renders a replay as a PNG: the three angles of the orientation the replay
scored over time (truth dashed beside them when the recording has it), the
variance on a second panel and, with truth, the angle between the two on a
third.

usage: plot_replay.py REPLAY_OUT.csv OUT.png [--title T]

REPLAY_OUT.csv is what tolvane-replay --with-readings wrote for a recording,
REPLAY_OUT.csv.json the summary it wrote beside it; the plot takes the time
unit, the vertical, the scored orientation (q or qSmoothed) and the truth
each row was scored against from those, as the tool read them. The time axis
is in seconds: the tool's --time-unit when one was given, else the unit named
by the timestamp column (t_ns, t_us, t_ms, t_s, or any name ending so), else
the tool's milliseconds. The angles are degrees about the reference frame's
axes, yaw about the vertical: q = R_v(yaw) R_p(pitch) R_r(roll) with p and r
the axes after v in the order z, x, y, z, x. With y vertical that is the replay
tool's q = Ry(yaw) Rx(pitch) Rz(roll); with z vertical q = Rz(yaw) Ry(pitch) Rx(roll).
"""
import argparse
import csv
import json
import math
import os
import re
import sys

import numpy as np

# The three angles are the package's own decomposition, from this repository.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "bindings", "python"))
from tolvane.angles import euler_zxy  # noqa: E402

AXES = "xyz"
UNIT_TICKS = {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1.0}


def ticks_from_name(name):
    """Ticks per second named by a timestamp column such as t_us, or None."""
    m = re.search(r"(?:^|_)(ns|us|ms|s)$", name.strip())
    return UNIT_TICKS[m.group(1)] if m else None


def axis_roles(vertical):
    """Indices of the pitch, yaw and roll axes for a vertical axis index: the
    cyclic relabelling that takes y to the vertical keeps the hand of the frame."""
    return (vertical + 2) % 3, vertical, (vertical + 1) % 3


def angles_about(q, vertical):
    """(pitch, yaw, roll) of orientations q = (x, y, z, w) (one, or N x 4) with
    yaw about the vertical axis: the package's euler_zxy of q with its axes
    relabelled."""
    p, v, r = axis_roles(vertical)
    return euler_zxy(np.asarray(q, dtype=np.float64)[..., [p, v, r, 3]])


def broken(ts, vs):
    """Inserts gaps where an angle wraps around, so no line crosses the plot."""
    out_t, out_v = [], []
    for i, (t, v) in enumerate(zip(ts, vs)):
        if i and not math.isnan(v) and not math.isnan(vs[i - 1]) and abs(v - vs[i - 1]) > 180:
            out_t.append(t)
            out_v.append(float("nan"))
        out_t.append(t)
        out_v.append(v)
    return out_t, out_v


def shown(text):
    """text with characters that cannot be drawn (lone surrogates from bytes
    that are not UTF-8) replaced."""
    return text.encode("utf-8", "surrogateescape").decode("utf-8", "replace")


def main():
    import matplotlib  # here, so the functions above load without it

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    ap = argparse.ArgumentParser()
    ap.add_argument("replay")
    ap.add_argument("out")
    ap.add_argument("--title", default="")
    args = ap.parse_args()
    with open(args.replay + ".json", encoding="utf-8") as f:
        summary = json.load(f)
    vertical = AXES.index(summary["vertical"])

    # Any name the tool accepts: bytes that are not UTF-8 pass through, and a
    # quote is a character like any other, as it is to the tool.
    with open(args.replay, encoding="utf-8", errors="surrogateescape", newline="") as f:
        est = [r for r in csv.reader(f, quoting=csv.QUOTE_NONE) if r and not r[0].lstrip().startswith("#")]
    head, est = est[0], est[1:]
    # The timestamp is the first column under any name; the others by name.
    col = {n.strip(): i for i, n in reversed(list(enumerate(head))) if i > 0}
    ticks = summary["ticks_per_second"]
    if not summary["time_unit_given"]:
        ticks = ticks_from_name(summary["time_column"]) or ticks
    stamps = [float(r[col["time"]]) for r in est] if "time" in col else [float(r[0]) for r in est]
    t = [(s - stamps[0]) / ticks for s in stamps]
    var = [float(r[col["variance"]]) for r in est]

    scored = ("sqx", "sqy", "sqz", "sqw") if summary["scored"] == "smoothed" else ("qx", "qy", "qz", "qw")
    est_q = [[float(r[col[k]]) for k in scored] for r in est]
    e_ang = angles_about(est_q, vertical).T
    truth = None
    moving = None
    err = None
    truth_names = ("truth_qx", "truth_qy", "truth_qz", "truth_qw")
    if summary["truth_columns"] and all(k in col for k in truth_names):
        truth_q = np.array([[float(r[col[k]]) for k in truth_names] for r in est])
        known = np.isfinite(truth_q).all(axis=1)
        truth = np.where(known[:, None], angles_about(np.where(known[:, None], truth_q, 0.0), vertical), np.nan).T
        err = []
        for q, e, ok in zip(truth_q, est_q, known):
            if ok:
                d = abs(sum(u * v for u, v in zip(q, e))) / math.sqrt(sum(u * u for u in q) * sum(v * v for v in e))
                err.append(2 * math.degrees(math.acos(min(1.0, d))))
            else:
                err.append(float("nan"))
    if summary["moving_column"] and "moving" in col:
        moving = [float(r[col["moving"]]) != 0 for r in est]

    panels = 3 if err else 2
    fig, axes = plt.subplots(panels, 1, figsize=(12, 9 if err else 7.5), sharex=True,
                             gridspec_kw={"height_ratios": [3, 1.2, 1.2][:panels]})
    ax1, ax2 = axes[0], axes[1]
    colours = ("tab:blue", "tab:orange", "tab:green")
    names = ["%s (about %s)" % (n, AXES[a].upper()) for n, a in zip(("pitch", "yaw", "roll"), axis_roles(vertical))]
    for k in range(3):
        ax1.plot(*broken(t, e_ang[k]), color=colours[k], lw=1.2, label=names[k])
        if truth is not None:
            ax1.plot(*broken(t, truth[k]), color=colours[k], lw=1.0, ls=(0, (3, 2)), alpha=0.8,
                     label=names[k].split()[0] + " truth")
    if moving:
        start = None
        for i, m in enumerate(moving + [False]):
            if not m and start is not None:
                for ax in axes:
                    ax.axvspan(t[start], t[i - 1], color="0.92", zorder=0, lw=0)
                start = None
            elif m and start is None:
                start = i
    ax1.set_ylabel("angle (degrees)")
    ax1.set_ylim(-185, 185)
    ax1.set_yticks(range(-180, 181, 45))
    ax1.grid(True, alpha=0.3)
    ax1.legend(loc="upper left", ncol=3, fontsize=8, framealpha=0.9)
    title = (args.title or "replayed orientation") + ("  (qSmoothed)" if summary["scored"] == "smoothed" else "")
    if truth is not None:
        title += "  (solid: estimate, dashed: truth" + (", grey: moving" if moving else "") + ")"
    # A file's name is text, not mathematics ('$' would start math), and its
    # bytes that are not UTF-8 are shown replaced.
    ax1.set_title(shown(title), fontsize=10, parse_math=False)

    ax2.plot(t, var, color="tab:purple", lw=1.0)
    ax2.set_yscale("log")
    ax2.set_ylabel("variance")
    ax2.grid(True, alpha=0.3, which="both")
    if err:
        ax3 = axes[2]
        ax3.plot(t, err, color="tab:red", lw=1.0)
        ax3.set_ylabel("error (degrees)")
        ax3.set_ylim(bottom=0)
        ax3.grid(True, alpha=0.3)
    axes[-1].set_xlabel("time (s)")
    fig.tight_layout()
    fig.savefig(args.out, dpi=110)


if __name__ == "__main__":
    main()
