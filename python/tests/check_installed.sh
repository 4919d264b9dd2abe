#!/usr/bin/env bash
# Installs a build tree into a fresh folder and imports the installed package with
# nothing but PYTHONPATH set: it must load the installed library through its own
# setting and, when the English thesaurus is installed, find it as
# bundled_thesaurus() and through open_defaults() (the installed defaults name it),
# with glad under happy; all the same once the tree is moved to another folder.
# Usage: check_installed.sh BUILD_DIR INSTALL_DIR PYTHON_DIR PYTHON
set -euo pipefail
build_dir=$1
prefix=$2
python_dir=$3
python=$4
rm -rf "$prefix" "$prefix-moved"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
unset LEXOVA_LIBRARY LD_LIBRARY_PATH

check() {
  XDG_CONFIG_HOME=$1/home/config XDG_DATA_HOME=$1/home/data \
  PYTHONPATH="$1/$python_dir" PYTHONDONTWRITEBYTECODE=1 "$python" - "$1" <<'PYTHON'
import os
import sys

import lexova
from lexova import _config

prefix = os.path.realpath(sys.argv[1])
for setting in (_config.LIBRARY, _config.DATA_DIR, lexova.__file__):
    if not os.path.realpath(setting).startswith(prefix + os.sep):
        sys.exit(f"check_installed: {setting} is not in the installed tree {prefix}")
print("installed lexova package: library", lexova.version())
english = os.path.join(_config.DATA_DIR, "english.tth")
if os.path.isfile(english):
    if os.path.realpath(lexova.bundled_thesaurus() or "") != os.path.realpath(english):
        sys.exit(f"check_installed: bundled_thesaurus() is {lexova.bundled_thesaurus()}, not {english}")
    with lexova.Session() as session:
        session.open(english)
        if not any("glad" in category.words for category in session.lookup("happy")):
            sys.exit("check_installed: the installed package does not find glad under happy")
    with lexova.Session() as session:
        opened = [os.path.realpath(thesaurus.path) for thesaurus in session.open_defaults()]
        if opened != [os.path.realpath(english)]:
            sys.exit(f"check_installed: open_defaults() opened {opened}, not {english}")
        if not any("glad" in category.words for category in session.lookup("happy")):
            sys.exit("check_installed: open_defaults() does not find glad under happy")
    print("installed lexova package: bundled_thesaurus() and open_defaults() find glad under happy")
PYTHON
}
check "$prefix"
mv "$prefix" "$prefix-moved"
trap 'mv "$prefix-moved" "$prefix"' EXIT
check "$prefix-moved"
echo "installed lexova package: the same once the tree is moved"
