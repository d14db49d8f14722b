"""Recordings: read from a CSV file, a file object, a pandas DataFrame or a
numpy array, with the replay tool's units and conversions, into arrays ready
for replay(); and the recording check on the same inputs."""
import re
import warnings
from dataclasses import dataclass
from typing import Any, Dict, Optional, Tuple, Union

import numpy as np

from . import check_library
from .check_library import CheckReport
from .csv_table import is_file_source, read_table, source_path, stamp_name_of
from .interface import time_gap
from .library import LibraryError
from .options import OPTIONS
from .recording_error import RecordingError, printable
from .table import Table, from_frame, from_plain_array
from .time_gaps import check_rounding, gaps_from_last_kept
from .units import TICKS_PER_SECOND, converted, gyro_factor, kept_rows, ticks_per_second

GUESSED_TIME_UNIT = "ms"
_NAMED_UNIT = re.compile(r"(?:^|_)(ns|us|ms|s)\Z")

Vector = Tuple[float, float, float]
Unit = Union[str, float]


@dataclass
class Recording:
    """A recording in the library's units. Readings are in the device's frame
    after the axis options: acc in the library's units (gravity about 9.8),
    gyr in degrees per gap unit, mag scaled as asked (length about 1)."""
    time: np.ndarray       # N timestamps, in the file's unit
    acc: np.ndarray        # N x 3
    gyr: np.ndarray        # N x 3, degrees per gap unit
    mag: np.ndarray        # N x 3
    gaps: np.ndarray       # N time gaps in gap units, int64
    truth: Optional[np.ndarray]      # N x 4 (x, y, z, w), or None without truth columns
    has_truth: Optional[np.ndarray]  # N bool: the row's truth is finite
    moving: np.ndarray     # N bool, all True without a 'moving' column
    source: str = ""       # where the rows came from, for messages
    time_ticks: float = 1e3   # timestamp ticks per second
    gap_ticks: float = 1e3    # gap ticks per second
    gyro_bias: Vector = (0.0, 0.0, 0.0)  # subtracted, in the file's units and gx, gy, gz columns
    gyro_bias_note: str = ""  # with gyro_bias='auto': the rows it was taken from


def unit_from_name(name: str) -> Optional[str]:
    """The time unit a timestamp column's name ends in (t_ns, time_us, t_s), or None."""
    found = _NAMED_UNIT.search(name.strip())
    return found.group(1) if found else None


def time_unit_of(stamp_name: str, implied: Optional[str], time_unit: Optional[Unit], needed: bool,
                 where: str) -> Optional[Unit]:
    """The timestamps' unit: time_unit, else the column's name, else a guess
    of ms (None is returned, and a warning given where the unit matters).
    A time_unit that contradicts the column's name wins, with a warning."""
    named = unit_from_name(stamp_name) or implied
    if time_unit is None:
        if named is None and needed:
            warnings.warn("%s: the timestamps' unit is guessed as %s: column '%s' does not name one; give time_unit "
                          "('s', 'ms', 'us', 'ns' or ticks per second) or name the column t_s, t_ms, t_us or t_ns"
                          % (where, GUESSED_TIME_UNIT, printable(stamp_name)), UserWarning, stacklevel=4)
        return named
    if named is not None and ticks_per_second(time_unit, "time_unit") != TICKS_PER_SECOND[named]:
        warnings.warn("%s: column '%s' names timestamps in %s, but time_unit=%r is used; leave time_unit out or give "
                      "time_unit='%s' if the name is right" % (where, printable(stamp_name), named, time_unit, named),
                      UserWarning, stacklevel=4)
    return time_unit


def table_of(source: Any) -> Tuple[Table, Optional[str]]:
    """The rows of a source, and its path when it is a file named by one."""
    if is_file_source(source):
        return read_table(source), source_path(source)
    if hasattr(source, "columns") and hasattr(source, "to_numpy") or \
            isinstance(source, np.ndarray) and source.dtype.names:
        return from_frame(source), None
    if isinstance(source, (np.ndarray, list, tuple)):
        return from_plain_array(np.asarray(source)), None
    raise TypeError("expected a path, a file, a pandas DataFrame or a numpy array, got %s" % type(source).__name__)


