"""Fixtures of the package's tests: the source tree's files, the bundled English
thesaurus (LEXOVA_TEST_THESAURUS, set by CTest) and sessions that are always closed."""

import os
import pathlib
import shutil

import pytest

import lexova

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
FIXTURES = SOURCE_DIR / "tests" / "fixtures"


@pytest.fixture
def english():
    path = os.environ.get("LEXOVA_TEST_THESAURUS", "")
    if not path or not os.path.isfile(path):
        pytest.skip("the bundled English thesaurus was not built (LEXOVA_TEST_THESAURUS)")
    return path


@pytest.fixture
def session():
    with lexova.Session() as opened:
        yield opened


@pytest.fixture
def sample(tmp_path):
    """A copy of the sample text thesaurus (happy.adj, house.n) in a fresh folder."""
    return shutil.copy(FIXTURES / "text" / "sample.txt", tmp_path / "sample.txt")
