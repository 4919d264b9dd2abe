"""Negative result codes become lexova.Error with the library's code and text;
words the library could not be given are refused before any call."""

import re

import pytest

import lexova
from lexova import Code

from conftest import SOURCE_DIR, FIXTURES


def header_codes():
    header = (SOURCE_DIR / "include" / "lexova.h").read_text()
    return {name: int(value) for name, value in re.findall(r"#define LEXOVA_(\w+_ERR)\s+\((-\d+)\)", header)}


def test_the_code_table_is_the_headers():
    assert {code.name: code.value for code in Code} == header_codes()


@pytest.mark.parametrize("name, value, text", [
    (name, int(value), text) for name, value, text in re.findall(
        r'^LEXOVA_CODE\(LEXOVA_(\w+), (-\d+), "([^"]*)"\)$',
        (SOURCE_DIR / "base" / "codes.inc").read_text(), re.MULTILINE)])
def test_an_error_carries_its_code_and_the_tables_text(name, value, text):
    error = lexova.Error(value, "a detail")
    assert error.code is Code[name]
    assert error.text == text
    assert str(error) == f"{text} ({value}): a detail"


def test_an_unknown_code_keeps_its_value():
    error = lexova.Error(-99)
    assert error.code == -99
    assert str(error) == "Unknown result code (-99)"


def mythes_data(folder):
    path = folder / "th_es_ES_v2.dat"
    path.write_text("UTF-8\ncasa|1\n(Sustantivo)|hogar|domicilio\n")
    return path


def edit(session, tmp_path, action):
    mine = session.create(tmp_path / "mine.txt")
    mine.add_word("glad.adj", "pleased")
    action(mine)


@pytest.mark.parametrize("action, code", [
    (lambda session, tmp: session.open(tmp / "missing.txt"), Code.FILE_OPEN_ERR),
    (lambda session, tmp: session.open(tmp), Code.FILE_OPEN_ERR),
    (lambda session, tmp: session.open(mythes_data(tmp)), Code.UNSUPPORTED_ACTION_ERR),
    (lambda session, tmp: session.create(FIXTURES / "text" / "sample.txt"), Code.THES_EXISTS_ERR),
    (lambda session, tmp: session.create(tmp / "no folder" / "new.txt"), Code.FILE_CREATION_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.add_word("glad/sad.adj", "happy")),
     Code.BAD_CAT_NAME_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.add_word("glad.adj", "x" * 32)),
     Code.BAD_WORD_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.add_word("glad.adj", "a,b")),
     Code.BAD_WORD_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.delete_word("sad.adj", "blue")),
     Code.UNKNOWN_CAT_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.delete_word("glad.adj", "blue")),
     Code.UNKNOWN_WORD_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.add_word("glad.adj", "red ")),
     Code.BAD_WORD_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.delete_word("glad.adj", "pleased ")),
     Code.BAD_WORD_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.set_antonym("sad.adj", "glad.adj")),
     Code.UNKNOWN_CAT_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.set_antonym("glad.adj", "sad.adj")),
     Code.UNKNOWN_CAT_ERR),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.set_antonym("glad.adj", "glad.adj")),
     Code.BAD_CAT_NAME_ERR),
], ids=["missing file", "folder", "MyThes data", "create existing", "create in no folder", "bad category name",
        "long word", "comma in word", "delete from unknown category", "delete unknown word",
        "blank at a word's end", "delete with a blank at the end", "antonym of unknown category",
        "antonym naming no category", "antonym of itself"])
def test_a_failed_call_raises_its_code(session, tmp_path, action, code):
    with pytest.raises(lexova.Error) as raised:
        action(session, tmp_path)
    assert raised.value.code is code


def test_a_failed_open_names_the_file(session, tmp_path):
    with pytest.raises(lexova.Error, match=re.escape(f"Error opening file (-10): {tmp_path / 'missing.txt'}")):
        session.open(tmp_path / "missing.txt")


