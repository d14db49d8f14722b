"""Recordings from file objects, DataFrames and arrays give the bits of the
CSV path; the time unit comes from time_unit or the timestamp column's name."""
import io
import pathlib
import tempfile
import warnings

import numpy as np
import pytest

import tolvane
from replay_tool import BUNDLED_RECORDING, assert_replays_like_tool, assert_same_replay, bundled_options, \
    bundled_references
from tolvane.options import words_of

pandas = pytest.importorskip("pandas")

REFERENCES = bundled_references()
REFERENCE_WORDS = words_of("replay", REFERENCES, "test")
COLUMNS = ["t_ms", "ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz", "qx", "qy", "qz", "qw"]


def frame():
    # round_trip: pandas' default float parser is not always correctly rounded.
    return pandas.read_csv(BUNDLED_RECORDING, float_precision="round_trip")


SOURCES = {
    "path": lambda: BUNDLED_RECORDING,
    "pathlib path": lambda: pathlib.Path(BUNDLED_RECORDING),
    "text file": lambda: open(BUNDLED_RECORDING),
    "binary file": lambda: open(BUNDLED_RECORDING, "rb"),
    "in-memory text": lambda: io.StringIO(open(BUNDLED_RECORDING).read()),
    "DataFrame": frame,
    "structured array": lambda: frame().to_records(index=False),
    "plain array": lambda: frame()[COLUMNS].to_numpy(),
}


@pytest.fixture(scope="module")
def tool_replay():
    return assert_replays_like_tool(bundled_options(), BUNDLED_RECORDING)


@pytest.mark.parametrize("name", SOURCES)
def test_every_source_replays_to_the_bits_of_the_csv_path(name, tool_replay):
    recording, expected = tool_replay
    source = SOURCES[name]()
    # A plain array has no column names: its unit must be given.
    unit = {"time_unit": "ms"} if name == "plain array" else {}
    assert_same_replay(tolvane.replay(source, **unit, **REFERENCES), expected)
    if hasattr(source, "seek"):
        source.seek(0)
    again = tolvane.read_recording(source, **unit, **REFERENCES)
    np.testing.assert_array_equal(again.gaps, recording.gaps)
    np.testing.assert_array_equal(again.truth, recording.truth)


def test_readings_with_timestamps_replay_as_the_file_does(tool_replay):
    data = frame()
    acc, gyr, mag = (data[[s + a for a in "xyz"]] for s in "agm")
    # The Series' name says ms; as a plain integer array the unit is given.
    assert_same_replay(tolvane.replay(acc, gyr, mag, time=data["t_ms"], **REFERENCES), tool_replay[1])
    as_seconds = tolvane.replay(acc.to_numpy(), gyr.to_numpy() * 1e3, mag.to_numpy(),
                                time=data["t_ms"].to_numpy() / 1e3, time_unit="s", gap_unit="ms", gyro_unit="deg/s",
                                **REFERENCES)
    np.testing.assert_array_equal(as_seconds.accepted, tool_replay[1].accepted)
    np.testing.assert_allclose(as_seconds.q, tool_replay[1].q, atol=1e-9)


def ns_file(tmp_path, name):
    """The bundled recording with integer ns timestamps from 1.7e18 and the
    gyroscope in rad/s, its timestamp column called name."""
    data = frame()
    data.insert(0, name, 1_700_000_000_000_000_000 + data.pop("t_ms") * 1_000_000)
    for axis in "xyz":
        data["g" + axis] = data["g" + axis] * 1e3 / 57.29577951308232
    path = tmp_path / "ns.csv"
    data.to_csv(path, index=False, float_format="%.17g")
    return str(path)


def test_a_t_ns_column_is_read_as_nanoseconds(tmp_path):
    path = ns_file(tmp_path, "t_ns")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        recording = tolvane.read_recording(path, gyro_unit="rad/s", gap_unit="us", **REFERENCES)
    assert recording.time_ticks == 1e9 and recording.gaps[1] == 10_000
    assert_replays_like_tool(["--time-unit", "ns", "--gap-unit", "us", "--gyro-unit", "rad/s", *REFERENCE_WORDS],
                             path)


def test_datetime_timestamps_are_nanoseconds():
    data = frame()
    data["t_ms"] = pandas.to_datetime(data["t_ms"], unit="ms", origin="2026-01-01")
    for axis in "xyz":
        data["g" + axis] *= 1e3
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        recording = tolvane.read_recording(data.rename(columns={"t_ms": "when"}), gyro_unit="deg/s", gap_unit="ms",
                                           **REFERENCES)
    assert recording.time_ticks == 1e9 and recording.gaps[1] == 10



def test_arrays_are_read_in_place_and_a_file_objects_copy_is_removed(tmp_path, monkeypatch):
    monkeypatch.setattr(tempfile, "tempdir", str(tmp_path))
    with monkeypatch.context() as m:
        m.setattr(tempfile, "mkstemp", lambda *a, **k: pytest.fail("arrays written to a temporary file"))
        tolvane.check(frame())
        tolvane.replay(frame(), check=False)
    tolvane.replay(io.StringIO(open(BUNDLED_RECORDING).read()), **REFERENCES)
    with pytest.raises(tolvane.RecordingError, match=r"^<file>:2: column ax: not a number: 'x'$"):
        tolvane.read_recording(io.BytesIO(b"t,ax,ay,az,gx,gy,gz,mx,my,mz\n0,x,0,0,0,0,0,0,1,0\n"))
    assert list(tmp_path.iterdir()) == []
