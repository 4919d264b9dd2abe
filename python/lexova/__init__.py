"""Lexova thesauri from Python: a thin layer over the C library liblexova16.

    import lexova
    with lexova.Session() as session:
        session.open("english.tth")
        print(session.lookup("happy"))

Session opens thesauri (Session.open, Session.create) and looks words up in all
of them at once (lookup, categories, synonyms, antonym, suggest); a Thesaurus
edits a text thesaurus; Session.compress writes a compressed one. A negative
result code of the library raises lexova.Error, whose .code is a lexova.Code.

Thread safety is the library's: sessions may be used from any thread; calls on
one session take turns, and calls on different sessions run side by side (the
interpreter's lock is let go while the library works).

The library is found through the package's setting (written by the build or the
installation), the environment variable LEXOVA_LIBRARY, or the system's library
path, in that order; it is loaded on first use.
"""

import ctypes

from ._errors import Code, Error
from ._library import LibraryNotFoundError, library
from .session import Category, Lookup, Session, Thesaurus

__all__ = ["Category", "Code", "Lookup", "Error", "LibraryNotFoundError", "Session", "Thesaurus", "version"]


def version():
    """The library's version text ("3.11")."""
    text = ctypes.create_string_buffer(16)
    library().LEXOVA_VERSION(text, len(text))
    return text.value.decode("ascii")
