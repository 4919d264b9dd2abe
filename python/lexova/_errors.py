"""The library's negative result codes as one exception class.

Names and texts come from the library's one table of codes (base/codes.inc,
written into _codes.py by the build).
"""

import ctypes
import enum
import os

from ._codes import CODES

# LEXOVA_BAD_WORD_ERR is Code.BAD_WORD_ERR (-21); a Code compares equal to its int.
Code = enum.IntEnum("Code", [(name.removeprefix("LEXOVA_"), value) for name, value, _ in CODES])
Code.__doc__ = "The library's result codes (the LEXOVA_*_ERR constants without LEXOVA_)."

TEXTS = {value: text for _, value, text in CODES}


class Error(Exception):
    """A call of the library gave a negative result code.

    .code is the code (a Code where the table has it, else the plain int), .text the
    library's text for it, .about what the call was about (a file, a word) or "",
    and .detail the library's own account of why the call failed (what it logged
    first during the call, where in its source, and the system's cause), or ""."""

    def __init__(self, code, about="", detail=""):
        self.code = Code(code) if code in TEXTS else code
        self.text = TEXTS.get(code, "Unknown result code")
        self.about = about
        self.detail = detail
        message = f"{self.text} ({code})"
        super().__init__(": ".join(part for part in (message, about, detail) if part))


def library_detail(sid=-1):
    """The library's account of the last failed call on session sid (-1: of this
    thread's calls without a session), as LEXOVA_GETLASTERROR gives it: "message
    (file:line; the system's cause)", or "" when it has none."""
    from ._library import library
    message = ctypes.create_string_buffer(256)
    source = ctypes.create_string_buffer(64)
    line = ctypes.c_int16()
    system_error = ctypes.c_int16()
    if library().LEXOVA_GETLASTERROR(sid, message, len(message), source, len(source), ctypes.byref(line),
                                     ctypes.byref(system_error)) >= 0 or not message.value:
        return ""
    text = message.value.decode("utf-8", "replace")
    place = [f"{source.value.decode()}:{line.value}"] if source.value else []
    if system_error.value:
        place.append(os.strerror(system_error.value))
    return f"{text} ({'; '.join(place)})" if place else text


def check(result, about="", sid=-1):
    """Returns result when it is 0 or positive; raises Error for a negative one,
    with the library's account of it for session sid (-1: a call without one)."""
    if result < 0:
        raise Error(result, about, library_detail(sid))
    return result
