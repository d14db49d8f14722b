#!/usr/bin/env python3
"""Measures what a host without a compass gets, for the README: a device held
upright at 100 Hz (gaps in microseconds), exact readings, the load-time
references, no calibration unless stated; the magnetometer reads zero.

usage: PYTHONPATH=bindings/python TOLVANE_LIBRARY=build/libTolvane.so \\
           /usr/bin/python3 scripts/no_compass_figures.py

Prints the heading drift at rest over 10 minutes for two gyroscope biases
about the vertical, the heading after a turn, and what happens when a compass
starts delivering part-way, without and with a calibration at its first field.
"""
import numpy as np

import tolvane

RATE_HZ = 100
GAP_US = 10000
GRAVITY = (0.0, -9.8, 0.0)
# A field of 60 degrees inclination, north along +Z (as tools/make_recording.py).
FIELD = (0.043578, -0.866025, 0.498097)


def heading_deg(q):
    """Turn about the vertical (+Y) of orientations that only turn about it, unwrapped."""
    return np.degrees(np.unwrap(2 * np.arctan2(q[:, 1], q[:, 3])))


def readings(seconds, rate_deg_s=0.0, field=None, start_deg=0.0):
    """An upright device turning about the vertical at a constant rate."""
    rows = int(round(seconds * RATE_HZ))
    heading = start_deg + rate_deg_s * np.arange(rows) / RATE_HZ
    acc = np.tile(GRAVITY, (rows, 1))
    gyr = np.tile((0.0, rate_deg_s * 1e-6, 0.0), (rows, 1))
    mag = np.zeros((rows, 3))
    if field is not None:
        # The field seen in the device's axes: turned back by the heading.
        h = np.radians(heading)
        mag[:, 0] = np.cos(h) * field[0] - np.sin(h) * field[2]
        mag[:, 1] = field[1]
        mag[:, 2] = np.sin(h) * field[0] + np.cos(h) * field[2]
    return acc, gyr, mag, np.full(rows, GAP_US)


def feed(estimator, acc, gyr, mag, gaps):
    """Continues from the estimator's current state, row by row."""
    return np.array([estimator.update(a, g, m, int(t)) for a, g, m, t in zip(acc, gyr, mag, gaps)])


def drift_at_rest(bias_deg_s, minutes=10):
    out = tolvane.replay(*readings(minutes * 60, rate_deg_s=bias_deg_s))
    return heading_deg(out.q)[-1]


def turn_then_rest():
    acc, gyr, mag, gaps = (np.concatenate(parts) for parts in zip(
        readings(1), readings(1, rate_deg_s=90.0), readings(60, start_deg=90.0)))
    h = heading_deg(tolvane.replay(acc, gyr, mag, gaps).q)
    return h[-1] - 90.0


def compass_from_10s(calibrate):
    """10 s without a field, then 60 s with one; the heading stays 0 throughout."""
    estimator = tolvane.Estimator()
    estimator.replay(*readings(10))
    acc, gyr, mag, gaps = readings(60, field=FIELD)
    first = feed(estimator, acc[:1], gyr[:1], mag[:1], gaps[:1])
    if calibrate:
        estimator.set_identity()
    rest = feed(estimator, acc[1:], gyr[1:], mag[1:], gaps[1:])
    h = heading_deg(np.concatenate((first, rest)))
    final = h[-1]
    settle = np.nonzero(np.abs(h - final) > 1.0)[0]
    settled_s = (settle[-1] + 1) / RATE_HZ if settle.size else 0.0
    return final, settled_s


def main():
    for bias in (0.039, 0.39):
        print("at rest 10 min, bias %.3f deg/s about the vertical: heading drift %.1f deg"
              % (bias, drift_at_rest(bias)))
    print("90 deg turn about the vertical in 1 s, then 60 s at rest: heading off by %.4f deg" % turn_then_rest())
    final, settled = compass_from_10s(calibrate=False)
    print("compass from 10 s on, no calibration: heading turns by %.1f deg toward the field reference, "
          "within 1 deg of it after %.2f s" % (abs(final), settled))
    final, _ = compass_from_10s(calibrate=True)
    print("compass from 10 s on, SetIdentity at its first field: heading off by %.4f deg after 60 s" % abs(final))


if __name__ == "__main__":
    main()
