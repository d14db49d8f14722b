"""Finding and loading libTolvane.so and libtolvane_estimator.so, and the
prototypes of the entry points used.

The library is taken from $TOLVANE_LIBRARY when set, else from the copy
installed next to this package, else from the loader's search path; the
estimator library from the same directory (or the search path). Every
estimator the package uses is an object of the estimator library: nothing
here reads or writes libTolvane.so's global estimator, whose plain entries a
host may be using meanwhile. From libTolvane.so the package takes only pure
functions, bound by their mangled names (the same on Linux and Android). Every
name, and the size of every exported global (the record layouts the binding
receives by value), is checked when the libraries are loaded. The tests check
these prototypes against the libraries' lists of exported entries
(interface/exports.def, interface/estimator_exports.def), and that every C
entry has its object form bound.
"""
import ctypes
import os
from typing import TYPE_CHECKING, Any, Dict, Iterable, Mapping

from .elf_symbols import exported_object_sizes, loaded_file
from .once import made_once
from .records import AccWindow, MagWindow, Quat, Quatf, StateRecord, StateRecordf, Vec, Vecf, HISTORY_SIZE
from .settings import SettingsRecord

LIBRARY_NAME = "libTolvane.so"
ESTIMATOR_LIBRARY_NAME = "libtolvane_estimator.so"
ENVIRONMENT_VARIABLE = "TOLVANE_LIBRARY"

# BEGIN GENERATED python.prototypes by bindings/glue/generate.py from the lists; edit those
_d, _i64, _e = ctypes.c_double, ctypes.c_int64, ctypes.c_void_p  # _e: TVE_Estimator*

# The pure functions of libTolvane.so: Python name: (exported name, result
# type, argument types).
FUNCTIONS = {
    "FormQuaternion": ("_Z14FormQuaternion3vecS_S_S_d", Quat, [Vec, Vec, Vec, Vec, _d]),
    "FormQuaternion_q": ("_Z16FormQuaternion_q4quat3vecS0_d", Quat, [Quat, Vec, Vec, _d]),
    "QuarterCircleIntegration": ("_Z24QuarterCircleIntegrationd", _d, [_d]),
}

# The estimator library's entries, all of C linkage: name: (result type,
# argument types). Each object form takes the estimator first.
ESTIMATOR_FUNCTIONS = {
    "TVE_Create": (_e, []),
    "TVE_Destroy": (None, [_e]),
    "TVE_Reset": (None, [_e]),
    "TVE_RecordCount": (ctypes.c_int, [_e]),
    "TVE_SetSettings": (ctypes.c_int, [_e, ctypes.POINTER(SettingsRecord)]),
    "TVE_GetSettings": (ctypes.c_int, [_e, ctypes.POINTER(SettingsRecord)]),
    "TVE_DocumentedSettings": (ctypes.c_int, [ctypes.POINTER(SettingsRecord)]),
    "TVE_TrackingSettings": (ctypes.c_int, [ctypes.POINTER(SettingsRecord), _d]),
    "TVE_Update": (Quat, [_e, Vec, Vec, Vec, _i64]),
    "TVE_GetLastState": (StateRecord, [_e]),
    "TVE_GetSecondLastState": (StateRecord, [_e]),
    "TVE_GetAccOld": (Vec, [_e]),
    "TVE_GetGyrOld": (Vec, [_e]),
    "TVE_GetMagOld": (Vec, [_e]),
    "TVE_Update_f": (Quatf, [_e, Vecf, Vecf, Vecf, _i64]),
    "TVE_GetLastState_f": (StateRecordf, [_e]),
    "TVE_GetSecondLastState_f": (StateRecordf, [_e]),
    "TVE_GetAccOld_f": (Vecf, [_e]),
    "TVE_GetGyrOld_f": (Vecf, [_e]),
    "TVE_GetMagOld_f": (Vecf, [_e]),
    "TVE_SetIdentity": (None, [_e]),
    "TVE_SetIdentityAccordingToRecords": (None, [_e]),
    "TVE_GetAccIdentity": (Vec, [_e]),
    "TVE_GetMagIdentity": (Vec, [_e]),
    "TVE_SetAccIdentity": (None, [_e, Vec]),
    "TVE_SetMagIdentity": (None, [_e, Vec]),
    "TVE_GetAccIdentity_f": (Vecf, [_e]),
    "TVE_GetMagIdentity_f": (Vecf, [_e]),
    "TVE_SetAccIdentity_f": (None, [_e, Vecf]),
    "TVE_SetMagIdentity_f": (None, [_e, Vecf]),
}

