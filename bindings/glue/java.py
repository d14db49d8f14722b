"""The Java binding: the public methods and native declarations of
org.tolvane.Tolvane, their JNI functions over the estimator objects, the same
methods over the library's plain entries for the tests (PlainEntries), and
the Java forms the method check compares with the lists.

A vector or quaternion argument is passed as its components (acc: ax, ay, az;
a lone one: x, y, z), a scalar as itself. A vector or quaternion result is
written into a float[] the caller passes last (q for a quaternion, out for a
vector), a record into a State or a float[State.FLOATS] (two overloads), and a
scalar is returned."""
import os
import re
import textwrap
from typing import Dict, List, NamedTuple, Optional, Tuple

from lists import Entry, Lists
from surface import JAVA_BY_HAND, OBJECT_CLASS_EXTRAS, Method, object_methods
from regions import wrap
from type_forms import TYPES, MissingForm, form

JNI_TYPES = {"float": "jfloat", "double": "jdouble", "long": "jlong", "int": "jint"}


class Shape(NamedTuple):
    """A method's Java form."""
    name: str  # the public method, lower camel case
    native: str  # its native method
    inputs: List[Tuple[str, str]]  # (Java type, name) of the arguments
    setup: List[str]  # C lines building the C arguments from the JNI ones
    arguments: List[str]  # the C arguments of the entry
    result: str  # void, record, array or scalar
    returns: str  # the Java type returned: void or a scalar
    out: Optional[Tuple[str, str, int]]  # (Java array type, name, length) of an array result


def lower_first(name: str) -> str:
    return name[0].lower() + name[1:]


def shape(m: Method) -> Shape:
    entry = m.entry
    vectors = [p for p in entry.parameters if TYPES.get(p.type) and TYPES[p.type].fields]
    inputs, setup, arguments = [], [], []
    for p in entry.parameters:
        scalar = form(p.type, "java", entry.name)
        fields = TYPES[p.type].fields
        if fields:
            names = [(p.name[0] if len(vectors) > 1 else "") + f for f in fields]
            inputs += [(scalar, n) for n in names]
            setup.append("const %s %s = {%s};" % (p.type, p.name, ", ".join(names)))
        else:
            inputs.append((scalar, p.name))
        arguments.append(p.name)
    t = TYPES.get(entry.result)
    out = None
    if entry.result == "void":
        result, returns = "void", "void"
    elif t and t.record:
        result, returns = "record", "void"
    elif t and t.fields:
        if form(entry.result, "java", entry.name) != "float":
            raise MissingForm("%s: bindings/glue/java.py writes results into float arrays only" % entry.name)
        result, returns = "array", "void"
        out = ("float[]", "q" if len(t.fields) == 4 else "out", len(t.fields))
    else:
        result, returns = "scalar", form(entry.result, "java", entry.name)
    return Shape(lower_first(m.name), "n" + m.name, inputs, setup, arguments, result, returns, out)


def javadoc(doc: Tuple[str, ...], extra: str) -> List[str]:
    text = " ".join(doc + ((extra,) if extra else ()))
    if not text:
        return []
    lines = textwrap.wrap(text, 96)
    if len(lines) == 1 and len(lines[0]) <= 90:
        return ["/** %s */" % lines[0]]
    return ["/**"] + [" * " + line for line in lines] + [" */"]


def parameter_list(pairs: List[Tuple[str, str]]) -> List[str]:
    return ["%s %s" % p for p in pairs]


def header(head: str, pairs: List[Tuple[str, str]], tail: str = ") {") -> List[str]:
    return wrap(head + "(", parameter_list(pairs), tail, 100, "    ")


