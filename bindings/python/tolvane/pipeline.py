"""The recording pipeline of tolvane-replay, run by its own code through the
C library libtolvane_recording.so: reading, replaying on an estimator object
and checking, from a file or from columns the caller holds.

The library is taken from $TOLVANE_RECORDING_LIBRARY when set, else from the
copy installed next to this package, else from beside the loaded
libTolvane.so (an installed prefix's library directory, or tools/ of a build
tree), else from the loader's search path. It is loaded after the estimator
library, so that it uses the same one, and with it the same objects.
"""
import ctypes
import json
import os
from dataclasses import dataclass
from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple

import numpy as np

from .library import LibraryError, library
from .once import made_once
from .recording_error import RecordingError, printable

RECORDING_LIBRARY_NAME = "libtolvane_recording.so"
RECORDING_ENVIRONMENT_VARIABLE = "TOLVANE_RECORDING_LIBRARY"

WITH_CHECK = 1
# Exit statuses of a run that gave its results: done, and (a check) errors found.
DONE, ERROR_FOUND = 0, 3

_d, _i64, _u8 = ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_int64), ctypes.POINTER(ctypes.c_ubyte)


class Column(ctypes.Structure):
    _fields_ = [("values", _d), ("stride", ctypes.c_ssize_t)]


class Columns(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_long), ("name", ctypes.c_char_p), ("time_name", ctypes.c_char_p),
                ("time_ticks", _i64), ("time", Column), ("gaps", _i64), ("acc", Column * 3), ("gyr", Column * 3),
                ("mag", Column * 3), ("truth", Column * 4), ("moving", Column)]


class Source(ctypes.Structure):
    _fields_ = [("path", ctypes.c_char_p), ("columns", ctypes.POINTER(Columns))]


class Result(ctypes.Structure):
    _fields_ = [("status", ctypes.c_int), ("message", ctypes.c_void_p), ("warnings_json", ctypes.c_void_p),
                ("summary_json", ctypes.c_void_p), ("report_json", ctypes.c_void_p),
                ("rows", ctypes.c_long), ("accepted_rows", ctypes.c_long), ("rejected_gap", ctypes.c_long),
                ("rejected_reading", ctypes.c_long),
                ("q", _d), ("q_smoothed", _d), ("variance", _d), ("accepted", _u8),
                ("time", _d), ("time_ticks", _i64), ("acc", _d), ("gyr", _d), ("mag", _d), ("gaps", _i64),
                ("truth", _d), ("has_truth", _u8), ("moving", _u8),
                ("time_ticks_per_second", ctypes.c_double), ("gap_ticks_per_second", ctypes.c_double),
                ("gyro_bias", ctypes.c_double * 3), ("mag_divisor", ctypes.c_double),
                ("has_truth_columns", ctypes.c_int), ("has_moving_column", ctypes.c_int),
                ("has_mag_columns", ctypes.c_int), ("first_gap", ctypes.c_int64)]


# Per-row arrays of a result: (numbers per row, numpy type of the same size).
_ARRAYS = {"q": (4, np.float64), "q_smoothed": (4, np.float64), "variance": (1, np.float64),
           "accepted": (1, np.bool_), "time": (1, np.float64), "time_ticks": (1, np.int64),
           "acc": (3, np.float64), "gyr": (3, np.float64), "mag": (3, np.float64), "gaps": (1, np.int64),
           "truth": (4, np.float64), "has_truth": (1, np.bool_), "moving": (1, np.bool_)}
_TEXTS = ("message", "warnings_json", "summary_json", "report_json")
_COUNTS = ("rows", "accepted_rows", "rejected_gap", "rejected_reading")
_SETTINGS = ("time_ticks_per_second", "gap_ticks_per_second", "mag_divisor", "has_truth_columns",
             "has_moving_column", "has_mag_columns", "first_gap")


def _candidates(environ: Mapping[str, str] = os.environ) -> List[str]:
    if environ.get(RECORDING_ENVIRONMENT_VARIABLE):
        return [environ[RECORDING_ENVIRONMENT_VARIABLE]]
    here = os.path.dirname(os.path.abspath(__file__))
    places = [os.path.join(here, RECORDING_LIBRARY_NAME)]
    core_path = library().path
    if os.sep in core_path:
        core = os.path.dirname(os.path.abspath(core_path))
        places += [os.path.join(core, RECORDING_LIBRARY_NAME), os.path.join(core, "tools", RECORDING_LIBRARY_NAME)]
    return [p for p in places if os.path.exists(p)] or [RECORDING_LIBRARY_NAME]


