"""The binding's prototypes and globals against the library's list of exported entries."""
import ctypes

from exports_list import EXPORTS_DEF, read_list
from tolvane.library import FUNCTIONS, GLOBALS
from tolvane.records import AccWindow, MagWindow, Quat, Quatf, StateRecord, StateRecordf, Vec, Vecf, HISTORY_SIZE

# The C type each ctypes type of the binding stands for.
C_TYPES = {
    None: "void", ctypes.c_double: "double", ctypes.c_int64: "int64_t", ctypes.c_int32: "int32_t",
    Vec: "vec", Vecf: "vecf", Quat: "quat", Quatf: "quatf", StateRecord: "State", StateRecordf: "Statef",
    StateRecord * HISTORY_SIZE: "State[%d]" % HISTORY_SIZE, ctypes.c_void_p: "State*",
    AccWindow: "FilterWindow<5>", MagWindow: "FilterWindow<10>",
}
LISTED_FUNCTIONS, LISTED_DATA = read_list()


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


def test_every_c_entry_is_bound():
    c_entries = {name for name, entry in LISTED_FUNCTIONS.items() if entry.header == "h"}
    assert c_entries and c_entries <= set(FUNCTIONS), \
        "tolvane/library.py FUNCTIONS lacks %s" % ", ".join(sorted(c_entries - set(FUNCTIONS)))


def test_every_global_is_bound_with_its_listed_type():
    assert {name: c_type(kind) for name, kind in GLOBALS.items()} == LISTED_DATA, \
        "tolvane/library.py GLOBALS differs from the globals %s lists" % EXPORTS_DEF
