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


# The mistakes of a sensor's frame or unit, named by the sensor: where the
# recording comes from (a plant of make_recording.py, or a BROAD trial with a
# plant of BROAD_PLANTS), the options it is checked with, the findings looked
# for, and whether the check sees a copy without the truth columns (the fix is
# still scored against them). The printed fix, applied, restores the clean
# recording's error within RESTORED_WITHIN_DEG or RESTORED_WITHIN_SHARE, or
# improves on it.
RESTORED_WITHIN_SHARE = 0.02
BROAD_TRIAL = "02_undisturbed_slow_rotation_B"
FRAME_CASES = [
    ("synthetic", "mag-swap", REFERENCES, ["mag-axes"], False),
    ("synthetic", "mag-swap", REFERENCES, ["mag-axes"], True),
    ("synthetic", "acc-mag-swap", REFERENCES, ["acc-axes", "mag-axes"], False),
    ("synthetic", "acc-mag-columns", REFERENCES, ["exchanged-columns"], False),
    ("synthetic", "acc-mag-columns", REFERENCES, ["exchanged-columns"], True),
    # A short test that hardly turns: the rest rate alone tells the unit.
    ("synthetic", "still-deg-s", REFERENCES + ["--gyro-unit", "rad/s"], ["gyro-scale"], True),
    (BROAD_TRIAL, "mag-swap", None, ["mag-axes"], False),
    # Without truth only the field's turns decide, and they do not tell the
    # magnetometer from the gyroscope: the magnetometer comes first.
    (BROAD_TRIAL, "mag-swap", None, ["mag-axes"], True),
    (BROAD_TRIAL, "acc-mag-swap", None, ["acc-axes", "mag-axes"], False),
    (BROAD_TRIAL, "acc-mag-columns", None, ["exchanged-columns"], False),
    (BROAD_TRIAL, "gyro-deg-s", ["--gyro-unit", "rad/s"], ["gyro-scale"], False),
    # East-north-up truth replayed with the library's own references.
    (BROAD_TRIAL, None, [], ["references"], False),
]
BROAD = os.path.join(ROOT, "..", "shared", "data", "broad")
# The clean counterpart of a synthetic plant, when it is not the clean recording.
CLEAN_OF = {"still-deg-s": "still"}


def swapped(row, names, pairs):
    for a, b in pairs:
        row[names[a]], row[names[b]] = row[names[b]], row[names[a]]


BROAD_PLANTS = {
    "mag-swap": lambda row, n: swapped(row, n, [("mx", "my")]),
    "acc-mag-swap": lambda row, n: swapped(row, n, [("mx", "my"), ("ax", "ay")]),
    "acc-mag-columns": lambda row, n: swapped(row, n, [("a" + k, "m" + k) for k in "xyz"]),
    # degrees per microsecond as degrees per second
    "gyro-deg-s": lambda row, n: row.__setitem__(slice(n["gx"], n["gz"] + 1),
                                                 ["%.5g" % (float(row[n[c]]) * 1e6) for c in ("gx", "gy", "gz")]),
}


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

    def test_frame_and_unit_mistakes_are_named_and_fixed(self):
        rows = []
        for source, plant, options, codes, truthless in FRAME_CASES:
            if source != "synthetic":
                continue
            with self.subTest(plant=plant, truthless=truthless):
                clean = self.recording(CLEAN_OF.get(plant))
                clean_error = self.replay_error(clean, REFERENCES + printed_options(self.check(clean, REFERENCES)))
                rows.append(assert_named_and_fixed(self, self.recording(plant), options, codes, truthless,
                                                   clean_error, self.tmp.name))
        print_table("synthetic", rows)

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

    def test_mirrored_other_sensors_without_truth_get_both_fixes(self):
        r = self.check(truthless_copy(self.recording("acc-mag-swap"), self.tmp.name))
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


def truthless_copy(path, folder):
    """The recording without its truth columns."""
    out = os.path.join(folder, "truthless-" + os.path.basename(path))
    with open(path) as f, open(out, "w") as o:
        header = f.readline().strip().split(",")
        keep = [i for i, name in enumerate(header) if name not in ("qx", "qy", "qz", "qw")]
        for line in [",".join(header)] + [l.strip() for l in f]:
            fields = line.split(",")
            o.write(",".join(fields[i] for i in keep) + "\n")
    return out


