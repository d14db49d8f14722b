"""The error of a recording that cannot be read, and the escaping of text
from the file that its messages quote."""


class RecordingError(ValueError):
    """A recording that cannot be read; the message names file, line and column."""


def printable(text: str) -> str:
    """text with every character that is not printable shown as an escape
    (\\x1b, \\u200b; bytes that are not UTF-8 as \\xNN), so that a message
    quoting a file cannot drive the terminal it is shown on."""
    out = []
    for c in text:
        if c.isprintable():
            out.append(c)
        elif 0xDC80 <= ord(c) <= 0xDCFF:  # an undecodable byte, kept by surrogateescape
            out.append("\\x%02x" % (ord(c) - 0xDC00))
        else:
            out.append(repr(c)[1:-1])
    return "".join(out)
