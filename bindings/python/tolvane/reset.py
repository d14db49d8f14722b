"""Restoring the estimator to the state the library is loaded in."""
import ctypes

from .library import GLOBALS, library
from .records import HISTORY_SIZE, StateRecord

ACC_IDENTITY_AT_LOAD = (0.0, -1.0, 0.0)
MAG_IDENTITY_AT_LOAD = (-0.4472135955, 0.894427191, 0.0)


def reset():
    """Puts every global of the library back to its load-time value.

    At load everything is zero except the two reference vectors and the two
    record pointers, which name the last two slots of the history ring.
    """
    lib = library()
    for name in GLOBALS:
        value = getattr(lib, name)
        ctypes.memset(ctypes.addressof(value), 0, ctypes.sizeof(value))
    records = ctypes.addressof(lib.States)
    lib.state.value = records + (HISTORY_SIZE - 1) * ctypes.sizeof(StateRecord)
    lib.last.value = records + (HISTORY_SIZE - 2) * ctypes.sizeof(StateRecord)
    lib.AccIdentity.x, lib.AccIdentity.y, lib.AccIdentity.z = ACC_IDENTITY_AT_LOAD
    lib.MagIdentity.x, lib.MagIdentity.y, lib.MagIdentity.z = MAG_IDENTITY_AT_LOAD
