"""The binding's prototypes and globals against the libraries' lists of
exported entries."""
import ctypes

from exports_list import ESTIMATOR_EXPORTS_DEF, EXPORTS_DEF, read_estimator_list, read_list
from tolvane.library import ESTIMATOR_FUNCTIONS, FUNCTIONS, GLOBALS
from tolvane.settings import SETTINGS_FUNCTIONS, SettingsRecord
from tolvane.records import AccWindow, MagWindow, Quat, Quatf, StateRecord, StateRecordf, Vec, Vecf, HISTORY_SIZE

# The C type each ctypes type of the binding stands for.
C_TYPES = {
    None: "void", ctypes.c_double: "double", ctypes.c_int64: "int64_t", ctypes.c_int32: "int32_t",
    Vec: "vec", Vecf: "vecf", Quat: "quat", Quatf: "quatf", StateRecord: "State", StateRecordf: "Statef",
    StateRecord * HISTORY_SIZE: "State[%d]" % HISTORY_SIZE, ctypes.POINTER(StateRecord): "State*",
    ctypes.c_void_p: "TVE_Estimator*", ctypes.POINTER(SettingsRecord): "TVE_Settings*",
    AccWindow: "FilterWindow<5>", MagWindow: "FilterWindow<10>",
}
LISTED_FUNCTIONS, LISTED_DATA = read_list()
LISTED_OBJECT_FUNCTIONS = read_estimator_list()


def object_form(name):
    """The estimator library's entry for an entry of exports.def."""
    return "TVE_" + name[len("TV_"):] if name.startswith("TV_") else "TVE_" + name


def c_type(kind):
    return C_TYPES.get(kind, "ctypes %r" % (kind,))


def test_every_prototype_is_the_listed_one():
    assert LISTED_FUNCTIONS, "no functions read from %s" % EXPORTS_DEF
    for name, (symbol, result, arguments) in FUNCTIONS.items():
        assert name in LISTED_FUNCTIONS, "tolvane/library.py FUNCTIONS binds %s, which %s does not list" \
            % (name, EXPORTS_DEF)
        listed = LISTED_FUNCTIONS[name]
        assert symbol == listed.symbol, "tolvane/library.py FUNCTIONS: %s is %s, listed as %s" \
            % (name, symbol, listed.symbol)
        bound = (c_type(result), tuple(c_type(a) for a in arguments))
        assert bound == (listed.result, listed.parameters), \
            "tolvane/library.py FUNCTIONS: %s bound as %s, listed as %s" % (name, bound, listed[4:])


def test_the_plain_library_is_bound_for_pure_functions_only():
    touching = sorted(name for name in FUNCTIONS if LISTED_FUNCTIONS[name].state != "none")
    assert not touching, "tolvane/library.py FUNCTIONS binds entries of the global estimator: %s" % touching


def test_every_estimator_prototype_is_the_listed_one():
    assert LISTED_OBJECT_FUNCTIONS, "no functions read from %s" % ESTIMATOR_EXPORTS_DEF
    for name, (result, arguments) in {**ESTIMATOR_FUNCTIONS, **SETTINGS_FUNCTIONS}.items():
        assert name in LISTED_OBJECT_FUNCTIONS, "the estimator prototypes bind %s, which %s does " \
            "not list" % (name, ESTIMATOR_EXPORTS_DEF)
        listed = LISTED_OBJECT_FUNCTIONS[name]
        bound = (c_type(result), tuple(c_type(a) for a in arguments))
        # ctypes has one type for C's int and int32_t, and no const.
        expected = ("int32_t" if listed.result == "int" else listed.result,
                    tuple(p.replace("const ", "") for p in listed.parameters))
        assert bound == expected, "the estimator prototypes: %s bound as %s, listed as %s" \
            % (name, bound, expected)


def test_every_c_entry_has_its_object_form_bound():
    c_entries = {name for name, entry in LISTED_FUNCTIONS.items() if entry.header == "h"}
    forms = {object_form(name) for name in c_entries}
    assert c_entries and forms <= set(ESTIMATOR_FUNCTIONS), \
        "tolvane/library.py ESTIMATOR_FUNCTIONS lacks %s" % ", ".join(sorted(forms - set(ESTIMATOR_FUNCTIONS)))
    for name in c_entries:
        assert LISTED_OBJECT_FUNCTIONS[object_form(name)].plain in (name, name[len("TV_"):])


def test_every_global_is_bound_with_its_listed_type():
    assert {name: c_type(kind) for name, kind in GLOBALS.items()} == LISTED_DATA, \
        "tolvane/library.py GLOBALS differs from the globals %s lists" % EXPORTS_DEF
