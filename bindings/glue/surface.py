"""What each binding binds beyond the C entries, and the methods of the
estimator classes (C# TolvaneEstimator, Java Tolvane) that follow from the
lists."""
from typing import List, NamedTuple, Optional, Tuple

from lists import Entry, ListError, Lists, c_entries, doc_of, object_form

# Entries of exports.def besides the C entries whose object forms the estimator
# classes have methods for.
OBJECT_CLASS_EXTRAS = ("GetAccOld_f", "GetMagOld_f", "GetSecondLastState_f", "SetIdentityAccordingToRecords")
# Entries of the objects' life that the classes' construction and disposal call.
LIFE_BY_CLASS = ("TVE_Create", "TVE_Destroy")
# Java methods written by hand in Tolvane.java, around their generated natives:
# a reference set directly, and a reset, tell the sensor listener whether to
# calibrate by itself.
JAVA_BY_HAND = ("setAccIdentity", "setMagIdentity", "reset")
# The estimator library's settings entries: the C# and Java bindings wrap them
# by hand (TolvaneSettings.cs, TolvaneSettings.java with tolvane_settings_jni.c)
# around their own record of the settings; Python's prototypes are generated.
SETTINGS_BY_HAND = ("TVE_SetSettings", "TVE_GetSettings", "TVE_DocumentedSettings", "TVE_TrackingSettings")
# The pure functions of libTolvane.so the Python package binds.
PYTHON_PURE = ("FormQuaternion", "FormQuaternion_q", "QuarterCircleIntegration")


class Method(NamedTuple):
    name: str  # the entry's name without TV_, TVE_ and _f: Update, GetLastState
    entry: Entry  # the estimator library's entry it calls on the object
    plain: Optional[Entry]  # the entry of exports.def it is the object form of
    doc: Tuple[str, ...]


def method_name(entry_name: str) -> str:
    for prefix in ("TVE_", "TV_"):
        if entry_name.startswith(prefix):
            entry_name = entry_name[len(prefix):]
    return entry_name[:-2] if entry_name.endswith("_f") else entry_name


def object_methods(lists: Lists) -> List[Method]:
    """The estimator classes' methods: the object form of every C entry and of
    each extra, then the objects' life but creation and destruction."""
    methods = []
    for name in [e.name for e in c_entries(lists)] + list(OBJECT_CLASS_EXTRAS):
        plain = lists.functions[name]
        entry = object_form(lists, name)
        methods.append(Method(method_name(name), entry, plain, plain.doc or doc_of(lists, entry)))
    for entry in lists.objects.values():
        if entry.kind == "OBJECT_LIFE" and entry.handle and entry.name not in LIFE_BY_CLASS + SETTINGS_BY_HAND:
            methods.append(Method(method_name(entry.name), entry, None, entry.doc))
    seen = set()
    for m in methods:
        if m.name in seen:
            raise ListError("two entries give the estimator classes the method %s" % m.name)
        seen.add(m.name)
    return methods
