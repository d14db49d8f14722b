"""Recordings made the way researchers keep them, each with one thing planted
in the bundled recording: the replay tool and the package (from the file and
from a DataFrame) give the same bits, counts, warnings and check, and each
planted case is caught."""
import json
import re
import subprocess

import numpy as np
import pytest

import tolvane
from replay_tool import BUNDLED_RECORDING, assert_same_replay, broad_trial, broad_trial_names, bundled_references, \
    replay_tool, run_replay_tool
from tolvane.options import keywords_of, words_of

# The recordings here are faulty on purpose: what they warn of is asserted where it matters.
pytestmark = pytest.mark.filterwarnings("ignore::tolvane.RecordingWarning")

pandas = pytest.importorskip("pandas")

DEG_PER_RAD = 57.29577951308232


def bundled():
    return pandas.read_csv(BUNDLED_RECORDING, float_precision="round_trip")


def with_ns_stamps(data):
    data.insert(0, "t_ns", 1_700_000_000_000_000_000 + data.pop("t_ms") * 1_000_000)
    for axis in "xyz":
        data["g" + axis] *= 1e3 / DEG_PER_RAD  # deg/ms to rad/s
    return data


def with_us_stamps(data):
    data.insert(0, "t_us", data.pop("t_ms") * 1000)
    for axis in "xyz":
        data["g" + axis] /= 1000  # deg/ms to deg/us
    return data


def scaled(columns, factor):
    def change(data):
        for name in columns:
            data[name] *= factor
        return data
    return change


def nan_field_in_3_of_4_rows(data):
    data.loc[data.index % 4 != 0, "mx"] = np.nan  # a 25 Hz magnetometer merged into 100 Hz rows
    return data


def nan_field_everywhere(data):
    data["mx"] = np.nan
    return data


def with_unnamed_stamps(data):
    return data.rename(columns={"t_ms": "t"})


# (case, change of the bundled DataFrame, or text written as the file; tool
# options besides the bundled references; what a plain replay warns of; what
# the check finds as errors; the error message of a recording that cannot be
# used, or None)
CASES = [
    ("t_ns column", with_ns_stamps, ["--gyro-unit", "rad/s", "--gap-unit", "us"], [], [], None),
    ("t_us column", with_us_stamps, [], [], [], None),
    ("0.1 Hz", with_unnamed_stamps, ["--time-unit", "s"], ["rate"], ["rate"], None),
    ("accelerometer in g", scaled(["ax", "ay", "az"], 1 / 9.8), [], [], ["acc-scale"], None),
    ("magnetometer in uT", scaled(["mx", "my", "mz"], 50.0), [], [], ["mag-scale"], None),
    ("NaN field in 3 of 4 rows", nan_field_in_3_of_4_rows, [], ["refused-rows"], [], None),
    ("every row twice", lambda data: data.loc[data.index.repeat(2)], [], ["refused-rows"], ["time-order"], None),
    ("no magnetometer columns", lambda data: data.drop(columns=["mx", "my", "mz"]), [], ["no-field"], [], None),
    ("NaN field in every row", nan_field_everywhere, [], [], [], "no row was accepted"),
    ("timestamp with a form feed", "t,ax,ay,az,gx,gy,gz,mx,my,mz\n20\f,0,-9.8,0,0,0,0,0,1,0\n", [], [], [],
     "column t: not a number"),
    ("a 2 MiB line", "t,ax,ay,az,gx,gy,gz,mx,my,mz\n0,0,-9.8,0,0,0,0,0,1,0" + "0" * (2 << 20) + "\n", [], [], [],
     "longer than"),
]

# The tool's own lines for what it warns of.
TOOL_LINE = re.compile(r"^tolvane-replay: (warning|note|error): (.*)$")
SEVERITY_WORD = {"warning": "warning", "info": "note", "error": "error"}


