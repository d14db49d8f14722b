"""The Python package's prototypes (tolvane/library.py): the pure functions
it binds, every entry of the estimator library, and every exported global."""
from typing import Dict, List

from lists import Lists
from surface import PYTHON_PURE
from type_forms import form


def prototypes(lists: Lists) -> List[str]:
    out = ["_d, _i64, _e = ctypes.c_double, ctypes.c_int64, ctypes.c_void_p  # _e: TVE_Estimator*", "",
           "# The pure functions of libTolvane.so: Python name: (exported name, result",
           "# type, argument types).", "FUNCTIONS = {"]
    for name in PYTHON_PURE:
        e = lists.functions[name]
        args = ", ".join(form(p.type, "py", name) for p in e.parameters)
        out.append('    "%s": ("%s", %s, [%s]),' % (name, e.fields["symbol"], form(e.result, "py", name), args))
    out += ["}", "", "# The estimator library's entries, all of C linkage: name: (result type,",
            "# argument types). Each object form takes the estimator first.", "ESTIMATOR_FUNCTIONS = {"]
    for e in lists.objects.values():
        types = ([e.handle] if e.handle else []) + [p.type for p in e.parameters]
        out.append('    "%s": (%s, [%s]),' % (e.name, form(e.result, "py", e.name),
                                            ", ".join(form(t, "py", e.name) for t in types)))
    out += ["}", "", "# Every exported global of libTolvane.so, with its type: only their sizes are",
            "# read, from the symbol table.", "GLOBALS: Dict[str, Any] = {"]
    out += ['    "%s": %s,' % (name, form(t, "py", name)) for name, t in lists.data.items()]
    return out + ["}"]


def regions(lists: Lists) -> Dict[str, Dict[str, List[str]]]:
    return {"bindings/python/tolvane/library.py": {"python.prototypes": prototypes(lists)}}
