"""The C# binding's imports and the TolvaneEstimator methods, and the types
its import check compares with the lists."""
from typing import Dict, List, Tuple

from lists import Entry, Lists, c_entries
from regions import wrap
from surface import SETTINGS_BY_HAND, object_methods
from type_forms import TYPES, form, has_form

IMPORT = "[DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]"


def xml(text: str) -> str:
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def summary(doc: Tuple[str, ...]) -> List[str]:
    if not doc:
        return []
    if len(doc) == 1:
        return ["/// <summary>%s</summary>" % xml(doc[0])]
    return ["/// <summary>"] + ["/// " + xml(line) for line in doc] + ["/// </summary>"]


def signature(entry: Entry, with_handle: bool) -> Tuple[str, List[str]]:
    """The C# result type and parameters ("type name") of an entry."""
    params = ["IntPtr e"] if with_handle and entry.handle else []
    params += ["%s %s" % (form(p.type, "cs", entry.name), p.name) for p in entry.parameters]
    return form(entry.result, "cs", entry.name), params


def imports(entries: List[Entry], with_docs: bool) -> List[str]:
    out: List[str] = []
    for entry in entries:
        result, params = signature(entry, True)
        if out:
            out.append("")
        out += summary(entry.doc) if with_docs else []
        out += [IMPORT, "public static extern %s %s(%s);" % (result, entry.name, ", ".join(params))]
    return out


def binds(entry: Entry) -> bool:
    return all(has_form(t, "cs") for t in [entry.result] + [p.type for p in entry.parameters])


def methods(lists: Lists) -> List[str]:
    out: List[str] = []
    for m in object_methods(lists):
        result, params = signature(m.entry, False)
        arguments = ", ".join(["Live()"] + [p.name for p in m.entry.parameters])
        call = "TolvaneEstimatorNative.%s(%s)" % (m.entry.name, arguments)
        if out:
            out.append("")
        out += summary(m.doc)
        out += ["public %s %s(%s)" % (result, m.name, ", ".join(params)), "{",
                "    lock (gate) %s%s;" % ("" if result == "void" else "return ", call), "}"]
    return out


def check_types(lists: Lists) -> List[str]:
    """The C type each C# type stands for, and the estimator entries C# has no form of."""
    names: Dict[str, str] = {}
    for c, t in TYPES.items():
        if t.cs and not c.startswith("const ") and t.cs not in names:
            names[t.cs] = c
    skipped = ['"%s"' % e.name for e in lists.objects.values() if not binds(e) and e.name not in SETTINGS_BY_HAND]
    return (["// The C type each C# type stands for at the boundary.",
             "static readonly Dictionary<Type, string> CTypes = new Dictionary<Type, string> {"]
            + ['    { typeof(%s), "%s" },' % pair for pair in names.items()]
            + ["};", "// Entries of the estimator library that take or give a type C# has no form of."]
            + wrap("static readonly HashSet<string> WithoutForm = new HashSet<string> { ", skipped, " };"))


def regions(lists: Lists) -> Dict[str, Dict[str, List[str]]]:
    objects = [e for e in lists.objects.values() if binds(e) and e.name not in SETTINGS_BY_HAND]
    return {
        "bindings/csharp/Tolvane.cs": {"csharp.plain-imports": imports(c_entries(lists), True)},
        "bindings/csharp/TolvaneEstimator.cs": {
            "csharp.object-imports": imports(objects, True),
            "csharp.object-methods": methods(lists),
        },
        "bindings/csharp/tests/BindingExports.cs": {"csharp.types": check_types(lists)},
    }
