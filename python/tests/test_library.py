"""Finding the library: LEXOVA_LIBRARY, the package's setting, the system's path;
the bundled thesaurus; the thesauri the settings name."""

import ctypes
import os

import pytest

import lexova
from lexova import _config, _library


def test_the_places_come_in_their_order(monkeypatch):
    monkeypatch.setattr(_config, "LIBRARY", "/from/the/setting/liblexova16.so")
    monkeypatch.setenv("LEXOVA_LIBRARY", "/from/the/environment/liblexova16.so")
    # The environment always wins, even over the package's own setting: it is the
    # only place tried, so a wrong path is told, never quietly passed over.
    assert [place for _, place in _library.candidates()] == ["/from/the/environment/liblexova16.so"]
    monkeypatch.delenv("LEXOVA_LIBRARY")
    assert [place for _, place in _library.candidates()] == [
        "/from/the/setting/liblexova16.so", "liblexova16.so.3", "liblexova16.so"]


def test_unset_places_are_left_out(monkeypatch):
    monkeypatch.setattr(_config, "LIBRARY", "")
    monkeypatch.delenv("LEXOVA_LIBRARY", raising=False)
    assert [place for _, place in _library.candidates()] == ["liblexova16.so.3", "liblexova16.so"]


def test_the_first_place_that_loads_is_used(tmp_path):
    loaded = _library.load_first([("a test", str(tmp_path / "missing.so")),
                                  ("the built library", _config.LIBRARY)])
    assert loaded.LEXOVA_OPENSESSION.argtypes == []


def test_no_library_names_every_place_tried(tmp_path):
    places = [("the package's setting", str(tmp_path / "a.so")), ("LEXOVA_LIBRARY", str(tmp_path / "b.so"))]
    with pytest.raises(lexova.LibraryNotFoundError) as raised:
        _library.load_first(places)
    message = str(raised.value)
    assert f"{tmp_path / 'a.so'} (the package's setting)" in message
    assert f"{tmp_path / 'b.so'} (LEXOVA_LIBRARY)" in message
    assert "Set LEXOVA_LIBRARY" in message


def test_the_bundled_thesaurus_is_the_built_one_or_none(monkeypatch, english):
    assert os.path.realpath(lexova.bundled_thesaurus()) == os.path.realpath(english)
    with lexova.Session() as session:
        session.open(lexova.bundled_thesaurus())
        assert session.lookup("happy")
    monkeypatch.setattr(_config, "THESAURUS", "")
    assert lexova.bundled_thesaurus() is None
    monkeypatch.setattr(_config, "THESAURUS", "/no/such/english.tth")
    assert lexova.bundled_thesaurus() is None


def test_open_defaults_opens_the_user_then_the_main_thesauri_of_the_settings(tmp_path, session):
    main = tmp_path / "main"
    user = tmp_path / "user"
    main.mkdir()
    user.mkdir()
    (main / "house.txt").write_text(":house.n\nbuilding, home, house\n")
    (user / "mine.txt").write_text(":sorbet.n\nice, sorbet\n")
    profile = tmp_path / "lexova.ini"
    profile.write_text(f"[Lexova]\nMainThesPath={main}\nMainThesFiles=house.txt\n"
                       f"UserThesPath={user}\nUserThesFiles=mine.txt\n")
    library = _library.library()
    library.LEXOVA_SETINIFILE.argtypes = [ctypes.c_char_p]
    library.LEXOVA_SETINIFILE.restype = ctypes.c_int16
    assert library.LEXOVA_SETINIFILE(os.fsencode(profile)) == 0
    try:
        opened = session.open_defaults()
        assert [os.path.basename(thesaurus.path) for thesaurus in opened] == ["mine.txt", "house.txt"]
        assert [category.name for category in session.lookup("ice")] == ["sorbet.n"]
        assert "house.n" in [category.name for category in session.lookup("home")]
    finally:
        library.LEXOVA_SETINIFILE(b"")
