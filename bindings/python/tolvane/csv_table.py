"""Reading a CSV recording into a Table, with the replay tool's conventions.

A header line names the columns. The first column is the timestamp whatever
its name; ax,ay,az,gx,gy,gz,mx,my,mz are found by name; qx,qy,qz,qw (any
order) are the true orientation when present; a 'moving' column marks the rows
to score. Other columns are ignored; empty lines and lines starting with '#'
are skipped. Rows are read in blocks of numpy arrays; read_table joins them
in arrays sized by the file's line count, so memory grows by about 130 bytes a
row and not by Python objects per value.
"""
import math
import os
from dataclasses import replace
from typing import Any, Iterator, List, Optional, Tuple

import numpy as np

from .csv_fields import fields_of, parse_integer, parse_number
from .growing import with_room
from .recording_error import RecordingError, printable
from .table import SENSOR_COLUMNS, TABLE_ARRAYS, TRUTH_COLUMNS, Table

_BLOCK_ROWS = 1 << 16


def _lines(raw_lines: Iterator[Any]) -> Iterator[Tuple[int, str]]:
    """(line number, text) of the lines that carry data or the header. Bytes
    that are not UTF-8 are kept (as surrogates) so messages can show them."""
    for number, raw in enumerate(raw_lines, 1):
        if isinstance(raw, bytes):
            raw = raw.decode("utf-8", "surrogateescape")
        text = raw.rstrip("\n").strip(" \t\r")
        if text and not text.startswith("#"):
            yield number, text


class _Columns:
    """Where the named columns are, from the header."""

    def __init__(self, path: str, number: int, names: List[str]):
        def fail(message: str):
            raise RecordingError("%s:%d: %s" % (path, number, message))

        self.names = names
        repeated = [i for i, n in enumerate(names) if n in names[:i]]
        if repeated:
            second = repeated[0]
            fail("the header names column %s twice (fields %d and %d)"
                 % (printable(names[second]), names.index(names[second]) + 1, second + 1))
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

    def name(self, column: int) -> str:
        return printable(self.names[column]) if column < len(self.names) else str(column + 1)


class _Block:
    """Up to _BLOCK_ROWS rows as Python lists, before they become arrays."""

    def __init__(self):
        self.lines, self.stamps, self.integers, self.integral = [], [], [], []
        self.readings, self.truth, self.moving = [], [], []

    def table(self, path: str, columns: _Columns) -> Table:
        rows = len(self.lines)
        readings = np.array(self.readings, dtype=np.float64).reshape(rows, 9)
        return Table(source=path, stamp_name=columns.names[0], stamps=np.array(self.stamps, dtype=np.float64),
                     integers=np.array(self.integers, dtype=np.int64), integral=np.array(self.integral, dtype=bool),
                     acc=readings[:, 0:3].copy(), gyr=readings[:, 3:6].copy(), mag=readings[:, 6:9].copy(),
                     truth=np.array(self.truth, dtype=np.float64).reshape(rows, 4) if columns.truth else None,
                     moving=np.array(self.moving, dtype=bool) if columns.moving is not None else None,
                     lines=np.array(self.lines, dtype=np.int64))


def _blocks(path: str, raw_lines: Iterator[Any]) -> Iterator[Table]:
    """The rows in tables of up to _BLOCK_ROWS rows (the last one may be empty)."""
    content = _lines(raw_lines)
    header = next(content, None)
    if header is None:
        raise RecordingError("%s: no header line" % path)
    columns = _Columns(path, header[0], fields_of(header[1]))
    width = len(columns.names)
    block = _Block()
    for number, text in content:
        fields = fields_of(text)

        def fail(column: int, message: str):
            raise RecordingError("%s:%d: column %s: %s" % (path, number, columns.name(column), message))

        def number_at(column: int) -> float:
            value = parse_number(fields[column])
            if value is None:
                fail(column, "not a number: '%s'" % printable(fields[column]))
            return value

        if len(fields) < width:
            fail(len(fields), "missing value (row has %d of %d fields)" % (len(fields), width))
        if len(fields) > width:
            fail(width, "extra field (row has %d fields, header %d)" % (len(fields), width))
        block.lines.append(number)
        stamp = parse_integer(fields[0])
        block.integral.append(stamp is not None)
        block.integers.append(0 if stamp is None else stamp)
        if stamp is None:
            stamp = number_at(0)
            if not math.isfinite(stamp):
                fail(0, "not a number: '%s'" % printable(fields[0]))
        block.stamps.append(float(stamp))
        block.readings.append([number_at(c) for c in columns.sensors])
        if columns.truth:
            block.truth.append([number_at(c) for c in columns.truth])
        if columns.moving is not None:
            block.moving.append(number_at(columns.moving) != 0.0)
        if len(block.lines) == _BLOCK_ROWS:
            yield block.table(path, columns)
            block = _Block()
    yield block.table(path, columns)


def _line_count(f) -> int:
    count = 0
    for chunk in iter(lambda: f.read(1 << 24), b""):
        count += chunk.count(b"\n")
    f.seek(0)
    return count + 1


def table_blocks(source: Any) -> Iterator[Tuple[int, Table]]:
    """The rows of a path or an open file in tables of up to _BLOCK_ROWS rows,
    each with the count of rows to expect in all (a file's line count, an
    upper bound; a guess for a file object)."""
    if isinstance(source, (str, os.PathLike)):
        with open(source, "rb") as f:
            expected = _line_count(f)
            for block in _blocks(printable(os.fsdecode(source)), f):
                yield expected, block
        return
    name = getattr(source, "name", None)
    for block in _blocks(printable(name if isinstance(name, str) else "<file>"), source):
        yield _BLOCK_ROWS, block


class Rows:
    """Tables of rows joined in arrays allocated for the expected count and
    doubled when that falls short."""

    def __init__(self, capacity: int, like: Table):
        self.count, self.like = 0, like
        self.arrays = {name: np.empty((capacity, *getattr(like, name).shape[1:]), dtype=getattr(like, name).dtype)
                       for name in TABLE_ARRAYS if getattr(like, name) is not None}

    def add(self, block: Table):
        end = self.count + len(block)
        for name, array in self.arrays.items():
            self.arrays[name] = array = with_room(array, self.count, end)
            array[self.count:end] = getattr(block, name)
        self.count = end

    def table(self) -> Table:
        joined = {name: array[:self.count] for name, array in self.arrays.items()}
        return replace(self.like, **{name: joined.get(name) for name in TABLE_ARRAYS})


def read_table(source: Any) -> Table:
    """A path (str or os.PathLike) or an open file, text or binary."""
    rows = None
    for expected, block in table_blocks(source):
        rows = rows or Rows(expected, block)
        rows.add(block)
    return rows.table()


def is_file_source(source: Any) -> bool:
    return isinstance(source, (str, os.PathLike)) or hasattr(source, "read")


def source_path(source: Any) -> Optional[str]:
    """The file a source names, when it is a path."""
    return os.fsdecode(source) if isinstance(source, (str, os.PathLike)) else None


def stamp_name_of(path: str) -> str:
    """The name of a CSV file's first column, from its header ('' without one)."""
    with open(path, "rb") as f:
        header = next(_lines(f), None)
    return fields_of(header[1])[0] if header else ""
