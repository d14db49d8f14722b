"""Rows fed to an estimator object, one call each, block after block: the
outputs per row gathered into arrays without a Python object per row."""
import ctypes
from typing import Any, Callable, Optional, Sequence, Tuple

import numpy as np

from .growing import with_room
from .records import Quat, StateRecord, Vec
from .units import kept_rows

_QSMOOTHED_AT = StateRecord.qSmoothed.offset
_VARIANCE_AT = StateRecord.variance.offset


class Feed:
    """Feeds rows to estimator with the given references set first; add()
    feeds rows, numbered on from the rows fed before."""

    def __init__(self, estimator: Any, expected_rows: int, acc_ref: Optional[Sequence[float]],
                 mag_ref: Optional[Sequence[float]], calibrate: Optional[Callable[[], None]]):
        self.estimator = estimator
        if acc_ref is not None:
            estimator.set_acc_identity(acc_ref)
        if mag_ref is not None:
            estimator.set_mag_identity(mag_ref)
        self.calibrate = calibrate
        self.count = 0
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
        at = self.count
        lib, handle = self.estimator._lib, self.estimator._live()
        update, newest = lib.TVE_Update, lib.TVE_GetLastState
        # Read in place (the arrays stay referenced here): no copy, read-only arrays too.
        acc_in, gyr_in, mag_in = ((Vec * rows).from_address(a.ctypes.data) for a in (acc, gyr, mag))
        # Each result is copied by address: assigning a structure into a ctypes
        # array would keep a Python object per row alive.
        move, q_size = ctypes.memmove, ctypes.sizeof(Quat)
        q_at = self.q.ctypes.data + at * q_size
        smoothed_at = self.q_smoothed.ctypes.data + at * q_size
        variance_at = self.variance.ctypes.data + at * 8
        gap_list = gaps.tolist()
        for i in range(rows):
            returned = update(handle, acc_in[i], gyr_in[i], mag_in[i], gap_list[i])  # alive until copied
            move(q_at + i * q_size, ctypes.addressof(returned), q_size)
            record = newest(handle)
            move(smoothed_at + i * q_size, ctypes.addressof(record) + _QSMOOTHED_AT, q_size)
            move(variance_at + i * 8, ctypes.addressof(record) + _VARIANCE_AT, 8)
            if i == calibrate_after:
                self.calibrate()  # takes effect from the next row on
        # The library takes a row with a positive gap and readings it keeps.
        self.accepted[at:at + rows] = (gaps > 0) & kept_rows(acc, gyr, mag)
        self.count += rows

    def outputs(self) -> Tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray]:
        """q, q_smoothed, variance and accepted of every row fed."""
        n = self.count
        return self.q[:n], self.q_smoothed[:n], self.variance[:n], self.accepted[:n]
