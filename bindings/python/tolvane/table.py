"""A recording's columns as read, before any unit is applied, from a CSV file
(see csv_table) or from arrays: pandas DataFrames, numpy structured arrays,
plain N x 10 (or N x 14) arrays, or separate arrays of readings and times."""
from dataclasses import dataclass, replace
from typing import Any, Callable, List, Optional, Sequence

import numpy as np

from .interface import INT64_MAX
from .recording_error import RecordingError, printable

SENSOR_COLUMNS = ("ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz")
TRUTH_COLUMNS = ("qx", "qy", "qz", "qw")


# The per-row arrays of a Table.
TABLE_ARRAYS = ("stamps", "integers", "integral", "acc", "gyr", "mag", "truth", "moving", "lines")


@dataclass
class Table:
    source: str                   # the file's name, or what the arrays were, for messages
    stamp_name: str               # name of the timestamp column
    stamps: np.ndarray            # N timestamps as doubles
    integers: np.ndarray          # N int64: the timestamp where it is an integer
    integral: np.ndarray          # N bool
    acc: np.ndarray               # N x 3 of each sensor as written, C-contiguous
    gyr: np.ndarray
    mag: np.ndarray
    truth: Optional[np.ndarray]   # N x 4 (x, y, z, w), or None
    moving: Optional[np.ndarray]  # N bool, or None without a 'moving' column
    lines: Optional[np.ndarray]   # each row's line in the file; None for arrays
    implied_time_unit: Optional[str] = None  # a datetime column's: 'ns'

    def __len__(self) -> int:
        return len(self.stamps)

    def where(self, row: int) -> str:
        """'file:LINE' or 'source row N' (from 1) for messages."""
        if self.lines is not None:
            return "%s:%d" % (self.source, self.lines[row])
        return "%s %s" % (self.source, self.place(row))

    def rows(self, index: Any) -> "Table":
        """The rows at index (a slice or an index array) as a table."""
        return replace(self, **{name: None if getattr(self, name) is None else getattr(self, name)[index]
                                for name in TABLE_ARRAYS})

    def place(self, row: int) -> str:
        """'line N' of a file, or 'row N' (from 1) of arrays."""
        return "line %d" % self.lines[row] if self.lines is not None else "row %d" % (row + 1)


def refuse_mask(values: Any, what: str) -> Any:
    """The values of a masked array with nothing masked; a masked value is an
    error rather than a number silently used."""
    if np.ma.isMaskedArray(values):
        if np.ma.getmaskarray(values).any():
            raise ValueError("%s: masked values (fill them, e.g. with nan to have the rows refused, or drop those "
                             "rows)" % what)
        return np.ma.getdata(values)
    return values


def numbers_of(values: Any, what: str) -> np.ndarray:
    """A column or block as doubles; booleans, text and missing values are errors."""
    array = np.asarray(refuse_mask(values, what))
    if array.dtype.kind not in "iuf":
        raise ValueError("%s: expected numbers, got %s values" % (what, array.dtype))
    return array.astype(np.float64, copy=False)


def _stamps(values: Any, table_source: str, name: str):
    """(doubles, int64 integers, integral, implied unit) of a timestamp column."""
    what = "%s: column %s" % (table_source, printable(name))
    array = np.asarray(refuse_mask(values, what))
    implied = None
    if array.dtype.kind in "mM":
        array = array.astype("datetime64[ns]" if array.dtype.kind == "M" else "timedelta64[ns]")
        if np.isnat(array).any():
            raise RecordingError("%s: a timestamp is missing (NaT)" % what)
        array, implied = array.view(np.int64), "ns"
    if array.dtype.kind == "u" and array.size and int(array.max()) > INT64_MAX:
        raise RecordingError("%s: a timestamp does not fit in a signed 64-bit integer" % what)
    if array.dtype.kind in "iu":
        integers = array.astype(np.int64)
        return integers.astype(np.float64), integers, np.ones(len(array), dtype=bool), implied
    stamps = numbers_of(array, what)
    bad = np.flatnonzero(~np.isfinite(stamps))
    if bad.size:
        raise RecordingError("%s row %d: column %s: not a finite timestamp: %r"
                             % (table_source, bad[0] + 1, printable(name), stamps[bad[0]]))
    return stamps, np.zeros(len(stamps), dtype=np.int64), np.zeros(len(stamps), dtype=bool), implied


