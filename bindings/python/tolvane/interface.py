"""Arguments as the library takes them (vectors, quaternions, time gaps),
checked before any call, and the library's pure functions on tuples of
floats. The functions that work on an estimator are in estimator.py."""
import operator
from collections.abc import Mapping, Set
from typing import Any, Sequence, Tuple

import numpy as np

from .library import library
from .records import Quat, Quaternion, Vec, quaternion

INT64_MIN, INT64_MAX = -(1 << 63), (1 << 63) - 1


def _components(value: Any, count: int, what: str) -> Tuple[Any, ...]:
    # A mapping or a set has no component order; a masked array would lose its mask.
    if isinstance(value, (Mapping, Set, str, bytes)) or np.ma.isMaskedArray(value):
        raise TypeError("%s: expected a sequence of %d numbers, got %s" % (what, count, type(value).__name__))
    components = tuple(value)
    if len(components) != count:
        raise ValueError("%s: expected %d components, got %d" % (what, count, len(components)))
    return components


def vec_of(value: Any, what: str, kind: Any = Vec) -> Any:
    """A vector argument as the ctypes structure kind (Vec or Vecf)."""
    return kind(*_components(value, 3, what))


def _quat(value: Any, what: str) -> Quat:
    return Quat(*_components(value, 4, what))


def time_gap(value: Any) -> int:
    """A time gap as the signed 64-bit count the library takes."""
    if isinstance(value, (bool, np.bool_)):
        raise TypeError("time gap: expected an integer, got %r" % (value,))
    gap = operator.index(value)
    if not INT64_MIN <= gap <= INT64_MAX:
        raise OverflowError("time gap %d does not fit in 64 bits" % gap)
    return gap


def form_quaternion(acc_ref: Sequence[float], mag_ref: Sequence[float], acc_now: Sequence[float],
                    mag_now: Sequence[float], t: float) -> Quaternion:
    """The orientation (x, y, z, w) that carries the measured pair acc_now,
    mag_now (device frame) onto the reference pair: the candidate that matches
    the accelerometer exactly and the one that matches the magnetometer,
    blended by t from 0 (accelerometer) to 1 (magnetometer)."""
    return quaternion(library().FormQuaternion(vec_of(acc_ref, "acc_ref"), vec_of(mag_ref, "mag_ref"),
                                               vec_of(acc_now, "acc_now"), vec_of(mag_now, "mag_now"), t))


def form_quaternion_q(q: Sequence[float], ref: Sequence[float], meas: Sequence[float], weight: float) -> Quaternion:
    """q (x, y, z, w) turned by the fraction weight (0 to 1) of the way that
    brings meas (device frame), seen through q, onto ref (reference frame)."""
    return quaternion(library().FormQuaternion_q(_quat(q, "q"), vec_of(ref, "ref"), vec_of(meas, "meas"), weight))


def quarter_circle_integration(x: float) -> float:
    """The smoothing filters' cumulative weight profile at x (0 to 1): the share
    of a quarter disc's area between abscissa 0 and x."""
    return library().QuarterCircleIntegration(x)
