"""Finding and loading liblexova16, and the C prototypes of its exports.

The library is the one at the path in the environment variable LEXOVA_LIBRARY when
it is set (it always wins, so that another build or installation can be tried with
the same package: when it does not load, nothing else is tried); else it is looked
for at the path of the package's own setting (lexova/_config.py, written by the
build or the installation), then by name on the system's library path. The first
that loads is used for the whole process.
"""

import ctypes
import os
import re
import threading

from . import _config
from ._exports import EXPORTS

ENVIRONMENT_VARIABLE = "LEXOVA_LIBRARY"
# The versioned name first: an installed library is found by its soname.
SYSTEM_NAMES = ("liblexova16.so.3", "liblexova16.so")


class LibraryNotFoundError(OSError):
    """No liblexova16 could be loaded; the message names every place tried."""


# The C types of engine/exports.inc as ctypes gives them.
_C_TYPES = {
    "void": None,
    "int16_t": ctypes.c_int16,
    "uint16_t": ctypes.c_uint16,
    "int32_t": ctypes.c_int32,
    "uint32_t": ctypes.c_uint32,
    "intptr_t": ctypes.c_ssize_t,
    "char *": ctypes.c_char_p,  # a NUL-terminated 8-bit string, or a buffer the library fills
    "const char *": ctypes.c_char_p,
    "const char *const *": ctypes.POINTER(ctypes.c_char_p),
    "int16_t *": ctypes.POINTER(ctypes.c_int16),
    "int32_t *": ctypes.POINTER(ctypes.c_int32),
    "uint32_t *": ctypes.POINTER(ctypes.c_uint32),
}


def _c_type(declaration):
    """The ctypes type of a C type or parameter ("const char *word")."""
    text = " ".join(declaration.split())
    name = re.search(r"\w+$", text)
    if name and name.group() not in _C_TYPES and text[:name.start()].strip():
        text = text[:name.start()]  # the parameter's name
    return _C_TYPES[re.sub(r"\s*\*", " *", text).strip()]


def _prototypes():
    """name: (result type, argument types) for every export a host calls (the
    dialog procedures left out), from the library's own list."""
    table = {}
    for name, frame, result, parameters in EXPORTS:
        if frame == "Procedure":
            continue
        arguments = [] if parameters.strip() in ("", "void") else parameters.split(",")
        table[name] = (_c_type(result), [_c_type(argument) for argument in arguments])
    # A buffer the library fills and hands back is an address, not a string to copy.
    table["LEXOVA_VERSION"] = (ctypes.c_void_p, table["LEXOVA_VERSION"][1])
    return table


PROTOTYPES = _prototypes()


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
