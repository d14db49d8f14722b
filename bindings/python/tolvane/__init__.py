"""Tolvane: nine-axis orientation estimation, from Python.

A binding of libTolvane.so through ctypes, giving the library's exact results.
Each Estimator is an estimator object of libtolvane_estimator.so with a state
of its own, usable from any thread; the module-level functions act on a
default one, and reset() restores its load-time state. An Estimator runs
the documented algorithm unless given other Settings (settings='tracking'). No call touches the
library's global estimator, which a host may use through its plain entries.
Vectors are (x, y, z), quaternions (x, y, z, w); an orientation carries
vectors from the device's frame into the frame of the reference vectors. For
analysis, read_recording(), replay() and check() run the replay tool's own
pipeline (libtolvane_recording.so) on CSV files, file objects, pandas
DataFrames and numpy arrays, with the tool's options as keywords (options()
lists them).
"""
from .angles import euler_zxy, to_scipy
from .findings import CheckReport, Finding, RecordingWarning
from .estimator import (Estimator, acc_identity, default_estimator, last_state, mag_identity, record_count, replay,
                        reset, second_last_state, set_acc_identity, set_identity, set_identity_according_to_records,
                        set_mag_identity, set_tracking, update, update_f)
from .interface import form_quaternion, form_quaternion_q, quarter_circle_integration
from .library import LibraryError, library
from .options import Option, options
from .records import State
from .recording import Recording, check, read_recording
from .recording_error import RecordingError
from .replay import Replay
from .settings import Settings
from .version import __version__

__all__ = [
    "update", "update_f", "last_state", "second_last_state", "record_count", "set_identity",
    "set_identity_according_to_records", "set_acc_identity", "set_mag_identity", "acc_identity", "mag_identity",
    "set_tracking", "form_quaternion", "form_quaternion_q", "quarter_circle_integration", "reset", "replay", "Replay",
    "read_recording", "Recording", "RecordingError", "RecordingWarning", "check", "CheckReport", "Finding",
    "options", "Option", "euler_zxy", "to_scipy", "State", "LibraryError", "library_path", "Estimator",
    "default_estimator", "Settings", "__version__",
]


def library_path() -> str:
    """The path or name the library was loaded from (loading it if need be)."""
    return str(library().path)
