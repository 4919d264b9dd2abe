#!/usr/bin/env bash
# Runs the layer check against small trees made here: a tree whose includes all run
# one way must pass, and each tree with one wrong include (upward, in <...>, spaced
# or unusually written, by a relative path, from a folder the table does not know,
# across the rooms of the compressor and the word forms) must fail and name the
# file. Fails when any of them comes out the other way.
set -uo pipefail
checker="$(cd "$(dirname "$0")" && pwd)/check_layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A tree with one file per layer whose includes are all allowed, and a build tree
# inside it (generated sources are not the project's).
make_clean_tree() {
  local root=$1
  mkdir -p "$root"/{platform,base,text,compressed,convert,forms,engine,host,dialogs,demo,tools,include,tests,build/gen}
  echo '#pragma once' >"$root/platform/files.h"
  echo '#pragma once' >"$root/include/lexova.h"
  printf '#include "platform/files.h"\n#include <cstdint>\n' >"$root/base/log.h"
  printf '#include "base/log.h"\n#include <strings.h>\n' >"$root/text/textstore.h"
  printf '#include "base/log.h"\n' >"$root/compressed/reader.h"
  printf '#include "compressed/reader.h"\n#include "text/textstore.h"\n' >"$root/convert/compressor.h"
  printf '#include "base/log.h"\n#include "platform/files.h"\n' >"$root/forms/fold.h"
  printf '#include "base/log.h"\n#include "platform/files.h"\n' >"$root/host/settings.h"
  printf '#include "convert/compressor.h"\n#include "forms/fold.h"\n#include "host/settings.h"\n#include "include/lexova.h"\n' >"$root/engine/session.h"
  printf '#include "host/settings.h"\n#include "forms/fold.h"\n// #include <engine/session.h> in a comment\n' >"$root/dialogs/common.cpp"
  printf '#include "platform/files.h"\n#include "lexova.h"\n' >"$root/demo/main.cpp"
  printf '#include <lexova.h>\n#include "base/codes.h"\n' >"$root/tools/host.c"
  printf '#include "engine/session.h"\n#include "dialogs/common.h"\n#include <gtest/gtest.h>\n' >"$root/tests/test.cpp"
  printf '#include "../../nowhere.h"\n# include <dialogs/x.h>\n' >"$root/build/gen/generated.cpp"
  touch "$root/build/CMakeCache.txt"
}

# name | file | its text | what the message must contain
cases=(
  "upward|base/bad.cpp|#include \"engine/session.h\"|base/ may not include engine/session.h"
  "angle|base/bad.cpp|#include <engine/session.h>|in <...>: engine/session.h"
  "angle, public folder|dialogs/bad.cpp|#include <include/lexova.h>|in <...>: include/lexova.h"
  "angle, allowed layer|engine/bad.cpp|#include <base/log.h>|in <...>: base/log.h"
  "spaced after #|base/bad.cpp|# include \"engine/session.h\"|cannot read"
  "spaced, allowed target|base/bad.cpp|#  include \"platform/files.h\"|cannot read"
  "indented|base/bad.cpp|  #include \"platform/files.h\"|cannot read"
  "tab|base/bad.cpp|#include	\"platform/files.h\"|cannot read"
  "no space|base/bad.cpp|#include\"engine/session.h\"|cannot read"
  "comment inside|base/bad.cpp|#/**/include \"engine/session.h\"|cannot read"
  "macro|base/bad.cpp|#include HEADER|cannot read"
  "relative|base/bad.cpp|#include \"../engine/session.h\"|relative path"
  "no folder|base/bad.cpp|#include \"session.h\"|without a folder"
  "unknown folder|newroom/bad.cpp|#include \"dialogs/common.cpp\"|newroom/: a folder the layer table does not know"
  "unknown folder, harmless include|extras/bad.h|#include \"platform/files.h\"|extras/: a folder the layer table does not know"
  "file at the top|bad.cpp|#include \"platform/files.h\"|bad.cpp: a source file outside every folder"
  "convert above the engine|convert/bad.cpp|#include \"engine/session.h\"|convert/ may not include engine/session.h"
  "forms on the stores|forms/bad.cpp|#include \"text/textstore.h\"|forms/ may not include text/textstore.h"
  "base on forms|base/bad.cpp|#include \"forms/fold.h\"|base/ may not include forms/fold.h"
  "stores on convert|text/bad.cpp|#include \"convert/compressor.h\"|text/ may not include convert/compressor.h"
  "host on convert|host/bad.cpp|#include \"convert/compressor.h\"|host/ may not include convert/compressor.h"
  "host on the engine|host/bad.cpp|#include \"engine/session.h\"|host/ may not include engine/session.h"
  "tools on the engine|tools/bad.cpp|#include \"engine/session.h\"|tools/ may not include engine/session.h"
  "public header on base|include/bad.h|#include \"base/log.h\"|include/ may not include base/log.h"
)

clean="$scratch/clean"
make_clean_tree "$clean"
if ! output=$(bash "$checker" "$clean" 2>&1); then
  echo "FAIL clean tree refused:"; echo "$output"; failures=$((failures + 1))
fi

index=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name file text expected <<<"$entry"
  index=$((index + 1))
  root="$scratch/case$index"
  make_clean_tree "$root"
  mkdir -p "$root/$(dirname "$file")"
  printf '%s\n' "$text" >"$root/$file"
  if output=$(bash "$checker" "$root" 2>&1); then
    echo "FAIL $name: passed the check ($file: $text)"; failures=$((failures + 1))
  elif ! grep -qF -- "$expected" <<<"$output"; then
    echo "FAIL $name: refused without \"$expected\":"; echo "$output"; failures=$((failures + 1))
  elif ! grep -qF -- "$file" <<<"$output"; then
    echo "FAIL $name: the message does not name $file:"; echo "$output"; failures=$((failures + 1))
  fi
done

echo "layer check: ${#cases[@]} wrong trees and one clean tree, $failures failures"
[ $failures -eq 0 ]
