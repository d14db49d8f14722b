"""read_recording: the replay tool's CSV conventions, units and errors."""
import math
import os
import subprocess

import numpy as np
import pytest

import tolvane
from replay_tool import BUNDLED_RECORDING, assert_replays_like_tool, assert_same_replay, replay_tool, run_replay_tool
from tolvane.options import keywords_of

# The recordings here are faulty on purpose: what they warn of is asserted where it matters.
pytestmark = pytest.mark.filterwarnings("ignore::tolvane.RecordingWarning")

HEADER = "stamp, ax,ay,az, gx,gy,gz, mx,my,mz"


def write(tmp_path, text, name="rec.csv"):
    path = tmp_path / name
    path.write_text(text)
    return str(path)


def test_columns_by_name_truth_in_any_order_and_skipped_lines(tmp_path):
    path = write(tmp_path, "\n".join([
        "# comment before the header",
        "t,qw,mz,my,mx,gz,gy,gx,az,ay,ax,note,qx,moving,qy,qz",
        "100, 1, 0.5,-0.9,0.1, 0.03,0.02,0.01, 0.1,-9.8,0.2, x, 0,0, 0,0",
        "",
        "  # indented comment",
        "110, nan, 0.5,-0.9,0.1, 0.03,0.02,0.01, 0.1,-9.8,0x1.8p1, y, 0,1, 0,0\r",
        "120, 0.5, inf,-0.9,0.1, 0,0,0, 0,-9.8,0, z, 0.5,2, 0.5,0.5",
        "125, 1, 0.5,-0.9,0.1, 0,0,0, 0,-9.8,0, z, 0,1, 0,0",
    ]))
    r = tolvane.read_recording(path)
    np.testing.assert_array_equal(r.time, [100, 110, 120, 125])
    np.testing.assert_array_equal(r.acc[:2], [[0.2, -9.8, 0.1], [3.0, -9.8, 0.1]])
    np.testing.assert_array_equal(r.gyr[0], [0.01, 0.02, 0.03])
    np.testing.assert_array_equal(r.mag[0], [0.1, -0.9, 0.5])
    assert math.isinf(r.mag[2, 2])
    np.testing.assert_array_equal(r.truth[[0, 2]], [[0, 0, 0, 1], [0.5, 0.5, 0.5, 0.5]])
    assert r.has_truth.tolist() == [True, False, True, True]
    assert r.moving.tolist() == [False, True, True, True]
    # The first gap is the second row's; the refused row 120 does not count.
    assert r.gaps.tolist() == [10, 10, 10, 15]


TOOL_OPTIONS = [
    ["--acc-ref", "0,-9.8,0", "--mag-ref", "0.043578,-0.866025,0.498097"],
    ["--time-unit", "ms", "--gap-unit", "us", "--gyro-unit", "deg/s", "--first-gap", "7000"],
    ["--time-unit", "250", "--gap-unit", "1000", "--gyro-unit", "rad/unit", "--mag-scale", "auto"],
    ["--gyro-unit", "rad/s", "--mag-scale", "2.5", "--mag-normalize", "--first-gap", "-3"],
    ["--gyro-axes", "y,-x,+z", "--acc-scale", "1.5", "--mag-offset", "0.01,-0.02,0.03", "--mag-scale", "auto"],
    ["--gyro-axes", "-z,x,y", "--mag-offset", "0.2,0,0", "--mag-normalize"],
    ["--acc-axes", "y,-x,z", "--mag-axes", "-z,y,x", "--mag-offset", "0.2,-0.1,0", "--gyro-bias", "1e-4,-2e-4,5e-5"],
    ["--gyro-bias", "auto", "--gyro-axes", "y,x,-z", "--time-unit", "ms"],
    ["--acc-ref", "0,-9.8,0", "--identity-at-row", "700"],
    ["--identity-at-time", "12345.5", "--mag-ref", "0,0,1"],
    ["--identity-from-records", "3000"],
]


@pytest.mark.parametrize("options", TOOL_OPTIONS)
def test_units_and_gaps_as_the_replay_tool_takes_them(options):
    recording = assert_replays_like_tool(options, BUNDLED_RECORDING)[0]
    if "--gyro-bias" in options and options[options.index("--gyro-bias") + 1] == "auto":
        # The rows the bias came from, in the tool's words.
        tool = subprocess.run([replay_tool(), "-q", "-o", os.devnull, *options, BUNDLED_RECORDING],
                              capture_output=True, text=True, check=True).stderr
        assert recording.gyro_bias_note and "tolvane-replay: " + recording.gyro_bias_note + "\n" in tool


