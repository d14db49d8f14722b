"""Every C type of the lists and its form in each binding: the one table the
generated glue and the bindings' checks take their types from.

  cs      the C# type at the boundary (TvVecf and TvQuatf are Unity's Vector3
          and Quaternion under Unity, the binding's vecf and quatf elsewhere)
  py      the ctypes type, as written in tolvane/library.py
  java    a Java argument: the scalar type and the components it is passed as
          ("" for a plain scalar); a Java result: the array it is written into
          ("float", 3) or, for a scalar, returned
  fields  the components of a vector or quaternion, in memory order

A type without a form in a binding leaves the entries that use it out of that
binding; for a C entry (which every binding binds) the generator stops instead,
naming the entry and the type to add here."""
from typing import NamedTuple, Optional, Tuple


class CType(NamedTuple):
    cs: Optional[str] = None
    py: Optional[str] = None
    java: Optional[str] = None  # Java scalar type of the value or of each component
    fields: Tuple[str, ...] = ()  # components of a vector or quaternion
    record: bool = False  # a history record: a State or a float[State.FLOATS] in Java


TYPES = {
    "void": CType(cs="void", py="None"),
    "int": CType(cs="int", py="ctypes.c_int", java="int"),
    "int32_t": CType(cs="int", py="ctypes.c_int32", java="int"),
    "int64_t": CType(cs="long", py="_i64", java="long"),
    "float": CType(cs="float", py="ctypes.c_float", java="float"),
    "double": CType(cs="double", py="_d", java="double"),
    "vec": CType(cs="vec", py="Vec", java="double", fields=("x", "y", "z")),
    "vecf": CType(cs="TvVecf", py="Vecf", java="float", fields=("x", "y", "z")),
    "quat": CType(py="Quat", java="double", fields=("x", "y", "z", "w")),
    "quatf": CType(cs="TvQuatf", py="Quatf", java="float", fields=("x", "y", "z", "w")),
    "State": CType(py="StateRecord"),
    "Statef": CType(cs="Statef", py="StateRecordf", java="float", record=True),
    "TVE_Estimator*": CType(cs="IntPtr", py="_e"),
    "const TVE_Estimator*": CType(cs="IntPtr", py="_e"),
    # The settings record: C# passes its EstimatorSettings by reference.
    "TVE_Settings": CType(cs="EstimatorSettings"),
    "TVE_Settings*": CType(py="ctypes.POINTER(SettingsRecord)"),
    "const TVE_Settings*": CType(py="ctypes.POINTER(SettingsRecord)"),
    # Globals: only their sizes are read, by the Python binding.
    "State[200]": CType(py="StateRecord * HISTORY_SIZE"),
    "State*": CType(py="ctypes.POINTER(StateRecord)"),
    "FilterWindow<5>": CType(py="AccWindow"),
    "FilterWindow<10>": CType(py="MagWindow"),
}


class MissingForm(ValueError):
    pass


def form(type_name: str, binding: str, entry: str) -> str:
    """The type's form in a binding (cs, py or java); MissingForm names what to add."""
    t = TYPES.get(type_name)
    value = getattr(t, binding) if t else None
    if value is None:
        raise MissingForm("%s: the type %s has no %s form in bindings/glue/type_forms.py" % (entry, type_name, binding))
    return value


def has_form(type_name: str, binding: str) -> bool:
    t = TYPES.get(type_name)
    return t is not None and getattr(t, binding) is not None