def public_methods(m: Method, s: Shape) -> List[str]:
    """The public method (two for a record result) and their bodies."""
    names = [n for _, n in s.inputs]
    call = lambda extra: "%s(%s);" % (s.native, ", ".join(names + extra))  # noqa: E731
    if s.result == "record":
        return (javadoc(m.doc, "Written into {@code out}.")
                + header("public void " + s.name, s.inputs + [("State", "out")])
                + ["    " + call(["recordOf(out)"]), "    out.set(out.record);", "}", ""]
                + javadoc(m.doc, "As {@link State#FLOATS} floats, into {@code record}.")
                + header("public void " + s.name, s.inputs + [("float[]", "record")])
                + ['    requireLength(record, State.FLOATS, "record");', "    " + call(["record"]), "}"])
    if s.result == "array":
        kind, name, length = s.out
        return (javadoc(m.doc, "Written into {@code %s} (%d floats)." % (name, length))
                + header("public void " + s.name, s.inputs + [(kind, name)])
                + ['    requireLength(%s, %d, "%s");' % (name, length, name), "    " + call([name]), "}"])
    body = ("return " if s.result == "scalar" else "") + call([])
    return javadoc(m.doc, "") + header("public %s %s" % (s.returns, s.name), s.inputs) + ["    " + body, "}"]


def native_parameters(s: Shape) -> List[Tuple[str, str]]:
    if s.result == "record":
        return s.inputs + [("float[]", "record")]
    if s.result == "array":
        return s.inputs + [s.out[:2]]
    return list(s.inputs)


def java_class_parts(methods: List[Method], by_hand: Tuple[str, ...], modifiers: str,
                     documented: bool) -> Tuple[List[str], List[str]]:
    """(public methods, native declarations) of a class."""
    public: List[str] = []
    natives: List[str] = []
    for m in methods:
        s = shape(m)
        if s.name not in by_hand:
            if public:
                public.append("")
            public += public_methods(m if documented else m._replace(doc=()), s)
        natives += header("%s %s %s" % (modifiers, s.returns, s.native), native_parameters(s), ");")
    return public, natives


def jni_function(klass: str, s: Shape, call: str, result_type: str, on_object: bool) -> List[str]:
    """The JNI function of a native method, calling call (an estimator entry on
    the object's estimator, or a plain entry)."""
    params = ["JNIEnv* env", "jobject self"] + ["%s %s" % (JNI_TYPES[t], n) for t, n in s.inputs]
    params += ["jfloatArray " + n for _, n in native_parameters(s)[len(s.inputs):]]
    body = []
    if on_object:
        body += ["TVE_Estimator* e = estimator(env, self);",
                 "if (e == NULL) return%s;" % (" 0" if s.result == "scalar" else "")]
    else:
        body.append("(void)self;" if s.result in ("record", "array") else "(void)env, (void)self;")
    body += s.setup
    if s.result == "void":
        body.append(call + ";")
    elif s.result == "scalar":
        body.append("return %s;" % call)
    elif s.result == "record":
        body += ["const Statef r = %s;" % call, "put_record(env, record, &r);"]
    else:
        fields = TYPES[result_type].fields
        body += ["const %s r = %s;" % (result_type, call),
                 "const jfloat f[%d] = {%s};" % (len(fields), ", ".join("r." + f for f in fields)),
                 "(*env)->SetFloatArrayRegion(env, %s, 0, %d, f);" % (s.out[1], len(fields))]
    returns = JNI_TYPES[s.returns] if s.result == "scalar" else "void"
    head = "JNIEXPORT %s JNICALL Java_org_tolvane_%s_%s(" % (returns, klass, s.native)
    return wrap(head, params, ") {", 100, " " * len(head)) + ["    " + line for line in body] + ["}"]


def jni_functions(klass: str, methods: List[Method], plain: bool) -> List[str]:
    out: List[str] = []
    for m in methods:
        s = shape(m)
        entry: Entry = m.plain if plain else m.entry
        callee = entry.name if not plain or entry.fields["linkage"] == "C" else "plain_" + entry.name
        call = "%s(%s)" % (callee, ", ".join(([] if plain else ["e"]) + s.arguments))
        if out:
            out.append("")
        out += jni_function(klass, s, call, entry.result, not plain)
    return out


def plain_declarations(methods: List[Method]) -> List[str]:
    """The plain entries of ordinary linkage, bound by their exported symbols."""
    out = []
    for m in methods:
        e = m.plain
        if e.fields["linkage"] != "C":
            params = ", ".join("%s %s" % p for p in e.parameters) or "void"
            out.append('extern %s plain_%s(%s) __asm__("%s");' % (e.result, e.name, params, e.fields["symbol"]))
    return out


