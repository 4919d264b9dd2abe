#!/usr/bin/env bash
# Checks that includes run one way: dialogs, demo and tools -> host -> engine ->
# stores (compressed, text) -> base -> platform. Each folder lists the folders it
# may include from (besides itself and the public header); tools and demo are
# hosts and see only the public header, the window system and their own files,
# and the header-only pieces without library symbols that hosts may share (tools
# also replace files through the one helper, a static library of its own).
# Prints every include that points the wrong way and fails if there is one.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A allowed=(
  [platform]="platform"
  [base]="platform"
  [text]="base platform"
  [compressed]="text base platform"
  [engine]="compressed text base platform"
  [host]="engine compressed text base platform"
  [dialogs]="host engine base platform"
  [demo]="platform"
  [tools]=""
)

# Header only, data and inline rules, no library symbol: the table of result codes,
# the word and category-name rule and the text reader's line rules, shared by the
# library and the lexova command.
shared_with_hosts="base/codes.h base/namerule.h text/linerules.h"
# Every file is replaced one way: the importers and lexova dump link the helper's
# own static library (lexova_replacefile), not the thesaurus library.
linked_by_tools="platform/replacefile.h"

status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    case $target in
      lexova.h | include/lexova.h) continue ;;
      */*) ;;
      *) echo "$file: include without a folder: $target"; status=1; continue ;;
    esac
    if [ "$folder" = tools ] && grep -qwF -- "$target" <<<"$shared_with_hosts $linked_by_tools"; then
      continue
    fi
    top=${target%%/*}
    [ "$top" = "$folder" ] && continue
    if ! grep -qw -- "$top" <<<"${allowed[$folder]}"; then
      echo "$file: $folder/ may not include $target"
      status=1
    fi
  done < <(grep -rHE '^#include "' "$folder" --include='*.h' --include='*.cpp' --include='*.c' --include='*.inc')
done
[ $status -eq 0 ] && echo "layers: every include runs one way"
exit $status
