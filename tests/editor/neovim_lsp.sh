#!/usr/bin/env bash
# Runs tests/editor/neovim_lsp.lua in a headless Neovim against lexova lsp on the
# small fixture thesaurus, then README's Neovim set-up as written (taken from
# README.md, lexova on PATH), and prints the session's transcript. Exit status 77
# (skipped) when nvim is not installed.
# Usage: neovim_lsp.sh LEXOVA_PROGRAM SOURCE_DIR
set -uo pipefail
program=$1 source_dir=$2
command -v nvim >/dev/null || { echo "neovim_lsp: nvim is not installed (scripts/setup.sh installs it)"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export LEXOVA_PROGRAM=$program LEXOVA_THESAURUS=$source_dir/tests/fixtures/tools/small.txt
export LEXOVA_FOLDER=$folder LEXOVA_TRANSCRIPT=$folder/transcript.txt
# README's set-up: the Lua block after "Neovim (0.7".
awk '/^Neovim \(0\.7/ { found = 1 } found && /^```lua/ { inside = 1; next } inside && /^```/ { exit } inside' \
  "$source_dir/README.md" > "$folder/readme_setup.lua"
[ -s "$folder/readme_setup.lua" ] || { echo "neovim_lsp: README.md has no Neovim set-up"; exit 1; }
export LEXOVA_README_SETUP=$folder/readme_setup.lua PATH="$(dirname "$program"):$PATH"
export XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data XDG_STATE_HOME=$folder/state XDG_CACHE_HOME=$folder/cache
timeout 60 nvim --headless --clean -u NONE -i NONE -n -c "luafile $source_dir/tests/editor/neovim_lsp.lua" </dev/null
status=$?
cat "$folder/transcript.txt" 2>/dev/null || echo "neovim_lsp: no transcript (status $status)"
exit $status
