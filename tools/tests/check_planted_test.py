#!/usr/bin/env python3
"""tolvane-replay --check on recordings made by tools/make_recording.py with
one planted mistake each: the mistake is found with the right estimate, and
the suggested fix, applied, makes that finding go away.

usage: tools/tests/check_planted_test.py PATH/TO/tolvane-replay
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
REPLAY = None


def near(a, b, tol):
    return a is not None and abs(a - b) <= tol


# plant -> (code, severity, test of the estimates). None: the clean recording.
CASES = {
    "acc-g": ("acc-scale", "error", lambda e: near(e["acc_norm"], 1.0, 0.02)),
    "mag-ut": ("mag-scale", "error", lambda e: near(e["mag_norm"], 48.0, 1.5)),
    "mag-offset": ("mag-offset", "error",
                   lambda e: all(near(c, w, 0.06) for c, w in zip(e["mag_offset"], (0.3, -0.2, 0.25)))),
    "gyro-rad": ("gyro-scale", "error", lambda e: near(e["gyro_scale"], 0.0572958, 0.003)),
    "gyro-per-second": ("gyro-scale", "error", lambda e: near(e["gyro_scale"], 1e-6, 5e-8)),
    "gyro-swap": ("gyro-axes", "error", lambda e: e["gyro_axes"] == "y,x,z"),
    "gyro-bias": ("gyro-bias", "warning",
                  lambda e: all(near(c, w, 3e-4) for c, w in zip(e["gyro_bias"], (0.0046, -0.0034, 0.0005)))),
    "time-order": ("time-order", "error", lambda e: True),
    "time-gaps": ("time-gaps", "warning", lambda e: e["gap_median"] == 10),
    "mag-disturbance": ("mag-disturbance", "warning", lambda e: True),
    "still": ("little-motion", "info", lambda e: e["gyro_scale"] is None and e["gyro_axes"] is None),
}


class PlantedMistakes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def recording(self, plant=None):
        path = os.path.join(self.tmp.name, (plant or "clean") + ".csv")
        if not os.path.exists(path):
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_recording.py")]
                           + (["--plant", plant] if plant else []) + [path], check=True)
        return path

    def check(self, path, options=()):
        res = subprocess.run([REPLAY, "--check", "--json", *options, path], capture_output=True, text=True)
        self.assertIn(res.returncode, (0, 3), res.stderr)
        report = json.loads(res.stdout)
        self.assertEqual(res.returncode, 0 if report["ok"] else 3)
        self.assertEqual(report["ok"], not any(f["severity"] == "error" for f in report["findings"]))
        return report

    def test_clean_recording_has_no_error_and_the_right_gyroscope(self):
        r = self.check(self.recording())
        self.assertTrue(r["ok"], r["findings"])
        self.assertTrue(near(r["estimates"]["gyro_scale"], 1.0, 0.05), r["estimates"])
        self.assertEqual(r["estimates"]["gyro_axes"], "x,y,z")
        self.assertTrue(near(r["estimates"]["acc_norm"], 9.8, 0.1))

    def test_each_planted_mistake_is_found_and_its_fix_removes_it(self):
        for plant, (code, severity, estimates_ok) in CASES.items():
            with self.subTest(plant=plant):
                path = self.recording(plant)
                r = self.check(path)
                found = [f for f in r["findings"] if f["code"] == code]
                self.assertEqual(len(found), 1, r["findings"])
                self.assertEqual(found[0]["severity"], severity)
                self.assertTrue(estimates_ok(r["estimates"]), r["estimates"])
                # Nothing else is called an error.
                errors = {f["code"] for f in r["findings"] if f["severity"] == "error"}
                self.assertLessEqual(errors, {code}, r["findings"])
                if found[0]["fix"].startswith("--"):
                    again = self.check(path, found[0]["fix"].split())
                    self.assertNotIn(code, [f["code"] for f in again["findings"]], again["findings"])
                    self.assertTrue(again["ok"], again["findings"])

    def with_wild_rows(self, plant, column, values):
        """The planted recording with the given values written into one
        column of as many rows, spread over the recording."""
        with open(self.recording(plant)) as f:
            lines = f.read().splitlines()
        at = lines[0].split(",").index(column)
        for k, v in enumerate(values):
            row = lines[1 + (k + 1) * (len(lines) - 1) // (len(values) + 1)].split(",")
            row[at] = v
            lines[1 + (k + 1) * (len(lines) - 1) // (len(values) + 1)] = ",".join(row)
        path = os.path.join(self.tmp.name, "%s-wild-%s.csv" % (plant, column))
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path, len(lines) - 1

    def test_readings_the_library_refuses_are_not_judged(self):
        # Five magnetometer readings of 1e200 and one accelerometer reading
        # of 1e308 hid the hard-iron offset; left out, it is found again.
        path, rows = self.with_wild_rows("mag-offset", "mz", ["1e200"] * 5)
        r = self.check(path)
        self.assertEqual((r["rows"], r["accepted"]), (rows, rows - 5))
        self.assertIn("mag-offset", [f["code"] for f in r["findings"]], r["findings"])
        path, rows = self.with_wild_rows("acc-g", "ax", ["1e308"])
        r = self.check(path)
        (f,) = [f for f in r["findings"] if f["code"] == "acc-scale"]
        self.assertNotIn("--acc-scale 0 ", f["fix"] + " ")
        self.assertTrue(near(r["estimates"]["acc_norm"], 1.0, 0.02), r["estimates"])

    def test_automatic_magnetometer_scale_ignores_refused_readings(self):
        def rms(path):
            res = subprocess.run([REPLAY, "--mag-scale", "auto", "-o", os.devnull, path], capture_output=True, text=True)
            self.assertEqual(res.returncode, 0, res.stderr)
            return float(res.stderr.split("total ")[1].split(" deg")[0])
        wild, _ = self.with_wild_rows(None, "mz", ["1e200"])
        self.assertAlmostEqual(rms(wild), rms(self.recording()), delta=0.5)

    def test_mirrored_axes_are_named(self):
        r = self.check(self.recording("gyro-swap"))
        (f,) = [f for f in r["findings"] if f["code"] == "gyro-axes"]
        self.assertIn("mirrored", f["message"])

    def test_fixes_amend_the_options_given(self):
        # Wrong options on the clean recording ask for their own undoing.
        for options, code, fix in [
            (["--gyro-axes", "z,-x,y"], "gyro-axes", "--gyro-axes x,y,z"),
            (["--gyro-unit", "deg/s"], "gyro-scale", "--gyro-unit deg/unit"),
            (["--acc-scale", "2"], "acc-scale", "--acc-scale 1.0001"),
            (["--mag-scale", "0.5"], "mag-scale", "--mag-scale 0.99862"),
        ]:
            with self.subTest(options=options):
                r = self.check(self.recording(), options)
                (f,) = [f for f in r["findings"] if f["code"] == code]
                self.assertEqual(f["fix"], fix)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    REPLAY = sys.argv.pop(1)
    unittest.main()
