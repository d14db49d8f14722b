"""Calls on one estimator's state: the process-wide lock of the estimator
library held, and that estimator's state live in the library."""
from .library import library

# The estimators whose calls are under way, innermost last. Only the thread
# holding the lock changes it: a call on one estimator made inside a call on
# another (on the same thread) hands the library back when it returns.
_entered = []


def call_on(handle, function, args, kwargs):
    """function(*args, **kwargs) with the estimator handle's state live."""
    lib = library()
    lib.TVE_Lock()
    try:
        lib.TVE_Activate(handle)
        _entered.append(handle)
        try:
            return function(*args, **kwargs)
        finally:
            _entered.pop()
            if _entered and _entered[-1] != handle:
                lib.TVE_Activate(_entered[-1])
    finally:
        lib.TVE_Unlock()


def reset_active():
    """Puts the estimator of the current call back to the load-time state:
    every global of the library as a freshly loaded library holds it."""
    library().TVE_Reset(_entered[-1])
