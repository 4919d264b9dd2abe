"""How words, category names and antonyms cross into the library and back.

The library treats words as bytes. A session with an encoding (UTF-8 unless told
otherwise) takes and gives str; one with encoding=None takes and gives bytes, for
thesauri in encodings Python should not decode. Bytes that do not decode become
lone surrogates ("surrogateescape"), so every word read can be passed back as is.
"""

import os

from ._library import library

# Words and category names are at most 31 bytes (include/lexova.h, convention 4).
BUFFER_SIZE = 32


class Words:
    """Converts between the session's words (str or bytes) and the library's bytes."""

    def __init__(self, encoding):
        self.encoding = encoding

    def to_library(self, value):
        """The bytes for value; TypeError for the wrong kind, ValueError for a NUL byte
        (the library would see the word cut there)."""
        if self.encoding is None:
            if not isinstance(value, bytes):
                raise TypeError(f"this session takes words as bytes, not {type(value).__name__}")
            raw = value
        else:
            if not isinstance(value, str):
                raise TypeError(f"this session takes words as str, not {type(value).__name__}")
            raw = value.encode(self.encoding, "surrogateescape")
        if b"\0" in raw:
            raise ValueError(f"a word cannot hold a NUL byte: {value!r}")
        return raw

    def from_library(self, raw):
        """The session's word for the library's bytes."""
        if self.encoding is None:
            return raw
        return raw.decode(self.encoding, "surrogateescape")


def is_word(raw):
    """True when the library's bytes raw are a word it files and finds, as the
    library's own rule (LEXOVA_CHECKWORD) says."""
    return library().LEXOVA_CHECKWORD(raw) == 0


def path_to_library(path):
    """A file name (str, bytes or os.PathLike) as the library's bytes."""
    raw = os.fsencode(path)
    if b"\0" in raw:
        raise ValueError(f"a file name cannot hold a NUL byte: {path!r}")
    return raw