@made_once
def recording_library() -> ctypes.CDLL:
    """The pipeline's library, loaded on first use; LibraryError when missing."""
    library()  # the estimator library first: the pipeline binds to that one
    path = _candidates()[0]
    try:
        dll = ctypes.CDLL(path)
    except OSError as e:
        raise LibraryError("cannot load the recording library %s: %s (build the tools, or set %s)"
                           % (path, e, RECORDING_ENVIRONMENT_VARIABLE)) from None
    words = ctypes.POINTER(ctypes.c_char_p)
    source = ctypes.POINTER(Source)
    result = ctypes.POINTER(Result)
    for name, arguments in (("TVR_Read", [source, ctypes.c_int, words]),
                            ("TVR_Replay", [source, ctypes.c_int, words, ctypes.c_void_p, ctypes.c_uint]),
                            ("TVR_Check", [source, ctypes.c_int, words])):
        getattr(dll, name).restype = result
        getattr(dll, name).argtypes = arguments
    dll.TVR_Free.argtypes, dll.TVR_Free.restype = [result], None
    dll.TVR_Options.restype = dll.TVR_Units.restype = ctypes.c_char_p
    return dll


def constant_json(entry: str) -> Any:
    """The value of TVR_Options() or TVR_Units()."""
    return json.loads(getattr(recording_library(), entry)().decode())


@dataclass
class Outcome:
    """What an entry gave back, copied out of the library: its arrays (None
    where it fills none), texts, counts and settings, by the field names of
    the C result."""
    status: int
    arrays: Dict[str, Optional[np.ndarray]]
    texts: Dict[str, Optional[str]]
    counts: Dict[str, int]
    settings: Dict[str, Any]
    gyro_bias: Tuple[float, float, float]

    def filled(self, name: str) -> np.ndarray:
        """An array the entry fills."""
        array = self.arrays[name]
        assert array is not None, "the recording library did not fill %s" % name
        return array


class _Owned:
    """A result of the library, freed when the last array taken from it is
    gone: its arrays are used where the library put them, not copied."""

    def __init__(self, result: Any, free: Any):
        self.result, self.free = result, free

    def __del__(self) -> None:
        self.free(self.result)


def _taken(result: Any, free: Any) -> Outcome:
    """The outcome of a result, which is freed with its last array."""
    owned, fields = _Owned(result, free), result.contents
    rows = fields.rows
    arrays: Dict[str, Optional[np.ndarray]] = {}
    for name, (width, kind) in _ARRAYS.items():
        pointer = getattr(fields, name)
        if not pointer:
            arrays[name] = None
            continue
        memory = (pointer._type_ * (rows * width)).from_address(ctypes.addressof(pointer.contents))
        memory.owner = owned  # each array keeps the result alive through its memory
        block = np.ctypeslib.as_array(memory).view(kind)
        arrays[name] = block.reshape(rows, width) if width > 1 else block
    texts = {name: None if not getattr(fields, name) else
             ctypes.string_at(getattr(fields, name)).decode("utf-8", "surrogateescape") for name in _TEXTS}
    return Outcome(status=fields.status, arrays=arrays, texts=texts,
                   counts={name: getattr(fields, name) for name in _COUNTS},
                   settings={name: getattr(fields, name) for name in _SETTINGS},
                   gyro_bias=(fields.gyro_bias[0], fields.gyro_bias[1], fields.gyro_bias[2]))


_USAGE_ENDING = "\n(see tolvane-replay --help)"


def _raise_for(message: str) -> None:
    """The tool's failure as ValueError (an option it refuses), MemoryError,
    or RecordingError (the recording cannot be used with the options, in a
    message that names it)."""
    message = printable(message.replace("tolvane-replay: ", "", 1).replace(_USAGE_ENDING, ""))
    if message == "out of memory":
        raise MemoryError(message)
    raise (ValueError if message.startswith("-") else RecordingError)(message)


def run(entry: str, source: Source, words: Sequence[str], estimator: Optional[int] = None,
        flags: int = 0) -> Outcome:
    """One entry (TVR_Read, TVR_Replay, TVR_Check) on source with the tool's
    words; raises for a run that failed."""
    dll = recording_library()
    encoded = [os.fsencode(w) for w in words]
    argv = (ctypes.c_char_p * max(1, len(encoded)))(*encoded)
    arguments = [ctypes.byref(source), len(encoded), argv]
    if entry == "TVR_Replay":
        arguments += [estimator, flags]
    result = getattr(dll, entry)(*arguments)
    if not result:
        raise MemoryError("the recording library ran out of memory")
    outcome = _taken(result, dll.TVR_Free)
    if outcome.status not in (DONE, ERROR_FOUND):
        _raise_for(outcome.texts["message"] or "failed with status %d" % outcome.status)
    return outcome
