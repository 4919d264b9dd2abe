"""Sessions and thesauri: the library's sessions, slots, lookups, edits and
compression, in Python's terms.

Thread safety is the library's: sessions and thesauri may be used from any
thread; calls on one session take turns, and calls on different sessions run side
by side (ctypes lets go of the interpreter's lock during each call). A lookup is
a First/Next walk over a list the library keeps per session; each method here
holds its session's lock for the whole walk, so two threads sharing a session
never mix their lists.
"""

import ctypes
import dataclasses
import itertools
import operator
import os
import threading
import weakref

from . import _config
from ._errors import Code, Error, check
from ._forms import FORMS
from ._library import library
from ._words import BUFFER_SIZE, Words, is_word, path_to_library


@dataclasses.dataclass(slots=True)
class Category:
    """One category a word is filed under, as a person reads it: its name
    ("glad.adj"), its words in reading order without the word looked up (plain
    words the most used first, then broader, similar and related terms, then
    colloquial, slang, derogatory and archaic ones), its antonym category's name or
    None, and from the meanings file beside the thesaurus (empty without one) its
    definition (gloss, "" for none), examples, labels of the whole meaning
    ("colloquial") and marks, a dict of the marked words' marks ({"rodent":
    "broader"})."""
    name: str | bytes
    words: list
    antonym: str | bytes | None
    gloss: str | bytes = ""
    examples: list = dataclasses.field(default_factory=list)
    labels: list = dataclasses.field(default_factory=list)
    marks: dict = dataclasses.field(default_factory=dict)


class Lookup(list):
    """The answer to Session.lookup: a list of Category in reading order (the
    word's own categories first), with the word asked for, the form that answered
    it (found_as, None when none did) and what kind of form that is (form: "as
    typed", "lower case", "capitalized", "base form", "other accents", or None)."""

    def __init__(self, categories, word, found_as, form):
        super().__init__(categories)
        self.word = word
        self.found_as = found_as
        self.form = form


# The kinds of note LEXOVA_GETMEANINGNOTE gives (LEXOVA_NOTE_*).
_NOTE_DEFINITION, _NOTE_EXAMPLE, _NOTE_LABEL = 1, 2, 3

# The kinds of form LEXOVA_FINDFORM gives, by value (base/formkinds.inc).
_FORMS = dict(FORMS)

# LEXOVA_LOOKUPWORDS's flag for the word as typed only, and the buffer a session's
# answers go to at first (it grows when one answer needs more).
_LOOKUP_EXACT = 1
_BATCH_BYTES = 1 << 20


def _lookups(fields, words):
    """The Lookups of words from the fields of LEXOVA_LOOKUPWORDS's answers to
    them, in the layout include/lexova.h gives. Read through one iterator with
    as few steps of the interpreter as can be, as this runs under its lock while
    the other threads wait for it."""
    fields = iter(fields)
    take = fields.__next__

    def some():
        return list(itertools.islice(fields, int(take())))

    found = []
    for word in words:
        kind, found_as = int(take()), take()
        some()  # the other forms
        take(), take()  # OWN and TOTAL
        categories = []
        for _ in range(int(take())):
            name, antonym, gloss = take(), take(), take()
            examples, labels = some(), some()
            pairs = list(itertools.islice(fields, 2 * int(take())))
            synonyms = pairs[0::2]
            categories.append(Category(name, synonyms, antonym or None, gloss or "", examples, labels,
                                       dict(filter(_MARKED, zip(synonyms, pairs[1::2])))))
        found.append(Lookup(categories, word, found_as, _FORMS[kind]) if kind > 0 and categories
                     else Lookup([], word, None, None))
    return found


# Whether a (word, marks) pair has marks.
_MARKED = operator.itemgetter(1)


def _close_session(sid):
    # When a session is collected or the interpreter ends: the edits are saved if
    # they can be, and nobody is left to hear that a save failed.
    library().LEXOVA_CLOSESESSION(sid)


