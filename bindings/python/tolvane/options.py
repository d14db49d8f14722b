"""The replay tool's options as keyword arguments, taken from the recording
library's own list (TVR_Options): every option the tool reads, replays or
checks with is a keyword here, and nothing else is. Keywords become the
tool's words for a call, and the fixes the check words as options become
keywords again."""
import math
import numbers
import operator
from dataclasses import dataclass
from typing import Any, Dict, List, Optional, Tuple

from .once import made_once
from .pipeline import constant_json


@dataclass(frozen=True)
class Option:
    """One option: its keyword and the tool's word for it, the kind of value
    ('flag', 'number', 'integer', 'text', 'vector', 'axes', 'choice', 'unit'),
    the words a value may also be (choices), the default as the tool writes
    it, its help text and the entries that take it ('read', 'replay',
    'check', 'tool'; 'reference' marks the references, which reading takes
    for its check and a Recording keeps for its replays). alias is a short
    form of the word ('-q'), or None."""
    keyword: str
    option: str
    alias: Optional[str]
    kind: str
    choices: Tuple[str, ...]
    default: Optional[str]
    help: str
    uses: Tuple[str, ...]


@made_once
def options() -> Dict[str, Option]:
    """Every option of the replay tool by keyword, as its recording library lists them."""
    return {o["keyword"]: Option(o["keyword"], o["option"], o["alias"], o["kind"], tuple(o["choices"]), o["default"],
                                 o["help"], tuple(o["for"])) for o in constant_json("TVR_Options")}


def keywords_for(use: str) -> List[str]:
    """The keywords an entry ('read', 'replay', 'check') takes."""
    return [k for k, o in options().items() if use in o.uses]


def references_of(keywords: Dict[str, Any]) -> Dict[str, Any]:
    """The keywords among these that set the references, those given (not None)."""
    table = options()
    return {k: v for k, v in keywords.items() if v is not None and k in table and "reference" in table[k].uses}


def _number(value: Any, what: str) -> str:
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError("%s: expected a number, got %r" % (what, value))
    value = float(value) if not isinstance(value, numbers.Integral) else int(value)
    return repr(value) if isinstance(value, float) else str(value)


def _word(option: Option, value: Any) -> str:
    """The tool's word for a keyword's value; a value of the wrong type is a
    TypeError, one the tool refuses its ValueError later."""
    what = option.keyword
    if isinstance(value, str):
        if option.kind in ("text", "axes", "choice", "unit") or value in option.choices:
            return value
        raise TypeError("%s: expected %s, got %r" % (what, "a number" if option.kind in ("number", "integer")
                                                       else "three numbers", value))
    if option.kind == "integer":
        if isinstance(value, bool):
            raise TypeError("%s: expected an integer, got %r" % (what, value))
        return str(operator.index(value))
    if option.kind in ("number", "unit"):
        return _number(value, what)
    if option.kind == "vector":
        components = tuple(value) if hasattr(value, "__iter__") else ()
        if len(components) != 3:
            raise ValueError("%s: expected three numbers, got %r" % (what, value))
        return ",".join(_number(c, what) for c in components)
    raise TypeError("%s: expected text, got %r" % (what, value))


def words_of(use: str, keywords: Dict[str, Any], caller: str) -> List[str]:
    """The tool's words for keyword arguments of an entry; None and False
    values are left out. An unknown keyword is a TypeError naming caller."""
    table, words = options(), []
    for keyword, value in keywords.items():
        option = table.get(keyword)
        if option is None or use not in option.uses:
            raise TypeError("%s() got an unexpected keyword argument %r" % (caller, keyword))
        if value is None or value is False and option.kind == "flag":
            continue
        if option.kind == "flag":
            if value is not True:
                raise TypeError("%s: expected True or False, got %r" % (keyword, value))
            words.append(option.option)
        else:
            words += [option.option, _word(option, value)]
    return words


def _value(option: Option, text: str) -> Any:
    if text in option.choices and option.kind not in ("choice", "unit"):
        return text
    if option.kind == "integer":
        return int(text)
    if option.kind == "number":
        return float(text)
    if option.kind == "vector":
        components = tuple(float(c) for c in text.split(","))
        if len(components) != 3 or not all(math.isfinite(c) for c in components):
            raise ValueError(text)
        return components
    return text


def keywords_of(fix: str) -> Optional[Dict[str, Any]]:
    """The keywords a fix written as tool options stands for ('--gyro-unit
    rad/s' gives {'gyro_unit': 'rad/s'}), or None when the fix is not options
    alone."""
    by_word = {o.option: o for o in options().values()}
    words, keywords = fix.split(), {}
    while words:
        option = by_word.get(words.pop(0))
        if option is None or option.uses == ("tool",):
            return None
        if option.kind == "flag":
            keywords[option.keyword] = True
            continue
        if not words:
            return None
        try:
            keywords[option.keyword] = _value(option, words.pop(0))
        except ValueError:
            return None
    return keywords or None


def format_keywords(keywords: Dict[str, Any]) -> str:
    """Keywords as a Python call writes them: "time_unit='s', gyro_unit='rad/s'"."""
    return ", ".join("%s=%r" % item for item in keywords.items())
