"""Finding and loading liblexova16, and the C prototypes of the calls used.

The library is the one at the path in the environment variable LEXOVA_LIBRARY when
it is set (it always wins, so that another build or installation can be tried with
the same package: when it does not load, nothing else is tried); else it is looked
for at the path of the package's own setting (lexova/_config.py, written by the
build or the installation), then by name on the system's library path. The first
that loads is used for the whole process.
"""

import ctypes
import os
import threading

from . import _config

ENVIRONMENT_VARIABLE = "LEXOVA_LIBRARY"
# The versioned name first: an installed library is found by its soname.
SYSTEM_NAMES = ("liblexova16.so.3", "liblexova16.so")


class LibraryNotFoundError(OSError):
    """No liblexova16 could be loaded; the message names every place tried."""


_int16 = ctypes.c_int16
_int32 = ctypes.c_int32
_text = ctypes.c_char_p  # a NUL-terminated 8-bit string, or a buffer the library fills

# name: (result type, argument types), as include/lexova.h declares them.
PROTOTYPES = {
    "LEXOVA_OPENSESSION": (_int16, []),
    "LEXOVA_CLOSESESSION": (_int16, [_int16]),
    "LEXOVA_VERSION": (ctypes.c_void_p, [_text, _int16]),
    "LEXOVA_OPENTHESAURUS": (_int16, [_int16, _text]),
    "LEXOVA_CREATETHESAURUS": (_int16, [_int16, _text]),
    "LEXOVA_CLOSETHESAURUS": (_int16, [_int16, _int16]),
    "LEXOVA_GETFIRSTCATEGORY": (_int16, [_int16, _text, _text, _int16]),
    "LEXOVA_GETNEXTCATEGORY": (_int16, [_int16, _text, _int16]),
    "LEXOVA_GETFIRSTSYNONYM": (_int16, [_int16, _text, _text, _int16]),
    "LEXOVA_GETNEXTSYNONYM": (_int16, [_int16, _text, _int16]),
    "LEXOVA_GETCATEGORYANTONYM": (_int16, [_int16, _text, _text, _int16]),
    "LEXOVA_GETFIRSTSUGGESTION": (_int16, [_int16, _text, _text, _int16]),
    "LEXOVA_GETNEXTSUGGESTION": (_int16, [_int16, _text, _int16]),
    "LEXOVA_GETFIRSTRANKEDSUGGESTION": (_int16, [_int16, _text, _text, _int16]),
    "LEXOVA_GETNEXTRANKEDSUGGESTION": (_int16, [_int16, _text, _int16]),
    "LEXOVA_ADDWORD": (_int16, [_int16, _int16, _text, _text]),
    "LEXOVA_DELWORD": (_int16, [_int16, _int16, _text, _text]),
    "LEXOVA_SETCATEGORYANTONYM": (_int16, [_int16, _int16, _text, _text]),
    "LEXOVA_COMPRESSINIT": (_int16, [_int16, _text, _text, _text]),
    "LEXOVA_COMPRESSFILE": (_int16, [_int16, _text, _text, _int16, _text, _int16]),
    "LEXOVA_COMPRESSEND": (_int16, [_int16, _text, _int16]),
    "LEXOVA_ORDERCATEGORIES32": (_int32, [_text, ctypes.POINTER(_text), _int32, ctypes.POINTER(_int32)]),
    "LEXOVA_FINDFORM": (_int16, [_int16, _text, _int16, _text, _int16]),
    "LEXOVA_SETFORMLANGUAGE": (_int16, [_int16, _text]),
    "LEXOVA_GETFORMLANGUAGE": (_int16, [_int16, _text, _int16]),
    "LEXOVA_GETMAINTHESPATH": (_int16, [_text, _int16]),
    "LEXOVA_GETMAINTHESFILES": (_int16, [_text, _int16]),
    "LEXOVA_GETUSERTHESPATH": (_int16, [_text, _int16]),
    "LEXOVA_GETUSERTHESFILES": (_int16, [_text, _int16]),
}


def candidates():
    """The places to look for the library, in order: (how it was named, path or name)."""
    if os.environ.get(ENVIRONMENT_VARIABLE):
        return [(ENVIRONMENT_VARIABLE, os.environ[ENVIRONMENT_VARIABLE])]
    found = []
    if _config.LIBRARY:
        found.append(("the package's setting", _config.LIBRARY))
    found.extend(("the system's library path", name) for name in SYSTEM_NAMES)
    return found


def load_first(places):
    """Loads the first of places, (description, path or name) pairs, that loads and
    declares its prototypes; raises LibraryNotFoundError naming each one tried and
    why it failed."""
    failures = []
    for description, place in places:
        try:
            library = ctypes.CDLL(place)
        except OSError as error:
            failures.append(f"{place} ({description}): {error}")
            continue
        _declare(library)
        return library
    raise LibraryNotFoundError(
        "liblexova16 could not be loaded; tried:\n  " + "\n  ".join(failures)
        + f"\nSet {ENVIRONMENT_VARIABLE} to the path of liblexova16.so, or install the library.")


def _declare(library):
    for name, (result, arguments) in PROTOTYPES.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments


_loaded = None
_loading = threading.Lock()


def library():
    """The loaded library, loaded on first use (see the module's text for where)."""
    global _loaded
    with _loading:
        if _loaded is None:
            _loaded = load_first(candidates())
        return _loaded
