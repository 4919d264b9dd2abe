#!/usr/bin/env bash
# Runs tests/editor/emacs_eglot.el in Emacs without a display (--batch) against
# lexova lsp through README's eglot set-up as written (taken from README.md,
# lexova on PATH, the thesauri of the build's profile) and prints the session's
# transcript. Exit status 77 (skipped) when emacs or eglot is not installed.
# Usage: emacs_eglot.sh LEXOVA_PROGRAM SOURCE_DIR
set -uo pipefail
program=$1 source_dir=$2
command -v emacs >/dev/null || { echo "emacs_eglot: emacs is not installed (scripts/setup.sh installs it)"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export HOME=$folder XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data XDG_STATE_HOME=$folder/state
export XDG_CACHE_HOME=$folder/cache LEXOVA_FOLDER=$folder LEXOVA_TRANSCRIPT=$folder/transcript.txt
emacs --batch --eval "(require 'eglot)" >/dev/null 2>&1 || { echo "emacs_eglot: eglot is not installed (elpa-eglot)"; exit 77; }
# README's set-up: the elisp block after "Emacs with eglot".
awk '/^Emacs with eglot/ { found = 1 } found && /^```elisp/ { inside = 1; next } inside && /^```/ { exit } inside' \
  "$source_dir/README.md" > "$folder/readme_setup.el"
[ -s "$folder/readme_setup.el" ] || { echo "emacs_eglot: README.md has no eglot set-up"; exit 1; }
export LEXOVA_README_SETUP=$folder/readme_setup.el PATH="$(cd "$(dirname "$program")" && pwd):$PATH"
timeout 60 emacs --batch -l "$source_dir/tests/editor/emacs_eglot.el" </dev/null >"$folder/emacs.log" 2>&1
status=$?
cat "$folder/transcript.txt" 2>/dev/null || { echo "emacs_eglot: no transcript (status $status)"; tail -20 "$folder/emacs.log"; }
exit $status
