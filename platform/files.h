// Opening files for reading, and making folders. Only regular files are read as
// thesauri, tables and profiles: a folder, a device or a FIFO is refused at once,
// before anything could block on it or read it for ever.
#pragma once

#include <cstdio>

// Opens path for reading (binary): the stream, or nullptr with errno set (the
// open's own error, EISDIR for a folder, EINVAL for another kind of file that is
// not a regular one).
std::FILE *OpenRegularFile(const char *path);

// True when path names a regular file (following links), without opening it.
bool IsRegularFile(const char *path);

// Makes folder and the folders above it that are missing (mode 0700: a user's own
// settings and thesauri); true when it exists afterwards. A path too long to copy
// is refused.
bool MakeFolders(const char *folder);
