"""Fields of a CSV line, and numbers read from them as C's strtod and strtoll
read a whole field (nan, inf and hexadecimal floats included)."""
import math
import re

from .interface import INT64_MAX, INT64_MIN

_INTEGER = re.compile(r"[+-]?[0-9]+\Z")
_HEX_FLOAT = re.compile(r"[+-]?0[xX]([0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)([pP][+-]?[0-9]+)?\Z")
_NAN_WITH_PAYLOAD = re.compile(r"[+-]?nan\([0-9A-Za-z_]*\)\Z", re.IGNORECASE)


def parse_number(text):
    """The value of a whole field as strtod reads it, or None."""
    if text.isascii() and "_" not in text:
        try:
            return float(text)
        except ValueError:
            pass
        if _HEX_FLOAT.match(text):
            return float.fromhex(text)
        if _NAN_WITH_PAYLOAD.match(text):
            return math.nan
    return None


def parse_integer(text):
    """The value of a whole field as a signed 64-bit integer, or None."""
    if not _INTEGER.match(text):
        return None
    value = int(text)
    return value if INT64_MIN <= value <= INT64_MAX else None


def fields_of(line):
    """The comma-separated fields of a line, blanks, tabs and carriage returns trimmed."""
    return [field.strip(" \t\r") for field in line.split(",")]
