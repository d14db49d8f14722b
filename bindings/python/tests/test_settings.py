"""An Estimator's settings: the record in the header's layout, the presets,
the default bit-identical, tracking as the replay tool runs it, refusals; and
replay(..., settings='tracking') against the tool."""
import ctypes
import dataclasses
import math
import os
import re

import numpy as np
import pytest

import tolvane
from replay_tool import (BUNDLED_RECORDING, REPOSITORY, assert_replays_like_tool, assert_same_replay,
                         bundled_options, run_replay_tool)
from tolvane.settings import ERROR_HANDLE, ERROR_SIZE, ERROR_VALUE, SETTINGS_SIZE, SettingsRecord

# The bundled recording's references are not the truth's: the check says so, and that is not what is tested here.
pytestmark = pytest.mark.filterwarnings("ignore::tolvane.RecordingWarning")

HEADER = os.path.join(REPOSITORY, "include", "tolvane", "tolvane_estimator.h")
DOCUMENTED = tolvane.Settings(acc_length_term=True, correction_limit=0.0, acc_window=5, mag_window=10)


def test_the_record_is_laid_out_as_the_header_checks_it():
    with open(HEADER) as f:
        header = f.read()
    offsets = dict(re.findall(r"offsetof\(TVE_Settings, (\w+)\) == (\d+)", header))
    assert len(offsets) == 4 and re.search(r"#define TVE_SETTINGS_SIZE %du" % SETTINGS_SIZE, header)
    assert {name: getattr(SettingsRecord, name).offset for name in offsets} == {n: int(o) for n, o in offsets.items()}
    assert ctypes.sizeof(SettingsRecord) == SETTINGS_SIZE


def test_presets_and_what_an_estimator_holds():
    assert tolvane.Settings.documented() == DOCUMENTED
    tracking = tolvane.Settings.tracking(1e6)
    assert tracking == dataclasses.replace(DOCUMENTED, acc_length_term=False, correction_limit=5.7 / 1e6, mag_window=1)
    with tolvane.Estimator() as e:
        assert e.settings == DOCUMENTED
        every = tolvane.Settings(acc_length_term=False, correction_limit=0.125, acc_window=3, mag_window=7)
        e.settings = every
        assert e.settings == every
        e.set_tracking(1e6)
        e.reset()
        assert e.settings == tracking
    with tolvane.Estimator("tracking", ticks_per_second=1e6) as e:
        assert e.settings == tracking


def readings(rows):
    i = np.arange(rows)[:, None]
    shake = np.where((i >= 60) & (i < 100), 1.0 + 0.5 * np.sin(2.1 * i), 1.0)
    acc = np.hstack((np.sin(i / 20.0), -9.8 * np.cos(i / 40.0), 2.0 * np.cos(i / 20.0))) * shake
    gyr = np.hstack((0.02 * np.cos(i / 20.0), 0.01 + 0.0 * i, -0.015 * np.sin(i / 30.0)))
    mag = np.hstack((0.6 * np.cos(i / 20.0), 0.8 * np.sin(i / 40.0), 0.3 + 0.0 * i))
    return acc, gyr, mag


def run(e, rows=240):
    """Every returned orientation and newest record."""
    out = []
    for a, g, m in zip(*readings(rows)):
        out.append(e.update(a, g, m, 10))
        out.append(e.last_state())
    return out


@pytest.mark.parametrize("settings, keywords", [
    (None, {}), ("documented", {}), (DOCUMENTED, {}),
])
def test_the_documented_settings_give_the_bits_of_a_default_estimator(settings, keywords):
    with tolvane.Estimator() as fresh, tolvane.Estimator(settings, **keywords) as given:
        assert run(given) == run(fresh)


def test_tracking_changes_the_stream_and_passes_the_magnetometer_through():
    with tolvane.Estimator() as documented, tolvane.Estimator("tracking", ticks_per_second=1e3) as tracking:
        assert run(tracking) != run(documented)
        for a, g, m in zip(*readings(20)):
            tracking.update(a, g, m, 10)
            s = tracking.last_state()
            assert s.magFiltered == s.mag


