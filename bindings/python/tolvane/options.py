"""The replay tool's command-line options and the package's keywords for them:
one table, from which check() writes a command line and the check's fixes are
read back as keywords."""
import math
from typing import Any, Dict, List, Optional

# keyword: (option, kind). Kinds: 'text' (passed as written), 'number',
# 'integer', 'vector' (three numbers), 'flag', 'number or auto', 'vector or auto'.
OPTIONS = {
    "time_unit": ("--time-unit", "text"),
    "gap_unit": ("--gap-unit", "text"),
    "first_gap": ("--first-gap", "integer"),
    "gyro_unit": ("--gyro-unit", "text"),
    "gyro_axes": ("--gyro-axes", "text"),
    "acc_axes": ("--acc-axes", "text"),
    "mag_axes": ("--mag-axes", "text"),
    "gyro_bias": ("--gyro-bias", "vector or auto"),
    "acc_scale": ("--acc-scale", "number"),
    "mag_offset": ("--mag-offset", "vector"),
    "mag_scale": ("--mag-scale", "number or auto"),
    "mag_normalize": ("--mag-normalize", "flag"),
    "acc_ref": ("--acc-ref", "vector"),
    "mag_ref": ("--mag-ref", "vector"),
    "identity_at_row": ("--identity-at-row", "integer"),
    "identity_at_time": ("--identity-at-time", "number"),
    "identity_from_records": ("--identity-from-records", "integer"),
}
# The keywords of read_recording; the others belong to replay.
READING_KEYWORDS = ("time_unit", "gap_unit", "first_gap", "gyro_unit", "gyro_axes", "acc_axes", "mag_axes",
                    "gyro_bias", "acc_scale", "mag_offset", "mag_scale", "mag_normalize")
KEYWORD_OF = {option: keyword for keyword, (option, _) in OPTIONS.items()}


def _number(value: float) -> str:
    return repr(float(value)) if isinstance(value, float) or not float(value).is_integer() else str(int(value))


def command_line(keywords: Dict[str, Any]) -> List[str]:
    """The tool's words for keyword arguments; None values are left out."""
    words = []
    for keyword, value in keywords.items():
        if value is None:
            continue
        option, kind = OPTIONS[keyword]
        if kind == "flag":
            if value:
                words.append(option)
            continue
        if isinstance(value, str):
            words += [option, value]
        elif kind.startswith("vector"):
            words += [option, ",".join(_number(c) for c in value)]
        else:
            words += [option, _number(value)]
    return words


def _value(kind: str, text: str) -> Any:
    if kind == "integer":
        return int(text)
    if "auto" in kind and text == "auto":
        return text
    if kind.startswith("number"):
        return float(text)
    if kind.startswith("vector"):
        components = tuple(float(c) for c in text.split(","))
        if len(components) != 3 or not all(math.isfinite(c) for c in components):
            raise ValueError(text)
        return components
    return text


def keywords_of(fix: str) -> Optional[Dict[str, Any]]:
    """The keywords a fix written as tool options stands for ('--gyro-unit
    rad/s' gives {'gyro_unit': 'rad/s'}), or None when the fix is not options
    alone."""
    words, keywords = fix.split(), {}
    while words:
        keyword = KEYWORD_OF.get(words.pop(0))
        if keyword is None:
            return None
        kind = OPTIONS[keyword][1]
        if kind == "flag":
            keywords[keyword] = True
            continue
        if not words:
            return None
        try:
            keywords[keyword] = _value(kind, words.pop(0))
        except ValueError:
            return None
    return keywords or None


def format_keywords(keywords: Dict[str, Any]) -> str:
    """Keywords as a Python call writes them: "time_unit='s', gyro_unit='rad/s'"."""
    return ", ".join("%s=%r" % item for item in keywords.items())
