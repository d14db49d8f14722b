"""A recording's source as the recording library takes it: a path to a regular
file, or columns of numbers it reads in place. Python's inputs are converted
here, and only here: pandas DataFrames and numpy structured arrays by column
name as a file's header names them, plain N x 10 (or N x 14) arrays, separate
arrays of readings with timestamps or gaps, and file objects (copied into a
temporary file, which the library can read twice)."""
import ctypes
import os
import shutil
import stat
import tempfile
from typing import Any, Callable, Dict, List, Optional, Sequence, Tuple, TypeVar

import numpy as np

from .interface import INT64_MAX
from .pipeline import Column, Columns, Source
from .recording_error import RecordingError, printable

SENSOR_COLUMNS = ("ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz")
TRUTH_COLUMNS = ("qx", "qy", "qz", "qw")
PLAIN_COLUMNS = ("t", *SENSOR_COLUMNS, *TRUTH_COLUMNS)
T = TypeVar("T")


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


def integers_of(values: Any, what: str) -> np.ndarray:
    """Integers as int64; one beyond the signed 64-bit range is an error."""
    array = np.asarray(refuse_mask(values, what))
    if array.dtype.kind not in "iu":
        raise TypeError("%s: expected integers, got %s" % (what, array.dtype))
    if array.dtype.kind == "u" and array.size and int(array.max()) > INT64_MAX:
        raise OverflowError("%s: a value does not fit in a signed 64-bit integer" % what)
    return np.ascontiguousarray(array, dtype=np.int64)


