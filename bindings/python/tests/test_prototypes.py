"""The binding's prototypes and globals against the libraries' lists of
exported entries, with each listed type in the form the glue generator's table
gives it (the prototypes are generated from the lists; this catches a stale or
edited table)."""
import importlib

from exports_list import ESTIMATOR_EXPORTS_DEF, EXPORTS_DEF, LISTS, TYPES, object_form
from tolvane.library import ESTIMATOR_FUNCTIONS, FUNCTIONS, GLOBALS

LIBRARY_MODULE = importlib.import_module("tolvane.library")


def bound(c_type, entry):
    """The ctypes type of a listed C type, as tolvane/library.py names it."""
    assert c_type in TYPES and TYPES[c_type].py, "%s: the type %s has no Python form in " \
        "bindings/glue/type_forms.py" % (entry, c_type)
    return eval(TYPES[c_type].py, vars(LIBRARY_MODULE))


def test_every_prototype_is_the_listed_one():
    assert LISTS.functions, "no functions read from %s" % EXPORTS_DEF
    for name, (symbol, result, arguments) in FUNCTIONS.items():
        assert name in LISTS.functions, "tolvane/library.py FUNCTIONS binds %s, which %s does not list" \
            % (name, EXPORTS_DEF)
        listed = LISTS.functions[name]
        assert symbol == listed.fields["symbol"], "tolvane/library.py FUNCTIONS: %s is %s, listed as %s" \
            % (name, symbol, listed.fields["symbol"])
        assert (result, arguments) == (bound(listed.result, name), [bound(p.type, name) for p in listed.parameters]), \
            "tolvane/library.py FUNCTIONS: %s is not bound with its listed types" % name


def test_the_plain_library_is_bound_for_pure_functions_only():
    touching = sorted(name for name in FUNCTIONS if LISTS.functions[name].state != "none")
    assert not touching, "tolvane/library.py FUNCTIONS binds entries of the global estimator: %s" % touching


def test_every_estimator_entry_is_bound_as_listed():
    assert LISTS.objects, "no functions read from %s" % ESTIMATOR_EXPORTS_DEF
    assert set(ESTIMATOR_FUNCTIONS) == set(LISTS.objects), \
        "tolvane/library.py ESTIMATOR_FUNCTIONS and %s differ" % ESTIMATOR_EXPORTS_DEF
    for name, (result, arguments) in ESTIMATOR_FUNCTIONS.items():
        listed = LISTS.objects[name]
        types = ([listed.handle] if listed.handle else []) + [p.type for p in listed.parameters]
        assert (result, arguments) == (bound(listed.result, name), [bound(t, name) for t in types]), \
            "tolvane/library.py ESTIMATOR_FUNCTIONS: %s is not bound with its listed types" % name


def test_every_c_entry_has_its_object_form():
    c_entries = [name for name, entry in LISTS.functions.items() if entry.fields["header"] == "h"]
    assert c_entries
    for name in c_entries:
        assert LISTS.objects[object_form(name)].plain in (name, name[len("TV_"):])


def test_every_global_is_bound_with_its_listed_type():
    assert GLOBALS == {name: bound(t, name) for name, t in LISTS.data.items()}, \
        "tolvane/library.py GLOBALS differs from the globals %s lists" % EXPORTS_DEF
