"""The recording check, run by the same C++ code as `tolvane-replay --check`
through its small C library (libtolvane_check.so), and its findings as
Python objects.

The library is taken from $TOLVANE_CHECK_LIBRARY when set, else from the copy
installed next to this package, else from beside the loaded libTolvane.so (an
installed prefix's library directory, or tools/ of a build tree), else from
the loader's search path.
"""
import ctypes
import io
import json
import os
import tempfile
import warnings
from dataclasses import dataclass
from typing import Any, Dict, List, Optional, Sequence, Tuple

import numpy as np

from .library import LibraryError, library
from .once import made_once
from .options import command_line, format_keywords, keywords_of
from .recording_error import RecordingError, printable
from .table import SENSOR_COLUMNS, TRUTH_COLUMNS, Table

CHECK_LIBRARY_NAME = "libtolvane_check.so"
CHECK_ENVIRONMENT_VARIABLE = "TOLVANE_CHECK_LIBRARY"
# Exit statuses of the check: no error found, errors found.
_JUDGED = (0, 3)


@dataclass(frozen=True)
class Finding:
    """One thing the check found. fix is the tool's wording (command-line
    options, or advice); fix_keywords the same options as keywords of
    read_recording and replay, or None when the fix is not options alone.
    alternative is a second fix where the data cannot tell which is right (a
    mirrored frame: the gyroscope's axes, or the other two sensors'), else ''."""
    code: str
    severity: str  # 'error', 'warning' or 'info'
    message: str
    fix: str
    fix_keywords: Optional[Dict[str, Any]]
    alternative: str = ""
    alternative_keywords: Optional[Dict[str, Any]] = None

    def __str__(self) -> str:
        fix = format_keywords(self.fix_keywords) if self.fix_keywords else self.fix
        if self.alternative:
            fix += "; or: " + (format_keywords(self.alternative_keywords) if self.alternative_keywords
                               else self.alternative)
        return "%s %s: %s; fix: %s" % (self.severity, self.code, self.message, fix)


@dataclass(frozen=True)
class CheckReport:
    """The check's report. estimates holds the check's estimates with the
    command line's JSON names (gap_median and rate_hz in gap units and Hz,
    gyro_bias in fed units ...), None where the data do not decide them."""
    ok: bool  # no finding of severity 'error'
    rows: int
    accepted: int
    estimates: Dict[str, Any]
    findings: Tuple[Finding, ...]


def _candidates(environ=os.environ) -> List[str]:
    if environ.get(CHECK_ENVIRONMENT_VARIABLE):
        return [environ[CHECK_ENVIRONMENT_VARIABLE]]
    here = os.path.dirname(os.path.abspath(__file__))
    places = [os.path.join(here, CHECK_LIBRARY_NAME)]
    core_path = library().path
    if os.sep in core_path:
        core = os.path.dirname(os.path.abspath(core_path))
        places += [os.path.join(core, CHECK_LIBRARY_NAME), os.path.join(core, "tools", CHECK_LIBRARY_NAME)]
    return [p for p in places if os.path.exists(p)] or [CHECK_LIBRARY_NAME]


@made_once
def check_library() -> ctypes.CDLL:
    """The check library, loaded on first use; LibraryError when missing."""
    path = _candidates()[0]
    try:
        dll = ctypes.CDLL(path)
    except OSError as e:
        raise LibraryError("cannot load the recording check's library %s: %s (build the tools, or set %s)"
                           % (path, e, CHECK_ENVIRONMENT_VARIABLE)) from None
    words = ctypes.POINTER(ctypes.c_char_p)
    for name in ("tolvane_check_json", "tolvane_gyro_bias_json"):
        getattr(dll, name).restype = ctypes.c_void_p
        getattr(dll, name).argtypes = [ctypes.c_int, words, ctypes.POINTER(ctypes.c_int)]
    dll.tolvane_check_free.argtypes = [ctypes.c_void_p]
    dll.tolvane_check_free.restype = None
    dll.tolvane_check_units.restype = ctypes.c_char_p
    return dll


