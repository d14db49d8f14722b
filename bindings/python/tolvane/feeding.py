"""Rows fed through the library, one call each, block after block: the
library's outputs per row gathered into arrays without a Python object per
row."""
import ctypes
from typing import Callable, Optional, Sequence, Tuple

import numpy as np

from .growing import with_room
from .interface import set_acc_identity, set_mag_identity
from .library import library
from .records import HISTORY_SIZE, QSMOOTHED_WORD, STATE_WORDS, VARIANCE_WORD, Quat, StateRecord, Vec
from .session import reset_active

# Rows between two reads of the history ring. The newest record of a row is
# rewritten only after HISTORY_SIZE further accepted rows, so reading the
# records of up to HISTORY_SIZE rows at once still sees each row's own.
_ROWS_PER_READ = HISTORY_SIZE // 2


class Feed:
    """Starts from the load-time state with the given references; add() feeds
    rows, numbered on from the rows fed before."""

    def __init__(self, expected_rows: int, acc_ref: Optional[Sequence[float]], mag_ref: Optional[Sequence[float]],
                 calibrate: Optional[Callable[[], None]]):
        self.lib = library()
        reset_active()
        if acc_ref is not None:
            set_acc_identity(acc_ref)
        if mag_ref is not None:
            set_mag_identity(mag_ref)
        self.calibrate = calibrate
        self.count = 0
        self.before = self.lib.state.value  # the newest record's address before the next row
        self.q = np.empty((expected_rows, 4))
        self.q_smoothed = np.empty((expected_rows, 4))
        self.variance = np.empty(expected_rows)
        self.accepted = np.empty(expected_rows, dtype=bool)

    def _room(self, rows: int) -> None:
        for name in ("q", "q_smoothed", "variance", "accepted"):
            setattr(self, name, with_room(getattr(self, name), self.count, self.count + rows))

    def add(self, acc: np.ndarray, gyr: np.ndarray, mag: np.ndarray, gaps: np.ndarray,
            calibrate_after: Optional[int] = None) -> None:
        """Feeds rows of C-contiguous N x 3 doubles with their int64 gaps;
        calibrates after the row calibrate_after of these, if given."""
        rows = len(acc)
        self._room(rows)
        lib, at = self.lib, self.count
        # Read in place (the arrays stay referenced here): no copy, read-only arrays too.
        acc_in, gyr_in, mag_in = ((Vec * rows).from_address(a.ctypes.data) for a in (acc, gyr, mag))
        # Each result is copied into q by address: assigning a structure into a
        # ctypes array would keep a Python object per row alive.
        q_at, q_size, move = self.q.ctypes.data + at * ctypes.sizeof(Quat), ctypes.sizeof(Quat), ctypes.memmove
        newest = np.empty(rows, dtype=np.int64)  # address of the newest record after each row
        records = np.frombuffer(lib.States, dtype=np.float64).reshape(HISTORY_SIZE, STATE_WORDS)
        first_record = ctypes.addressof(lib.States)

        update, state = lib.Update, lib.state
        start = 0
        gap_list, gap_base = [], 0
        for i in range(rows):
            if i == gap_base + len(gap_list):  # the gaps as Python integers, some at a time
                gap_list, gap_base = gaps[i:i + _ROWS_PER_READ].tolist(), i
            returned = update(acc_in[i], gyr_in[i], mag_in[i], gap_list[i - gap_base])  # alive until copied
            move(q_at + i * q_size, ctypes.addressof(returned), q_size)
            newest[i] = state.value
            if i + 1 - start == _ROWS_PER_READ or i + 1 == rows or i == calibrate_after:
                slots = (newest[start:i + 1] - first_record) // ctypes.sizeof(StateRecord)
                self.q_smoothed[at + start:at + i + 1] = records[slots, QSMOOTHED_WORD:QSMOOTHED_WORD + 4]
                self.variance[at + start:at + i + 1] = records[slots, VARIANCE_WORD]
                start = i + 1
            if i == calibrate_after:
                self.calibrate()  # takes effect from the next row on

        # An accepted row always moves the newest-record pointer on by one slot.
        self.accepted[at:at + rows] = newest != np.concatenate(([self.before], newest))[:-1]
        if rows:
            self.before = int(newest[-1])
        self.count += rows

    def outputs(self) -> Tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray]:
        """q, q_smoothed, variance and accepted of every row fed."""
        n = self.count
        return self.q[:n], self.q_smoothed[:n], self.variance[:n], self.accepted[:n]