class Session:
    """A session of the library: up to sixteen thesauri open at once, looked up as
    one. Use it as a context manager, or call close(); it is also closed when
    collected. Words go in and come out as str in the given encoding, or as bytes
    with encoding=None.

    Thread safety is the library's (see the module's text): a session may be
    shared between threads; its calls take turns."""

    def __init__(self, encoding="utf-8"):
        self._words = Words(encoding)
        self._lock = threading.RLock()
        self._sid = check(library().LEXOVA_OPENSESSION())
        self._batch = ctypes.create_string_buffer(_BATCH_BYTES)
        self._finalizer = weakref.finalize(self, _close_session, self._sid)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    @property
    def closed(self):
        return not self._finalizer.alive

    def close(self):
        """Closes every thesaurus (saving edited text thesauri), then the session.
        Raises Error with the first failed save's code; everything is closed all the
        same. Closing a closed session does nothing."""
        with self._lock:
            if self._finalizer.detach() is None:
                return
            check(library().LEXOVA_CLOSESESSION(self._sid), "saving at close")

    def open(self, path):
        """Opens a compressed or text thesaurus into the session: a Thesaurus.
        Raises Error (-4 all slots used, -10, -13, -14, ...)."""
        return self._open_slot(library().LEXOVA_OPENTHESAURUS, path)

    def open_defaults(self):
        """Opens the thesauri the library's settings name, as the thesaurus dialog
        does (LEXOVA_GETDEFAULTTHESAURUS): the user thesauri (UserThesFiles in
        UserThesPath), then the main ones (MainThesFiles in MainThesPath). A list
        of the Thesaurus objects opened; a file that does not open raises Error,
        and those opened before it stay open."""
        opened = []
        path = ctypes.create_string_buffer(4096)
        while True:
            kind = check(library().LEXOVA_GETDEFAULTTHESAURUS(len(opened), path, len(path)), "the settings' thesauri")
            if kind == 0:
                return opened
            opened.append(self.open(os.fsdecode(path.value)))

    def create(self, path):
        """Creates an empty text thesaurus file and opens it: a Thesaurus.
        Raises Error (-5 the file exists, -6, ...)."""
        return self._open_slot(library().LEXOVA_CREATETHESAURUS, path)

    def lookup(self, word, forms=True):
        """The categories of word for a person, each with its words and antonym: a
        Lookup (a list of Category) in the library's reading order, the word's own
        categories first, then those that only contain it; empty when none. With
        forms (the default) a word the thesauri do not file as typed is answered by
        its lower case, capitalised or base form (happier: happy), or its spelling
        but for accents (ecole: école), as the library finds it; forms=False looks the word up exactly as typed. Raises Error
        (BAD_WORD_ERR) for what is no word."""
        return self.lookup_many([word], forms)[0]

    def lookup_many(self, words, forms=True):
        """lookup of each of words: a list of Lookup in the same order. The library
        answers as many words per call as fit the session's buffer
        (LEXOVA_LOOKUPWORDS), so a batch costs one call into the library per
        megabyte or so of answers, and threads with sessions of their own run side
        by side. Raises Error (BAD_WORD_ERR) when one of words is no word, before
        anything is looked up."""
        words = list(words)
        for word in words:
            self._check_word(word)
        encoded = (ctypes.c_char_p * max(1, len(words)))(*[self._words.to_library(word) for word in words])
        flags = 0 if forms else _LOOKUP_EXACT
        found = []
        used = ctypes.c_int32()
        with self._lock:
            lib, sid = library(), self._session_id()
            while len(found) < len(words):
                rest = ctypes.cast(ctypes.byref(encoded, len(found) * ctypes.sizeof(ctypes.c_char_p)),
                                   ctypes.POINTER(ctypes.c_char_p))
                answered = check(lib.LEXOVA_LOOKUPWORDS(sid, rest, len(words) - len(found), flags, self._batch,
                                                        len(self._batch), ctypes.byref(used)),
                                 repr(words[len(found)]), sid)
                if answered == 0:
                    # Not even the next word's answer fits: a buffer of its size.
                    self._batch = ctypes.create_string_buffer(used.value)
                    continue
                found.extend(_lookups(self._fields(ctypes.string_at(self._batch, used.value)),
                                      words[len(found):len(found) + answered]))
        return found

    def _fields(self, raw):
        """The NUL-terminated fields of raw as the session's words. The library's
        encodings keep NUL a byte of its own, so the whole is decoded at once."""
        text = raw if self._words.encoding is None else self._words.from_library(raw)
        return text.split(b"\0" if self._words.encoding is None else "\0")

    def form(self, word):
        """Which form of word the thesauri answer: (form, kind), kind being "as
        typed", "lower case", "capitalized", "base form" or "other accents"; (None, None) when no
        form of it is filed. Raises Error (BAD_WORD_ERR) for what is no word."""
        self._check_word(word)
        with self._lock:
            found = ctypes.create_string_buffer(BUFFER_SIZE)
            kind = check(library().LEXOVA_FINDFORM(self._session_id(), self._words.to_library(word), 0, found,
                                                   BUFFER_SIZE), repr(word), self._sid)
            return (self._words.from_library(found.value), _FORMS[kind]) if kind else (None, None)

    def offered_forms(self, word):
        """The forms whose meanings lookup() offers for word: the one that answers
        it, then the base forms offered beside it (offered_forms("felt") ==
        ["felt", "feel"], offered_forms("leaves") == ["leave", "leaf"]); [] when
        no form of it is filed. Raises Error (BAD_WORD_ERR) for what is no word."""
        self._check_word(word)
        offered = []
        with self._lock:
            for nth in itertools.count():
                found = ctypes.create_string_buffer(BUFFER_SIZE)
                kind = check(library().LEXOVA_FINDFORM(self._session_id(), self._words.to_library(word), nth,
                                                       found, BUFFER_SIZE), repr(word), self._sid)
                if not kind:
                    return offered
                if nth == 0 or _FORMS[kind] == "offered beside it":
                    offered.append(self._words.from_library(found.value))

    def replacement(self, word, synonym, category=None):
        """synonym, picked for word from the category of that name (None when not
        known), in word's form and letter case: when word was answered through a
        base form, the synonym in the form word has of it (replacement("ran",
        "hurry") == "hurried", replacement("Houses", "abode") == "Abodes"),
        else the synonym in word's letter case. Raises Error (BAD_WORD_ERR) for
        what is no word."""
        self._check_word(word)
        self._check_word(synonym)
        with self._lock:
            found = ctypes.create_string_buffer(2 * BUFFER_SIZE)
            check(library().LEXOVA_REPLACEMENTFORM(
                self._session_id(), self._words.to_library(word),
                None if category is None else self._words.to_library(category),
                self._words.to_library(synonym), found, 2 * BUFFER_SIZE), repr(word))
            return self._words.from_library(found.value)

    def order(self, word, names):
        """The category names in the library's reading order for word: its own
        categories first (named after it, or in which texts use it, as the meanings
        files of the session's thesauri say), the class it is used in most first,
        the commonest sense first; without use counts a word class at a time, by
        sense number; then the others by name."""
        encoded = [self._words.to_library(name) for name in names]
        array = (ctypes.c_char_p * len(encoded))(*encoded)
        order = (ctypes.c_int32 * len(encoded))()
        with self._lock:
            check(library().LEXOVA_ORDERMEANINGS(self._session_id(), self._words.to_library(word), array,
                                                 len(encoded), order), repr(word), self._sid)
        return [names[index] for index in order]

    def reading(self, category, word=None):
        """The words of category in reading order (synonyms() keeps them sorted),
        without word when it is given."""
        with self._lock:
            words = self.synonyms(category)
            encoded = [self._words.to_library(w) for w in words]
            array = (ctypes.c_char_p * len(encoded))(*encoded)
            order = (ctypes.c_int32 * len(encoded))()
            placed = check(library().LEXOVA_ORDERWORDS(
                self._session_id(), self._words.to_library(category),
                None if word is None else self._words.to_library(word), array, len(encoded), order),
                repr(category), self._sid)
            return [words[order[i]] for i in range(placed)]

    def notes(self, category):
        """What the meanings file says of category: (definition, examples, labels),
        ("", [], []) when it says nothing."""
        with self._lock:
            found = [self._note(category, _NOTE_DEFINITION, 0)]
            for kind in (_NOTE_EXAMPLE, _NOTE_LABEL):
                items = []
                while (item := self._note(category, kind, len(items))):
                    items.append(item)
                found.append(items)
            return tuple(found)

    def mark(self, category, word):
        """The marks of word in category ("broader", "colloquial", "vulgar,
        derogatory"), or None for a plain word."""
        with self._lock:
            found = ctypes.create_string_buffer(BUFFER_SIZE)
            result = check(library().LEXOVA_GETWORDMARK(self._session_id(), self._words.to_library(category),
                                                         self._words.to_library(word), found, BUFFER_SIZE),
                           repr(word), self._sid)
            return self._words.from_library(found.value) if result == 1 else None

    def _note(self, category, kind, nth):
        found = ctypes.create_string_buffer(1024)
        result = check(library().LEXOVA_GETMEANINGNOTE(self._session_id(), self._words.to_library(category), kind,
                                                       nth, found, len(found)), repr(category), self._sid)
        return self._words.from_library(found.value) if result > 0 else ""

    def set_form_language(self, language):
        """Sets the language of base forms ("de_DE", "fr", a Hunspell dictionary's
        path without .aff/.dic); None goes back to the default (the profile's
        Dictionary key, else a guess from the thesauri, else LANG)."""
        with self._lock:
            check(library().LEXOVA_SETFORMLANGUAGE(
                self._session_id(), None if language is None else os.fsencode(language)), "", self._sid)

    def categories(self, word):
        """The names of the categories word is filed under, ascending; [] when none.
        Raises Error (BAD_WORD_ERR) for what is no word."""
        self._check_word(word)
        lib = library()
        return self._walk(lib.LEXOVA_GETFIRSTCATEGORY, lib.LEXOVA_GETNEXTCATEGORY, word)

    def synonyms(self, category):
        """The words filed under the category of that name, ascending; [] when none."""
        lib = library()
        return self._walk(lib.LEXOVA_GETFIRSTSYNONYM, lib.LEXOVA_GETNEXTSYNONYM, category)

    def antonym(self, category):
        """The antonym category's name of category, from the first thesaurus that
        has one, or None."""
        with self._lock:
            found = ctypes.create_string_buffer(BUFFER_SIZE)
            result = library().LEXOVA_GETCATEGORYANTONYM(
                self._session_id(), self._words.to_library(category), found, BUFFER_SIZE)
            check(result, repr(category), self._sid)
            return self._words.from_library(found.value) if result == 1 else None

    def suggest(self, word, ranked=True):
        """The known words close to word (at most sixteen), closest first by an edit
        distance (swapped, doubled and sound-alike letters cost less); a word equal
        to word but for accents or letter case comes first, and nothing that is not
        close is given. ranked=False gives the library's own sixteen most alike, as
        hosts get them. Raises Error (BAD_WORD_ERR) for what is no word."""
        self._check_word(word)
        lib = library()
        if ranked:
            return self._walk(lib.LEXOVA_GETFIRSTRANKEDSUGGESTION, lib.LEXOVA_GETNEXTRANKEDSUGGESTION, word)
        return self._walk(lib.LEXOVA_GETFIRSTSUGGESTION, lib.LEXOVA_GETNEXTSUGGESTION, word)

    def _check_word(self, word):
        """Raises Error (BAD_WORD_ERR) unless word is a word to look up."""
        if not is_word(self._words.to_library(word)):
            raise Error(Code.BAD_WORD_ERR, repr(word))

    def compress(self, out, texts, prefix=None, suffix=None):
        """Writes the compressed thesaurus out from the text thesauri texts (their
        categories in ascending order across the files), encoding words with the
        prefix and suffix table files (by default the bundled English tables).

        out is replaced only when the whole compression succeeded. The compression
        runs in a session of its own, so a failure abandons it without touching this
        session. Raises Error; for a text thesaurus it could not take, the detail
        names the file and the category and word it stopped at."""
        prefix, suffix = _tables(prefix, suffix)
        compression = Session(self._words.encoding)
        try:
            compression._compress(out, texts, prefix, suffix)
        finally:
            compression.close()

    def _compress(self, out, texts, prefix, suffix):
        lib, sid = library(), self._session_id()
        check(lib.LEXOVA_COMPRESSINIT(sid, path_to_library(out), path_to_library(prefix),
                                      path_to_library(suffix)), os.fspath(out), sid)
        category = ctypes.create_string_buffer(BUFFER_SIZE)
        word = ctypes.create_string_buffer(BUFFER_SIZE)
        for text in texts:
            result = lib.LEXOVA_COMPRESSFILE(sid, path_to_library(text), category, BUFFER_SIZE,
                                             word, BUFFER_SIZE)
            check(result, f"{os.fspath(text)} at category {self._words.from_library(category.value)!r}, "
                          f"word {self._words.from_library(word.value)!r}", sid)
        check(lib.LEXOVA_COMPRESSEND(sid, None, 0), os.fspath(out), sid)

    def _open_slot(self, opener, path):
        with self._lock:
            thes_id = check(opener(self._session_id(), path_to_library(path)), os.fspath(path), self._sid)
            return Thesaurus(self, thes_id, path)

    def _walk(self, first, following, key):
        # One First/Next pair: the library hands the list out one name at a time.
        with self._lock:
            sid = self._session_id()
            found = ctypes.create_string_buffer(BUFFER_SIZE)
            names = []
            result = first(sid, self._words.to_library(key), found, BUFFER_SIZE)
            while result == 1:
                names.append(self._words.from_library(found.value))
                result = following(sid, found, BUFFER_SIZE)
            check(result, repr(key), sid)
            return names

    def _session_id(self):
        # A closed session's id may be another session's by now: it is never passed on.
        if self.closed:
            raise Error(Code.BAD_SESSION_ID_ERR, "the session is closed")
        return self._sid


