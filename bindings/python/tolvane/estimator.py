"""Estimator objects: each holds a whole estimator state of its own, swapped
into the library for the length of a call. Every call, on any object or on the
module's default estimator, runs under the one process-wide lock of the
estimator library, so objects may be used from any thread."""
import functools

from . import interface, replay as _replay
from .library import library
from .once import made_once
from .session import call_on, reset_active


def _on_estimator(function):
    @functools.wraps(function)
    def method(self, *args, **kwargs):
        return call_on(self._handle, function, args, kwargs)
    method.on_estimator = True
    return method


class Estimator:
    """One orientation estimator, starting in the state of a freshly loaded
    library. Its methods are the module's functions of the same names, acting
    on this object's state."""

    def __init__(self):
        lib = library()
        self._handle = lib.TVE_Create()
        if not self._handle:
            raise MemoryError("no memory for an estimator state")
        self._destroy = lib.TVE_Destroy

    def __del__(self):
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            self._destroy(handle)

    update = _on_estimator(interface.update)
    update_f = _on_estimator(interface.update_f)
    last_state = _on_estimator(interface.last_state)
    second_last_state = _on_estimator(interface.second_last_state)
    set_identity = _on_estimator(interface.set_identity)
    set_identity_according_to_records = _on_estimator(interface.set_identity_according_to_records)
    set_acc_identity = _on_estimator(interface.set_acc_identity)
    set_mag_identity = _on_estimator(interface.set_mag_identity)
    acc_identity = _on_estimator(interface.acc_identity)
    mag_identity = _on_estimator(interface.mag_identity)
    reset = _on_estimator(reset_active)
    reset.__doc__ = "Puts this estimator back to the state of a freshly loaded library."
    replay = _on_estimator(_replay.replay)


@made_once
def default_estimator():
    """The estimator the module-level functions act on."""
    return Estimator()


def _on_default(method):
    @functools.wraps(method)
    def function(*args, **kwargs):
        return method(default_estimator(), *args, **kwargs)
    return function


# Each method above is also a module function acting on the default estimator.
for _name, _method in list(vars(Estimator).items()):
    if getattr(_method, "on_estimator", False):
        globals()[_name] = _on_default(_method)