# Every exported global of libTolvane.so, with its type: only their sizes are
# read, from the symbol table.
GLOBALS: Dict[str, Any] = {
    "States": StateRecord * HISTORY_SIZE,
    "state": ctypes.POINTER(StateRecord),
    "last": ctypes.POINTER(StateRecord),
    "statesNum": ctypes.c_int32,
    "AccOld": Vec,
    "GyrOld": Vec,
    "MagOld": Vec,
    "TimeGapOld": _i64,
    "accfilter": AccWindow,
    "magfilter": MagWindow,
    "AccIdentity": Vec,
    "MagIdentity": Vec,
}
# END GENERATED python.prototypes


class LibraryError(OSError):
    """libTolvane.so or libtolvane_estimator.so could not be found or loaded,
    lacks an entry point, or lays out its globals otherwise than expected."""


def _load(path: str) -> ctypes.CDLL:
    try:
        return ctypes.CDLL(path)
    except OSError as e:
        raise LibraryError("cannot load %s: %s" % (path, e)) from None


def _check_names(dll: ctypes.CDLL, path: str, names: Iterable[str]) -> None:
    missing = [name for name in names if not hasattr(dll, name)]
    if missing:
        raise LibraryError("%s lacks %d of the names the binding needs: %s"
                           % (path, len(missing), ", ".join(missing)))


def check_layout(file: str) -> None:
    """Refuses a library whose exported globals differ in size from the
    layout the binding reads and writes."""
    try:
        sizes = exported_object_sizes(file)
    except (OSError, ValueError, IndexError) as e:
        raise LibraryError("cannot read the symbol table of %s: %s" % (file, e)) from None
    wrong = []
    for name, kind in GLOBALS.items():
        size, expected = sizes.get(name), ctypes.sizeof(kind)
        if size is None:
            wrong.append("%s is not an exported data object" % name)
        elif size != expected:
            wrong.append("%s is %d bytes, expected %d" % (name, size, expected))
    if wrong:
        raise LibraryError("%s is not the library this binding was made for: %s" % (file, "; ".join(wrong)))


def _bind(target: Any, dll: ctypes.CDLL, prototypes: Dict[str, Any]) -> None:
    for attribute, (name, result, arguments) in prototypes.items():
        function = getattr(dll, name)
        function.restype = result
        function.argtypes = arguments
        setattr(target, attribute, function)


class Library:
    """The loaded libraries: their functions as attributes, named as in
    FUNCTIONS and ESTIMATOR_FUNCTIONS."""

    if TYPE_CHECKING:
        def __getattr__(self, name: str) -> Any: ...

    def __init__(self, path: str) -> None:
        self._dll = _load(path)
        self.path = path
        _check_names(self._dll, path, [name for name, _, _ in FUNCTIONS.values()] + list(GLOBALS))
        check_layout(loaded_file(ctypes.addressof(ctypes.c_char.in_dll(self._dll, "States")), path))
        _bind(self, self._dll, FUNCTIONS)
        self.estimator_path = os.path.join(os.path.dirname(path), ESTIMATOR_LIBRARY_NAME)
        self._estimator_dll = _load(self.estimator_path)
        _check_names(self._estimator_dll, self.estimator_path, ESTIMATOR_FUNCTIONS)
        _bind(self, self._estimator_dll, {name: (name,) + kinds for name, kinds in ESTIMATOR_FUNCTIONS.items()})


def location(environ: Mapping[str, str] = os.environ) -> str:
    """The library to load: a path, or a bare name for the loader to search."""
    if environ.get(ENVIRONMENT_VARIABLE):
        return environ[ENVIRONMENT_VARIABLE]
    bundled = os.path.join(os.path.dirname(os.path.abspath(__file__)), LIBRARY_NAME)
    return bundled if os.path.exists(bundled) else LIBRARY_NAME


@made_once
def library() -> Library:
    """The library, loaded on first use."""
    path = location()
    try:
        return Library(path)
    except LibraryError as e:
        if path != LIBRARY_NAME:
            raise
        raise LibraryError("%s (set %s to its path, or install it next to the package)"
                           % (e, ENVIRONMENT_VARIABLE)) from None