def test_tracking_on_an_estimator_gives_the_bits_of_the_tool():
    options = bundled_options() + ["--settings", "tracking"]
    tool = run_replay_tool(options, BUNDLED_RECORDING)
    recording = tolvane.read_recording(BUNDLED_RECORDING, time_unit="ms")
    with tolvane.Estimator("tracking", ticks_per_second=recording.gap_ticks) as e:
        e.set_acc_identity((0, -9.8, 0))
        e.set_mag_identity((0.043578, -0.866025, 0.498097))
        q = np.array([e.update(*row) for row in zip(recording.acc, recording.gyr, recording.mag, recording.gaps)])
    np.testing.assert_array_equal(q.view(np.uint64), tool["q"].view(np.uint64))


@pytest.mark.parametrize("change", [
    dict(acc_window=6), dict(acc_window=0), dict(mag_window=11), dict(mag_window=0),
    dict(correction_limit=-1e-9), dict(correction_limit=math.nan), dict(correction_limit=math.inf),
])
def test_settings_out_of_range_are_refused_and_change_nothing(change):
    with tolvane.Estimator("tracking", ticks_per_second=1e6) as e:
        held = e.settings
        with pytest.raises(ValueError, match="refused"):
            e.settings = dataclasses.replace(held, **change)
        assert e.settings == held
        record = SettingsRecord(size=SETTINGS_SIZE, accLengthTerm=2, accWindow=5, magWindow=10)
        assert e._lib.TVE_SetSettings(e._live(), ctypes.byref(record)) == ERROR_VALUE
        record = SettingsRecord(size=SETTINGS_SIZE - 8, accLengthTerm=1, accWindow=5, magWindow=10)
        assert e._lib.TVE_SetSettings(e._live(), ctypes.byref(record)) == ERROR_SIZE
        assert e._lib.TVE_GetSettings(e._live(), ctypes.byref(record)) == ERROR_SIZE
        assert e.settings == held
    dead, record = tolvane.library().TVE_Create(), SettingsRecord(size=SETTINGS_SIZE)
    tolvane.library().TVE_Destroy(dead)
    assert tolvane.library().TVE_GetSettings(dead, ctypes.byref(record)) == ERROR_HANDLE


@pytest.mark.parametrize("arguments, keywords, error", [
    (("fast",), {}, TypeError), (("tracking",), {}, TypeError), ((), dict(ticks_per_second=1e6), TypeError),
    (("tracking",), dict(ticks_per_second=0), ValueError), (("tracking",), dict(ticks_per_second=math.nan), ValueError),
    (("tracking",), dict(ticks_per_second="us"), TypeError),
])
def test_the_constructor_refuses_what_names_no_settings(arguments, keywords, error):
    with pytest.raises(error):
        tolvane.Estimator(*arguments, **keywords)


@pytest.mark.parametrize("extra, limit, length_term, acc_window, mag_window", [
    (["--settings", "tracking"], 5.7, False, 5, 1),
    (["--settings", "tracking", "--mag-window", "10"], 5.7, False, 5, 10),
    (["--correction-limit", "2", "--acc-length-term", "off", "--acc-window", "1"], 2.0, False, 1, 10),
])
def test_replay_with_settings_gives_the_bits_of_the_tool(extra, limit, length_term, acc_window, mag_window):
    _, ours = assert_replays_like_tool(bundled_options() + extra, BUNDLED_RECORDING)
    assert ours.summary["settings"] == {"correction_limit_deg_per_s": limit, "acc_length_term": length_term,
                                        "acc_window": acc_window, "mag_window": mag_window}


def test_replay_keywords_select_tracking_on_a_source_and_on_an_estimator():
    options = dict(acc_ref=(0, -9.8, 0), mag_ref=(0.043578, -0.866025, 0.498097), time_unit="ms")
    tracking = tolvane.replay(BUNDLED_RECORDING, settings="tracking", **options)
    assert_same_replay(tracking, run_replay_tool(bundled_options() + ["--settings", "tracking"], BUNDLED_RECORDING))
    # An estimator's own settings stay when a replay names none.
    with tolvane.Estimator("tracking", ticks_per_second=1e3) as e:
        assert_same_replay(e.replay(BUNDLED_RECORDING, **options), tracking)
    with pytest.raises(ValueError, match="unit of the time gap"):
        tolvane.replay(*readings(50), np.full(50, 10), settings="tracking")