def assert_named_and_fixed(test, path, options, codes, truthless, clean_error, folder):
    """Checks the recording (or its copy without truth): each code is found
    once as an error and no other error; then replays it with the printed
    options, which must restore the clean error. Returns the table row."""
    checked = truthless_copy(path, folder) if truthless else path
    r = PlantedMistakes.check(checked, options)
    for code in codes:
        found = [f for f in r["findings"] if f["code"] == code]
        test.assertEqual(len(found), 1, (code, r["findings"]))
        test.assertEqual(found[0]["severity"], "error")
    test.assertLessEqual({f["code"] for f in r["findings"] if f["severity"] == "error"}, set(codes), r["findings"])
    fixed = options + printed_options(r)
    again = PlantedMistakes.check(checked, fixed)
    test.assertTrue(again["ok"], (fixed, again["findings"]))
    # What the fix let the check see (the gyroscope's bias, once its unit is
    # right) is fixed as on the clean recording.
    fixed += printed_options(again)
    planted_error = PlantedMistakes.replay_error(path, options)
    error = PlantedMistakes.replay_error(path, fixed)
    test.assertLessEqual(error, clean_error + max(RESTORED_WITHIN_DEG, RESTORED_WITHIN_SHARE * clean_error),
                         (fixed, error, clean_error))
    return (os.path.basename(path), "no truth" if truthless else "truth", ", ".join(codes),
            " ".join(printed_options({"findings": [f for f in r["findings"] if f["code"] in codes]})),
            clean_error, planted_error, error)


def print_table(title, rows):
    sys.stderr.write("\n%s: recording, check, findings, fix, clean / planted / fixed error (deg)\n" % title)
    for name, truth, codes, fix, clean, planted, fixed in rows:
        sys.stderr.write("  %s | %s | %s | %s | %.2f / %.2f / %.2f\n" % (name, truth, codes, fix, clean, planted,
                                                                      fixed))


@unittest.skipUnless(os.path.isdir(BROAD), "no BROAD trials beside the repository")
class BroadPlantedMistakes(unittest.TestCase):
    """The same on a BROAD trial (real sensors, optical truth), checked with
    the trial's references from its index.json unless the case gives none."""

    def test_frame_and_unit_mistakes_are_named_and_fixed(self):
        with open(os.path.join(BROAD, "index.json")) as f:
            trial = json.load(f)[BROAD_TRIAL]
        path = os.path.join(BROAD, trial["csv"])
        refs = ["--acc-ref", ",".join("%.4f" % v for v in trial["acc_reference_enu"]),
                "--mag-ref", ",".join("%.4f" % v for v in trial["mag_reference_enu"])]
        gap = ["--first-gap", str(trial["period_us"])]
        clean_error = PlantedMistakes.replay_error(path, gap + refs)
        rows = []
        with tempfile.TemporaryDirectory() as tmp:
            for source, plant, options, codes, truthless in FRAME_CASES:
                if source != BROAD_TRIAL:
                    continue
                with self.subTest(plant=plant, truthless=truthless):
                    planted = self.planted(path, plant, tmp)
                    options = gap + (refs if options is None else refs + options if plant else options)
                    rows.append(assert_named_and_fixed(self, planted, options, codes, truthless, clean_error, tmp))
        print_table(BROAD_TRIAL, rows)

    @staticmethod
    def planted(path, plant, folder):
        if plant is None:
            return path
        out = os.path.join(folder, plant + "-" + os.path.basename(path))
        if not os.path.exists(out):
            with open(path) as f, open(out, "w") as o:
                header = f.readline().strip()
                names = {name: i for i, name in enumerate(header.split(","))}
                o.write(header + "\n")
                for line in f:
                    row = line.strip().split(",")
                    BROAD_PLANTS[plant](row, names)
                    o.write(",".join(row) + "\n")
        return out


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    REPLAY = sys.argv.pop(1)
    unittest.main()
