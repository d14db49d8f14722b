"""Time gaps from timestamps, in whole gap units as the library takes them.

Integer timestamps are subtracted as integers: large ones, such as nanoseconds
of a monotonic clock, have more digits than a double holds. A step that does
not fit in the library's signed 64-bit gap forward is an error naming its
line; one back beyond the range is the most negative gap, which the library
refuses.
"""
import warnings
from dataclasses import replace
from typing import Optional, Tuple

import numpy as np

from .interface import time_gap
from .recording_error import RecordingError, printable
from .table import TABLE_ARRAYS, Table


def round_half_away(x: np.ndarray) -> np.ndarray:
    """x rounded to integers, halves away from zero (C's llround), as doubles."""
    magnitude = np.abs(x)
    whole = np.floor(magnitude)
    whole += magnitude - whole >= 0.5
    return np.where(x >= 0, whole, -whole)


def _fail(table: Table, a: int, b: int, what: str):
    raise RecordingError("%s: column %s: the time step from the row before (%s) %s; check time_unit and gap_unit, "
                         "or the timestamps' order" % (table.where(b), printable(table.stamp_name),
                                                       table.place(a), what))


_TWO_TO_63 = 9223372036854775808.0
# Pairs of rows handled at once: the temporaries stay small for any length.
_PAIRS_AT_ONCE = 1 << 18


def pair_gaps(table: Table, a: np.ndarray, b: np.ndarray, gap_factor: float) -> Tuple[np.ndarray, np.ndarray]:
    """For rows a[k] to b[k]: the gap in gap units before rounding, and the
    gap handed to the library."""
    if len(a) > _PAIRS_AT_ONCE:
        parts = [pair_gaps(table, a[k:k + _PAIRS_AT_ONCE], b[k:k + _PAIRS_AT_ONCE], gap_factor)
                 for k in range(0, len(a), _PAIRS_AT_ONCE)]
        return np.concatenate([p[0] for p in parts]), np.concatenate([p[1] for p in parts])
    both = table.integral[a] & table.integral[b]
    with np.errstate(over="ignore"):
        ia, ib = table.integers[a], table.integers[b]
        steps = ib - ia
    wrapped = both & (((ia ^ ib) & (ib ^ steps)) < 0)
    # A step beyond the 64-bit range is measured in doubles.
    integer_steps = np.where(wrapped, ib.astype(np.float64) - ia.astype(np.float64), steps.astype(np.float64))
    exact = np.where(both, integer_steps, table.stamps[b] - table.stamps[a]) * gap_factor
    # Integers in the gap unit are the gap as they are; a step back beyond the
    # 64-bit range is the most negative gap, which the library refuses; a step
    # forward beyond it cannot be fed.
    direct = both & (gap_factor == 1.0)
    too_long = np.where(direct, wrapped & (ib > ia), exact >= _TWO_TO_63)
    if too_long.any():
        k = int(np.flatnonzero(too_long)[0])
        _fail(table, a[k], b[k], "is %.6g gap units, beyond the 64-bit time gap" % exact[k])
    too_far_back = np.where(direct, wrapped, ~(exact > -_TWO_TO_63))
    gaps = round_half_away(np.where(direct | too_far_back, 0.0, exact)).astype(np.int64)
    gaps = np.where(direct, steps, gaps)
    gaps[too_far_back] = np.iinfo(np.int64).min
    return exact, gaps


def _rounding_changes(table: Table, b: np.ndarray, exact: np.ndarray, gaps: np.ndarray) -> Tuple[int, str]:
    """Of the gaps that end at rows b, exact and rounded: how many rounding
    changes by more than 1 %, and where the first of them is."""
    changed = np.flatnonzero((exact > 0) & (np.abs(gaps.astype(np.float64) - exact) > 0.01 * exact))
    if not changed.size:
        return 0, ""
    k = changed[0]
    return changed.size, "first at %s: %.6g becomes %d" % (table.place(b[k]), exact[k], gaps[k])


def check_rounding(table: Table, gap_factor: float, gap_unit_given: bool):
    """Rounding to whole gap units must not change a gap by more than 1 %:
    without a gap unit that is an error, with one a warning."""
    b = np.arange(1, len(table))
    changed, first = _rounding_changes(table, b, *pair_gaps(table, b - 1, b, gap_factor))
    if not changed:
        return
    if not gap_unit_given:
        _refuse_rounding(table.source, first)
    _warn_of_rounding(table.source, changed, first)


