"""check() and the replay's unit warnings: the tool's own check, and every
unit mistake caught with a fix that, applied, replays right."""
import json
import subprocess
import warnings

import numpy as np
import pytest

import tolvane
from replay_tool import BUNDLED_RECORDING, assert_same_replay, bundled_options, bundled_references, replay_tool
from tolvane.options import keywords_of

DEG_PER_RAD = 57.29577951308232


def tool_check(options, path):
    result = subprocess.run([replay_tool(), "--check", "--json", *options, path], capture_output=True, text=True)
    assert result.returncode in (0, 3), result.stderr
    return json.loads(result.stdout)


def as_json(report):
    return {"ok": report.ok, "rows": report.rows, "accepted": report.accepted, "estimates": report.estimates,
            "findings": [dict({"code": f.code, "severity": f.severity, "message": f.message, "fix": f.fix},
                              **({"alternative": f.alternative} if f.alternative else {}))
                         for f in report.findings]}


# The package takes the time unit from the column's name (t_ms): the tool is told it.
@pytest.mark.parametrize("options", [bundled_options(), ["--time-unit", "ms", "--gyro-unit", "rad/s", "--mag-scale",
                                                         "auto"]])
def test_check_reports_what_the_tool_reports(options):
    keywords = keywords_of(" ".join(options))
    expected = tool_check(options, BUNDLED_RECORDING)
    assert as_json(tolvane.check(BUNDLED_RECORDING, **keywords)) == expected
    with open(BUNDLED_RECORDING) as f:
        assert as_json(tolvane.check(f, **keywords)) == expected


def test_check_errors_are_python_errors(tmp_path):
    with pytest.raises(FileNotFoundError):
        tolvane.check(str(tmp_path / "nowhere.csv"))
    with pytest.raises(tolvane.RecordingError, match=r"rec.csv:1: header has no column mz"):
        path = tmp_path / "rec.csv"
        path.write_text("t,ax,ay,az,gx,gy,gz,mx,my\n")
        tolvane.check(str(path))
    with pytest.raises(ValueError, match="--gyro-unit: expected deg/unit"):
        tolvane.check(BUNDLED_RECORDING, gyro_unit="deg/min")
    with pytest.raises(TypeError, match="'gap'"):
        tolvane.check(BUNDLED_RECORDING, gap=10)


def bundled(**change):
    """The bundled recording's readings and gaps, the gyroscope's rate multiplied by change['gyr']."""
    recording = tolvane.read_recording(BUNDLED_RECORDING, check=False)
    return recording.acc, recording.gyr * change.get("gyr", 1.0), recording.mag, recording.gaps


def ns_frame(stamp_name):
    pandas = pytest.importorskip("pandas")
    data = pandas.read_csv(BUNDLED_RECORDING, float_precision="round_trip")
    data.insert(0, stamp_name, 1_700_000_000_000_000_000 + data.pop("t_ms") * 1_000_000)
    for axis in "xyz":
        data["g" + axis] = data["g" + axis] * 1e3 / DEG_PER_RAD
    return data


def ms_file_as_seconds():
    """The bundled recording (timestamps in ms, gyroscope in deg/ms) read as seconds."""
    return tolvane.read_recording(BUNDLED_RECORDING, time_unit="s", gap_unit="us")


# (mistake, the call, what the warning says, the call with the fix applied)
MISTAKES = [
    ("ms timestamps given as s",
     ms_file_as_seconds,
     r"error rate: .*; fix: time_unit='ms'",
     lambda: tolvane.read_recording(BUNDLED_RECORDING, time_unit="ms", gap_unit="us", **bundled_references())),
    ("rad/s fed as degrees per gap unit",
     lambda: tolvane.replay(*bundled(gyr=1e3 / DEG_PER_RAD)),
     r"error gyro-scale: .* radians read as degrees .*; fix: gyro_unit='rad/s'",
     lambda: tolvane.replay(*bundled(gyr=1e3 / DEG_PER_RAD), gyro_unit="rad/s", gap_unit="ms")),
    ("ns timestamps in a column that does not say so",
     lambda: tolvane.read_recording(ns_frame("t"), gyro_unit="rad/s"),
     r"error rate: .* as ns it is 100 Hz, and the gyroscope's turns agree; fix: time_unit='ns'",
     lambda: tolvane.read_recording(ns_frame("t"), gyro_unit="rad/s", time_unit="ns",
                                   **bundled_references())),
    ("a t_ns column given as ms",
     lambda: tolvane.read_recording(ns_frame("t_ns"), gyro_unit="rad/s", time_unit="ms"),
     r"warning time-unit: the timestamp column 't_ns' names another unit than --time-unit",
     lambda: tolvane.read_recording(ns_frame("t_ns"), gyro_unit="rad/s", **bundled_references())),
]


@pytest.mark.parametrize("mistake, call, warning, fixed", MISTAKES, ids=[m[0] for m in MISTAKES])
def test_unit_mistakes_are_named_with_a_fix_that_works(mistake, call, warning, fixed):
    with pytest.warns(UserWarning, match=warning):
        call()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        fixed()


def test_the_fixed_replay_is_the_right_one():
    right = tolvane.replay(*bundled())
    fixed = tolvane.replay(*bundled(gyr=1e3 / DEG_PER_RAD), gyro_unit="rad/s", gap_unit="ms", check=False)
    np.testing.assert_allclose(fixed.q, right.q, atol=1e-9)


def quietly(call):
    """call()'s result; any warning fails."""
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        return call()


def test_reading_checks_the_truth_against_the_references_it_is_given():
    references = bundled_references()
    recording = quietly(lambda: tolvane.read_recording(BUNDLED_RECORDING, **references))
    assert recording.references == references
    with pytest.warns(tolvane.RecordingWarning, match=r"error references: .*; fix: acc_ref=\(.*\), mag_ref="):
        plain = tolvane.read_recording(BUNDLED_RECORDING)
    assert plain.references == {}
    fix = next(f for f in plain.warnings if f.code == "references").fix_keywords
    quietly(lambda: tolvane.read_recording(BUNDLED_RECORDING, **fix))


def test_a_recording_replays_with_its_references_and_is_checked_again_with_others():
    references = bundled_references()
    recording = tolvane.read_recording(BUNDLED_RECORDING, **references)
    as_read = quietly(lambda: tolvane.replay(recording))
    assert_same_replay(as_read, tolvane.replay(BUNDLED_RECORDING, **references, check=False))
    wrong = {"acc_ref": (0, 0, 9.8), "mag_ref": references["mag_ref"]}
    with pytest.warns(tolvane.RecordingWarning, match="error references"):
        tolvane.replay(recording, **wrong)
    # Read unchecked with references the truth disputes: the same ones, written
    # otherwise, are not checked again; the right ones are, and agree.
    unchecked = tolvane.read_recording(BUNDLED_RECORDING, check=False, **wrong)
    quietly(lambda: tolvane.replay(unchecked, **{k: list(v) for k, v in wrong.items()}))
    assert_same_replay(quietly(lambda: tolvane.replay(unchecked, **references)), as_read)
