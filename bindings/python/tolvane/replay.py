"""Replaying arrays of sensor readings through the library."""
import ctypes
from dataclasses import dataclass

import numpy as np

from .interface import INT64_MAX, set_acc_identity, set_mag_identity
from .library import library
from .records import HISTORY_SIZE, QSMOOTHED_WORD, STATE_WORDS, VARIANCE_WORD, Quat, StateRecord, Vec
from .session import reset_active

# Rows between two reads of the history ring. The newest record of a row is
# rewritten only after HISTORY_SIZE further accepted rows, so reading the
# records of up to HISTORY_SIZE rows at once still sees each row's own.
_ROWS_PER_READ = HISTORY_SIZE // 2


@dataclass
class Replay:
    """Per row: the returned orientation, qSmoothed and variance of the newest
    record, and whether the row made a new record."""
    q: np.ndarray           # N x 4, x y z w
    q_smoothed: np.ndarray  # N x 4
    variance: np.ndarray    # N
    accepted: np.ndarray    # N, bool


def _readings(values, name):
    array = np.array(values, dtype=np.float64, order="C")
    if array.ndim != 2 or array.shape[1] != 3:
        raise ValueError("%s: expected an N x 3 array, got shape %s" % (name, array.shape))
    return array


def _gaps(values, rows):
    array = np.asarray(values)
    if array.dtype.kind not in "iu":
        raise TypeError("gaps: expected integers, got %s" % array.dtype)
    if array.shape != (rows,):
        raise ValueError("gaps: expected %d values for %d rows, got shape %s" % (rows, rows, array.shape))
    if array.dtype.kind == "u" and array.size and int(array.max()) > INT64_MAX:
        raise OverflowError("gaps: a value does not fit in a signed 64-bit integer")
    return array.astype(np.int64).tolist()


def replay(acc, gyr, mag, gaps, acc_ref=None, mag_ref=None):
    """Feeds row i of acc, gyr, mag (N x 3) with time gap gaps[i] to the library.

    Starts from the load-time state (see reset) with the given reference
    vectors, if any, and feeds every row, non-finite ones included: the
    library refuses those, and accepted says which rows it took.
    """
    acc, gyr, mag = _readings(acc, "acc"), _readings(gyr, "gyr"), _readings(mag, "mag")
    rows = len(acc)
    if len(gyr) != rows or len(mag) != rows:
        raise ValueError("acc, gyr and mag: expected the same number of rows, got %d, %d and %d"
                         % (rows, len(gyr), len(mag)))
    gap_list = _gaps(gaps, rows)

    lib = library()
    reset_active()
    if acc_ref is not None:
        set_acc_identity(acc_ref)
    if mag_ref is not None:
        set_mag_identity(mag_ref)

    acc_in, gyr_in, mag_in = ((Vec * rows).from_buffer(a) for a in (acc, gyr, mag))
    q_out = (Quat * rows)()
    newest = np.empty(rows, dtype=np.int64)  # address of the newest record after each row
    records = np.frombuffer(lib.States, dtype=np.float64).reshape(HISTORY_SIZE, STATE_WORDS)
    first_record = ctypes.addressof(lib.States)
    q_smoothed = np.empty((rows, 4))
    variance = np.empty(rows)

    update, state = lib.Update, lib.state
    before = state.value
    start = 0
    for i in range(rows):
        q_out[i] = update(acc_in[i], gyr_in[i], mag_in[i], gap_list[i])
        newest[i] = state.value
        if i + 1 - start == _ROWS_PER_READ or i + 1 == rows:
            slots = (newest[start:i + 1] - first_record) // ctypes.sizeof(StateRecord)
            q_smoothed[start:i + 1] = records[slots, QSMOOTHED_WORD:QSMOOTHED_WORD + 4]
            variance[start:i + 1] = records[slots, VARIANCE_WORD]
            start = i + 1

    # An accepted row always moves the newest-record pointer on by one slot.
    accepted = newest != np.concatenate(([before], newest))[:-1]
    q = np.frombuffer(q_out, dtype=np.float64).reshape(rows, 4).copy()
    return Replay(q=q, q_smoothed=q_smoothed, variance=variance, accepted=accepted)
