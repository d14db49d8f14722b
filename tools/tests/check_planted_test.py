#!/usr/bin/env python3
"""tolvane-replay --check on recordings made by tools/make_recording.py with
one planted mistake each: the mistake is found with the right estimate, and
the options the check prints, applied, restore the clean recording's error
against its truth.

usage: tools/tests/check_planted_test.py PATH/TO/tolvane-replay
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
REPLAY = None
# The truth's frame, so that replays are scored against it.
REFERENCES = ["--acc-ref", "0,-9.8,0", "--mag-ref", "0.043578,-0.866025,0.498097"]
RESTORED_WITHIN_DEG = 0.1


def near(a, b, tol):
    return a is not None and abs(a - b) <= tol


def near3(v, want, tol):
    return v is not None and all(near(c, w, tol) for c, w in zip(v, want))


# plant, the options a user checks it with, the finding looked for (code,
# severity), every error code allowed, a test of the estimates, and whether
# the printed options restore the clean error (False: the fix is not an
# option, or nothing fixes it). None: the clean recording.
CASES = [
    ("acc-g", [], "acc-scale", "error", {"acc-scale"}, lambda e: near(e["acc_norm"], 1.0, 0.02), True),
    ("mag-ut", [], "mag-scale", "error", {"mag-scale"}, lambda e: near(e["mag_norm"], 48.0, 1.5), True),
    ("mag-offset", [], "mag-offset", "error", {"mag-offset"},
     lambda e: near3(e["mag_offset"], (0.3, -0.2, 0.25), 0.06), True),
    ("gyro-rad", [], "gyro-scale", "error", {"gyro-scale"}, lambda e: near(e["gyro_scale"], 0.0572958, 0.003), True),
    # Timestamps in ms read as seconds: the rate says so, not a multiplier.
    ("gyro-rad", ["--time-unit", "s", "--gap-unit", "us", "--gyro-unit", "rad/s"], "rate", "error", {"rate"},
     lambda e: near(e["rate_hz"], 0.1, 1e-3), True),
    # Timestamps in s read as ms: no false bias, no gyroscope unit.
    ("time-s", ["--time-unit", "ms", "--gap-unit", "us", "--gyro-unit", "rad/s"], "rate", "error", {"rate"},
     lambda e: near(e["rate_hz"], 1e5, 1), True),
    # ... also when their gaps round to nothing: the turns are measured over
    # the gaps of the plausible rate.
    ("time-s", ["--time-unit", "ms"], "rate", "error", {"rate", "time-order", "gyro-scale"},
     lambda e: near(e["gyro_scale"], 57.2958, 3), True),
    ("gyro-per-second", [], "gyro-scale", "error", {"rate", "gyro-scale"},
     lambda e: near(e["gyro_scale"], 1e-6, 5e-8), True),
    ("gyro-rad-ns", [], "gyro-scale", "error", {"rate", "gyro-scale"},
     lambda e: near(e["gyro_scale"], 5.72958e-8, 3e-9), True),
    ("gyro-swap", [], "gyro-axes", "error", {"gyro-axes"}, lambda e: e["gyro_axes"] == "y,x,z", True),
    # The other two sensors mirrored: replaying both fixes against the truth
    # picks theirs.
    ("acc-mag-swap", [], "gyro-axes", "error", {"gyro-axes"}, lambda e: e["gyro_axes"] == "-y,-x,-z", True),
    # The bias in the file's units, which --gap-unit us makes differ from the fed ones.
    ("gyro-bias", ["--gap-unit", "us"], "gyro-bias", "warning", set(),
     lambda e: near3(e["gyro_bias_file"], (0.0046, -0.0034, 0.0005), 3e-4), True),
    ("time-order", [], "time-order", "error", {"time-order"}, lambda e: True, False),
    ("time-gaps", [], "time-gaps", "warning", set(), lambda e: e["gap_median"] == 10, False),
    ("mag-disturbance", [], "mag-disturbance", "warning", set(), lambda e: True, False),
    ("still", [], "little-motion", "info", set(), lambda e: e["gyro_scale"] is None and e["gyro_axes"] is None, False),
    ("no-field", [], "no-field", "info", set(), lambda e: e["mag_norm"] is None and e["gyro_axes"] == "x,y,z", False),
    ("field-late", [], "no-field", "info", set(),
     lambda e: near(e["mag_norm"], 1.0, 0.02) and e["mag_offset"] is not None, False),
]


def printed_options(report):
    """The options of every finding's fix, in order."""
    out = []
    for f in report["findings"]:
        if f["fix"].startswith("--"):
            out += f["fix"].split()
    return out


