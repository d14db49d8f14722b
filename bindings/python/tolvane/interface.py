"""The library's entry points as Python functions on tuples of floats, acting
on the live state without the lock: the package calls them through an estimator
(see estimator.py), and uses the pure functions here directly."""
import operator
from collections.abc import Mapping, Set

import numpy as np

from .library import library
from .records import Quat, Vec, Vecf, quaternion, state, vector

INT64_MIN, INT64_MAX = -(1 << 63), (1 << 63) - 1


def _components(value, count, what):
    # A mapping or a set has no component order; a masked array would lose its mask.
    if isinstance(value, (Mapping, Set, str, bytes)) or np.ma.isMaskedArray(value):
        raise TypeError("%s: expected a sequence of %d numbers, got %s" % (what, count, type(value).__name__))
    components = tuple(value)
    if len(components) != count:
        raise ValueError("%s: expected %d components, got %d" % (what, count, len(components)))
    return components


def _vec(value, what, kind=Vec):
    return kind(*_components(value, 3, what))


def _quat(value, what):
    return Quat(*_components(value, 4, what))


def time_gap(value):
    """A time gap as the signed 64-bit count the library takes."""
    if isinstance(value, (bool, np.bool_)):
        raise TypeError("time gap: expected an integer, got %r" % (value,))
    gap = operator.index(value)
    if not INT64_MIN <= gap <= INT64_MAX:
        raise OverflowError("time gap %d does not fit in 64 bits" % gap)
    return gap


def update(acc, gyr, mag, gap):
    """Feeds one sample in double precision; returns the orientation (x, y, z, w)."""
    lib = library()
    return quaternion(lib.Update(_vec(acc, "acc"), _vec(gyr, "gyr"), _vec(mag, "mag"), time_gap(gap)))


def update_f(acc, gyr, mag, gap):
    """Feeds one sample in single precision (each component rounded to float)."""
    lib = library()
    return quaternion(lib.TV_Update_f(_vec(acc, "acc", Vecf), _vec(gyr, "gyr", Vecf), _vec(mag, "mag", Vecf),
                                      time_gap(gap)))


def last_state():
    """The newest history record."""
    return state(library().GetLastState())


def second_last_state():
    """The second-newest history record."""
    return state(library().GetSecondLastState())


def set_identity():
    """Makes the current pose the reference, gravity levelled onto -Y."""
    library().SetIdentity()


def set_identity_according_to_records():
    """Sets the references to the mean raw readings of the stored records."""
    library().SetIdentityAccordingToRecords()


def set_acc_identity(v):
    library().SetAccIdentity(_vec(v, "acc reference"))


def set_mag_identity(v):
    library().SetMagIdentity(_vec(v, "mag reference"))


def acc_identity():
    return vector(library().GetAccIdentity())


def mag_identity():
    return vector(library().GetMagIdentity())


def form_quaternion(acc_ref, mag_ref, acc_now, mag_now, t):
    """The orientation implied by the two references and the two measured vectors."""
    return quaternion(library().FormQuaternion(_vec(acc_ref, "acc_ref"), _vec(mag_ref, "mag_ref"),
                                               _vec(acc_now, "acc_now"), _vec(mag_now, "mag_now"), t))


def form_quaternion_q(q, ref, meas, weight):
    """q corrected toward turning meas onto ref, by weight."""
    return quaternion(library().FormQuaternion_q(_quat(q, "q"), _vec(ref, "ref"), _vec(meas, "meas"), weight))


def quarter_circle_integration(x):
    return library().QuarterCircleIntegration(x)
