#!/usr/bin/env python3
"""Writes the bindings' glue from the lists of exported entries
(interface/exports.def, interface/estimator_exports.def): the C# imports and
TolvaneEstimator methods, the Java methods with their JNI functions, the Python
prototypes, the estimator library's object functions, and the type tables of
the bindings' checks. The generated files are committed, so that building or
using a binding needs no generator.

usage: generate.py [--check] [--root DIR]
  --check   writes nothing; lists every file whose generated part differs from
            what is committed, and exits with 1 if there is one
Either way it also checks that docs/java.md names every method of the Java
class, whose table describes each by hand.
Python 3, standard library only."""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # nothing of the generator's own in the source tree
import csharp  # noqa: E402
import ctypes_glue  # noqa: E402
import estimator  # noqa: E402
import java  # noqa: E402
import lists  # noqa: E402
import regions  # noqa: E402
from type_forms import MissingForm  # noqa: E402


def generated(root: str):
    """Every generated file's path and its whole text as it must be committed."""
    entries = lists.read(root)
    parts = {}
    for made in (csharp.regions(entries), java.regions(entries, regions.NOTICE), ctypes_glue.regions(entries),
                 estimator.regions(entries)):
        parts.update(made)
    for path, part in sorted(parts.items()):
        if isinstance(part, str):
            yield path, part
        else:
            yield path, regions.fill(regions.read(root, path), part, path)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--root", default=lists.ROOT)
    args = parser.parse_args()
    try:
        files = list(generated(args.root))
        missing = java.undocumented(args.root, lists.read(args.root))
    except (lists.ListError, regions.RegionError, MissingForm) as e:
        print("generate.py: %s" % e, file=sys.stderr)
        return 1
    stale = []
    if missing:
        print("%s: the table of \"%s\" does not name the methods %s" % (java.JAVA_DOC, java.JAVA_DOC_SECTION[3:],
                                                                     ", ".join(missing)), file=sys.stderr)
    for path, text in files:
        full = os.path.join(args.root, path)
        committed = open(full).read() if os.path.exists(full) else None
        if committed == text:
            continue
        stale.append(path)
        if not args.check:
            with open(full, "w") as f:
                f.write(text)
    if args.check:
        for path in stale:
            print("%s is not what the lists of exported entries give; regenerate it: %s"
                  % (path, regions.COMMAND), file=sys.stderr)
        if not stale and not missing:
            print("the generated parts of %d files follow the lists of exported entries" % len(files))
        return 1 if stale or missing else 0
    for path in stale:
        print("wrote %s" % path)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
