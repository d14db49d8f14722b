"""The lists of exported entries (interface/exports.def,
interface/estimator_exports.def), read by the glue generator's own reader, and
the generator's table of the types' forms (bindings/glue/)."""
import os
import sys

from replay_tool import REPOSITORY

sys.path.insert(0, os.path.join(REPOSITORY, "bindings", "glue"))
import lists as _lists  # noqa: E402
from type_forms import TYPES  # noqa: E402,F401

EXPORTS_DEF = os.path.join(REPOSITORY, _lists.EXPORTS_DEF)
ESTIMATOR_EXPORTS_DEF = os.path.join(REPOSITORY, _lists.ESTIMATOR_EXPORTS_DEF)
LISTS = _lists.read(REPOSITORY)


def object_form(name):
    """The name of the estimator library's entry for an entry of exports.def."""
    return "TVE_" + (name[len("TV_"):] if name.startswith("TV_") else name)


def symbol(name):
    return LISTS.functions[name].fields["symbol"]