def _call(entry: str, words: Sequence[str]) -> Tuple[int, str]:
    dll = check_library()
    encoded = [os.fsencode(w) for w in words]
    status = ctypes.c_int()
    text = getattr(dll, entry)(len(encoded), (ctypes.c_char_p * len(encoded))(*encoded), ctypes.byref(status))
    if not text:
        raise MemoryError("the recording check ran out of memory")
    try:
        return status.value, ctypes.string_at(text).decode("utf-8", "surrogateescape")
    finally:
        dll.tolvane_check_free(text)


_USAGE_ENDING = "\n(see tolvane-replay --help)"


def _raise_for(message: str):
    """The tool's failure as ValueError (an option) or RecordingError (the file)."""
    usage = message.endswith(_USAGE_ENDING)
    message = printable(message.replace("tolvane-replay: ", "", 1).replace(_USAGE_ENDING, ""))
    raise (ValueError if usage else RecordingError)(message)


def tool_units() -> Dict[str, Dict[str, float]]:
    """The command line's unit table: time units in ticks per second, gyro
    units as the factor to degrees per gap unit for ms timestamps and us gaps."""
    return json.loads(check_library().tolvane_check_units().decode())


def write_csv(table: Table, f) -> None:
    """The table as a CSV file the tool reads back to the same numbers: a
    timestamp column t, then the sensors, truth and 'moving'."""
    names = ["t", *SENSOR_COLUMNS] + (list(TRUTH_COLUMNS) if table.truth is not None else []) + \
        (["moving"] if table.moving is not None else [])
    f.write(",".join(names) + "\n")
    for start in range(0, len(table), 1 << 16):
        part = slice(start, start + (1 << 16))
        columns = [table.acc[part], table.gyr[part], table.mag[part]]
        if table.truth is not None:
            columns.append(table.truth[part])
        if table.moving is not None:
            columns.append(table.moving[part, None].astype(np.float64))
        body = io.StringIO()
        np.savetxt(body, np.hstack(columns), fmt="%.17g", delimiter=",")
        stamps = [str(i) if whole else repr(float(t)) for i, whole, t in
                  zip(table.integers[part].tolist(), table.integral[part].tolist(), table.stamps[part].tolist())]
        f.writelines(s + "," + line + "\n" for s, line in zip(stamps, body.getvalue().splitlines()))


def _on_file(path: Optional[str], table: Optional[Table], words: List[str], entry: str) -> Tuple[int, str]:
    if path is not None:
        return _call(entry, words + [path])
    with tempfile.NamedTemporaryFile("w", suffix=".csv", prefix="tolvane-check-") as f:
        write_csv(table, f)
        f.flush()
        status, text = _call(entry, words + [f.name])
        return status, text.replace(f.name, table.source)


def run_check(path: Optional[str], table: Optional[Table], keywords: Dict[str, Any]) -> CheckReport:
    """The check of a file (path) or of a table written to a temporary file,
    with keywords of read_recording and replay."""
    status, text = _on_file(path, table, command_line(keywords), "tolvane_check_json")
    if status not in _JUDGED:
        _raise_for(text)
    report = json.loads(text)
    findings = tuple(Finding(f["code"], f["severity"], f["message"], f["fix"], keywords_of(f["fix"]),
                             f.get("alternative", ""), keywords_of(f.get("alternative", "")))
                     for f in report["findings"])
    return CheckReport(ok=report["ok"], rows=report["rows"], accepted=report["accepted"],
                       estimates=report["estimates"], findings=findings)


def automatic_gyro_bias(path: Optional[str], table: Optional[Table], keywords: Dict[str, Any]):
    """gyro_bias='auto' as the tool takes it: (bias in file units, the tool's
    note naming the rows it used)."""
    status, text = _on_file(path, table, command_line(dict(keywords, gyro_bias="auto")), "tolvane_gyro_bias_json")
    if status != 0:
        _raise_for(text)
    found = json.loads(text)
    return tuple(found["bias"]), found.get("note", "")


# Findings that mean the replay is fed wrong numbers.
WARNED_CODES = ("rate", "gyro-scale")


def warn_of_unit_findings(report: CheckReport, source: str, stacklevel: int) -> None:
    for finding in report.findings:
        if finding.code in WARNED_CODES:
            warnings.warn("%s: %s" % (source, finding), UserWarning, stacklevel=stacklevel + 1)
