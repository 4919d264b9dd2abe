// Where stored indexes (compressed/indexfile.h) live, and when they are used and
// made. For a thesaurus file whose real path is P:
//   - beside it, P.index: written by `lexova compress` with its output and by
//     `lexova index` (LEXOVA_STOREINDEX), so for the bundled and installed
//     thesauri at build and install time;
//   - else in the user's cache, $XDG_CACHE_HOME/lexova (~/.cache/lexova), as
//     NAME-HASH.index (NAME the file's name, HASH 16 hex digits of P's XXH3):
//     written by the first process that builds the index in memory.
// Each is checked before use (CThesStored_Map); one that fails, or none at all,
// means building in memory, with a log line, and one that cannot be written is
// logged too: the index then lives in memory only, as it did before.
#pragma once

#include "compressed/indexlayout.h"

#include <cstddef>

// The stored index for the thesaurus open on descriptor (stamp and tables as the
// handle read them, path as opened, for the log): beside the file, else in the
// user's cache; nullptr, with each refusal and the build to come logged, when
// neither may be used. *realPath (of PATH_MAX bytes) gets the file's real path
// ("" when it cannot be told, and then nothing is looked for or logged).
CThesIndex *CThesStore_Find(int descriptor, const char *path, const CThesFileStamp &stamp, uint32_t firstRecord,
                            const CThesTables &tables, char *realPath);

// Keeps a freshly built index in the user's cache for the next process, and
// removes the cached indexes of thesauri that no longer exist; a failure is
// logged and changes nothing else. realPath as CThesStore_Find gave it ("":
// nothing is done).
void CThesStore_Keep(const CThesIndex &index, int descriptor, const char *realPath);

// Builds the index of the compressed thesaurus at path and stores it beside the
// file (path's real path and ".index"): 0; -10, -13, -14 or -2 as the open and
// the build give them; -19 for a file that gets no index (not well-formed, or too
// large: its lookups scan it); -6, -11 or -12 when the index cannot be written
// (errno says why). Each failure is logged.
int16_t CThesStore_StoreBeside(const char *path);

// For tests: while off, no stored index is looked for or written (the index is
// built in memory, silently, as before stored indexes).
void CThesStore_TurnOff(bool off);

// The stored indexes' paths for a thesaurus of real path realPath, into out of
// size bytes: false when they do not fit (or there is no home for the cache).
bool CThesStore_BesidePath(const char *realPath, char *out, size_t size);
bool CThesStore_CachePath(const char *realPath, char *out, size_t size);