PLAIN_JAVA = """package org.tolvane;

// %(notice)s
/**
 * The methods of {@link Tolvane} that the call transcript reaches, on the library's plain entries (its
 * default estimator, in its globals) as native code in the same app calls them: through
 * libtolvane_plain_test.so, which the test stage builds from plain_entries.c.
 */
final class PlainEntries {
    static {
        System.loadLibrary("tolvane_plain_test");
    }

%(methods)s

    private static void requireLength(float[] a, int length, String name) {
        Tolvane.requireLength(a, length, name);
    }

    private static float[] recordOf(State s) {
        return Tolvane.recordOf(s);
    }

%(natives)s
}
"""

PLAIN_C = """/* %(notice)s
 *
 * Test helper: the library's plain entries (its default estimator, in its
 * globals) for org.tolvane.PlainEntries, so that a test can interleave plain
 * calls, as native code in the same app makes them, with Tolvane objects.
 * Entries of ordinary linkage are bound by their exported symbols. */
#include <jni.h>

#include "tolvane/tolvane.h"

// clang-format off
%(declarations)s

static void put_record(JNIEnv* env, jfloatArray out, const Statef* s) {
    (*env)->SetFloatArrayRegion(env, out, 0, 27, (const jfloat*)(const void*)s);
}

%(functions)s
// clang-format on
"""


def indented(lines: List[str], prefix: str = "    ") -> str:
    return "\n".join(prefix + line if line else "" for line in lines)


def regions(lists: Lists, notice: str) -> Dict[str, object]:
    methods = object_methods(lists)
    public, natives = java_class_parts(methods, JAVA_BY_HAND, "private synchronized native", True)
    plain = [m for m in methods if m.plain is not None]
    plain_public, plain_natives = java_class_parts(plain, (), "private native", False)
    return {
        "bindings/java/src/org/tolvane/Tolvane.java": {"java.methods": public, "java.natives": natives},
        "bindings/java/jni/tolvane_jni.c": {
            "jni.natives": ["// clang-format off"] + jni_functions("Tolvane", methods, False) + ["// clang-format on"],
        },
        "bindings/java/tests/org/tolvane/BindingMethods.java": {"java.forms": check_forms()},
        "bindings/java/tests/org/tolvane/PlainEntries.java":
            PLAIN_JAVA % {"notice": notice, "methods": indented(plain_public), "natives": indented(plain_natives)},
        "bindings/java/tests/plain_entries.c": PLAIN_C % {
            "notice": notice[0].upper() + notice[1:] + ".", "declarations": "\n".join(plain_declarations(plain)),
            "functions": "\n".join(jni_functions("PlainEntries", plain, True))},
    }


JAVA_DOC, JAVA_DOC_SECTION = "docs/java.md", "## The Tolvane class"


def undocumented(root: str, lists: Lists) -> List[str]:
    """The Tolvane methods that docs/java.md's table of the class does not name."""
    with open(os.path.join(root, JAVA_DOC)) as f:
        text = f.read()
    start = text.find(JAVA_DOC_SECTION + "\n")
    end = text.find("\n## ", start + 1)
    section = text[start:end] if start >= 0 else ""
    names = [lower_first(m.name) for m in object_methods(lists)]
    return [n for n in names if not re.search(r"`%s\(" % n, section)]


def check_forms() -> List[str]:
    """The Java forms of the lists' types, for the method check (BindingMethods.java):
    the arguments each type is passed as, and each result's return type and
    the arrays or records it is written into."""
    args, results = [], ['RESULTS.put("void", forms(form(void.class)));']
    for c, t in TYPES.items():
        if not t.java:
            continue
        count = len(t.fields) if t.fields else 1
        if t.record:
            results.append('RESULTS.put("%s", forms(form(void.class, State.class), form(void.class, float[].class)));'
                           % c)
            continue
        args.append('ARGUMENTS.put("%s", Collections.<Class<?>>nCopies(%d, %s.class));' % (c, count, t.java))
        if not t.fields:
            results.append('RESULTS.put("%s", forms(form(%s.class)));' % (c, t.java))
        elif t.java == "float":
            results.append('RESULTS.put("%s", forms(form(void.class, float[].class)));' % c)
    also = 'ALSO_BOUND.addAll(Arrays.asList(%s));' % ", ".join('"%s"' % n for n in OBJECT_CLASS_EXTRAS)
    return args + results + [also]
