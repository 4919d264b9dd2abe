"""Lookups and suggestions through Session, on the bundled English thesaurus and
the small sample text thesaurus."""

import pathlib
import re
import threading

import pytest

import lexova


def test_english_lookup_files_glad_under_a_category_of_happy(session, english):
    session.open(english)
    categories = session.lookup("happy")
    assert "happy.adj" in [category.name for category in categories]
    assert any("glad" in category.words for category in categories)
    happy = next(category for category in categories if category.name == "happy.adj")
    assert happy.antonym == "unhappy.adj"


def test_english_suggestions_for_hapy_hold_happy(session, english):
    session.open(english)
    suggestions = session.suggest("hapy")
    assert suggestions[0] == "happy"
    assert len(suggestions) <= 16
    assert all(isinstance(word, str) for word in suggestions)
    assert session.suggest("qqqqqqqqqqqqqqqq") == []
    # The library's own scoring, as hosts get it, offers sixteen words even so.
    assert len(session.suggest("qqqqqqqqqqqqqqqq", ranked=False)) == 16


@pytest.mark.parametrize("word, first", [("etre", "être"), ("uber", "über"), ("arger", "Ärger"),
                                         ("ecole", "école"), ("chiar", "chair")])
def test_suggestions_forgive_accents_and_rank_the_closest_first(session, tmp_path, word, first):
    path = tmp_path / "accents.txt"
    path.write_text(":Rede.n\nRede, Ärger, être, école, über, chair, cheer, metre\n", encoding="utf-8")
    session.open(path)
    assert session.suggest(word)[0] == first


def test_lookup_is_categories_with_their_synonyms_and_antonyms(session, sample):
    session.open(sample)
    # The word looked up is not among the words of its meanings.
    assert session.lookup("glad") == [
        lexova.Category("happy.adj", ["cheerful", "joyful"], "sad.adj")]
    assert session.categories("home") == ["house.n"]
    assert session.synonyms("house.n") == ["building", "home"]
    assert session.antonym("house.n") is None
    assert session.antonym("happy.adj") == "sad.adj"


@pytest.mark.parametrize("ask", [
    lambda session: session.lookup("nowhere"),
    lambda session: session.categories("nowhere"),
    lambda session: session.synonyms("nowhere.n"),
], ids=["lookup", "categories", "synonyms"])
def test_nothing_found_is_an_empty_list(session, sample, ask):
    session.open(sample)
    assert ask(session) == []


def test_suggestions_come_only_from_open_thesauri(session, tmp_path):
    assert session.suggest("hapy") == []
    session.create(tmp_path / "empty.txt")
    assert session.suggest("hapy") == []


def test_lookups_merge_every_open_thesaurus(session, sample, tmp_path):
    other = tmp_path / "other.txt"
    other.write_text(":glad.adj\nglad, pleased, \n\n:happy.adj\nblissful, \n\n")
    session.open(sample)
    session.open(other)
    assert session.categories("glad") == ["glad.adj", "happy.adj"]
    assert session.synonyms("happy.adj") == ["blissful", "cheerful", "glad", "joyful"]


def test_a_bytes_session_takes_and_gives_bytes(sample):
    with lexova.Session(encoding=None) as session:
        session.open(sample)
        assert session.categories(b"glad") == [b"happy.adj"]
        assert session.lookup(b"home") == [lexova.Category(b"house.n", [b"building"], None)]
        assert session.antonym(b"happy.adj") == b"sad.adj"


def test_threads_sharing_a_session_each_get_their_own_answers(session, sample):
    # Each lookup is a First/Next walk over the session's one list: walks of
    # several threads must not mix.
    session.open(sample)
    expected = {word: session.lookup(word) for word in ("glad", "home", "joyful", "building")}
    mismatches = []

    def look_up_repeatedly(word):
        for _ in range(200):
            if session.lookup(word) != expected[word]:
                mismatches.append(word)

    threads = [threading.Thread(target=look_up_repeatedly, args=(word,)) for word in expected]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert mismatches == []


def test_version_is_the_library_version():
    assert lexova.version() == "3.11"