@pytest.mark.parametrize("options", TOOL_OPTIONS)
def test_a_file_replayed_from_its_path_gives_the_tools_bits(options):
    keywords = keywords_of(" ".join(options))
    assert_same_replay(tolvane.replay(BUNDLED_RECORDING, check=False, **keywords),
                       run_replay_tool(options, BUNDLED_RECORDING))


def test_fractional_and_repeated_timestamps_as_the_replay_tool_takes_them(tmp_path):
    rows = [HEADER]
    for i, t in enumerate([0.0, 2.5, 2.5, 7.25, 7.5, 7.5, 12.0, 13.5, 19.0, 19.75]):
        rows.append("%r, %r,-9.8,0.2, 0.01,%r,0, 0.04,-0.86,0.5" % (t, 0.1 * i, 0.002 * i))
    # Refused readings: the gap after them is measured from the row before.
    rows[5] = rows[5].replace("-9.8", "nan")
    rows[7] = rows[7].replace("-0.86", "-1e31")
    path = write(tmp_path, "\n".join(rows))
    options = ["--gap-unit", "us"]
    assert_replays_like_tool(options, path)
    # Gaps of half a unit round to whole ones: a warning with a gap unit, an error without.
    options = ["--time-unit", "s", "--gap-unit", "2"]
    with pytest.warns(UserWarning, match="changes 3 gaps by more than 1 %"):
        assert_replays_like_tool(options, path)
    with pytest.raises(tolvane.RecordingError, match="line 3: 2.5 becomes 3"):
        tolvane.read_recording(path)
    with pytest.raises(tolvane.RecordingError, match="line 3: 2.5 becomes 3"):
        tolvane.replay(path, check=False)


ROW = "1, 0,-9.8,0, 0,0,0, 0,1,0"


@pytest.mark.parametrize("text, message", [
    ("", "rec.csv: no header line"),
    ("# only a comment\n", "rec.csv: no header line"),
    ("t,ax,ay,az,gx,gy,gz,mx,my\n" + ROW, "rec.csv:1: header has no column mz"),
    ("ax,t,ay,az,gx,gy,gz,mx,my,mz\n", "rec.csv:1: the first column is the timestamp, not ax"),
    ("#\n" + HEADER + ",qx,qy,qw\n", "rec.csv:2: header has some truth columns but not qz"),
    (HEADER + ",ax\n" + ROW + ",0", "rec.csv:1: the header names column ax twice (fields 2 and 11)"),
    (HEADER + "\n" + ROW + "\n1, 0,-9.8,0, 0,0,0, 0,1", "rec.csv:3: column mz: missing value (row has 9 of 10 fields)"),
    (HEADER + "\n" + ROW + ",7", "rec.csv:2: column 11: extra field (row has 11 fields, header 10)"),
    (HEADER + "\n1, 0,-9.8,0, 0,zero,0, 0,1,0", "rec.csv:2: column gy: not a number: 'zero'"),
    (HEADER + "\n1, 0,-9.8,0, 0,1_0,0, 0,1,0", "rec.csv:2: column gy: not a number: '1_0'"),
    (HEADER + "\n\n1, 0,-9.8,0, 0,,0, 0,1,0", "rec.csv:3: column gy: not a number: ''"),
    (HEADER + "\nnan, 0,-9.8,0, 0,0,0, 0,1,0", "rec.csv:2: column stamp: not a number: 'nan'"),
    (HEADER + ",moving\n" + ROW + ",yes", "rec.csv:2: column moving: not a number: 'yes'"),
])
def test_errors_name_file_line_and_column_as_the_replay_tool_does(tmp_path, text, message):
    path = write(tmp_path, text)
    with pytest.raises(tolvane.RecordingError) as error:
        tolvane.read_recording(path)
    assert str(error.value).endswith(message)
    tool = subprocess.run([replay_tool(), "-o", os.devnull, path], capture_output=True, text=True)
    assert str(error.value) in tool.stderr


@pytest.mark.parametrize("options, error", [
    ({"time_unit": "minutes"}, ValueError),
    ({"gap_unit": 0}, ValueError),
    ({"gyro_unit": "deg/min"}, ValueError),
    ({"mag_scale": -1.0}, ValueError),
    ({"first_gap": 2.5}, TypeError),
    ({"gyro_axes": "x,y,y"}, ValueError),
    ({"gyro_axes": "x,y"}, ValueError),
    ({"acc_scale": 0.0}, ValueError),
    ({"mag_offset": (0.1, 0.2)}, ValueError),
])
def test_unknown_units_are_refused(tmp_path, options, error):
    with pytest.raises(error):
        tolvane.read_recording(write(tmp_path, HEADER + "\n" + ROW), **options)
