#!/usr/bin/env bash
# Set-up, build, and the main job: for now the small C host, which opens a session
# and prints the library's version.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/bin/hello_host