def test_lookup_puts_own_meanings_first_and_answers_other_forms(session, english):
    session.open(english)
    run = session.lookup("run")
    # Use order: the commonest sense of the commonest class first, a sense named
    # after another word among them; each with its definition.
    assert [category.name for category in run[:3]] == ["run.v", "run away.v", "run 2.v"]
    assert run[0].gloss.startswith("move fast by using one's feet")
    assert run[0].marks == {word: "broader" for word in run[0].words}
    # Every category named after run comes before those that merely contain it.
    names = [category.name for category in run]
    own = [name for name in names if re.fullmatch(r"run( [0-9]+)?\.[a-z]+", name)]
    assert max(names.index(name) for name in own) < names.index("run for.v")
    assert run.found_as == "run" and run.form == "as typed"
    # The library's GetFirst/GetNextCategory keep name order.
    assert session.categories("run") == sorted(session.categories("run"), key=lambda name: name.encode())
    for word, found_as, form in [("Happy", "happy", "lower case"), ("happier", "happy", "base form"),
                                 ("mice", "mouse", "base form"), ("\u00c9clair", "eclair", "other accents")]:
        answer = session.lookup(word)
        assert (answer.word, answer.found_as, answer.form) == (word, found_as, form)
        assert answer[0].name == found_as + (".adj" if found_as == "happy" else ".n")
    assert session.lookup("happier", forms=False) == []
    assert session.lookup("happier", forms=False).found_as is None
    assert session.form("xyzzyq") == (None, None)
    assert session.order("happy", ["glad.adj", "happy 2.adj", "happy.adj"]) == ["happy.adj", "happy 2.adj",
                                                                                "glad.adj"]


def test_meanings_file_gives_definitions_marks_and_reading_order(session, sample):
    pathlib.Path(str(sample) + ".meanings").write_text(
        "# Lexova meanings 1\n"
        "happy.adj\tgloss=feeling joy\texample=a happy child\tlabel=informal\twords=joyful,glad\t"
        "colloquial=cheerful\n")
    session.open(sample)
    assert session.lookup("glad") == [
        lexova.Category("happy.adj", ["joyful", "cheerful"], "sad.adj", "feeling joy", ["a happy child"],
                        ["informal"], {"cheerful": "colloquial"})]
    assert session.reading("happy.adj") == ["joyful", "glad", "cheerful"]
    assert session.notes("house.n") == ("", [], [])
    assert session.mark("happy.adj", "glad") is None


@pytest.mark.parametrize("word, category, synonym, replacement", [
    ("ran", "run.v", "hurry", "hurried"), ("Houses", None, "abode", "Abodes"), ("mice", "mouse.n", "rodent", "rodents"),
    ("happy", "happy.adj", "glad", "glad"), ("HAPPY", None, "glad", "GLAD")])
def test_a_replacement_comes_in_the_typed_words_form(session, english, word, category, synonym, replacement):
    session.open(english)
    assert session.replacement(word, synonym, category) == replacement


def test_order_takes_more_names_than_sixteen_bits_count(session):
    names = [f"x{index}.n" for index in range(40000, 0, -1)] + ["many.n"]
    ordered = session.order("many", names)
    assert ordered[0] == "many.n" and ordered[1:] == sorted(names[:-1])


def _walked(session, word, forms=True):
    """What lookup gives, read one call at a time as a host walks the library."""
    found_as, form = session.form(word) if forms else (word, "as typed")
    names = session.categories(found_as) if found_as is not None else []
    if not names:
        return [], None, None
    for offered in session.offered_forms(word)[1:] if forms else []:
        names += [name for name in session.categories(offered) if name not in names]
    categories = []
    for name in session.order(word, names):
        words = session.reading(name, found_as)
        gloss, examples, labels = session.notes(name)
        marks = {w: m for w in words if (m := session.mark(name, w))}
        categories.append(lexova.Category(name, words, session.antonym(name), gloss, examples, labels, marks))
    return categories, found_as, form


@pytest.mark.parametrize("batch_bytes", [1 << 20, 64], ids=["one call", "a call per word, grown"])
def test_lookup_many_answers_as_the_walk_does(english, monkeypatch, batch_bytes):
    # A buffer smaller than any answer makes every call grow it and answer one word.
    monkeypatch.setattr(lexova.session, "_BATCH_BYTES", batch_bytes)
    words = ["run", "happier", "Happy", "mice", "\u00c9clair", "xyzzyq", "ran", "felt", "leaves", "geese"]
    words += (pathlib.Path(__file__).resolve().parents[2] / "bench" / "words.txt").read_text().split()[:150]
    with lexova.Session() as session:
        session.open(english)
        answers = session.lookup_many(words)
        assert [a.word for a in answers] == words
        for word, answer in zip(words, answers):
            assert (list(answer), answer.found_as, answer.form) == _walked(session, word), word
        assert session.lookup_many(["happier"], forms=False)[0].found_as is None
        assert session.lookup_many(["happy"], forms=False)[0] == _walked(session, "happy", False)[0]
        assert session.lookup_many([]) == []


def test_lookup_many_refuses_a_batch_with_no_word_before_looking_up(session, sample):
    session.open(sample)
    with pytest.raises(lexova.Error) as raised:
        session.lookup_many(["glad", "1st"])
    assert raised.value.code == lexova.Code.BAD_WORD_ERR
