"""Running the replay tool, and the binding the way the tool replays."""
import csv
import json
import os
import shlex
import subprocess

import numpy as np
import pytest

import tolvane
from tolvane.options import keywords_for, keywords_of, references_of

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
BUNDLED_RECORDING = os.path.join(REPOSITORY, "data", "default_recording.csv")
BUNDLED_OPTIONS = os.path.join(REPOSITORY, "data", "default_recording.options")
BROAD = os.path.join(REPOSITORY, "..", "shared", "data", "broad")


def replay_tool():
    path = os.environ.get("TOLVANE_REPLAY", os.path.join(REPOSITORY, "build", "tools", "tolvane-replay"))
    if not os.access(path, os.X_OK):
        pytest.fail("no replay tool at %s: build it, or set TOLVANE_REPLAY" % path)
    return path


def run_replay_tool(options, csv_path):
    """The replay tool's output columns as arrays (angles printed to 6 decimals)."""
    result = subprocess.run([replay_tool(), "-q", *options, csv_path], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    rows = list(csv.DictReader(result.stdout.splitlines()))
    column = lambda *names: np.array([[float(row[n]) for n in names] for row in rows])
    return {
        "q": column("qx", "qy", "qz", "qw"),
        "q_smoothed": column("sqx", "sqy", "sqz", "sqw"),
        "variance": column("variance")[:, 0],
        "accepted": column("accepted")[:, 0] != 0,
        "angles": column("pitch", "yaw", "roll"),
    }


def numbers(text):
    return [float(c) for c in text.split(",")]


def replay_like_tool(options, csv_path, **extra):
    """read_recording and replay with the keywords that stand for the tool's
    options: the recording and its replay."""
    keywords = keywords_of(" ".join(options)) or {}
    reading = {k: v for k, v in keywords.items() if k in keywords_for("read")}
    recording = tolvane.read_recording(csv_path, **reading, **extra)
    return recording, tolvane.replay(recording, **{k: v for k, v in keywords.items() if k not in reading})


def assert_replays_like_tool(options, csv_path, **extra):
    """The recording and replay of replay_like_tool, checked against the tool's output."""
    recording, ours = replay_like_tool(options, csv_path, **extra)
    tool = run_replay_tool(options, csv_path)
    # The tool prints doubles with 17 significant digits, which read back to the same bits.
    assert_same_replay(ours, tool)
    return recording, ours


def assert_same_replay(ours, other):
    """Every output of two replays bit for bit; other may be the tool's columns."""
    get = (lambda name: other[name]) if isinstance(other, dict) else (lambda name: getattr(other, name))
    for name in ("q", "q_smoothed", "variance"):
        np.testing.assert_array_equal(getattr(ours, name).view(np.uint64), get(name).view(np.uint64), err_msg=name)
    np.testing.assert_array_equal(ours.accepted, get("accepted"))


def bundled_options():
    with open(BUNDLED_OPTIONS) as f:
        return shlex.split(f.read())


def bundled_references():
    """The bundled recording's references as keywords: its truth is checked against them."""
    return references_of(keywords_of(" ".join(bundled_options())))


def broad_index():
    """BROAD's index.json beside the repository, {} where it is not there."""
    try:
        with open(os.path.join(BROAD, "index.json")) as f:
            return json.load(f)
    except OSError:
        return {}


def broad_trial_names(limit=3):
    return sorted(broad_index())[:limit]


def broad_trial(name):
    """(path, tool options) of a BROAD trial, replayed as scripts/broad_table.py does."""
    trial = broad_index()[name]
    vector = lambda v: ",".join(repr(float(c)) for c in v)
    return os.path.join(BROAD, trial["csv"]), ["--acc-ref", vector(trial["acc_reference_enu"]),
                                               "--mag-ref", vector(trial["mag_reference_enu"]),
                                               "--first-gap", str(trial.get("period_us", 3500))]