@pytest.mark.parametrize("action, detail", [
    (lambda session, tmp: session.open(tmp / "missing.txt"),
     r"^TThes_Open: can't open .*missing\.txt; errno=2 \(text/textstore\.cpp:\d+; No such file or directory\)$"),
    (lambda session, tmp: edit(session, tmp, lambda mine: mine.delete_word("glad.adj", "blue")),
     r"^TThes_DelWord: unknown word: blue \(text/textstore\.cpp:\d+\)$"),
    (lambda session, tmp: session.open(mythes_data(tmp)),
     r"^Lexova_OpenThesaurus: .*th_es_ES_v2\.dat looks like MyThes data: import it with `lexova import mythes` "
     r"\(engine/stores\.cpp:\d+\)$"),
], ids=["missing file", "unknown word", "MyThes data"])
def test_an_error_carries_the_librarys_own_reason(session, tmp_path, action, detail):
    with pytest.raises(lexova.Error) as raised:
        action(session, tmp_path)
    assert re.match(detail, raised.value.detail), raised.value.detail
    assert str(raised.value).endswith(raised.value.detail)


@pytest.mark.parametrize("use", [
    lambda session, sample: session.lookup("glad"),
    lambda session, sample: session.open(sample),
    lambda session, sample: session.suggest("glad"),
], ids=["lookup", "open", "suggest"])
def test_a_closed_session_refuses_every_call(sample, use):
    session = lexova.Session()
    session.close()
    # Its id may be reused by the next session: the closed one must not reach it.
    with lexova.Session() as successor:
        successor.open(sample)
        with pytest.raises(lexova.Error) as raised:
            use(session, sample)
        assert raised.value.code is Code.BAD_SESSION_ID_ERR
    session.close()  # a second close does nothing


def test_a_closed_thesaurus_refuses_edits(session, tmp_path):
    mine = session.create(tmp_path / "mine.txt")
    mine.close()
    session.create(tmp_path / "next.txt")  # takes the same slot
    with pytest.raises(lexova.Error) as raised:
        mine.add_word("glad.adj", "pleased")
    assert raised.value.code is Code.BAD_THES_ID_ERR
    mine.close()


def test_sixteen_sessions_at_most(session):
    opened = [session]
    try:
        with pytest.raises(lexova.Error) as raised:
            while len(opened) <= 16:
                opened.append(lexova.Session())
        assert raised.value.code is Code.TOO_MANY_SESSIONS_ERR
        assert len(opened) == 16
    finally:
        for other in opened[1:]:
            other.close()


def test_sixteen_thesauri_per_session_at_most(session, sample):
    for _ in range(16):
        session.open(sample)
    with pytest.raises(lexova.Error) as raised:
        session.open(sample)
    assert raised.value.code is Code.TOO_MANY_THES_ERR


@pytest.mark.parametrize("encoding, word, refusal", [
    ("utf-8", b"glad", TypeError),
    (None, "glad", TypeError),
    ("utf-8", None, TypeError),
    ("utf-8", "gl\0ad", ValueError),
    (None, b"gl\0ad", ValueError),
])
def test_words_the_library_cannot_be_given_are_refused(sample, encoding, word, refusal):
    with lexova.Session(encoding=encoding) as session:
        session.open(sample)
        with pytest.raises(refusal):
            session.categories(word)


@pytest.mark.parametrize("word", ["", "1st", "happy ", "ha\tppy", "x" * 32],
                         ids=["empty", "digit first", "blank at the end", "control byte", "too long"])
@pytest.mark.parametrize("ask", ["lookup", "categories", "suggest"])
def test_what_is_no_word_is_refused_as_the_command_refuses_it(session, sample, word, ask):
    session.open(sample)
    with pytest.raises(lexova.Error) as raised:
        getattr(session, ask)(word)
    assert raised.value.code is Code.BAD_WORD_ERR


def test_a_file_name_with_a_nul_byte_is_refused(session):
    with pytest.raises(ValueError):
        session.open("sample\0.txt")
