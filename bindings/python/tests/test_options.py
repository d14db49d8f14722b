"""The package's keywords against the replay tool's options: the same list,
each entry taking the options of its use, and the east-north-up frame."""
import inspect
import math
import re
import subprocess

import numpy as np
import pytest

import tolvane
from replay_tool import BUNDLED_RECORDING, assert_same_replay, replay_tool, run_replay_tool

ENTRIES = {"read": tolvane.read_recording, "replay": tolvane.replay, "check": tolvane.check}


def tool_options():
    """Every option word of `tolvane-replay --help`, aliases included."""
    text = subprocess.run([replay_tool(), "--help"], capture_output=True, text=True, check=True).stdout
    heads = (re.match(r"  ((?:-[a-z], )?--?[a-z][a-z-]*)", line) for line in text.splitlines())
    return {word for head in heads if head for word in head.group(1).split(", ")}


def test_the_keywords_are_the_tools_options():
    table = tolvane.options()
    words = {o.option for o in table.values()} | {o.alias for o in table.values() if o.alias}
    assert words == tool_options()
    for keyword, option in table.items():
        assert keyword == option.option.lstrip("-").replace("-", "_") or option.option == "-o", keyword


def three_rows():
    return np.array([[t, 0, -9.8, 0, 0, 0, 0, 0.04, -0.86, 0.5] for t in (0, 10, 20)], dtype=float)


@pytest.mark.parametrize("use", ENTRIES)
def test_each_entry_takes_the_options_of_its_use(use):
    call, table = ENTRIES[use], tolvane.options()
    own = set(inspect.signature(call).parameters) - {"options"}
    for keyword, option in table.items():
        if keyword in own:
            assert use not in option.uses, "%s shadows the option %s" % (call.__name__, keyword)
        elif use in option.uses:
            call(three_rows(), **{keyword: None}, **({"check": False} if "check" in own else {}))
        else:
            with pytest.raises(TypeError, match="unexpected keyword argument '%s'" % keyword):
                call(three_rows(), **{keyword: None})


def test_a_recording_takes_the_references_but_no_other_reading_option():
    table = tolvane.options()
    references = {k for k, o in table.items() if "reference" in o.uses}
    assert {"acc_ref", "mag_ref", "frame"} <= references
    assert all({"read", "replay", "check"} <= set(table[k].uses) for k in references)
    recording = tolvane.read_recording(three_rows(), check=False, acc_ref=(0, -9.8, 0))
    assert recording.references == {"acc_ref": (0, -9.8, 0)}
    tolvane.replay(recording, frame="enu", inclination=60)
    with pytest.raises(TypeError, match="the recording is read already: give gyro_unit to read_recording"):
        tolvane.replay(recording, gyro_unit="rad/s", acc_ref=(0, 9.8, 0))


def enu_references(inclination, declination):
    i, d = math.radians(inclination), math.radians(declination)
    return (0.0, 0.0, 9.8), (math.cos(i) * math.sin(d), math.cos(i) * math.cos(d), -math.sin(i))


def test_an_east_north_up_frame_sets_its_references():
    options = ["--frame", "enu", "--inclination", "64.5", "--declination", "-3.25"]
    keywords = {"frame": "enu", "inclination": 64.5, "declination": -3.25}
    estimator = tolvane.Estimator()
    ours = estimator.replay(BUNDLED_RECORDING, check=False, **keywords)
    assert_same_replay(ours, run_replay_tool(options, BUNDLED_RECORDING))
    acc_ref, mag_ref = enu_references(64.5, -3.25)
    assert estimator.acc_identity() == acc_ref
    np.testing.assert_allclose(estimator.mag_identity(), mag_ref, rtol=0, atol=1e-15)
