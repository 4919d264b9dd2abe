"""Editing text thesauri through Thesaurus: saved at close, read back by a new
session; words in UTF-8 and in other encodings."""

import gc

import lexova


def test_edits_are_saved_at_close_and_read_back(tmp_path):
    path = tmp_path / "mine.txt"
    with lexova.Session() as session:
        with session.create(path) as mine:
            mine.add_word("glad.adj", "pleased")
            mine.add_word("glad.adj", "content")
            mine.add_word("sad.adj", "blue")
            mine.add_word("sad.adj", "down")
            mine.set_antonym("glad.adj", "sad.adj")
            mine.delete_word("sad.adj", "down")
    with lexova.Session() as session:
        session.open(path)
        # a category an add makes holds the word of its name too
        assert session.lookup("pleased") == [lexova.Category("glad.adj", ["content", "glad"], "sad.adj")]
        assert session.synonyms("glad.adj") == ["content", "glad", "pleased"]
        assert session.lookup("blue") == [lexova.Category("sad.adj", ["sad"], None)]
        assert session.lookup("down") == []
        assert session.lookup("sad") == [lexova.Category("sad.adj", ["blue"], None)]


def test_closing_the_session_saves_its_thesauri(sample):
    with lexova.Session() as session:
        session.open(sample).add_word("house.n", "dwelling")
    with lexova.Session() as session:
        session.open(sample)
        assert session.synonyms("house.n") == ["building", "dwelling", "home"]


def test_a_collected_session_is_closed_and_saved(sample):
    session = lexova.Session()
    session.open(sample).add_word("house.n", "abode")
    del session
    gc.collect()
    with lexova.Session() as reader:
        reader.open(sample)
        assert "abode" in reader.synonyms("house.n")


def test_an_emptied_category_and_a_removed_antonym_go(sample):
    with lexova.Session() as session:
        sample_thesaurus = session.open(sample)
        sample_thesaurus.delete_word("house.n", "building")
        sample_thesaurus.delete_word("house.n", "home")
        sample_thesaurus.set_antonym("happy.adj", None)
    with lexova.Session() as session:
        session.open(sample)
        assert session.categories("home") == []
        assert session.antonym("happy.adj") is None


def test_a_utf8_word_goes_in_and_comes_back_as_str(tmp_path):
    path = tmp_path / "deutsch.txt"
    with lexova.Session() as session:
        session.create(path).add_word("glücklich.adj", "froh")
        session.create(tmp_path / "more.txt").add_word("glücklich.adj", "fröhlich")
    assert "glücklich.adj".encode() in path.read_bytes()
    with lexova.Session() as session:
        session.open(path)
        session.open(tmp_path / "more.txt")
        assert session.lookup("fröhlich") == [lexova.Category("glücklich.adj", ["froh", "glücklich"], None)]
        assert session.synonyms("glücklich.adj") == ["froh", "fröhlich", "glücklich"]
        assert "froh" in session.suggest("fröh")


def test_a_session_in_another_encoding_writes_and_reads_that_encoding(tmp_path):
    path = tmp_path / "latin1.txt"
    with lexova.Session(encoding="latin-1") as session:
        session.create(path).add_word("café.n", "bistro")
    assert b":caf\xe9.n" in path.read_bytes()
    with lexova.Session(encoding=None) as session:
        session.open(path)
        assert session.categories(b"bistro") == [b"caf\xe9.n"]


def test_bytes_that_do_not_decode_come_back_usable(tmp_path):
    path = tmp_path / "latin1.txt"
    path.write_bytes(b":caf\xe9.n\nbistro, \n\n")
    with lexova.Session() as session:
        session.open(path)
        [name] = session.categories("bistro")
        assert session.synonyms(name) == ["bistro"]
