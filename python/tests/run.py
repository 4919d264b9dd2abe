"""Runs the package's tests with pytest (CTest's python_package test): exits 77,
which CTest counts as skipped, only when pytest is not installed."""

import sys

try:
    import pytest
except ImportError:
    print("python_package: skipped, pytest is not installed for", sys.executable,
          "(Debian package python3-pytest)")
    sys.exit(77)

sys.exit(pytest.main(sys.argv[1:]))
