"""Session.compress: text thesauri into a compressed one that answers as they did."""

import pytest

import lexova
from lexova import Code


def answers(path, words):
    with lexova.Session() as session:
        session.open(path)
        return {word: session.lookup(word) for word in words}


def test_a_compressed_thesaurus_answers_as_its_texts(session, sample, tmp_path):
    more = tmp_path / "more.txt"
    more.write_text(":room.n\nchamber, hall, \n\n")
    out = tmp_path / "mine.tth"
    session.compress(out, [sample, more])
    words = ["glad", "home", "hall", "nowhere"]
    with lexova.Session() as both:
        both.open(sample)
        both.open(more)
        expected = {word: both.lookup(word) for word in words}
    assert answers(out, words) == expected
    assert expected["hall"] == [lexova.Category("room.n", ["chamber"], None)]


def test_a_compressed_thesaurus_cannot_be_edited(session, sample, tmp_path):
    out = tmp_path / "sample.tth"
    session.compress(out, [sample])
    with pytest.raises(lexova.Error) as raised:
        session.open(out).add_word("house.n", "hut")
    assert raised.value.code is Code.READ_ONLY_THES_ERR


def test_categories_out_of_order_leave_no_output(session, sample, tmp_path):
    unordered = tmp_path / "unordered.txt"
    unordered.write_text(":pear.n\nfruit, \n\n:apple.n\nfruit, \n\n")
    out = tmp_path / "mine.tth"
    with pytest.raises(lexova.Error) as raised:
        session.compress(out, [sample, unordered])
    assert raised.value.code is Code.CAT_SEQUENCE_ERR
    assert f"{unordered} at category 'apple.n'" in str(raised.value)
    assert sorted(tmp_path.iterdir()) == sorted([sample, unordered])
    # The session that asked is untouched and can compress again.
    session.compress(out, [sample])
    assert answers(out, ["home"]) == answers(sample, ["home"])


@pytest.mark.parametrize("tables, refusal", [
    ({"prefix": "english.prefix"}, ValueError),
    ({"suffix": "english.suffix"}, ValueError),
])
def test_tables_come_in_pairs(session, sample, tmp_path, tables, refusal):
    with pytest.raises(refusal):
        session.compress(tmp_path / "mine.tth", [sample], **tables)


def test_missing_tables_give_the_librarys_code(session, sample, tmp_path):
    with pytest.raises(lexova.Error) as raised:
        session.compress(tmp_path / "mine.tth", [sample], prefix=tmp_path / "no.prefix",
                         suffix=tmp_path / "no.suffix")
    assert raised.value.code is Code.FILE_OPEN_ERR
    assert not (tmp_path / "mine.tth").exists()
