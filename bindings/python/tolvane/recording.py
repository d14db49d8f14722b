"""Reading a CSV recording into arrays, with the replay tool's conventions.

A header line names the columns. The first column is the timestamp whatever
its name; ax,ay,az,gx,gy,gz,mx,my,mz are found by name; qx,qy,qz,qw (any
order) are the true orientation when present; a 'moving' column marks the rows
to score. Other columns are ignored; empty lines and lines starting with '#'
are skipped.
"""
import math
from dataclasses import dataclass
from typing import Optional

import numpy as np

from .csv_fields import fields_of, parse_integer, parse_number
from .interface import time_gap
from .recording_error import RecordingError
from .time_gaps import Timestamps, check_rounding, gaps_from_last_kept
from .units import converted, gyro_factor, ticks_per_second

SENSOR_COLUMNS = ("ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz")
TRUTH_COLUMNS = ("qx", "qy", "qz", "qw")
# The library refuses a call with a reading component that is not finite or
# beyond this in magnitude, and keeps nothing of it.
READING_LIMIT = 1e30

@dataclass
class Recording:
    time: np.ndarray       # N timestamps, in the file's unit
    acc: np.ndarray        # N x 3
    gyr: np.ndarray        # N x 3, degrees per gap unit
    mag: np.ndarray        # N x 3, scaled as asked
    gaps: np.ndarray       # N time gaps in gap units, int64
    truth: Optional[np.ndarray]      # N x 4 (x, y, z, w), or None without truth columns
    has_truth: Optional[np.ndarray]  # N bool: the row's truth is finite
    moving: np.ndarray     # N bool, all True without a 'moving' column


def _lines(path):
    """(line number, text) of the lines that carry data or the header."""
    with open(path, "rb") as f:
        for number, raw in enumerate(f, 1):
            text = raw.decode("utf-8", "replace").rstrip("\n").strip(" \t\r")
            if text and not text.startswith("#"):
                yield number, text


class _Columns:
    """Where the named columns are, from the header."""

    def __init__(self, path, number, names):
        def fail(message):
            raise RecordingError("%s:%d: %s" % (path, number, message))

        self.names = names
        self.sensors = []
        for name in SENSOR_COLUMNS:
            if name not in names:
                fail("header has no column " + name)
            if names.index(name) == 0:
                fail("the first column is the timestamp, not " + name)
            self.sensors.append(names.index(name))
        truth = {name: names.index(name) for name in TRUTH_COLUMNS if name in names and names.index(name) > 0}
        if truth and len(truth) != len(TRUTH_COLUMNS):
            fail("header has some truth columns but not " + next(n for n in TRUTH_COLUMNS if n not in truth))
        self.truth = [truth[name] for name in TRUTH_COLUMNS] if truth else None
        self.moving = names.index("moving") if "moving" in names and names.index("moving") > 0 else None

    def name(self, column):
        return self.names[column] if column < len(self.names) else str(column + 1)


def _read_rows(path):
    content = _lines(path)
    header = next(content, None)
    if header is None:
        raise RecordingError("%s: no header line" % path)
    columns = _Columns(path, header[0], fields_of(header[1]))
    width = len(columns.names)
    lines, stamps, integral, readings, truth, moving = [], [], [], [], [], []
    for number, text in content:
        fields = fields_of(text)

        def fail(column, message):
            raise RecordingError("%s:%d: column %s: %s" % (path, number, columns.name(column), message))

        def number_at(column):
            value = parse_number(fields[column])
            if value is None:
                fail(column, "not a number: '%s'" % fields[column])
            return value

        if len(fields) < width:
            fail(len(fields), "missing value (row has %d of %d fields)" % (len(fields), width))
        if len(fields) > width:
            fail(width, "extra field (row has %d fields, header %d)" % (len(fields), width))
        lines.append(number)
        stamp = parse_integer(fields[0])
        integral.append(stamp)
        if stamp is None:
            stamp = number_at(0)
            if not math.isfinite(stamp):
                fail(0, "not a number: '%s'" % fields[0])
        stamps.append(float(stamp))
        readings.append([number_at(c) for c in columns.sensors])
        if columns.truth:
            truth.append([number_at(c) for c in columns.truth])
        if columns.moving is not None:
            moving.append(number_at(columns.moving) != 0.0)
    return columns, lines, stamps, integral, readings, truth, moving


def read_recording(path, time_unit="ms", gap_unit=None, first_gap=None, gyro_unit="deg/unit", gyro_axes="x,y,z",
                   acc_scale=1.0, mag_offset=(0.0, 0.0, 0.0), mag_scale=1.0, mag_normalize=False):
    """Reads a CSV recording into arrays ready for replay().

    time_unit: unit of the timestamps, 'ns', 'us', 'ms', 's' or ticks per
    second; gap_unit: unit of the time gaps handed to the library (default the
    timestamps'), gaps rounded to whole units; first_gap: the first row's gap
    (default the second row's). gyro_unit: 'deg/unit' (as stored), 'deg/s',
    'rad/s' or 'rad/unit', converted to degrees per gap unit; gyro_axes: the
    rate fed in terms of the file's columns ('y,x,-z': gy, gx, -gz).
    acc_scale: multiply the accelerometer by this (9.80665 for readings in g).
    mag_offset: subtract this hard-iron offset (file units) first; mag_scale:
    then divide the magnetometer by this, or by its mean length with 'auto';
    mag_normalize: scale every magnetometer sample to length 1.
    """
    file_ticks = ticks_per_second(time_unit, "time_unit")
    gap_ticks = file_ticks if gap_unit is None else ticks_per_second(gap_unit, "gap_unit")
    factor = gyro_factor(gyro_unit, file_ticks, gap_ticks)
    if first_gap is not None:
        first_gap = time_gap(first_gap)

    columns, lines, stamps, integral, readings, truth, moving = _read_rows(path)
    readings = np.array(readings, dtype=np.float64).reshape(len(stamps), 9)
    acc, gyr, mag = converted(path, readings[:, 0:3], readings[:, 3:6], readings[:, 6:9], factor, gyro_axes,
                              acc_scale, mag_offset, mag_scale, mag_normalize)
    acc, gyr, mag = (np.ascontiguousarray(a) for a in (acc, gyr, mag))

    timestamps = Timestamps(stamps, integral, gap_ticks / file_ticks)
    check_rounding(path, lines, timestamps, gap_unit is not None)
    kept = (np.abs(np.hstack((acc, gyr, mag))) <= READING_LIMIT).all(axis=1).tolist()
    gaps = gaps_from_last_kept(timestamps, kept, first_gap)
    truth_array = np.array(truth, dtype=np.float64).reshape(len(stamps), 4) if columns.truth else None
    return Recording(
        time=np.array(stamps, dtype=np.float64),
        acc=acc, gyr=gyr, mag=mag, gaps=gaps,
        truth=truth_array,
        has_truth=None if truth_array is None else np.isfinite(truth_array).all(axis=1),
        moving=np.array(moving, dtype=bool) if columns.moving is not None else np.ones(len(stamps), dtype=bool),
    )