def warn_of_findings(path: Optional[str], table: Optional[Table], source: str, keywords: Dict[str, Any],
                     stacklevel: int) -> None:
    """Runs the check on the file at path, or on the table, and warns of the
    findings that mean wrong units."""
    try:
        report = check_library.run_check(path, table, keywords)
    except (LibraryError, RecordingError, ValueError, MemoryError) as e:
        # The check only advises: the rows were read already, and its failure
        # (no library, no memory for a huge recording) is no reason to stop.
        warnings.warn("%s: the units were not checked: %s (check=False leaves the check out)" % (source, e),
                      UserWarning, stacklevel=stacklevel + 1)
        return
    check_library.warn_of_unit_findings(report, source, stacklevel + 1)


@dataclass
class Settings:
    """The unit keywords of a recording resolved: the time unit, the factors,
    the gyroscope bias; keywords as the check is to be given them."""
    keywords: Dict[str, Any]
    file_ticks: float
    gap_ticks: float
    gyro_factor: float
    first_gap: Optional[int]
    gyro_bias: Vector
    gyro_bias_note: str
    units: Dict[str, Any]  # the other keywords of converted()

    @property
    def gap_factor(self) -> float:
        return self.gap_ticks / self.file_ticks

    def convert(self, table: Table):
        """The table's readings in the library's units: C-contiguous acc, gyr, mag."""
        acc, gyr, mag = converted(table.source, table.acc, table.gyr, table.mag, self.gyro_factor,
                                  gyro_bias=self.gyro_bias, **self.units)
        return tuple(np.ascontiguousarray(a) for a in (acc, gyr, mag))


def settings_of(stamp_name: str, implied: Optional[str], source: str, path: Optional[str], table: Optional[Table],
                keywords: Dict[str, Any]) -> Settings:
    """The keywords of read_recording resolved for a recording whose timestamp
    column is stamp_name; path or table serve gyro_bias='auto'."""
    keywords = dict(keywords)
    gyro_unit = keywords.get("gyro_unit") or "deg/unit"
    needed = gyro_unit in ("deg/s", "rad/s") or keywords.get("gap_unit") is not None
    keywords["time_unit"] = time_unit_of(stamp_name, implied, keywords.get("time_unit"), needed, source)
    file_ticks = ticks_per_second(keywords["time_unit"] or GUESSED_TIME_UNIT, "time_unit")
    gap_unit = keywords.get("gap_unit")
    gap_ticks = file_ticks if gap_unit is None else ticks_per_second(gap_unit, "gap_unit")
    factor = gyro_factor(gyro_unit, file_ticks, gap_ticks)
    first_gap = keywords.get("first_gap")
    if first_gap is not None:
        first_gap = time_gap(first_gap)
    bias, note = keywords.get("gyro_bias"), ""
    if isinstance(bias, str) and bias == "auto":
        bias, note = check_library.automatic_gyro_bias(path, table, keywords)
    bias = (0.0, 0.0, 0.0) if bias is None else bias
    keywords["gyro_bias"] = bias
    units = {k: keywords[k] for k in ("gyro_axes", "acc_axes", "mag_axes", "acc_scale", "mag_offset", "mag_scale",
                                      "mag_normalize") if keywords.get(k) is not None}
    return Settings(keywords=keywords, file_ticks=file_ticks, gap_ticks=gap_ticks, gyro_factor=factor,
                    first_gap=first_gap, gyro_bias=tuple(float(c) for c in bias), gyro_bias_note=note, units=units)


def recording_of(table: Table, path: Optional[str], keywords: Dict[str, Any], check: bool,
                 stacklevel: int) -> Recording:
    """The table in the library's units, with the keywords of read_recording."""
    settings = settings_of(table.stamp_name, table.implied_time_unit, table.source, path, table, keywords)
    acc, gyr, mag = settings.convert(table)
    check_rounding(table, settings.gap_factor, keywords.get("gap_unit") is not None)
    gaps = gaps_from_last_kept(table, settings.gap_factor, kept_rows(acc, gyr, mag), settings.first_gap)
    if check:
        warn_of_findings(path, table, table.source, settings.keywords, stacklevel + 1)
    truth = table.truth
    return Recording(
        time=table.stamps, acc=acc, gyr=gyr, mag=mag, gaps=gaps, truth=truth,
        has_truth=None if truth is None else np.isfinite(truth).all(axis=1),
        moving=table.moving if table.moving is not None else np.ones(len(table), dtype=bool),
        source=table.source, time_ticks=settings.file_ticks, gap_ticks=settings.gap_ticks,
        gyro_bias=settings.gyro_bias, gyro_bias_note=settings.gyro_bias_note)


