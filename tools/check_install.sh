#!/usr/bin/env bash
# Installs a build tree into a fresh folder, builds a small C host against it with
# pkg-config, and runs it and the installed lexova command.
# Usage: check_install.sh BUILD_DIR INSTALL_DIR HOST.c
set -euo pipefail
build_dir=$1
prefix=$2
host_source=$3
rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
pc_file=$(find "$prefix" -name lexova16.pc | head -n 1)
[ -n "$pc_file" ] || { echo "check_install: no lexova16.pc installed" >&2; exit 1; }
export PKG_CONFIG_PATH=$(dirname "$pc_file")
# shellcheck disable=SC2046
cc -o "$prefix/hello_host" "$host_source" $(pkg-config --cflags --libs lexova16)
greeting=$(LD_LIBRARY_PATH=$(pkg-config --variable=libdir lexova16) "$prefix/hello_host")
echo "$greeting"
[[ $greeting =~ ^Lexova\ [0-9.]+,\ session\ 0$ ]] ||
  { echo "check_install: the C host built with pkg-config did not run" >&2; exit 1; }
# The installed command needs no help to find the library, its profile and data.
if [ -f "$prefix/share/lexova16/english.tth" ]; then
  "$prefix/bin/lexova" lookup happy | grep -q '^happy (adj.)$' ||
    { echo "check_install: the installed lexova does not find happy (adj.)" >&2; exit 1; }
  echo "installed lexova: lookup happy finds happy (adj.)"
fi
