"""Careless and hostile input: refused with an error that names the place, or
read as the replay tool reads it; never a bare overflow or a silent mistake."""
import numpy as np
import pytest

import tolvane
from replay_tool import BUNDLED_RECORDING, assert_replays_like_tool, assert_same_replay
from tolvane.options import keywords_of

# The recordings here are faulty on purpose: what they warn of is asserted where it matters.
pytestmark = pytest.mark.filterwarnings("ignore::tolvane.RecordingWarning")

HEADER = b"t,ax,ay,az,gx,gy,gz,mx,my,mz\n"
ROW = b",0,-9.8,0,0,0,0,0,1,0\n"


def rows(*stamps):
    return HEADER + b"".join(s + ROW for s in stamps)


# (file content, what the message says after "rec.csv:LINE: ")
FILES = [
    (rows(b"0", b"1e308"), "3: the time step to this row (timestamp 1e308) is beyond the 64-bit range of the gap"),
    (rows(b"-9223372036854775806", b"9223372036854775800"),
     "3: the time step to this row (timestamp 9223372036854775800) is beyond the 64-bit range of the gap"),
    (rows(b"0") + b"1,0,-9.8,0,0,\x1b[31m,0,0,1,0\n", "3: column gy: not a number: '\\x1b[31m'"),
    (rows(b"0") + b"1,0,-9.8,0,0,\xff\xfe,0,0,1,0\n", "3: column gy: not a number: '\\xff\\xfe'"),
]


@pytest.mark.parametrize("content, message", FILES)
def test_bad_files_are_refused_naming_file_line_and_column(tmp_path, content, message):
    path = tmp_path / "rec.csv"
    path.write_bytes(content)
    with pytest.raises(tolvane.RecordingError) as error:
        tolvane.read_recording(str(path), check=False)
    assert str(error.value) == "%s:%s" % (path, message)


@pytest.mark.filterwarnings("ignore:.*unit is guessed")  # the tool's default, on purpose
def test_a_step_back_beyond_the_64_bit_range_is_a_refused_gap(tmp_path):
    path = tmp_path / "wrap.csv"
    path.write_bytes(rows(b"9223372036854775790", b"9223372036854775800", b"-9223372036854775806",
                          b"-9223372036854775796", b"-9223372036854775786"))
    for options in ([], ["--gap-unit", "us"]):
        result = assert_replays_like_tool(options, str(path))[1]
        assert result.accepted.tolist() == [True, True, False, True, True]
        streamed = tolvane.replay(str(path), check=False, **(keywords_of(" ".join(options)) or {}))
        assert_same_replay(streamed, result)


def masked(values, row):
    array = np.ma.masked_array(values)
    array[row] = np.ma.masked
    return array


def stream(rows=20):
    i = np.arange(rows)[:, None]
    return np.hstack((0 * i, -9.8 + 0 * i, 0.1 + 0 * i)), np.full((rows, 3), 0.01), \
        np.hstack((0.3 + 0 * i, -0.8 + 0 * i, 0.5 + 0 * i)), np.full(rows, 10)


# (call, error, message)
CALLS = [
    (lambda: tolvane.update((0, -9.8, 0), (0, 0, 0), (0, 1, 0), True), TypeError, "time gap: expected an integer"),
    (lambda: tolvane.update((0, -9.8, 0), (0, 0, 0), (0, 1, 0), np.bool_(True)), TypeError, "expected an integer"),
    (lambda: tolvane.set_acc_identity({"x": 0, "y": -9.8, "z": 0}), TypeError, "acc reference: expected a sequence"),
    (lambda: tolvane.set_mag_identity({0.0, 1.0, 2.0}), TypeError, "mag reference: expected a sequence"),
    (lambda: tolvane.update(np.ma.masked_array((0, -9.8, 0), mask=(0, 1, 0)), (0, 0, 0), (0, 1, 0), 10), TypeError,
     "acc: expected a sequence"),
    (lambda: tolvane.replay(masked(stream()[0], 3), *stream()[1:]), ValueError, "acc: masked values"),
    (lambda: tolvane.replay(*stream()[:3], masked(stream()[3], 0)), ValueError, "gaps: masked values"),
    (lambda: tolvane.replay(*stream()[:3], time=masked(np.arange(20.0), 5), time_unit="ms"), ValueError,
     "masked values"),
    (lambda: tolvane.replay(*stream()[:3], stream()[3] > 0), TypeError, "gaps: expected integers"),
    (lambda: tolvane.replay(*stream()[:3], time=np.arange(20) > 5), ValueError, "expected numbers, got bool"),
    (lambda: tolvane.replay(BUNDLED_RECORDING, gyro_units="rad/s"), TypeError, "unexpected keyword argument 'gyro_units'"),
]


@pytest.mark.parametrize("call, error, message", CALLS)
def test_values_without_a_meaning_are_refused(call, error, message):
    with pytest.raises(error, match=message):
        call()
    assert tolvane.last_state().variance == 0.0  # nothing reached the library


def test_a_masked_array_with_nothing_masked_is_its_values():
    acc, gyr, mag, gaps = stream()
    plain = tolvane.replay(acc, gyr, mag, gaps, check=False)
    np.testing.assert_array_equal(tolvane.replay(np.ma.masked_array(acc), gyr, mag, gaps, check=False).q, plain.q)


def test_automatic_magnetometer_scale_leaves_refused_readings_out(tmp_path):
    lines = open(BUNDLED_RECORDING).read().splitlines()
    for k in range(100, 600, 100):
        fields = lines[k].split(",")
        fields[9] = "1e200"  # mz
        lines[k] = ",".join(fields)
    path = tmp_path / "spikes.csv"
    path.write_text("\n".join(lines) + "\n")
    recording, result = assert_replays_like_tool(["--mag-scale", "auto"], str(path))
    assert np.isfinite(recording.mag[result.accepted]).all()
    assert (~result.accepted).sum() == 5
    lengths = np.linalg.norm(recording.mag[result.accepted], axis=1)
    assert abs(np.median(lengths) - 1) < 1e-12
