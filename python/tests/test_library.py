"""Finding the library: the package's setting, LEXOVA_LIBRARY, the system's path."""

import pytest

import lexova
from lexova import _config, _library


def test_the_places_come_in_their_order(monkeypatch):
    monkeypatch.setattr(_config, "LIBRARY", "/from/the/setting/liblexova16.so")
    monkeypatch.setenv("LEXOVA_LIBRARY", "/from/the/environment/liblexova16.so")
    assert [place for _, place in _library.candidates()] == [
        "/from/the/setting/liblexova16.so", "/from/the/environment/liblexova16.so",
        "liblexova16.so.3", "liblexova16.so"]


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
