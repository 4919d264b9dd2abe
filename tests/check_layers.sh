#!/usr/bin/env bash
# Checks that includes run one way: dialogs, demo and tools -> engine -> host ->
# base -> platform, and engine -> convert -> stores (compressed, text) -> base, with
# forms beside the stores (on base only). The engine holds the exports, so it sits
# above the settings and the client registry that some of them reach. Each folder lists the folders it may include from
# (besides itself and the public header); tools and demo are hosts and see only
# the public header, the window system and their own files, and the header-only
# pieces without library symbols that hosts may share (tools also link a few small
# static libraries, listed below).
#
# It cannot be talked round: every folder at the top that holds a source file must
# be in one of the two tables (a new folder is refused until its place is chosen),
# every include is written `#include "folder/file"` at the start of its line (a
# spaced or otherwise unusual include is refused, since it would escape the check),
# and no header of the project is included with <...> (only the public header
# <lexova.h>, as a host writes it). Build trees (a CMakeCache.txt at their top) and
# hidden folders are not looked into.
#
# Prints every include that points the wrong way and fails if there is one.
# Usage: check_layers.sh [root] (default: the repository this script is in).
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

declare -A allowed=(
  [platform]="platform"
  [base]="platform"
  [forms]="base platform"
  [text]="base platform"
  [compressed]="base platform"
  [convert]="compressed text base platform"
  [engine]="host convert forms compressed text base platform"
  [host]="base platform"
  [dialogs]="host engine forms base platform"
  [demo]="platform"
  [tools]=""
  [include]=""
)

# Outside the layers: tests, benchmarks and fuzz targets reach into any module on
# purpose.
declare -A unlayered=([tests]=1 [bench]=1 [fuzz]=1)

# Header only, data and inline rules, no library symbol: the tables of result codes
# and of form kinds, the word and category-name rule, the reader of the batch
# export's answers and the text reader's line rules, shared by the library and the
# lexova command.
shared_with_hosts="base/codes.h base/formkinds.h base/namerule.h base/wordanswer.h text/linerules.h"
# Every file is replaced one way, and each format is described once: the importers
# and the lexova command link the small static libraries of the file replacement
# (lexova_replacefile) and of the two formats (lexova_cthesformat,
# lexova_textformat), not the thesaurus library; the spelling suggestions load a
# Hunspell dictionary through the word forms' own wrapper (lexova_hunspell).
# lexova pick asks the window system, the shared library that the thesaurus
# library links too, for the cancel of its dialog.
linked_by_tools="platform/replacefile.h platform/files.h platform/encoding.h platform/utf8.h platform/hunspell.h compressed/format.h text/textformat.h platform/windows/windows.h"

source_names=(-name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.inc' -o -name '*.ipp'
              -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx')

status=0
fail() { echo "$1"; status=1; }

# The top-level folders that hold sources, build trees and hidden folders left out.
folders=()
for dir in */; do
  dir=${dir%/}
  [ -f "$dir/CMakeCache.txt" ] && continue
  [ -n "$(find "$dir" \( "${source_names[@]}" \) -print -quit)" ] && folders+=("$dir")
done
for file in $(find . -maxdepth 1 -type f \( "${source_names[@]}" \) -printf '%f\n'); do
  fail "$file: a source file outside every folder"
done

# Whether an include in <...> names a header of the project.
is_own_header() {
  local target=$1 top=${1%%/*}
  [ "$target" = lexova.h ] && return 1
  [ -e "include/$target" ] && return 0
  [[ $target == */* ]] || return 1
  [ -n "${allowed[$top]+set}${unlayered[$top]+set}" ] || [ -d "$top" ]
}

check_folder() {
  local folder=$1 line file text target top
  while IFS= read -r line; do
    file=${line%%:*}
    text=${line#*:}
    text=${text#*:}
    if [[ $text =~ ^#include\ \"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
    elif [[ $text =~ ^#include\ \<([^\>]+)\> ]]; then
      is_own_header "${BASH_REMATCH[1]}" &&
        fail "$file: a header of the project in <...>: ${BASH_REMATCH[1]} (write \"folder/file.h\")"
      continue
    else
      fail "$file: an include the check cannot read (write #include \"folder/file.h\"): $text"
      continue
    fi
    [ -n "${unlayered[$folder]+set}" ] && continue
    case $target in
      lexova.h | include/lexova.h) continue ;;
      ./* | ../* | */../* | */./*) fail "$file: include by a relative path: $target"; continue ;;
      */*) ;;
      *) fail "$file: include without a folder: $target"; continue ;;
    esac
    if [ "$folder" = tools ] && grep -qwF -- "$target" <<<"$shared_with_hosts $linked_by_tools"; then
      continue
    fi
    top=${target%%/*}
    [ "$top" = "$folder" ] && continue
    grep -qw -- "$top" <<<"${allowed[$folder]}" || fail "$file: $folder/ may not include $target"
  done < <(find "$folder" -type f \( "${source_names[@]}" \) -print0 |
             xargs -0 -r grep -HnE '^[[:space:]]*(#|%:|\?\?=)([[:space:]]|/\*.*\*/)*(include|import)')
}

for folder in "${folders[@]}"; do
  if [ -z "${allowed[$folder]+set}" ] && [ -z "${unlayered[$folder]+set}" ]; then
    fail "$folder/: a folder the layer table does not know (give it a place in tests/check_layers.sh): $(
      find "$folder" -type f \( "${source_names[@]}" \) | sort | head -3 | tr '\n' ' ')"
    continue
  fi
  check_folder "$folder"
done
[ $status -eq 0 ] && echo "layers: every include runs one way"
exit $status
