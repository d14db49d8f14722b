"""Tolvane: nine-axis orientation estimation, from Python.

A binding of libTolvane.so through ctypes, giving the library's exact results.
The library holds one estimator in global data; reset() restores its
load-time state. Vectors are (x, y, z), quaternions (x, y, z, w).
"""
from .interface import (acc_identity, form_quaternion, form_quaternion_q, last_state, mag_identity,
                        quarter_circle_integration, second_last_state, set_acc_identity, set_identity,
                        set_identity_according_to_records, set_mag_identity, update, update_f)
from .library import LibraryError, library
from .records import State
from .recording import Recording, read_recording
from .recording_error import RecordingError
from .replay import Replay, replay
from .reset import reset

__all__ = [
    "update", "update_f", "last_state", "second_last_state", "set_identity", "set_identity_according_to_records",
    "set_acc_identity", "set_mag_identity", "acc_identity", "mag_identity", "form_quaternion", "form_quaternion_q",
    "quarter_circle_integration", "reset", "replay", "Replay", "read_recording", "Recording", "RecordingError",
    "State", "LibraryError", "library_path",
]


def library_path():
    """The path or name the library was loaded from (loading it if need be)."""
    return library().path
