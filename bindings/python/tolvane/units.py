"""Unit options of a recording: time units, and the conversions of the readings
into the units the library takes, in the replay tool's order."""
import math
from typing import Any, List, Tuple

import numpy as np

from .csv_fields import parse_number
from .recording_error import RecordingError

# The library refuses a call with a reading component that is not finite or
# beyond this in magnitude, and keeps nothing of it.
READING_LIMIT = 1e30
TICKS_PER_SECOND = {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1.0}
DEGREES_PER_RADIAN = 57.29577951308232
GYRO_UNITS = ("deg/unit", "deg/s", "rad/s", "rad/unit")


def _positive(value):
    return isinstance(value, (int, float)) and value > 0 and math.isfinite(value)


def ticks_per_second(unit, what):
    if isinstance(unit, str) and unit in TICKS_PER_SECOND:
        return TICKS_PER_SECOND[unit]
    value = parse_number(unit) if isinstance(unit, str) else unit
    if not _positive(value):
        raise ValueError("%s: expected ns, us, ms, s or a positive number, got %r" % (what, unit))
    return float(value)


def gyro_factor(unit, file_ticks, gap_ticks):
    """Factor from the file's gyroscope numbers to degrees per gap unit."""
    if unit == "deg/unit":
        return file_ticks / gap_ticks
    if unit == "rad/unit":
        return DEGREES_PER_RADIAN * file_ticks / gap_ticks
    if unit == "deg/s":
        return 1.0 / gap_ticks
    if unit == "rad/s":
        return DEGREES_PER_RADIAN / gap_ticks
    raise ValueError("gyro_unit: expected one of %s, got %r" % (", ".join(GYRO_UNITS), unit))


def signed_axes(text: Any, what: str = "gyro_axes") -> List[Tuple[int, int]]:
    """'y,x,-z' as the column and sign of each fed component: [(1, 1), (0, 1), (2, -1)]."""
    axes = []
    for name in text.split(",") if isinstance(text, str) else []:
        sign = -1 if name.startswith("-") else 1
        letter = name[1:] if name.startswith(("+", "-")) else name
        axes.append(("xyz".find(letter) if len(letter) == 1 else -1, sign))
    if sorted(column for column, _ in axes) != [0, 1, 2]:
        raise ValueError(what + ": expected three signed names from x, y, z, each used once (e.g. 'y,x,-z'), "
                         "got %r" % (text,))
    return axes


def _lengths(v):
    return np.sqrt(v[:, 0] * v[:, 0] + v[:, 1] * v[:, 1] + v[:, 2] * v[:, 2])


def kept_rows(acc, gyr, mag):
    """The rows whose readings the library keeps."""
    kept = np.ones(len(acc), dtype=bool)
    for v in (acc, gyr, mag):
        kept &= (np.abs(v) <= READING_LIMIT).all(axis=1)
    return kept


def _median_length(path, mag, offset, usable):
    """The median length of the magnetometer less its offset over the usable
    rows (a refused reading such as 1e200 would make a mean infinite)."""
    lengths = np.sort(_lengths(mag[usable] - offset))
    middle = len(lengths) // 2
    median = (lengths[middle] if len(lengths) % 2 else 0.5 * (lengths[middle - 1] + lengths[middle])) \
        if len(lengths) else 0.0
    if not median > 0:
        raise RecordingError("%s: mag_scale 'auto': no usable magnetometer samples" % path)
    return median


def _vector(value, what):
    array = np.array(value, dtype=np.float64)
    if array.shape != (3,) or not np.isfinite(array).all():
        raise ValueError("%s: expected three finite numbers, got %r" % (what, value))
    return array


def converted(path, acc, gyr, mag, gyro_factor, gyro_axes="x,y,z", acc_axes="x,y,z", mag_axes="x,y,z",
              gyro_bias=(0.0, 0.0, 0.0), acc_scale=1.0, mag_offset=(0.0, 0.0, 0.0), mag_scale=1.0,
              mag_normalize=False):
    """The readings in the library's units, per sensor in this order: the
    gyroscope less gyro_bias (file units and columns), its axes rearranged and
    its rate in degrees per gap unit; the accelerometer's axes rearranged,
    then multiplied by acc_scale; the magnetometer less mag_offset (file units
    and columns), its axes rearranged, divided by mag_scale (by its median
    length over the rows the library accepts with the other options applied,
    with 'auto') and, with mag_normalize, scaled to length 1."""
    axes = [signed_axes(text, what) for text, what in
            ((gyro_axes, "gyro_axes"), (acc_axes, "acc_axes"), (mag_axes, "mag_axes"))]
    if not _positive(acc_scale):
        raise ValueError("acc_scale: expected a positive number, got %r" % (acc_scale,))
    bias = _vector(gyro_bias, "gyro_bias")
    offset = _vector(mag_offset, "mag_offset")
    if mag_scale == "auto":
        undivided = converted(path, acc, gyr, mag, gyro_factor, gyro_axes, acc_axes, mag_axes, (0.0, 0.0, 0.0),
                              acc_scale, mag_offset, 1.0, mag_normalize)
        usable = kept_rows(*undivided)
        divisor = _median_length(path, mag, offset, usable)
    elif _positive(mag_scale):
        divisor = mag_scale
    else:
        raise ValueError("mag_scale: expected a positive number or 'auto', got %r" % (mag_scale,))

    def rearranged(v, signed):
        return v if signed == [(0, 1), (1, 1), (2, 1)] else np.stack([sign * v[:, k] for k, sign in signed], axis=1)

    if bias.any():
        gyr = gyr - bias
    gyr = rearranged(gyr, axes[0])
    if gyro_factor != 1.0:
        gyr = gyr * gyro_factor
    acc = rearranged(acc, axes[1])
    if acc_scale != 1.0:
        acc = acc * acc_scale
    if offset.any():
        mag = mag - offset
    mag = rearranged(mag, axes[2])
    if divisor != 1.0:
        mag = mag * (1.0 / divisor)
    if mag_normalize:
        lengths = _lengths(mag)
        usable_length = lengths > 0
        mag = mag.copy()
        mag[usable_length] = mag[usable_length] * (1.0 / lengths[usable_length])[:, None]
    return acc, gyr, mag
