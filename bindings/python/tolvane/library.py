"""Finding and loading libTolvane.so, and the prototypes of the entry points used.

The library is taken from $TOLVANE_LIBRARY when set, else from the copy
installed next to this package, else from the loader's search path. Its C++
functions are bound by their mangled names, which are the same on Linux and
Android; every name is checked when the library is loaded. The tests check
these prototypes against the library's list of exported entries
(interface/exports.def), and that every C entry is bound.
"""
import ctypes
import os

from .records import AccWindow, MagWindow, Quat, Quatf, StateRecord, StateRecordf, Vec, Vecf, HISTORY_SIZE

LIBRARY_NAME = "libTolvane.so"
ENVIRONMENT_VARIABLE = "TOLVANE_LIBRARY"

_d, _i64 = ctypes.c_double, ctypes.c_int64

# Python name: (exported name, result type, argument types)
FUNCTIONS = {
    "Update": ("_Z6Update3vecS_S_l", Quat, [Vec, Vec, Vec, _i64]),
    "TV_Update_f": ("TV_Update_f", Quatf, [Vecf, Vecf, Vecf, _i64]),
    "TV_SetIdentity": ("TV_SetIdentity", None, []),
    "TV_GetGyrOld_f": ("TV_GetGyrOld_f", Vecf, []),
    "TV_GetLastState_f": ("TV_GetLastState_f", StateRecordf, []),
    "TV_GetAccIdentity_f": ("TV_GetAccIdentity_f", Vecf, []),
    "TV_GetMagIdentity_f": ("TV_GetMagIdentity_f", Vecf, []),
    "TV_SetAccIdentity": ("TV_SetAccIdentity", None, [Vec]),
    "TV_SetMagIdentity": ("TV_SetMagIdentity", None, [Vec]),
    "GetLastState": ("_Z12GetLastStatev", StateRecord, []),
    "GetSecondLastState": ("_Z18GetSecondLastStatev", StateRecord, []),
    "SetIdentity": ("_Z11SetIdentityv", None, []),
    "SetIdentityAccordingToRecords": ("_Z29SetIdentityAccordingToRecordsv", None, []),
    "GetAccIdentity": ("_Z14GetAccIdentityv", Vec, []),
    "GetMagIdentity": ("_Z14GetMagIdentityv", Vec, []),
    "SetAccIdentity": ("_Z14SetAccIdentity3vec", None, [Vec]),
    "SetMagIdentity": ("_Z14SetMagIdentity3vec", None, [Vec]),
    "FormQuaternion": ("_Z14FormQuaternion3vecS_S_S_d", Quat, [Vec, Vec, Vec, Vec, _d]),
    "FormQuaternion_q": ("_Z16FormQuaternion_q4quat3vecS0_d", Quat, [Quat, Vec, Vec, _d]),
    "QuarterCircleIntegration": ("_Z24QuarterCircleIntegrationd", _d, [_d]),
}

# Every exported global, with its type.
GLOBALS = {
    "States": StateRecord * HISTORY_SIZE,
    "state": ctypes.c_void_p,
    "last": ctypes.c_void_p,
    "statesNum": ctypes.c_int32,
    "AccOld": Vec,
    "GyrOld": Vec,
    "MagOld": Vec,
    "TimeGapOld": ctypes.c_int64,
    "accfilter": AccWindow,
    "magfilter": MagWindow,
    "AccIdentity": Vec,
    "MagIdentity": Vec,
}


class LibraryError(OSError):
    """libTolvane.so could not be found or loaded, or lacks an entry point."""


class Library:
    """The loaded library: its functions and globals as attributes."""

    def __init__(self, path):
        try:
            self._dll = ctypes.CDLL(path)
        except OSError as e:
            raise LibraryError("cannot load %s: %s" % (path, e)) from None
        self.path = path
        missing = [name for name, _, _ in FUNCTIONS.values() if not hasattr(self._dll, name)]
        missing += [name for name in GLOBALS if not hasattr(self._dll, name)]
        if missing:
            raise LibraryError("%s lacks %d of the names the binding needs: %s"
                               % (path, len(missing), ", ".join(missing)))
        for attribute, (name, result, arguments) in FUNCTIONS.items():
            function = getattr(self._dll, name)
            function.restype = result
            function.argtypes = arguments
            setattr(self, attribute, function)
        for name, kind in GLOBALS.items():
            setattr(self, name, kind.in_dll(self._dll, name))


def location(environ=os.environ):
    """The library to load: a path, or a bare name for the loader to search."""
    if environ.get(ENVIRONMENT_VARIABLE):
        return environ[ENVIRONMENT_VARIABLE]
    bundled = os.path.join(os.path.dirname(os.path.abspath(__file__)), LIBRARY_NAME)
    return bundled if os.path.exists(bundled) else LIBRARY_NAME


_loaded = None


def library():
    """The library, loaded on first use."""
    global _loaded
    if _loaded is None:
        path = location()
        try:
            _loaded = Library(path)
        except LibraryError as e:
            if path != LIBRARY_NAME:
                raise
            raise LibraryError("%s (set %s to its path, or install it next to the package)"
                               % (e, ENVIRONMENT_VARIABLE)) from None
    return _loaded