class Thesaurus:
    """A thesaurus open in a session (one of its slots). Text thesauri can be edited;
    the edits are written to the file when the thesaurus or its session is closed.
    A context manager too. Thread safety is the library's, as for Session."""

    def __init__(self, session, thes_id, path):
        self.session = session
        self.id = thes_id
        self.path = path
        self._open = True

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    @property
    def closed(self):
        return not self._open or self.session.closed

    def close(self):
        """Closes the slot, writing back an edited text thesaurus. Raises Error (-10,
        -11) when the edits could not be saved: the slot is closed and the old file
        kept. Closing a closed thesaurus does nothing."""
        with self.session._lock:
            if self.closed:
                return
            self._open = False
            check(library().LEXOVA_CLOSETHESAURUS(self.session._sid, self.id),
                  f"saving {os.fspath(self.path)}", self.session._sid)

    def add_word(self, category, word):
        """Files word under category ("glad.adj"), creating the category, which then
        holds the word of its name too ("glad"). Raises Error
        (-8 compressed or read-only, -20 bad category name, -21 bad word)."""
        self._edit(library().LEXOVA_ADDWORD, category, self.session._words.to_library(word))

    def delete_word(self, category, word):
        """Removes word from category; an emptied category goes too. Raises Error
        (-8, -17 unknown category, -18 unknown word)."""
        self._edit(library().LEXOVA_DELWORD, category, self.session._words.to_library(word))

    def set_antonym(self, category, antonym):
        """Sets the antonym category of category; None or an empty name removes it.
        Raises Error (-8, -17, -20)."""
        raw = b"" if antonym is None else self.session._words.to_library(antonym)
        self._edit(library().LEXOVA_SETCATEGORYANTONYM, category, raw)

    def _edit(self, editor, category, argument):
        # argument is already the library's bytes (a word or an antonym).
        session = self.session
        with session._lock:
            sid = session._session_id()
            if not self._open:
                raise Error(Code.BAD_THES_ID_ERR, "the thesaurus is closed")
            check(editor(sid, self.id, session._words.to_library(category), argument),
                  f"{category!r}, {argument!r}", sid)


def _tables(prefix, suffix):
    # Both tables or neither: half of the bundled pair would not fit another table.
    if (prefix is None) != (suffix is None):
        raise ValueError("give both prefix and suffix, or neither for the bundled English tables")
    if prefix is None:
        if not _config.DATA_DIR:
            raise ValueError("no bundled English tables are known to this package: give prefix and suffix")
        prefix = os.path.join(_config.DATA_DIR, "english.prefix")
        suffix = os.path.join(_config.DATA_DIR, "english.suffix")
    return prefix, suffix
