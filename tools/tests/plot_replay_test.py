"""The plot's time unit from the timestamp column and its three angles about
the vertical: yaw, pitch and roll are recovered from rotations built about
the axes the vertical implies, for each vertical."""
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import plot_replay  # noqa: E402


def about(axis, deg):
    h = math.radians(deg) / 2
    q = [0.0, 0.0, 0.0, math.cos(h)]
    q[axis] = math.sin(h)
    return q


def mul(a, b):  # Hamilton product, (x, y, z, w)
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]


class PlotReplayTest(unittest.TestCase):
    def test_time_unit_from_column_name(self):
        for name, ticks in (("t_ns", 1e9), ("t_us", 1e6), ("time_ms", 1e3), ("t_s", 1.0), (" t_us ", 1e6),
                            ("t", None), ("stamp", None), ("t_min", None), ("tus", None)):
            self.assertEqual(plot_replay.ticks_from_name(name), ticks, name)

    def test_yaw_turns_about_the_vertical(self):
        pitch, yaw, roll = 20.0, -130.0, 35.0
        for vertical, (p_axis, y_axis, r_axis) in ((1, (0, 1, 2)), (2, (1, 2, 0)), (0, (2, 0, 1))):
            q = mul(about(y_axis, yaw), mul(about(p_axis, pitch), about(r_axis, roll)))
            got = plot_replay.angles_about(q, vertical)
            for g, want in zip(got, (pitch, yaw, roll)):
                self.assertAlmostEqual(g, want, places=9, msg="vertical %d" % vertical)


if __name__ == "__main__":
    unittest.main()
