#!/usr/bin/env python3
"""Simulates a nine-axis sensor on a moving device and writes the recording,
with its true orientation, as CSV (standard library only, fixed seed, so the
output is the same on every run).

usage: tools/make_recording.py [--plant MISTAKE] [OUT.csv]
                                              (default: standard output)

What happens (60 s at 100 Hz, 6000 rows):
   0 -  4 s  at rest
   4 - 40 s  smooth random rotation and a little linear acceleration;
             22 - 30 s a magnet near the device bends the measured field
  40 - 48 s  at rest
  48 - 60 s  moving again

Units and conventions are the library's:
  t_ms        timestamp in milliseconds, 10 ms apart
  ax ay az    accelerometer, gravity as the sensor sees it (magnitude 9.8,
              pointing down at rest), sensor frame
  gx gy gz    gyroscope in degrees per millisecond (the time unit), with a
              constant bias and white noise
  mx my mz    magnetometer, undisturbed field of length 1
  qx qy qz qw true orientation: carries sensor-frame vectors into the
              reference frame, v_ref = q v_sensor q*
  moving      1 while the device moves, 0 at rest

--plant writes the same recording with one mistake a host commonly makes
(for testing tolvane-replay --check); see PLANTS below.

Reference frame: X east, Y up, Z north (the engine's axes: up +Y, forward
+Z). In it the accelerometer reads (0, -9.8, 0) and the undisturbed field is
(0.043578, -0.866025, 0.498097) (north and down: 60 degrees
inclination, 5 degrees east declination). Replay with
  --acc-ref 0,-9.8,0 --mag-ref 0.043578,-0.866025,0.498097
so that the library's output lives in the same frame as the truth.
"""
import math
import random
import sys

RATE_HZ = 100
ROWS = 6000
SUBSTEPS = 10  # truth integration steps per sample

GRAVITY = (0.0, -9.8, 0.0)
FIELD = (0.043578, -0.866025, 0.498097)
GYRO_BIAS_DEG_S = (0.6, -0.4, 0.5)
GYRO_NOISE_DEG_S = 0.3
ACC_NOISE = 0.05
MAG_NOISE = 0.01


# One mistake each, applied to a row's readings: (t_ms, acc, gyr, mag) in, the
# same out, or None to drop the row.
PLANTS = {
    "acc-g": lambda t, a, g, m: (t, [v / 9.80665 for v in a], g, m),        # accelerometer in g
    "mag-ut": lambda t, a, g, m: (t, a, g, [v * 48.0 for v in m]),          # magnetometer in microtesla
    "mag-offset": lambda t, a, g, m: (t, a, g, [m[0] + 0.3, m[1] - 0.2, m[2] + 0.25]),  # hard iron
    "gyro-rad": lambda t, a, g, m: (t, a, [math.radians(v * 1000.0) for v in g], m),  # rad/s
    "gyro-per-second": lambda t, a, g, m: (t * 1000, a, [v * 1000.0 for v in g], m),  # t in us, deg/s
    "gyro-rad-ns": lambda t, a, g, m: (t * 1000000, a, [math.radians(v * 1000.0) for v in g], m),  # t in ns, rad/s
    "time-s": lambda t, a, g, m: ("%.3f" % (t / 1000.0), a, [math.radians(v * 1000.0) for v in g], m),  # t in s, rad/s
    "acc-mag-swap": lambda t, a, g, m: (t, [a[1], a[0], a[2]], g, [m[1], m[0], m[2]]),  # x and y exchanged, gyroscope right
    "mag-swap": lambda t, a, g, m: (t, a, g, [m[1], m[0], m[2]]),          # the magnetometer's x and y exchanged
    "acc-mag-columns": lambda t, a, g, m: (t, m, g, a),                     # the two sensors' columns exchanged
    "gyro-swap": lambda t, a, g, m: (t, a, [g[1], g[0], g[2]], m),          # x and y exchanged
    "gyro-bias": lambda t, a, g, m: (t, a, [g[0] + 0.004, g[1] - 0.003, g[2]], m),  # 5 deg/s
    "time-order": lambda t, a, g, m: (t - 10 if t == 30000 else t, a, g, m),  # a repeated timestamp
    "time-gaps": lambda t, a, g, m: None if t % 500 == 250 else (t, a, g, m),  # a row lost every 0.5 s
    "no-field": lambda t, a, g, m: (t, a, g, [0.0, 0.0, 0.0]),              # no compass
    "field-late": lambda t, a, g, m: (t, a, g, m if t >= 10000 else [0.0, 0.0, 0.0]),  # compass from 10 s on
    "mag-disturbance": None,  # a strong magnet near the device for a third of the recording
    "still": None,            # the device never moves
    "still-deg-s": lambda t, a, g, m: (t, a, [v * 1000.0 for v in g], m),  # never moves, gyroscope in deg/s
}


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def qexp(w, dt):
    """Rotation by the angular velocity w (rad/s, body frame) over dt seconds."""
    th = math.sqrt(w[0] ** 2 + w[1] ** 2 + w[2] ** 2) * dt
    if th == 0.0:
        return (0.0, 0.0, 0.0, 1.0)
    s = math.sin(th / 2) / th * dt
    return (w[0] * s, w[1] * s, w[2] * s, math.cos(th / 2))


