#!/usr/bin/env bash
# Installs a build tree into a fresh folder, builds a small C host against it with
# pkg-config and the README's C example with the CMake package, runs them and the
# installed lexova command, and checks the soname, the manual pages and the bash
# completion.
# Usage: check_install.sh BUILD_DIR INSTALL_DIR HOST.c README.md
set -euo pipefail
build_dir=$1
prefix=$2
host_source=$3
readme=$4
fail() { echo "check_install: $*" >&2; exit 1; }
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

# The soname: the file liblexova16.so.MAJOR.MINOR, the links .so.MAJOR and .so, and
# hosts that record .so.MAJOR.
libdir=$(pkg-config --variable=libdir lexova16)
real=$(find "$libdir" -maxdepth 1 -type f -name 'liblexova16.so.*.*')
[ -n "$real" ] || fail "no liblexova16.so.MAJOR.MINOR installed"
soname=$(readelf -d "$real" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[[ $soname =~ ^liblexova16\.so\.[0-9]+$ ]] || fail "soname is '$soname', not liblexova16.so.MAJOR"
[ "$(readlink "$libdir/$soname")" = "$(basename "$real")" ] || fail "$soname does not link to $(basename "$real")"
[ "$(readlink "$libdir/liblexova16.so")" = "$soname" ] || fail "liblexova16.so does not link to $soname"
readelf -d "$prefix/hello_host" | grep -qF "Shared library: [$soname]" || fail "the host does not record $soname"
readelf -d "$prefix/bin/lexova" | grep -qF "Shared library: [$soname]" || fail "lexova does not record $soname"
echo "soname: $soname, links liblexova16.so -> $soname -> $(basename "$real")"
# The window system is versioned too, and the thesaurus library records its soname.
window_real=$(find "$libdir" -maxdepth 1 -type f -name 'liblexovawin.so.*.*')
[ -n "$window_real" ] || fail "no liblexovawin.so.MAJOR.MINOR installed"
window_soname=$(readelf -d "$window_real" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[[ $window_soname =~ ^liblexovawin\.so\.[0-9]+$ ]] || fail "the window system's soname is '$window_soname'"
readelf -d "$real" | grep -qF "Shared library: [$window_soname]" || fail "liblexova16 does not record $window_soname"
echo "window system: $window_soname"
# Help files are data: in share/, none in bin/.
[ -f "$prefix/share/lexova16/showcase.hlp" ] || fail "no showcase.hlp in share/lexova16"
[ ! -e "$prefix/bin/showcase.hlp" ] || fail "showcase.hlp is installed in bin/"

# The README's C example, built with the CMake package under the package's target
# name and under the earlier one; it looks happy up in the thesaurus the settings
# name.
example=$prefix/readme-example
mkdir -p "$example"
awk '/^## The library in a few lines of C/ { section = 1 } section && /^```c$/ { code = 1; next }
     code && /^```$/ { exit } code { print }' "$readme" >"$example/example.c"
[ -s "$example/example.c" ] || fail "no C example in $readme"
cat >"$example/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.25)
project(readme_example C)
find_package(Lexova16 REQUIRED)
add_executable(example example.c)
target_link_libraries(example PRIVATE Lexova16::lexova16)
add_executable(example_old_name example.c)
target_link_libraries(example_old_name PRIVATE Lexova::lexova16)
END
cmake -S "$example" -B "$example/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
  fail "the CMake package does not configure the README's example"
cmake --build "$example/build" >/dev/null || fail "the README's example does not build with the CMake package"
if [ -f "$prefix/share/lexova16/english.tth" ]; then
  for program in example example_old_name; do
    LD_LIBRARY_PATH=$libdir "$example/build/$program" happy | grep -q '^happy\.adj: .*joyful' ||
      fail "the README's example ($program) does not list happy.adj with joyful"
  done
  echo "README example: built with Lexova16::lexova16 and Lexova::lexova16, finds happy.adj"
fi

# Manual pages with the version filled in, that man reads without a warning.
for page in lexova showcs16; do
  file=$prefix/share/man/man1/$page.1
  [ -f "$file" ] || fail "no manual page $file"
  grep -q '@PROJECT_VERSION@' "$file" && fail "$file has no version filled in"
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null) || fail "man cannot show $file"
    [ -z "$warnings" ] || fail "$file: $warnings"
  fi
done
# Every subcommand of lexova --help is in the manual page's synopsis.
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p' "$prefix/share/man/man1/lexova.1")
for command in $("$prefix/bin/lexova" --help | sed -n 's/^  lexova \([a-z]*\).*/\1/p'); do
  grep -qw -- "$command" <<<"$synopsis" || fail "lexova.1 has no synopsis for $command"
done
echo "manual pages: lexova.1 and showcs16.1 installed and read by man"

# The bash completion: every subcommand, and the options of lookup.
completion=$prefix/share/bash-completion/completions/lexova
[ -f "$completion" ] || fail "no bash completion installed"
completed=$(bash -c 'source "$1"; COMP_WORDS=(lexova ""); COMP_CWORD=1; _lexova; echo "${COMPREPLY[*]}";
                     COMP_WORDS=(lexova lookup --); COMP_CWORD=2; _lexova; echo "${COMPREPLY[*]}"' _ "$completion")
for command in $("$prefix/bin/lexova" --help | sed -n 's/^  lexova \([a-z]*\).*/\1/p'); do
  grep -qw -- "$command" <<<"$(head -n 1 <<<"$completed")" || fail "the completion does not offer $command"
done
for option in $("$prefix/bin/lexova" lookup --help | head -n 1 | grep -oE -- '--[a-z]+'); do
  grep -qw -- "$option" <<<"$(tail -n 1 <<<"$completed")" || fail "the completion does not offer lookup $option"
done
# Paths complete into folders: "-o filenames" adds the "/" and no space.
bash -c 'source "$1"; complete -p lexova' _ "$completion" | grep -qF -- "-o filenames" ||
  fail "the completion does not complete file names as paths (-o filenames)"
echo "bash completion: every subcommand and lookup's options, paths into folders"

# Installed for everyone: no profile beside the library, the system defaults in the
# data folder with paths relative to it. An ordinary user (nobody, with a home of
# its own) of a copy moved to another prefix finds the bundled thesaurus, gets a
# user thesaurus folder of its own, and its settings go to its own profile; nothing
# in the shared tree changes.
[ ! -e "$prefix/lib/lexova.ini" ] && [ ! -e "$prefix/$(basename "$libdir")/lexova.ini" ] ||
  fail "a profile is installed beside the library"
defaults=$prefix/share/lexova16/lexova.ini
[ -f "$defaults" ] || fail "no system defaults $defaults"
grep -q '^MainThesPath=\.$' "$defaults" || fail "$defaults does not name its own folder relatively"
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "ordinary user: not checked (needs root, setpriv and the user nobody)"
  exit 0
fi
[ -f "$prefix/share/lexova16/english.tth" ] || { echo "ordinary user: not checked (no english.tth)"; exit 0; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
moved=$scratch/elsewhere
cp -a "$prefix" "$moved"
chmod -R a+rX,go-w "$moved"
home=$scratch/home
mkdir "$home"
chown nobody:nogroup "$home"
cat >"$scratch/user_session.c" <<'END'
#include <lexova.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
/* write: makes a user thesaurus in the user folder, files a word, names it in the
   settings; read: finds the word through the settings again; shared: a setting
   saved to the shared defaults, which the user may not write, must say so (-11). */
int main(int argc, char **argv)
{
    char folder[256], files[256], path[600], category[32];
    LEXOVA_GETUSERTHESPATH(folder, sizeof folder);
    int16_t sid = LEXOVA_OPENSESSION();
    if (argc > 1 && strcmp(argv[1], "write") == 0) {
        snprintf(path, sizeof path, "%s", folder);
        for (char *slash = strchr(path + 1, '/'); slash; slash = strchr(slash + 1, '/')) {
            *slash = 0;
            mkdir(path, 0700);
            *slash = '/';
        }
        mkdir(path, 0700);
        snprintf(path, sizeof path, "%s/mine.txt", folder);
        int16_t thes = LEXOVA_CREATETHESAURUS(sid, path);
        if (thes < 0 || LEXOVA_ADDWORD(sid, thes, "sorbet.n", "ice") < 0 || LEXOVA_CLOSETHESAURUS(sid, thes) < 0)
            return 3;
        if (LEXOVA_SETUSERTHESFILES("mine.txt") != 0)
            return 4;
        printf("%s\n", folder);
        return 0;
    }
    if (argc > 2 && strcmp(argv[1], "shared") == 0) {
        LEXOVA_SETINIFILE(argv[2]);
        int16_t saved = LEXOVA_SETINCLUDEANTONYMS(1);
        printf("%d\n", saved);
        return saved == LEXOVA_FILE_WRITE_ERR ? 0 : 6;
    }
    LEXOVA_GETUSERTHESFILES(files, sizeof files);
    snprintf(path, sizeof path, "%s/%s", folder, files);
    if (LEXOVA_OPENTHESAURUS(sid, path) < 0 || LEXOVA_GETFIRSTCATEGORY(sid, "ice", category, sizeof category) <= 0)
        return 5;
    printf("%s\n", category);
    return 0;
}
END
# shellcheck disable=SC2046
cc -o "$scratch/user_session" "$scratch/user_session.c" -I"$moved/include" -L"$moved/$(basename "$libdir")" -llexova16 \
  -Wl,-rpath,"$moved/$(basename "$libdir")"
chmod 755 "$scratch/user_session"
# The sanitizers' settings go along (a sanitizer build's library is loaded by
# programs that are not built with it); nothing else of the environment does.
as_user() {
  env -i PATH=/usr/bin:/bin HOME="$home" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
}
touch "$scratch/before"
as_user "$moved/bin/lexova" lookup happy | grep -q '^happy (adj.)$' ||
  fail "an ordinary user of the moved tree does not find happy (adj.)"
folder=$(as_user "$scratch/user_session" write) || fail "an ordinary user cannot make a user thesaurus ($?)"
[ "$folder" = "$home/.local/share/lexova" ] || fail "the user thesauri of an ordinary user go to '$folder'"
[ -f "$home/.config/lexova/lexova.ini" ] || fail "the ordinary user's settings are not in its own profile"
grep -q '^UserThesFiles=mine.txt$' "$home/.config/lexova/lexova.ini" || fail "the user's profile lacks UserThesFiles"
[ "$(as_user "$scratch/user_session" read)" = "sorbet.n" ] || fail "the user's word is not found again"
# The command, started afresh, finds it too: through the user's own profile.
as_user "$moved/bin/lexova" lookup ice | grep -q '^sorbet (noun)$' ||
  fail "the installed lexova does not find the user's word: $(as_user "$moved/bin/lexova" lookup ice 2>&1)"
# A setting the user cannot save (to the shared defaults) is reported, not lost silently.
as_user "$scratch/user_session" shared "$moved/share/lexova16/lexova.ini" >/dev/null ||
  fail "a setting saved to the shared defaults is not reported as unsaved"
changed=$(find "$moved" -newer "$scratch/before" -print | head -n 3)
[ -z "$changed" ] || fail "the shared tree changed: $changed"
echo "ordinary user of a moved tree: finds happy, own thesauri in ~/.local/share/lexova, own profile,"
echo "  lexova finds the user's word, a setting that cannot be saved is reported"
