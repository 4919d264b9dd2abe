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

bundled_thesaurus() is the path of the English thesaurus that comes with the
library; Session.open_defaults() opens the thesauri the settings name, as the
thesaurus dialog does.

The library is the one the environment variable LEXOVA_LIBRARY names when it is set
(it always wins: nothing else is tried), else the package's setting (written by the
build or the installation), or the system's library path, in that order; it is
loaded on first use.
"""

import ctypes
import os

from ._errors import Code, Error
from ._library import LibraryNotFoundError, library
from .session import Category, Lookup, Session, Thesaurus

__all__ = ["Category", "Code", "Lookup", "Error", "LibraryNotFoundError", "Session", "Thesaurus",
           "bundled_thesaurus", "version"]


def bundled_thesaurus():
    """The path of the English thesaurus bundled with the library (english.tth of the
    build or the installation), or None when this copy of the package knows none
    or it is not there."""
    from . import _config
    path = getattr(_config, "THESAURUS", "")
    return path if path and os.path.isfile(path) else None


def version():
    """The library's version text ("3.11")."""
    text = ctypes.create_string_buffer(16)
    library().LEXOVA_VERSION(text, len(text))
    return text.value.decode("ascii")
