#!/usr/bin/env python3
"""How the library follows a turn with no gyroscope: per axis, a 90 degree
turn at constant rate, exact accelerometer and magnetometer readings of the
default references, a zero rate, and the error of the returned orientation
against the turn at times after its end.

usage: tools/measure_no_gyro_turn.py PATH/TO/tolvane-replay [RATE_HZ] [TURN_S]

Setup: the library's default references (AccIdentity (0, -1, 0), MagIdentity
(-0.4472135955, 0.894427191, 0)), no calibration call, 1 s at rest, the turn
(default 1 s at 100 Hz), then 3 s at rest; time gap 1000/RATE_HZ ms; row i's
returned orientation against row i's pose. Prints a markdown table.
"""
import math
import os
import subprocess
import sys
import tempfile

ACC_REF = (0.0, -1.0, 0.0)
MAG_REF = (-0.4472135955, 0.894427191, 0.0)
AFTER_S = (0.0, 0.1, 0.5, 1.0, 3.0)


def axis_angle(axis, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return tuple(s * c for c in axis) + (math.cos(h),)


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def seen_in_sensor(q, v):
    """q* v q: where a reference-frame vector points in the sensor frame."""
    x, y, z, w = q
    return qmul(qmul((-x, -y, -z, w), tuple(v) + (0.0,)), q)[:3]


def angle_between(a, b):
    d = abs(sum(x * y for x, y in zip(a, b)))
    return math.degrees(2 * math.acos(min(1.0, d)))


def measure(replay, axis, rate_hz, turn_s, tmp):
    rows, poses = int(rate_hz * (1 + turn_s + 3)) + 1, []
    path = os.path.join(tmp, "turn.csv")
    with open(path, "w") as f:
        f.write("t,ax,ay,az,gx,gy,gz,mx,my,mz\n")
        for i in range(rows):
            t = i / rate_hz
            q = axis_angle(axis, 90 * min(1.0, max(0.0, (t - 1) / turn_s)))
            poses.append(q)
            a, m = seen_in_sensor(q, ACC_REF), seen_in_sensor(q, MAG_REF)
            f.write("%d,%s,0,0,0,%s\n" % (round(1000 * t), ",".join("%.17g" % v for v in a),
                                          ",".join("%.17g" % v for v in m)))
    out = subprocess.run([replay, "-q", path], capture_output=True, text=True, check=True).stdout.splitlines()
    header = out[0].split(",")
    k = [header.index(c) for c in ("qx", "qy", "qz", "qw")]
    returned = [tuple(float(r.split(",")[j]) for j in k) for r in out[1:]]
    end = round(rate_hz * (1 + turn_s))
    return [angle_between(returned[end + round(s * rate_hz)], poses[end + round(s * rate_hz)]) for s in AFTER_S]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    replay = sys.argv[1]
    rate_hz = float(sys.argv[2]) if len(sys.argv) > 2 else 100.0
    turn_s = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
    print("| turn about | " + " | ".join("%g s after" % s if s else "end of turn" for s in AFTER_S) + " |")
    print("|---" * (len(AFTER_S) + 1) + "|")
    with tempfile.TemporaryDirectory() as tmp:
        for name, axis in (("x", (1, 0, 0)), ("y", (0, 1, 0)), ("z", (0, 0, 1))):
            errors = measure(replay, axis, rate_hz, turn_s, tmp)
            print("| %s | " % name + " | ".join("%.1f°" % e for e in errors) + " |")


if __name__ == "__main__":
    main()
