"""The library's negative result codes as one exception class.

Names and texts come from the library's one table of codes (base/codes.inc,
written into _codes.py by the build).
"""

import enum

from ._codes import CODES

# LEXOVA_BAD_WORD_ERR is Code.BAD_WORD_ERR (-21); a Code compares equal to its int.
Code = enum.IntEnum("Code", [(name.removeprefix("LEXOVA_"), value) for name, value, _ in CODES])
Code.__doc__ = "The library's result codes (the LEXOVA_*_ERR constants without LEXOVA_)."

TEXTS = {value: text for _, value, text in CODES}


class Error(Exception):
    """A call of the library gave a negative result code.

    .code is the code (a Code where the table has it, else the plain int), .text the
    library's text for it, .detail what the call was about (a file, a word), or ""."""

    def __init__(self, code, detail=""):
        self.code = Code(code) if code in TEXTS else code
        self.text = TEXTS.get(code, "Unknown result code")
        self.detail = detail
        message = f"{self.text} ({code})"
        super().__init__(f"{message}: {detail}" if detail else message)


def check(result, detail=""):
    """Returns result when it is 0 or positive; raises Error for a negative one."""
    if result < 0:
        raise Error(result, detail)
    return result