def read_recording(source: Any, time_unit: Optional[Unit] = None, gap_unit: Optional[Unit] = None,
                   first_gap: Optional[int] = None, gyro_unit: str = "deg/unit", gyro_axes: str = "x,y,z",
                   acc_scale: float = 1.0, mag_offset: Vector = (0.0, 0.0, 0.0), mag_scale: Union[float, str] = 1.0,
                   mag_normalize: bool = False, *, acc_axes: str = "x,y,z", mag_axes: str = "x,y,z",
                   gyro_bias: Union[Vector, str, None] = None, check: bool = True) -> Recording:
    """Reads a recording into arrays in the library's units, as the replay
    tool reads a CSV file with the same options.

    source: a CSV path or open file (text or binary), a pandas DataFrame or
    numpy structured array with the file's column names, or a plain N x 10
    array (t, ax, ay, az, gx, gy, gz, mx, my, mz; N x 14 with qx, qy, qz, qw).
    The first column is the timestamp whatever its name; sensors, truth and
    'moving' are found by name.

    time_unit: unit of the timestamps, 'ns', 'us', 'ms', 's' or ticks per
    second; by default the one the timestamp column's name ends in (t_ns,
    t_us, t_ms, t_s; a datetime column is in ns), else ms, with a warning
    where the unit matters. gap_unit: unit of the time gaps handed to the
    library (default the timestamps'), gaps rounded to whole units;
    first_gap: the first row's gap (default the second row's).
    gyro_unit: 'deg/unit' (as stored), 'deg/s', 'rad/s' or 'rad/unit',
    converted to degrees per gap unit. gyro_bias: (x, y, z) in the file's
    units and columns, subtracted before any other change, or 'auto': the
    mean over the first still period of at least 1 s (gyro_bias_note names
    its rows). gyro_axes, acc_axes, mag_axes: each sensor as fed, in terms of
    the file's columns ('y,x,-z': y, x, -z). acc_scale: multiply the
    accelerometer by this (9.8 for readings in g). mag_offset: subtract this
    hard-iron offset (file units and columns) first; mag_scale: then divide
    the magnetometer by this, or with 'auto' by its median length over the
    rows the library accepts; mag_normalize: scale every sample to length 1.
    check: run the recording check and warn, with its words, of an
    implausible rate or gyroscope scale.
    Errors: RecordingError naming file, line and column; ValueError or
    TypeError for an option that is not understood.
    """
    table, path = table_of(source)
    keywords = dict(time_unit=time_unit, gap_unit=gap_unit, first_gap=first_gap, gyro_unit=gyro_unit,
                    gyro_axes=gyro_axes, acc_axes=acc_axes, mag_axes=mag_axes, gyro_bias=gyro_bias,
                    acc_scale=acc_scale, mag_offset=mag_offset, mag_scale=mag_scale, mag_normalize=mag_normalize)
    return recording_of(table, path, keywords, check, stacklevel=2)


def check(source: Any, **keywords: Any) -> CheckReport:
    """The recording check of `tolvane-replay --check`, run by the same code,
    on any source read_recording takes and with its keywords (and acc_ref,
    mag_ref). The timestamps' unit comes from time_unit or the column's name
    as in read_recording; without either the check treats it as unknown.
    Nothing is fed to the library.

    Returns a CheckReport: ok (no error found), rows, accepted, the check's
    estimates and its findings, each with the tool's fix and, where the fix
    is options, the same as keywords (finding.fix_keywords).
    """
    unknown = sorted(set(keywords) - set(OPTIONS))
    if unknown:
        raise TypeError("check() got an unexpected keyword argument %r" % unknown[0])
    if is_file_source(source) and source_path(source) is not None:
        path, table = source_path(source), None
        name, implied = stamp_name_of(path), None
    else:
        table, path = table_of(source)
        name, implied = table.stamp_name, table.implied_time_unit
    keywords["time_unit"] = time_unit_of(name, implied, keywords.get("time_unit"), False, path or table.source)
    return check_library.run_check(path, table, keywords)