class PlantedMistakes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        clean = cls.recording(None)
        cls.clean_report = cls.check(clean, REFERENCES)
        cls.clean_error = cls.replay_error(clean, REFERENCES + printed_options(cls.clean_report))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    @classmethod
    def recording(cls, plant):
        path = os.path.join(cls.tmp.name, (plant or "clean") + ".csv")
        if not os.path.exists(path):
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_recording.py")]
                           + (["--plant", plant] if plant else []) + [path], check=True)
        return path

    @staticmethod
    def check(path, options=()):
        res = subprocess.run([REPLAY, "--check", "--json", *options, path], capture_output=True, text=True)
        assert res.returncode in (0, 3), res.stderr
        report = json.loads(res.stdout)
        assert res.returncode == (0 if report["ok"] else 3)
        assert report["ok"] == (not any(f["severity"] == "error" for f in report["findings"]))
        return report

    @staticmethod
    def replay_error(path, options):
        res = subprocess.run([REPLAY, "-q", "-o", os.devnull, *options, path], capture_output=True, text=True)
        assert res.returncode == 0, res.stderr
        return float(re.search(r"total ([0-9.]+) deg", res.stderr).group(1))

    def test_clean_recording_has_no_error_and_the_right_gyroscope(self):
        r = self.clean_report
        self.assertTrue(r["ok"], r["findings"])
        self.assertTrue(near(r["estimates"]["gyro_scale"], 1.0, 0.05), r["estimates"])
        self.assertEqual(r["estimates"]["gyro_axes"], "x,y,z")
        self.assertTrue(near(r["estimates"]["acc_norm"], 9.8, 0.1))

    def test_each_planted_mistake_is_found_and_the_printed_options_restore_the_clean_error(self):
        for plant, options, code, severity, errors_allowed, estimates_ok, restores in CASES:
            with self.subTest(plant=plant, options=options):
                path = self.recording(plant)
                r = self.check(path, REFERENCES + options)
                found = [f for f in r["findings"] if f["code"] == code]
                self.assertEqual(len(found), 1, r["findings"])
                self.assertEqual(found[0]["severity"], severity)
                self.assertTrue(estimates_ok(r["estimates"]), r["estimates"])
                errors = {f["code"] for f in r["findings"] if f["severity"] == "error"}
                self.assertLessEqual(errors, errors_allowed, r["findings"])
                if not restores:
                    continue
                fixed = REFERENCES + options + printed_options(r)
                again = self.check(path, fixed)
                self.assertTrue(again["ok"], (fixed, again["findings"]))
                self.assertNotIn(code, [f["code"] for f in again["findings"]], again["findings"])
                error = self.replay_error(path, fixed)
                # No worse than clean: the hard-iron fit also takes out the
                # clean recording's own apparent offset (4 % of the field,
                # from its magnet at 22-30 s), which makes that one better.
                self.assertLessEqual(error, self.clean_error + RESTORED_WITHIN_DEG, (fixed, error, self.clean_error))
                if code != "mag-offset":
                    self.assertLessEqual(abs(error - self.clean_error), RESTORED_WITHIN_DEG,
                                         (fixed, error, self.clean_error))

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
        self.assertAlmostEqual(rms(wild), rms(self.recording(None)), delta=0.5)

    def test_clean_recording_shows_its_gyroscope_bias_and_a_field(self):
        # The generator's bias of (0.6, -0.4, 0.5) deg/s, about 0.9 deg/s: worth a warning.
        r = self.check(self.recording(None))
        codes = [f["code"] for f in r["findings"]]
        self.assertIn("gyro-bias", codes)
        self.assertNotIn("no-field", codes)
        for c, w in zip(r["estimates"]["gyro_bias"], (0.0006, -0.0004, 0.0005)):
            self.assertTrue(near(c, w, 1e-4), r["estimates"])

    def test_no_field_names_where_the_field_appears(self):
        (throughout,) = [f for f in self.check(self.recording("no-field"))["findings"] if f["code"] == "no-field"]
        self.assertIn("throughout", throughout["message"])
        # The field appears at t = 10000 ms: data row 1001, line 1002 after the header.
        (late,) = [f for f in self.check(self.recording("field-late"))["findings"] if f["code"] == "no-field"]
        self.assertIn("up to line 1002,", late["message"])
        self.assertIn("(row 1001 of", late["message"])

    def test_mirrored_gyroscope_is_named(self):
        r = self.check(self.recording("gyro-swap"))
        (f,) = [f for f in r["findings"] if f["code"] == "gyro-axes"]
        self.assertIn("mirrored", f["message"])
        self.assertNotIn("alternative", f)  # only the gyroscope's axes undo a mirrored gyroscope

    def test_mirrored_other_sensors_without_fitting_references_get_both_fixes(self):
        r = self.check(self.recording("acc-mag-swap"))
        (f,) = [f for f in r["findings"] if f["code"] == "gyro-axes"]
        self.assertEqual(f["fix"], "--gyro-axes -y,-x,-z")
        self.assertEqual(f["alternative"], "--acc-axes y,x,z --mag-axes y,x,z")
        self.assertIn("right-handed", f["message"])

    def test_fixes_amend_the_options_given(self):
        # Wrong options on the clean recording ask for their own undoing.
        for options, code, fix in [
            (["--gyro-axes", "z,-x,y"], "gyro-axes", "--gyro-axes x,y,z"),
            (["--gyro-unit", "deg/s"], "gyro-scale", "--gyro-unit deg/unit"),
            (["--acc-scale", "2"], "acc-scale", "--acc-scale 1.0001"),
            (["--mag-scale", "0.5"], "mag-scale", "--mag-scale 0.99862"),
            (["--gyro-bias", "0.001,0,0"], "gyro-bias", "--gyro-bias 0.000622019,-0.000404917,0.000498195"),
        ]:
            with self.subTest(options=options):
                r = self.check(self.recording(None), options)
                (f,) = [f for f in r["findings"] if f["code"] == code]
                self.assertEqual(f["fix"], fix)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    REPLAY = sys.argv.pop(1)
    unittest.main()
