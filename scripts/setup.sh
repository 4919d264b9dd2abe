#!/usr/bin/env bash
# Installs what the build, the tests and the bundled data need (Debian packages),
# then configures and builds into build/. Safe to run again: installed packages are
# skipped and the build is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ ninja-build libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux
          wordnet-base mythes-en-us clang libclang-rt-14-dev
          pkg-config libmythes-dev libhunspell-dev hunspell-en-us
          wordnet-dev hunspell-de-de man-db python3-pytest
          mythes-de mythes-fr mythes-es hunspell-fr hunspell-es
          nlohmann-json3-dev neovim emacs-nox elpa-eglot libutf8proc-dev libicu-dev codespell libxxhash-dev time
          libboost-dev chromium chromium-driver python3-selenium)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build_dir=${LEXOVA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
