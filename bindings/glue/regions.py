"""Generated parts of committed files: a whole file, or the lines between a
line holding "BEGIN GENERATED name" and the next one holding "END GENERATED
name", which keep their places and their indentation."""
import os
import re
from typing import Dict, List

COMMAND = "python3 bindings/glue/generate.py"
NOTICE = "made by %s from the lists of exported entries; edit those, not this" % COMMAND


class RegionError(ValueError):
    pass


def indent(lines: List[str], prefix: str) -> List[str]:
    return [prefix + line if line else "" for line in lines]


def wrap(head: str, items: List[str], tail: str, width: int = 100, continuation: str = "    ") -> List[str]:
    """head + items joined by commas + tail, broken after commas into lines of
    at most width characters where it can be; later lines begin with continuation."""
    lines, line = [], head
    for i, item in enumerate(items):
        piece = item + ("," if i < len(items) - 1 else tail)
        if len(line) + len(piece) + 1 > width and line.strip() and not line.endswith(("(", " ")):
            lines.append(line.rstrip())
            line = continuation
        line += piece if line.endswith(("(", " ")) else " " + piece
    if not items:
        line += tail
    return lines + [line]


def fill(text: str, regions: Dict[str, List[str]], path: str) -> str:
    """text with each named region's lines replaced (indented as its BEGIN line)."""
    lines = text.split("\n")
    out, i, done = [], 0, set()
    while i < len(lines):
        out.append(lines[i])
        m = re.search(r"BEGIN GENERATED ([\w.-]+)", lines[i])
        if not m:
            i += 1
            continue
        name = m.group(1)
        if name not in regions:
            raise RegionError("%s: the generator makes no region %s" % (path, name))
        end = next((k for k in range(i + 1, len(lines)) if "END GENERATED " + name in lines[k]), None)
        if end is None:
            raise RegionError("%s: region %s has no END GENERATED line" % (path, name))
        prefix = re.match(r"\s*", lines[i]).group(0)
        out.extend(indent(regions[name], prefix))
        out.append(lines[end])
        done.add(name)
        i = end + 1
    missing = set(regions) - done
    if missing:
        raise RegionError("%s lacks the regions %s (BEGIN GENERATED/END GENERATED lines)"
                          % (path, ", ".join(sorted(missing))))
    return "\n".join(out)


def read(root: str, path: str) -> str:
    with open(os.path.join(root, path)) as f:
        return f.read()
