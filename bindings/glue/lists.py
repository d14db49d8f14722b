"""The two lists of exported entries, read as text: interface/exports.def (the
core library) and interface/estimator_exports.def (the estimator objects).

Each entry is one line TOLVANE_KIND(field, field, ...); the lines of "///"
comments right above it are its documentation, which the bindings carry. A
line of a kind this reader does not know stops it, naming the line: a new
kind must be taught here before any binding can follow it."""
import os
import re
from typing import Dict, List, NamedTuple, Optional, Tuple

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXPORTS_DEF = os.path.join("interface", "exports.def")
ESTIMATOR_EXPORTS_DEF = os.path.join("interface", "estimator_exports.def")
HANDLE = "TVE_Estimator*"

# The fields of each kind, as the lists' headers describe them.
KINDS = {
    "FUNCTION": ("name", "symbol", "linkage", "header", "state", "result", "parameters"),
    "VALUE": ("name", "value", "form"),
    "METHOD": ("klass", "name", "symbol", "state", "result", "parameters"),
    "SPECIAL_MEMBER": ("klass", "what", "symbol"),
    "DATA": ("name", "type"),
    "OBJECT_FUNCTION": ("name", "plain", "state", "result", "parameters", "arguments"),
    "OBJECT_LIFE": ("name", "result", "parameters"),
}


class ListError(ValueError):
    pass


class Parameter(NamedTuple):
    type: str
    name: str


class Entry(NamedTuple):
    """A function of either list. For an object function, parameters leave
    out the estimator, and handle is its type (None when there is none)."""
    kind: str
    name: str
    result: str
    parameters: Tuple[Parameter, ...]
    doc: Tuple[str, ...]
    fields: Dict[str, str]
    handle: Optional[str] = None

    @property
    def state(self) -> str:
        return self.fields.get("state", "")

    @property
    def plain(self) -> str:
        return self.fields.get("plain", "")


class Lists(NamedTuple):
    functions: Dict[str, Entry]  # exports.def TOLVANE_FUNCTION, by name, in list order
    values: Dict[str, Dict[str, str]]  # TOLVANE_VALUE lines, by reader
    data: Dict[str, str]  # exported globals: type by name
    objects: Dict[str, Entry]  # estimator_exports.def, by name, in list order


def split_fields(text: str) -> List[str]:
    """Comma-separated fields at the top level of parentheses and angle brackets."""
    fields, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "(<[":
            depth += 1
        elif c in ")>]":
            depth -= 1
        elif c == "," and depth == 0:
            fields.append(text[start:i].strip())
            start = i + 1
    fields.append(text[start:].strip())
    return fields


def parameters(text: str, where: str) -> Tuple[Parameter, ...]:
    if not (text.startswith("(") and text.endswith(")")):
        raise ListError("%s: parameters %r are not in parentheses" % (where, text))
    inner = text[1:-1].strip()
    if inner in ("", "void"):
        return ()
    out = []
    for p in split_fields(inner):
        m = re.match(r"^(.*?[\w*>\]])\s*\b(\w+)$", p)
        if not m or m.group(1).strip() in ("", "const"):
            raise ListError("%s: parameter %r has no type and name" % (where, p))
        out.append(Parameter(re.sub(r"\s+\*", "*", m.group(1).strip()), m.group(2)))
    return tuple(out)


def read_lines(path: str):
    """(line number, kind, fields, doc lines) of every entry of a list."""
    doc: List[str] = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("///"):
                doc.append(line[3:].strip())
                continue
            m = re.match(r"^TOLVANE_(\w+)\((.*)\)\s*$", line)
            if m:
                kind = m.group(1)
                where = "%s:%d" % (os.path.relpath(path, ROOT), number)
                if kind not in KINDS:
                    raise ListError("%s: TOLVANE_%s is a kind of entry bindings/glue/lists.py does not know"
                                    % (where, kind))
                values = split_fields(m.group(2))
                if len(values) != len(KINDS[kind]):
                    raise ListError("%s: TOLVANE_%s takes %d fields, the line has %d"
                                    % (where, kind, len(KINDS[kind]), len(values)))
                yield where, kind, dict(zip(KINDS[kind], values)), tuple(doc)
            elif line.startswith("TOLVANE_"):
                raise ListError("%s:%d: not an entry line: %s" % (os.path.relpath(path, ROOT), number, line))
            doc = []


def read(root: str = ROOT) -> Lists:
    functions, values, data, objects = {}, {}, {}, {}
    for where, kind, f, doc in read_lines(os.path.join(root, EXPORTS_DEF)):
        if kind == "FUNCTION":
            functions[f["name"]] = Entry(kind, f["name"], f["result"], parameters(f["parameters"], where), doc, f)
        elif kind == "VALUE":
            values[f["name"]] = f
        elif kind == "DATA":
            data[f["name"]] = f["type"]
    for where, kind, f, doc in read_lines(os.path.join(root, ESTIMATOR_EXPORTS_DEF)):
        params = parameters(f["parameters"], where)
        if kind == "OBJECT_FUNCTION":
            objects[f["name"]] = Entry(kind, f["name"], f["result"], params, doc, f, HANDLE)
        elif kind == "OBJECT_LIFE":
            handle = None
            if params and params[0].type.replace("const ", "") == HANDLE:
                handle, params = params[0].type, params[1:]
            objects[f["name"]] = Entry(kind, f["name"], f["result"], params, doc, f, handle)
    return Lists(functions, values, data, objects)


def c_entries(lists: Lists) -> List[Entry]:
    """The entries of C linkage that tolvane.h declares: every binding binds these."""
    return [e for e in lists.functions.values() if e.fields["header"] == "h"]


def object_form(lists: Lists, name: str) -> Entry:
    """The estimator library's entry for an entry of exports.def (TV_X and X: TVE_X)."""
    form = "TVE_" + (name[len("TV_"):] if name.startswith("TV_") else name)
    if form not in lists.objects:
        raise ListError("%s has no object form %s in %s" % (name, form, ESTIMATOR_EXPORTS_DEF))
    return lists.objects[form]


def doc_of(lists: Lists, entry: Entry) -> Tuple[str, ...]:
    """An entry's documentation; an object function without one of its own has its plain entry's."""
    if entry.doc or entry.kind != "OBJECT_FUNCTION":
        return entry.doc
    plain = lists.functions.get(entry.plain)
    return plain.doc if plain else ()
