"""The library's list of exported entries (interface/exports.def), read as text."""
import os
import re
from typing import NamedTuple, Tuple

from replay_tool import REPOSITORY

EXPORTS_DEF = os.path.join(REPOSITORY, "interface", "exports.def")


class Function(NamedTuple):
    symbol: str
    linkage: str
    header: str
    state: str
    result: str
    parameters: Tuple[str, ...]  # types only


def parameter_types(text):
    types = (re.sub(r"\s+\w+$", "", p.strip()) for p in text.split(","))
    return tuple(t for t in types if t not in ("", "void"))


def read_list(path=EXPORTS_DEF):
    """The listed functions by name, and the listed globals' types by name."""
    functions, data = {}, {}
    with open(path) as f:
        for line in f:
            m = re.match(r"TOLVANE_FUNCTION\((\w+), *(\w+), *([^,]+), *(\w+), *(\w+), *([^,]+), *\((.*)\)\)\s*$", line)
            if m:
                name, symbol, linkage, header, state, result, parameters = m.groups()
                functions[name] = Function(symbol, linkage.strip(), header, state, result.strip(),
                                           parameter_types(parameters))
            m = re.match(r"TOLVANE_DATA\((\w+), *(.+)\)\s*$", line)
            if m:
                data[m.group(1)] = m.group(2).strip()
    return functions, data


ESTIMATOR_EXPORTS_DEF = os.path.join(REPOSITORY, "interface", "estimator_exports.def")


class ObjectFunction(NamedTuple):
    plain: str  # the exports.def entry it is the object form of; '' for the objects' life
    result: str
    parameters: Tuple[str, ...]  # types only, the estimator first


def read_estimator_list(path=ESTIMATOR_EXPORTS_DEF):
    """The estimator library's entries by name."""
    functions = {}
    with open(path) as f:
        for line in f:
            m = re.match(r"TOLVANE_OBJECT_FUNCTION\((\w+), *(\w+), *(\w+), *([^,]+), *\((.*?)\), *\(.*\)\)\s*$", line)
            if m:
                name, plain, _, result, parameters = m.groups()
                functions[name] = ObjectFunction(plain, result.strip(),
                                                 ("TVE_Estimator*",) + parameter_types(parameters))
            m = re.match(r"TOLVANE_OBJECT_LIFE\((\w+), *([^,]+), *\((.*)\)\)\s*$", line)
            if m:
                name, result, parameters = m.groups()
                functions[name] = ObjectFunction("", result.strip(), parameter_types(parameters))
    return functions
