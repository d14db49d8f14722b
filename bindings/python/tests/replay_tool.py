"""Running the replay tool, and the binding the way the tool replays."""
import csv
import os
import shlex
import subprocess

import numpy as np
import pytest

import tolvane

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
BUNDLED_RECORDING = os.path.join(REPOSITORY, "data", "default_recording.csv")
BUNDLED_OPTIONS = os.path.join(REPOSITORY, "data", "default_recording.options")


def replay_tool():
    path = os.environ.get("TOLVANE_REPLAY", os.path.join(REPOSITORY, "build", "tools", "tolvane-replay"))
    if not os.access(path, os.X_OK):
        pytest.fail("no replay tool at %s: build it, or set TOLVANE_REPLAY" % path)
    return path


def run_replay_tool(options, csv_path):
    """The replay tool's output columns as arrays."""
    result = subprocess.run([replay_tool(), "-q", *options, csv_path], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    rows = list(csv.DictReader(result.stdout.splitlines()))
    column = lambda *names: np.array([[float(row[n]) for n in names] for row in rows])
    return {
        "q": column("qx", "qy", "qz", "qw"),
        "q_smoothed": column("sqx", "sqy", "sqz", "sqw"),
        "variance": column("variance")[:, 0],
        "accepted": column("accepted")[:, 0] != 0,
    }


def numbers(text):
    return [float(c) for c in text.split(",")]


# Replay tool option: (keyword of read_recording or replay, converter); None: a flag.
TOOL_OPTIONS = {
    "--time-unit": ("time_unit", str),
    "--gap-unit": ("gap_unit", str),
    "--first-gap": ("first_gap", int),
    "--gyro-unit": ("gyro_unit", str),
    "--gyro-axes": ("gyro_axes", str),
    "--acc-scale": ("acc_scale", float),
    "--mag-offset": ("mag_offset", numbers),
    "--mag-scale": ("mag_scale", lambda s: s if s == "auto" else float(s)),
    "--mag-normalize": ("mag_normalize", None),
    "--acc-ref": ("acc_ref", numbers),
    "--mag-ref": ("mag_ref", numbers),
}


def replay_like_tool(options, csv_path):
    """read_recording and replay with the keywords that match the tool's options:
    the recording and its replay."""
    keywords, words = {}, list(options)
    while words:
        keyword, convert = TOOL_OPTIONS[words.pop(0)]
        keywords[keyword] = True if convert is None else convert(words.pop(0))
    references = {k: keywords.pop(k) for k in ("acc_ref", "mag_ref") if k in keywords}
    recording = tolvane.read_recording(csv_path, **keywords)
    return recording, tolvane.replay(recording.acc, recording.gyr, recording.mag, recording.gaps, **references)


def assert_replays_like_tool(options, csv_path):
    """The recording and replay of replay_like_tool, checked against the tool's output."""
    recording, ours = replay_like_tool(options, csv_path)
    tool = run_replay_tool(options, csv_path)
    # The tool prints doubles with 17 significant digits, which read back to the same bits.
    for name in ("q", "q_smoothed", "variance"):
        np.testing.assert_array_equal(getattr(ours, name).view(np.uint64), tool[name].view(np.uint64), err_msg=name)
    np.testing.assert_array_equal(ours.accepted, tool["accepted"])
    return recording, ours


def bundled_options():
    with open(BUNDLED_OPTIONS) as f:
        return shlex.split(f.read())
