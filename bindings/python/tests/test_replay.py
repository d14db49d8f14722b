"""replay() over arrays, against the replay tool and the library's refusals."""
import math

import numpy as np
import pytest

import tolvane
from replay_tool import BUNDLED_RECORDING, assert_replays_like_tool, bundled_options

# The recordings here are faulty on purpose: what they warn of is asserted where it matters.
pytestmark = pytest.mark.filterwarnings("ignore::tolvane.RecordingWarning")


def test_bundled_recording_replays_as_the_replay_tool_does():
    options = bundled_options()
    ours = assert_replays_like_tool(options, BUNDLED_RECORDING)[1]
    assert ours.accepted.all() and len(ours.q) == 6000


def stream(rows):
    i = np.arange(rows)[:, None]
    acc = np.hstack((np.sin(i / 20.0), -9.8 + 0.0 * i, np.cos(i / 20.0)))
    gyr = np.hstack((0.01 + 0.0 * i, 0.02 * np.sin(i / 10.0), 0.0 * i))
    mag = np.hstack((0.04 + 0.0 * i, -0.86 + 0.0 * i, 0.5 * np.cos(i / 30.0)))
    return acc, gyr, mag, np.full(rows, 10)


def test_refused_rows_change_nothing_and_are_not_accepted():
    acc, gyr, mag, gaps = stream(300)
    plain = tolvane.replay(acc, gyr, mag, gaps)
    # Before rows 20, 120 and 250, a copy of the row with one reading the library refuses.
    before = [20, 120, 250]
    readings = [(0, 1, math.nan), (1, 2, math.inf), (2, 0, -1e31)]
    rows = np.insert(np.arange(300), before, before)
    arrays = [acc[rows], gyr[rows], mag[rows]]
    inserted = np.array(before) + np.arange(3)
    for row, (sensor, column, reading) in zip(inserted, readings):
        arrays[sensor][row, column] = reading
    mixed = tolvane.replay(*arrays, gaps[rows])

    assert not mixed.accepted[inserted].any()
    others = np.setdiff1d(np.arange(303), inserted)
    for name in ("q", "q_smoothed", "variance", "accepted"):
        np.testing.assert_array_equal(getattr(mixed, name)[others], getattr(plain, name), err_msg=name)
    np.testing.assert_array_equal(mixed.q_smoothed[inserted], mixed.q_smoothed[inserted - 1])


def test_non_positive_gaps_make_no_record():
    acc, gyr, mag, gaps = stream(8)
    gaps[[0, 3, 4]] = [0, -5, 0]
    result = tolvane.replay(acc, gyr, mag, gaps)
    assert result.accepted.tolist() == [False, True, True, False, False, True, True, True]


def test_replay_starts_from_the_load_time_state_with_the_given_references():
    acc, gyr, mag, gaps = stream(50)
    first = tolvane.replay(acc, gyr, mag, gaps, acc_ref=(0, -9.8, 0), mag_ref=(0.04, -0.86, 0.5))
    tolvane.update((1, 2, 3), (4, 5, 6), (7, 8, 9), 11)
    again = tolvane.replay(acc, gyr, mag, gaps, acc_ref=(0, -9.8, 0), mag_ref=(0.04, -0.86, 0.5))
    np.testing.assert_array_equal(first.q, again.q)
    assert tolvane.acc_identity() == (0.0, -1.0, 0.0)  # the default estimator's, untouched
    assert not np.array_equal(first.q, tolvane.replay(acc, gyr, mag, gaps).q)


@pytest.mark.parametrize("change, error, message", [
    (lambda a: a.update(acc=a["acc"][:, :2]), ValueError, "acc: expected an N x 3 array"),
    (lambda a: a.update(mag=a["mag"].ravel()), ValueError, "mag: expected an N x 3 array"),
    (lambda a: a.update(gyr=a["gyr"][:-1]), ValueError, "the same number of rows"),
    (lambda a: a.update(gaps=a["gaps"][:-1]), ValueError, "gaps: expected 10 values"),
    (lambda a: a.update(gaps=a["gaps"] * 1.0), TypeError, "gaps: expected integers"),
    (lambda a: a.update(gaps=np.full(10, 1 << 63, dtype=np.uint64)), OverflowError, "signed 64-bit"),
    (lambda a: a.update(acc_ref=(0, -9.8)), ValueError, "acc_ref: expected three numbers"),
])
def test_malformed_arrays_are_refused(change, error, message):
    arguments = dict(zip(("acc", "gyr", "mag", "gaps"), stream(10)))
    change(arguments)
    with pytest.raises(error, match=message):
        tolvane.replay(**arguments)


def test_without_a_magnetometer_a_zero_field_is_fed_with_the_no_field_note():
    acc, gyr, mag, gaps = stream(300)
    with pytest.warns(tolvane.RecordingWarning, match="info no-field: "):
        without = tolvane.replay(acc, gyr, None, gaps, check=False)
    np.testing.assert_array_equal(without.q, tolvane.replay(acc, gyr, 0 * mag, gaps, check=False).q)
    assert not np.array_equal(without.q, tolvane.replay(acc, gyr, mag, gaps, check=False).q)
