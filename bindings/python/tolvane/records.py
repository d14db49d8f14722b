"""ctypes layouts of the library's value types, records and global data."""
import ctypes
from typing import Any, List, NamedTuple, Sequence, Tuple, Type

HISTORY_SIZE = 200


def _components(names: Sequence[str], scalar: Any) -> List[Tuple[str, Any]]:
    return [(name, scalar) for name in names]


class Vec(ctypes.Structure):
    _fields_ = _components("xyz", ctypes.c_double)


class Vecf(ctypes.Structure):
    _fields_ = _components("xyz", ctypes.c_float)


class Quat(ctypes.Structure):
    _fields_ = _components("xyzw", ctypes.c_double)


class Quatf(ctypes.Structure):
    _fields_ = _components("xyzw", ctypes.c_float)


def _record_fields(vec: Any, quat: Any, scalar: Any) -> List[Tuple[str, Any]]:
    """A history record's fields, in one precision."""
    return [("reserved0", ctypes.c_int64), ("acc", vec), ("accFiltered", vec), ("reserved1", scalar), ("gyr", vec),
            ("mag", vec), ("magFiltered", vec), ("q", quat), ("qSmoothed", quat), ("variance", scalar)]


class StateRecord(ctypes.Structure):
    _fields_ = _record_fields(Vec, Quat, ctypes.c_double)


class StateRecordf(ctypes.Structure):
    """The single-precision record the C entries return."""
    _fields_ = _record_fields(Vecf, Quatf, ctypes.c_float)


def filter_window(n: int) -> Type[ctypes.Structure]:
    """The smoothing window of n slots: weights, last samples, sample counter."""
    return type("FilterWindow%d" % n, (ctypes.Structure,), {
        "_fields_": [("weights", ctypes.c_double * n), ("samples", Vec * n), ("count", ctypes.c_int32)],
    })


AccWindow = filter_window(5)
MagWindow = filter_window(10)

_type: Any
for _type, _size in ((Vec, 24), (Vecf, 12), (Quat, 32), (Quatf, 16), (StateRecord, 208), (StateRecordf, 112),
                     (AccWindow, 168), (MagWindow, 328)):
    assert ctypes.sizeof(_type) == _size, _type.__name__

Vector = Tuple[float, float, float]
Quaternion = Tuple[float, float, float, float]


class State(NamedTuple):
    """One history record; vectors (x, y, z), quaternions (x, y, z, w)."""
    acc: Vector
    accFiltered: Vector
    gyr: Vector
    mag: Vector
    magFiltered: Vector
    q: Quaternion
    qSmoothed: Quaternion
    variance: float


def vector(v: Any) -> Vector:
    return (float(v.x), float(v.y), float(v.z))


def quaternion(q: Any) -> Quaternion:
    return (float(q.x), float(q.y), float(q.z), float(q.w))


def state(record: Any) -> State:
    return State(vector(record.acc), vector(record.accFiltered), vector(record.gyr), vector(record.mag),
                 vector(record.magFiltered), quaternion(record.q), quaternion(record.qSmoothed), float(record.variance))