def qnorm(q):
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)


def rotate_inv(q, v):
    """q* v q: a reference-frame vector seen in the sensor frame."""
    x, y, z, w = q
    p = qmul(qmul((-x, -y, -z, w), (v[0], v[1], v[2], 0.0)), q)
    return p[:3]


def smoothstep(a, b, t):
    if t <= a:
        return 0.0
    if t >= b:
        return 1.0
    u = (t - a) / (b - a)
    return u * u * (3 - 2 * u)


def envelope(t, plant=None):
    """1 while moving, 0 at rest, with one-second ramps."""
    if plant in ("still", "still-deg-s"):
        return 0.0
    return (smoothstep(4, 5, t) * (1 - smoothstep(39, 40, t))
            + smoothstep(48, 49, t) * (1 - smoothstep(59, 60, t)))


def moving(t):
    return 4 <= t < 40 or 48 <= t < 60


def main():
    args = sys.argv[1:]
    plant = None
    if args[:1] == ["--plant"]:
        if len(args) < 2 or args[1] not in PLANTS:
            sys.exit("--plant: expected one of " + ", ".join(sorted(PLANTS)))
        plant, args = args[1], args[2:]
    rng = random.Random(20240611)
    # Angular velocity: per axis a sum of three sines of random frequency
    # (0.1 - 0.7 Hz), phase and amplitude; peaks reach about 150 deg/s.
    waves = [[(rng.uniform(0.1, 0.7), rng.uniform(0, 2 * math.pi), rng.uniform(15, 45))
              for _ in range(3)] for _ in range(3)]
    lin = [(rng.uniform(0.2, 0.6), rng.uniform(0, 2 * math.pi)) for _ in range(3)]

    def omega(t):  # rad/s, body frame
        e = envelope(t, plant)
        return tuple(math.radians(e * sum(a * math.sin(2 * math.pi * f * t + p) for f, p, a in waves[k]))
                     for k in range(3))

    def linear_acc(t):  # m/s^2, reference frame
        e = envelope(t, plant)
        return tuple(0.3 * e * math.sin(2 * math.pi * f * t + p) for f, p in lin)

    def disturbance(t):  # added to the field, reference frame
        if plant == "mag-disturbance":
            d = smoothstep(15, 16, t) * (1 - smoothstep(34, 35, t))
            return (1.2 * d, 0.6 * d, -0.6 * d)
        d = smoothstep(22, 23.5, t) * (1 - smoothstep(28.5, 30, t))
        return (0.2 * d, 0.1 * d, -0.1 * d)

    out = open(args[0], "w", newline="\n") if args else sys.stdout
    out.write("t_ms,ax,ay,az,gx,gy,gz,mx,my,mz,qx,qy,qz,qw,moving\n")
    q = qnorm((0.08, 0.35, -0.05, 0.93))  # not the identity at the start
    dt = 1.0 / RATE_HZ
    g = lambda v: "%.6g" % v
    for i in range(ROWS):
        t = i * dt
        if i > 0:
            h = dt / SUBSTEPS
            for s in range(SUBSTEPS):
                q = qnorm(qmul(q, qexp(omega(t - dt + (s + 0.5) * h), h)))
        w = omega(t)
        gyr = [math.degrees(w[k]) + GYRO_BIAS_DEG_S[k] + rng.gauss(0, GYRO_NOISE_DEG_S) for k in range(3)]
        gyr = [v / 1000.0 for v in gyr]  # degrees per millisecond
        la = linear_acc(t)
        acc = rotate_inv(q, tuple(GRAVITY[k] - la[k] for k in range(3)))
        acc = [acc[k] + rng.gauss(0, ACC_NOISE) for k in range(3)]
        d = disturbance(t)
        mag = rotate_inv(q, tuple(FIELD[k] + d[k] for k in range(3)))
        mag = [mag[k] + rng.gauss(0, MAG_NOISE) for k in range(3)]
        qq = q if q[3] >= 0 else tuple(-c for c in q)
        stamp = i * 10
        if PLANTS.get(plant):
            planted = PLANTS[plant](stamp, acc, gyr, mag)
            if planted is None:
                continue
            stamp, acc, gyr, mag = planted
        out.write(",".join([str(stamp)] + [g(v) for v in acc] + [g(v) for v in gyr] + [g(v) for v in mag]
                           + [g(v) for v in qq] + ["1" if moving(t) else "0"]) + "\n")
    if out is not sys.stdout:
        out.close()


if __name__ == "__main__":
    main()
