#!/usr/bin/env bash
# Set-up, build, and the main job: the demonstration program showcs16 in this
# terminal, on the bundled English thesaurus (build/bin/english.tth, named by the
# profile build/bin/lexova.ini beside the library, with the library's help file).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/bin/showcs16
