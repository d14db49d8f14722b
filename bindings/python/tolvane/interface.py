"""The library's entry points as Python functions on tuples of floats, acting
on the live state without the lock: the package calls them through an estimator
(see estimator.py), and uses the pure functions here directly."""
import operator
from collections.abc import Mapping, Set
from typing import Sequence

import numpy as np

from .library import library
from .records import Quat, Quaternion, State, Vec, Vecf, Vector, quaternion, state, vector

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


def time_gap(value: int) -> int:
    """A time gap as the signed 64-bit count the library takes."""
    if isinstance(value, (bool, np.bool_)):
        raise TypeError("time gap: expected an integer, got %r" % (value,))
    gap = operator.index(value)
    if not INT64_MIN <= gap <= INT64_MAX:
        raise OverflowError("time gap %d does not fit in 64 bits" % gap)
    return gap


def update(acc: Sequence[float], gyr: Sequence[float], mag: Sequence[float], gap: int) -> Quaternion:
    """Feeds one sample in double precision and returns the orientation
    (x, y, z, w), which carries device-frame vectors into the frame of the
    reference vectors. acc: accelerometer, device frame (gravity about 9.8);
    gyr: angular rate, device frame, degrees per gap unit; mag: magnetometer,
    device frame (length about 1); gap: time since the previous sample, a
    signed 64-bit count of the host's unit (0 or less is refused)."""
    lib = library()
    return quaternion(lib.Update(_vec(acc, "acc"), _vec(gyr, "gyr"), _vec(mag, "mag"), time_gap(gap)))


def update_f(acc: Sequence[float], gyr: Sequence[float], mag: Sequence[float], gap: int) -> Quaternion:
    """update() in single precision through TV_Update_f: each component is
    rounded to float before the call and the orientation after it."""
    lib = library()
    return quaternion(lib.TV_Update_f(_vec(acc, "acc", Vecf), _vec(gyr, "gyr", Vecf), _vec(mag, "mag", Vecf),
                                      time_gap(gap)))


def last_state() -> State:
    """The newest history record: raw and smoothed readings (device frame, fed
    units), the rate, the orientation q and qSmoothed (x, y, z, w) and the
    variance. All zero before the first record: not an orientation to use."""
    return state(library().GetLastState())


def second_last_state() -> State:
    """The second-newest history record, as last_state()."""
    return state(library().GetSecondLastState())


def set_identity() -> None:
    """Makes the current pose the reference: the last accelerometer and
    magnetometer readings become the references, gravity levelled onto -Y."""
    library().SetIdentity()


def set_identity_according_to_records() -> None:
    """Sets the references to the mean raw readings of the stored records."""
    library().SetIdentityAccordingToRecords()


def set_acc_identity(v: Sequence[float]) -> None:
    """Sets the accelerometer reference (x, y, z): gravity as the accelerometer
    sees it in the reference pose, in the fed units."""
    library().SetAccIdentity(_vec(v, "acc reference"))


def set_mag_identity(v: Sequence[float]) -> None:
    """Sets the magnetometer reference (x, y, z): the field as the magnetometer
    sees it in the reference pose, in the fed units."""
    library().SetMagIdentity(_vec(v, "mag reference"))


def acc_identity() -> Vector:
    """The accelerometer reference (x, y, z)."""
    return vector(library().GetAccIdentity())


def mag_identity() -> Vector:
    """The magnetometer reference (x, y, z)."""
    return vector(library().GetMagIdentity())


def form_quaternion(acc_ref: Sequence[float], mag_ref: Sequence[float], acc_now: Sequence[float],
                    mag_now: Sequence[float], t: float) -> Quaternion:
    """The orientation (x, y, z, w) that carries the measured pair acc_now,
    mag_now (device frame) onto the reference pair: the candidate that matches
    the accelerometer exactly and the one that matches the magnetometer,
    blended by t from 0 (accelerometer) to 1 (magnetometer)."""
    return quaternion(library().FormQuaternion(_vec(acc_ref, "acc_ref"), _vec(mag_ref, "mag_ref"),
                                               _vec(acc_now, "acc_now"), _vec(mag_now, "mag_now"), t))


def form_quaternion_q(q: Sequence[float], ref: Sequence[float], meas: Sequence[float], weight: float) -> Quaternion:
    """q (x, y, z, w) turned by the fraction weight (0 to 1) of the way that
    brings meas (device frame), seen through q, onto ref (reference frame)."""
    return quaternion(library().FormQuaternion_q(_quat(q, "q"), _vec(ref, "ref"), _vec(meas, "meas"), weight))


def quarter_circle_integration(x: float) -> float:
    """The smoothing filters' cumulative weight profile at x (0 to 1): the share
    of a quarter disc's area between abscissa 0 and x."""
    return library().QuarterCircleIntegration(x)