class Prepared:
    """A Source and everything it points into, kept alive for the call; a
    context manager that removes a temporary copy of a file object after it.
    implied_time_unit is 'ns' for datetime timestamps; name is what messages
    call the source, where the library would name a temporary file."""

    def __init__(self, name: str):
        self.source = Source()
        self.name = name
        self.implied_time_unit: Optional[str] = None
        self.temporary: Optional[str] = None
        self._kept: List[Any] = []

    def keep(self, value: T) -> T:
        self._kept.append(value)
        return value

    def column(self, values: np.ndarray) -> Column:
        """A column of doubles, read in place where its layout allows."""
        if values.dtype != np.float64 or values.strides[0] <= 0 or values.strides[0] % 8:
            values = np.ascontiguousarray(values, dtype=np.float64)
        self.keep(values)
        return Column(values.ctypes.data_as(ctypes.POINTER(ctypes.c_double)), values.strides[0] // 8)

    def named(self, text: str) -> bytes:
        return self.keep(os.fsencode(text))

    def in_messages(self, text: str) -> str:
        """text with a temporary file's path replaced by the source's name."""
        return text.replace(self.temporary, self.name) if self.temporary else text

    def __enter__(self) -> "Prepared":
        return self

    def __exit__(self, *exception: Any) -> None:
        if self.temporary:
            os.unlink(self.temporary)
            self.temporary = None


def _file(path: Any) -> Prepared:
    path = os.fsdecode(path)
    if not stat.S_ISREG(os.stat(path).st_mode):  # a FIFO or a terminal is read once only: copy it
        with open(path, "rb") as f:
            return _file_object(f, path)
    prepared = Prepared(path)
    prepared.source.path = prepared.named(path)
    return prepared


def _file_object(f: Any, name: Optional[str] = None) -> Prepared:
    if name is None:
        name = getattr(f, "name", None)
        name = printable(name) if isinstance(name, str) else "<file>"
    prepared = Prepared(name)
    descriptor, prepared.temporary = tempfile.mkstemp(suffix=".csv", prefix="tolvane-")
    try:
        with os.fdopen(descriptor, "wb") as copy:
            first = f.read(0)
            if isinstance(first, str):
                for chunk in iter(lambda: f.read(1 << 20), ""):
                    copy.write(chunk.encode("utf-8", "surrogateescape"))
            else:
                shutil.copyfileobj(f, copy, 1 << 20)
    except BaseException:
        prepared.__exit__()
        raise
    prepared.source.path = prepared.named(prepared.temporary)
    return prepared


def _time(prepared: Prepared, columns: Columns, values: Any, what: str) -> None:
    """Timestamps: integers exactly, datetimes as integer nanoseconds, other
    numbers as they are."""
    array = np.asarray(refuse_mask(values, what))
    if array.dtype.kind in "mM":
        array = array.astype("datetime64[ns]" if array.dtype.kind == "M" else "timedelta64[ns]")
        if np.isnat(array).any():
            raise RecordingError("%s: a timestamp is missing (NaT)" % what)
        array, prepared.implied_time_unit = array.view(np.int64), "ns"
    if array.dtype.kind in "iu":
        ticks = prepared.keep(integers_of(array, what))
        columns.time_ticks = ticks.ctypes.data_as(ctypes.POINTER(ctypes.c_int64))
    else:
        columns.time = prepared.column(numbers_of(array, what))


def _columns(name: str, rows: int) -> Prepared:
    prepared = Prepared(name)
    columns = Columns()
    columns.rows = rows
    columns.name = prepared.named(name)
    prepared.keep(columns)
    prepared.source.columns = ctypes.pointer(columns)
    return prepared


def _named(source: str, names: Sequence[Any], column: Callable[[str], Any]) -> Prepared:
    """Named columns: the first is the timestamp whatever its name; the
    sensors, truth and 'moving' are found by name, as in a file's header."""
    names = [str(n) for n in names]
    where = source + ": "
    repeated = sorted({n for n in names if names.count(n) > 1})
    if repeated:
        raise RecordingError(where + "two columns named " + printable(repeated[0]))
    if not names:
        raise RecordingError(where + "no columns")
    for group in (SENSOR_COLUMNS[6:9], TRUTH_COLUMNS):
        present = [n for n in group if n in names[1:]]
        if present and len(present) != len(group):
            raise RecordingError(where + "some of the columns %s but not %s"
                                 % (",".join(group), next(n for n in group if n not in present)))
    for name in SENSOR_COLUMNS[:6]:
        if name not in names:
            raise RecordingError(where + "no column " + name)
    for name in SENSOR_COLUMNS:
        if names[0] == name:
            raise RecordingError(where + "the first column is the timestamp, not " + name)
    stamps = column(names[0])
    prepared = _columns(source, len(stamps))
    columns = prepared.source.columns.contents
    columns.time_name = prepared.named(names[0])
    _time(prepared, columns, stamps, "%s: column %s" % (source, printable(names[0])))

    def numbers(name: str) -> Column:
        values = numbers_of(column(name), "%s: column %s" % (source, name))
        if values.shape != (columns.rows,):
            raise ValueError("%s: column %s: expected %d values" % (source, name, columns.rows))
        return prepared.column(values)

    for slots, group in ((columns.acc, SENSOR_COLUMNS[0:3]), (columns.gyr, SENSOR_COLUMNS[3:6]),
                         (columns.mag, SENSOR_COLUMNS[6:9]), (columns.truth, TRUTH_COLUMNS)):
        if group[0] in names[1:]:
            for k, name in enumerate(group):
                slots[k] = numbers(name)
    if "moving" in names[1:]:
        columns.moving = numbers("moving")
    return prepared


def _frame(frame: Any) -> Prepared:
    if isinstance(frame, np.ndarray):
        return _named("structured array", frame.dtype.names, lambda name: frame[name])
    return _named("DataFrame", list(frame.columns), lambda name: frame[name].to_numpy())


def _plain(array: np.ndarray) -> Prepared:
    """An N x 10 array (t, ax, ay, az, gx, gy, gz, mx, my, mz), or N x 14 with
    the truth qx, qy, qz, qw after them."""
    if array.ndim != 2 or array.shape[1] not in (10, 14):
        raise ValueError("array: expected N x 10 columns (t, ax..mz) or N x 14 (with qx, qy, qz, qw), got shape %s"
                         % (array.shape,))
    names = PLAIN_COLUMNS[:array.shape[1]]
    return _named("array", names, lambda name: array[:, names.index(name)])


def is_file_source(source: Any) -> bool:
    return isinstance(source, (str, os.PathLike)) or hasattr(source, "read")


def source_of(source: Any) -> Prepared:
    """A path (str or os.PathLike), an open file (text or binary), a pandas
    DataFrame, a numpy structured array or a plain N x 10 (or N x 14) array."""
    if isinstance(source, (str, os.PathLike)):
        return _file(source)
    if hasattr(source, "read"):
        return _file_object(source)
    if hasattr(source, "columns") and hasattr(source, "to_numpy") or \
            isinstance(source, np.ndarray) and source.dtype.names:
        return _frame(source)
    if isinstance(source, (np.ndarray, list, tuple)):
        return _plain(np.asarray(source))
    raise TypeError("expected a path, a file, a pandas DataFrame or a numpy array, got %s" % type(source).__name__)


def _block(values: Any, name: str) -> np.ndarray:
    block = numbers_of(values, name)
    if block.ndim != 2 or block.shape[1] != 3:
        raise ValueError("%s: expected an N x 3 array, got shape %s" % (name, block.shape))
    return block


def readings_of(acc: Any, gyr: Any, mag: Any) -> Tuple[np.ndarray, np.ndarray, Optional[np.ndarray]]:
    """Three N x 3 blocks of readings as doubles, the same N each; mag may be None."""
    blocks = _block(acc, "acc"), _block(gyr, "gyr"), None if mag is None else _block(mag, "mag")
    rows = [len(b) for b in blocks if b is not None]
    if len(set(rows)) > 1:
        raise ValueError("acc, gyr and mag: expected the same number of rows, got %s"
                         % " and ".join(str(r) for r in rows))
    return blocks


def arrays_source(acc: Any, gyr: Any, mag: Any, time: Any = None, gaps: Any = None,
                  extra: Optional[Dict[str, Any]] = None, name: str = "arrays") -> Prepared:
    """Readings with their timestamps or their gaps. A pandas Series of times
    lends its name (t_ns) to the timestamp column. extra: 'truth' (N x 4) and
    'moving' (N) where known."""
    blocks = readings_of(acc, gyr, mag)
    rows = len(blocks[0])
    prepared = _columns(name, rows)
    columns = prepared.source.columns.contents
    for slots, block in zip((columns.acc, columns.gyr, columns.mag), blocks):
        if block is not None:
            for k in range(3):
                slots[k] = prepared.column(block[:, k])
    if gaps is not None:
        gap_array = prepared.keep(integers_of(gaps, "gaps"))
        if gap_array.shape != (rows,):
            raise ValueError("gaps: expected %d values for %d rows, got shape %s" % (rows, rows, gap_array.shape))
        columns.gaps = gap_array.ctypes.data_as(ctypes.POINTER(ctypes.c_int64))
        if time is None:
            # Timestamps for the check's rate and time order: the running sum of the gaps.
            time = np.cumsum(gap_array) - gap_array[0] if rows else gap_array
    if time is not None:
        time_name = getattr(time, "name", None)
        columns.time_name = prepared.named(time_name if isinstance(time_name, str) and time_name else "time")
        if np.shape(time) != (rows,):
            raise ValueError("time: expected %d values for %d rows, got shape %s" % (rows, rows, np.shape(time)))
        _time(prepared, columns, time, "time")
    truth = (extra or {}).get("truth")
    for k in range(4 if truth is not None else 0):
        columns.truth[k] = prepared.column(np.asarray(truth)[:, k])
    moving = (extra or {}).get("moving")
    if moving is not None:
        columns.moving = prepared.column(np.asarray(moving, dtype=np.float64))
    return prepared