def tool_run(options, path, tmp_path):
    """(exit status, stderr, summary JSON or None) of a plain replay to a file."""
    out = tmp_path / "out.csv"
    result = subprocess.run([replay_tool(), "-q", "-o", str(out), *options, path], capture_output=True, text=True)
    summary = json.loads((tmp_path / "out.csv.json").read_text()) if result.returncode == 0 else None
    return result.returncode, result.stderr, summary


def said(findings):
    return sorted("%s: %s%s" % (SEVERITY_WORD[f.severity], f.message, "; fix: " + f.fix if f.fix else "")
                  for f in findings)


def assert_replay_agrees(path, options, tmp_path):
    """The package's replay of the file against the tool's: bits, counts and
    what each warns of. Returns the package's."""
    status, stderr, summary = tool_run(options, path, tmp_path)
    assert status == 0, stderr
    ours = tolvane.replay(path, check=False, **(keywords_of(" ".join(options)) or {}))
    assert_same_replay(ours, run_replay_tool(options, path))
    for count in ("rows", "accepted", "rejected_gap", "rejected_reading"):
        assert ours.summary[count] == summary[count], count
    assert said(ours.warnings) == sorted("%s: %s" % m.groups() for m in map(TOOL_LINE.match, stderr.splitlines())
                                         if m)
    return ours


def assert_check_agrees(path, options):
    """The package's check of the file against the tool's. Returns the package's."""
    tool_report = json.loads(subprocess.run([replay_tool(), "--check", "--json", *options, path],
                                            capture_output=True, text=True).stdout)
    report = tolvane.check(path, **(keywords_of(" ".join(options)) or {}))
    assert [(f.code, f.severity, f.message, f.fix) for f in report.findings] == \
        [(f["code"], f["severity"], f["message"], f["fix"]) for f in tool_report["findings"]]
    return report


@pytest.mark.parametrize("case, change, options, replay_codes, check_errors, failure", CASES,
                         ids=[c[0] for c in CASES])
def test_tool_and_package_agree_and_catch_it(tmp_path, case, change, options, replay_codes, check_errors, failure):
    options = words_of("check", bundled_references(), "test") + options
    path = str(tmp_path / "rec.csv")
    if isinstance(change, str):
        (tmp_path / "rec.csv").write_text(change)
        frame = None
    else:
        frame = change(bundled())
        frame.to_csv(path, index=False, float_format="%.17g", na_rep="nan")
    kw = keywords_of(" ".join(options)) or {}

    if failure:
        status, stderr, _ = tool_run(options, path, tmp_path)
        assert status == 1 and failure in stderr
        for source in [path] + ([frame] if frame is not None else []):
            with pytest.raises(tolvane.RecordingError, match=failure):
                tolvane.replay(source, check=False, **kw)
        with pytest.raises(tolvane.RecordingError) as error:
            tolvane.replay(path, check=False, **kw)
        assert str(error.value) in [line.replace("tolvane-replay: ", "", 1) for line in stderr.splitlines()]
        return

    ours = assert_replay_agrees(path, options, tmp_path)
    assert sorted({f.code for f in ours.warnings}) == sorted(replay_codes)
    from_frame = tolvane.replay(frame, check=False, **kw)
    assert_same_replay(from_frame, ours)
    assert [f.code for f in from_frame.warnings] == [f.code for f in ours.warnings]

    report = assert_check_agrees(path, options)
    assert sorted(f.code for f in report.findings if f.severity == "error") == sorted(check_errors)
    assert [f.code for f in tolvane.check(frame, **kw).findings] == [f.code for f in report.findings]
    with_check = tolvane.replay(path, **kw)
    assert {f.code for f in with_check.warnings} == set(replay_codes) | set(check_errors) | \
        ({"refused-rows"} & {f.code for f in report.findings})


@pytest.mark.parametrize("trial", broad_trial_names())
def test_tool_and_package_agree_on_broad_trials(tmp_path, trial):
    path, options = broad_trial(trial)
    assert_replay_agrees(path, options, tmp_path)
    assert_check_agrees(path, options)