def _refuse_rounding(source: str, first: str):
    raise RecordingError("%s: the timestamps have fractions of their unit, and gaps are whole units (%s); name "
                         "their unit with time_unit and a finer unit for the gaps with gap_unit, e.g. "
                         "time_unit='s', gap_unit='us'" % (source, first))


def _warn_of_rounding(source: str, changed: int, first: str):
    warnings.warn("%s: rounding to whole gap units changes %d gaps by more than 1 %% (%s); a finer gap_unit keeps "
                  "them" % (source, changed, first), stacklevel=5)


def _second_row_gap(table: Table, gap_factor: float) -> int:
    """The default first gap: the second row's (1 for a single row)."""
    return int(pair_gaps(table, np.array([0]), np.array([1]), gap_factor)[1][0]) if len(table) > 1 else 1


def _gaps_since(table: Table, previous: np.ndarray, b: np.ndarray, first_gap: int, gap_factor: float) -> np.ndarray:
    """The gap of each row b from the row previous, or first_gap where previous is -1."""
    gaps = np.full(len(b), time_gap(first_gap), dtype=np.int64)
    later = np.flatnonzero(previous >= 0)
    gaps[later] = pair_gaps(table, previous[later], b[later], gap_factor)[1]
    return gaps


def gaps_from_last_kept(table: Table, gap_factor: float, kept: np.ndarray, first_gap: Optional[int]) -> np.ndarray:
    """Each row's gap, measured from the last row before it whose readings the
    library keeps, so that a refused reading does not shorten the next gap."""
    rows = len(table)
    if first_gap is None:
        first_gap = _second_row_gap(table, gap_factor)
    index = np.arange(rows)
    last_kept = np.maximum.accumulate(np.where(kept, index, -1))
    previous = np.concatenate(([-1], last_kept[:-1])) if rows else last_kept
    return _gaps_since(table, previous, index, first_gap, gap_factor)


def _joined(first: Table, second: Table) -> Table:
    return replace(second, **{name: None if getattr(second, name) is None else
                              np.concatenate((getattr(first, name), getattr(second, name)))
                              for name in TABLE_ARRAYS})


class GapStream:
    """The gaps of a recording read block after block, as gaps_from_last_kept
    and check_rounding give them for the whole: each block is joined to the
    rows carried over from the one before (its last row, and the last row
    whose readings the library keeps)."""

    def __init__(self, gap_factor: float, first_gap: Optional[int], gap_unit_given: bool):
        self.gap_factor, self.first_gap, self.gap_unit_given = gap_factor, first_gap, gap_unit_given
        self.carry: Optional[Table] = None
        self.carried_last = self.carried_kept = -1  # indices into carry
        self.changed, self.first_change, self.source = 0, "", ""

    def gaps(self, block: Table, kept: np.ndarray) -> np.ndarray:
        rows = len(block)
        table = block if self.carry is None else _joined(self.carry, block)
        offset = 0 if self.carry is None else len(self.carry)
        index = offset + np.arange(rows)
        self._check_rounding(table, index)
        if self.first_gap is None and self.carry is None:
            self.first_gap = _second_row_gap(block, self.gap_factor)
        last_kept = np.maximum(np.maximum.accumulate(np.where(kept, index, -1)), self.carried_kept) \
            if rows else np.array([], dtype=np.int64)
        previous = np.concatenate(([self.carried_kept], last_kept[:-1])) if rows else last_kept
        gaps = _gaps_since(table, previous, index, self.first_gap, self.gap_factor)
        if rows:
            keep = [i for i in (int(last_kept[-1]), offset + rows - 1) if i >= 0]
            self.carry = table.rows(np.array(sorted(set(keep))))
            self.carried_kept = -1 if last_kept[-1] < 0 else sorted(set(keep)).index(int(last_kept[-1]))
            self.carried_last = len(self.carry) - 1
        return gaps

    def _check_rounding(self, table: Table, index: np.ndarray) -> None:
        b = index if self.carry is not None else index[1:]
        if not len(b):
            return
        a = np.concatenate(([self.carried_last], b[:-1])) if self.carry is not None else b - 1
        changed, first = _rounding_changes(table, b, *pair_gaps(table, a, b, self.gap_factor))
        if changed and not self.changed:
            self.first_change = first
            if not self.gap_unit_given:
                _refuse_rounding(table.source, first)
        self.changed += changed
        self.source = table.source

    def finish(self) -> None:
        """Warns of the gaps that rounding changed, as check_rounding does."""
        if self.changed:
            _warn_of_rounding(self.source, self.changed, self.first_change)
