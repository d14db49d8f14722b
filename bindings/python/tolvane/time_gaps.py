"""Time gaps from timestamps, in whole gap units as the library takes them."""
import math
import warnings

import numpy as np

from .interface import time_gap
from .recording_error import RecordingError


def round_half_away(x):
    """x rounded to an integer, halves away from zero (C's llround)."""
    magnitude = abs(x)
    whole = math.floor(magnitude)
    if magnitude - whole >= 0.5:
        whole += 1
    return whole if x >= 0 else -whole


class Timestamps:
    """Row timestamps: as doubles, and as integers where the field was one
    (None otherwise). Integers are subtracted as integers: large ones, such as
    nanoseconds of a monotonic clock, have more digits than a double holds."""

    def __init__(self, values, integers, gap_factor):
        self.values, self.integers, self.gap_factor = values, integers, gap_factor

    def _integral(self, a, b):
        return self.integers[a] is not None and self.integers[b] is not None

    def exact_gap(self, a, b):
        ticks = float(self.integers[b] - self.integers[a]) if self._integral(a, b) \
            else self.values[b] - self.values[a]
        return ticks * self.gap_factor

    def gap(self, a, b):
        if self._integral(a, b) and self.gap_factor == 1.0:
            return self.integers[b] - self.integers[a]
        return round_half_away(self.exact_gap(a, b))


def check_rounding(path, lines, timestamps, gap_unit_given):
    """Rounding to whole gap units must not change a gap by more than 1 %:
    without a gap unit that is an error, with one a warning."""
    changed = []
    for b in range(1, len(lines)):
        exact = timestamps.exact_gap(b - 1, b)
        if exact > 0 and abs(timestamps.gap(b - 1, b) - exact) > 0.01 * exact:
            changed.append(b)
    if not changed:
        return
    first = "first at line %d: %.6g becomes %d" % (lines[changed[0]], timestamps.exact_gap(changed[0] - 1, changed[0]),
                                                   timestamps.gap(changed[0] - 1, changed[0]))
    if not gap_unit_given:
        raise RecordingError("%s: the timestamps have fractions of their unit, and gaps are whole units (%s); name "
                         "their unit with time_unit and a finer unit for the gaps with gap_unit, e.g. "
                         "time_unit='s', gap_unit='us'" % (path, first))
    warnings.warn("%s: rounding to whole gap units changes %d gaps by more than 1 %% (%s); a finer gap_unit keeps "
                  "them" % (path, len(changed), first))


def gaps_from_last_kept(timestamps, kept, first_gap):
    """Each row's gap, measured from the last row before it whose readings the
    library keeps, so that a refused reading does not shorten the next gap."""
    rows = len(kept)
    if first_gap is None:
        first_gap = timestamps.gap(0, 1) if rows > 1 else 1
    gaps = np.empty(rows, dtype=np.int64)
    last_kept = None
    for i in range(rows):
        gaps[i] = time_gap(first_gap if last_kept is None else timestamps.gap(last_kept, i))
        if kept[i]:
            last_kept = i
    return gaps