def from_columns(source: str, names: Sequence[str], column: Callable[[str], Any]) -> Table:
    """A table from named columns: the first is the timestamp whatever its
    name, the sensors, truth and 'moving' are found by name, as in a file."""
    names = [str(n) for n in names]
    where = source + ": "
    repeated = sorted({n for n in names if names.count(n) > 1})
    if repeated:
        raise RecordingError(where + "two columns named " + printable(repeated[0]))
    if not names:
        raise RecordingError(where + "no columns")
    for name in SENSOR_COLUMNS:
        if name not in names:
            raise RecordingError(where + "no column " + name)
        if names[0] == name:
            raise RecordingError(where + "the first column is the timestamp, not " + name)
    truth_names = [n for n in TRUTH_COLUMNS if n in names[1:]]
    if truth_names and len(truth_names) != len(TRUTH_COLUMNS):
        raise RecordingError(where + "some truth columns but not " + next(n for n in TRUTH_COLUMNS
                                                                           if n not in truth_names))
    stamps, integers, integral, implied = _stamps(column(names[0]), source, names[0])
    block = lambda columns: np.stack([numbers_of(column(n), "%s: column %s" % (source, n)) for n in columns],
                                     axis=1).reshape(len(stamps), len(columns))
    moving = None
    if "moving" in names[1:]:
        moving = numbers_of(column("moving"), source + ": column moving") != 0.0
    return Table(source=source, stamp_name=names[0], stamps=stamps, integers=integers, integral=integral,
                 acc=block(SENSOR_COLUMNS[0:3]), gyr=block(SENSOR_COLUMNS[3:6]), mag=block(SENSOR_COLUMNS[6:9]),
                 truth=block(TRUTH_COLUMNS) if truth_names else None,
                 moving=moving, lines=None, implied_time_unit=implied)


def from_frame(frame: Any) -> Table:
    """A pandas DataFrame, or a numpy array with named fields."""
    if isinstance(frame, np.ndarray):
        return from_columns("structured array", frame.dtype.names, lambda name: frame[name])
    return from_columns("DataFrame", list(frame.columns), lambda name: frame[name].to_numpy())


def from_plain_array(array: np.ndarray) -> Table:
    """An N x 10 array (t, ax, ay, az, gx, gy, gz, mx, my, mz), or N x 14 with
    the truth qx, qy, qz, qw after them."""
    if array.ndim != 2 or array.shape[1] not in (10, 14):
        raise ValueError("array: expected N x 10 columns (t, ax..mz) or N x 14 (with qx, qy, qz, qw), got shape %s"
                         % (array.shape,))
    names: List[str] = ["t", *SENSOR_COLUMNS, *TRUTH_COLUMNS][:array.shape[1]]
    return from_columns("array", names, lambda name: array[:, names.index(name)])


def readings_of(acc: Any, gyr: Any, mag: Any) -> List[np.ndarray]:
    """Three N x 3 blocks of readings as C-contiguous doubles, the same N each."""
    blocks = [np.ascontiguousarray(numbers_of(v, name)) for v, name in ((acc, "acc"), (gyr, "gyr"), (mag, "mag"))]
    for block, name in zip(blocks, ("acc", "gyr", "mag")):
        if block.ndim != 2 or block.shape[1] != 3:
            raise ValueError("%s: expected an N x 3 array, got shape %s" % (name, block.shape))
    rows = len(blocks[0])
    if len(blocks[1]) != rows or len(blocks[2]) != rows:
        raise ValueError("acc, gyr and mag: expected the same number of rows, got %d, %d and %d"
                         % (rows, len(blocks[1]), len(blocks[2])))
    return blocks


def from_readings(acc: Any, gyr: Any, mag: Any, time: Any) -> Table:
    """Three N x 3 blocks of readings and their N timestamps; a pandas Series
    of times lends its name (t_ns) to the timestamp column."""
    blocks = readings_of(acc, gyr, mag)
    rows = len(blocks[0])
    name = getattr(time, "name", None)
    name = name if isinstance(name, str) and name else "time"
    stamps, integers, integral, implied = _stamps(time, "time", name)
    if stamps.shape != (rows,):
        raise ValueError("time: expected %d values for %d rows, got shape %s" % (rows, rows, stamps.shape))
    return Table(source="arrays", stamp_name=name, stamps=stamps, integers=integers, integral=integral,
                 acc=blocks[0], gyr=blocks[1], mag=blocks[2], truth=None, moving=None, lines=None,
                 implied_time_unit=implied)
