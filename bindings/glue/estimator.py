"""The estimator library's object functions: their declarations in
tolvane_estimator.h and their definitions in estimator.cpp, each running the
entry it mirrors on the object's storage under the object's lock."""
from typing import Dict, List

from lists import Entry, ListError, Lists


def declaration(e: Entry) -> str:
    params = ([e.handle + " e"] if e.handle else []) + ["%s %s" % p for p in e.parameters]
    return "TOLVANE_API %s %s(%s);" % (e.result, e.name, ", ".join(params) or "void")


def declarations(lists: Lists) -> List[str]:
    """The objects' life, each entry with its documentation, then the object functions."""
    out = ["// clang-format off"]
    for e in lists.objects.values():
        if e.kind == "OBJECT_LIFE":
            comment = ["/* " + e.doc[0]] + [" * " + line for line in e.doc[1:]] if e.doc else []
            if comment:
                comment[-1] += " */"
            out += [""] + comment + [declaration(e)]
    out += ["", "/* The object forms of the library's entries, in the order of their list. */"]
    out += [declaration(e) for e in lists.objects.values() if e.kind == "OBJECT_FUNCTION"]
    return out + ["// clang-format on"]


# The update steps: inlined whole, and run through the documented constants
# when the object's settings are the documented ones (UpdateObject).
UPDATE_STEPS = ("Update", "Update_f")


def definitions(lists: Lists) -> List[str]:
    out = ["// clang-format off"]
    for e in lists.objects.values():
        if e.kind != "OBJECT_FUNCTION":
            continue
        names = [p.name for p in e.parameters]
        listed = e.fields["arguments"].strip("()").replace(" ", "")
        if listed != ",".join(names):
            raise ListError("%s: its arguments %s are not its parameters' names" % (e.name, e.fields["arguments"]))
        params = ", ".join(["TVE_Estimator* e"] + ["%s %s" % p for p in e.parameters])
        call = "%s(%s)" % (e.plain, ", ".join(["st"] + names))
        if e.plain in UPDATE_STEPS:
            out += ["__attribute__((flatten)) %s %s(%s) {" % (e.result, e.name, params),
                    "    return UpdateObject<%s>(e, [&](auto st) { return %s; });" % (e.result, call), "}"]
            continue
        body = ("OnObject<void>(e, [&](ObjectStorage st) { %s; });" % call if e.result == "void" else
                "return OnObject<%s>(e, [&](ObjectStorage st) { return %s; });" % (e.result, call))
        out += ["%s %s(%s) {" % (e.result, e.name, params), "    " + body, "}"]
    return out + ["// clang-format on"]


def regions(lists: Lists) -> Dict[str, Dict[str, List[str]]]:
    return {
        "include/tolvane/tolvane_estimator.h": {"estimator.declarations": declarations(lists)},
        "bindings/estimator/estimator.cpp": {"estimator.definitions": definitions(lists)},
    }
