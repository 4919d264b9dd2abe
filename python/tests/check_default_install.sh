#!/usr/bin/env bash
# Installs a build tree as `cmake --install` does with the configured prefix (into a
# staging folder, DESTDIR), and checks that the folder the package lexova landed in
# is one the target python3 imports from with no PYTHONPATH: a default install of
# the package is found by the system's python3.
# Usage: check_default_install.sh BUILD_DIR STAGING_DIR PYTHON
set -euo pipefail
build_dir=$1
staging=$2
python=$3
rm -rf "$staging"
DESTDIR="$staging" cmake --install "$build_dir" >/dev/null
package=$(find "$staging" -path '*/lexova/__init__.py' -print -quit)
[ -n "$package" ] || { echo "check_default_install: no lexova/__init__.py installed" >&2; exit 1; }
folder=$(dirname "$(dirname "$package")")
folder=${folder#"$staging"}
if ! env -u PYTHONPATH "$python" -c 'import sys; sys.exit(0 if sys.argv[1] in sys.path else 1)' "$folder"; then
  echo "check_default_install: the package went to $folder, which $python does not search:" >&2
  env -u PYTHONPATH "$python" -c 'import sys; print("\n".join(sys.path))' >&2
  exit 1
fi
echo "the package is installed in $folder, which $python searches"
rm -rf "$staging"
