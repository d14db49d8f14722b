"""Tolvane: nine-axis orientation estimation, from Python.

A binding of libTolvane.so through ctypes, giving the library's exact results.
Each Estimator holds an estimator state of its own; the module-level functions
act on a default one, and reset() restores its load-time state. Every call
takes the library's process-wide lock, so threads may share the package.
Vectors are (x, y, z), quaternions (x, y, z, w).
"""
from .estimator import (Estimator, acc_identity, default_estimator, last_state, mag_identity, replay, reset,
                        second_last_state, set_acc_identity, set_identity, set_identity_according_to_records,
                        set_mag_identity, update, update_f)
from .interface import form_quaternion, form_quaternion_q, quarter_circle_integration
from .library import LibraryError, library
from .records import State
from .recording import Recording, read_recording
from .recording_error import RecordingError
from .replay import Replay

__all__ = [
    "update", "update_f", "last_state", "second_last_state", "set_identity", "set_identity_according_to_records",
    "set_acc_identity", "set_mag_identity", "acc_identity", "mag_identity", "form_quaternion", "form_quaternion_q",
    "quarter_circle_integration", "reset", "replay", "Replay", "read_recording", "Recording", "RecordingError",
    "State", "LibraryError", "library_path", "Estimator", "default_estimator",
]


def library_path():
    """The path or name the library was loaded from (loading it if need be)."""
    return library().path
