// Checksums of what files hold (XXH3 of libxxhash): what tells that a file still
// holds the bytes that were read where its size and times cannot, as after a
// same-size rewrite within the clock's tick on a filesystem of whole-second times.
// The compressed store's stamp sums a sample of its file; a text save compares the
// sum of every byte the text store read with the file it is about to replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The hash's state, in the caller's memory (XXH3's state, which checksum.cpp
// compiles in from xxhash.h; its size is checked there).
struct FileChecksum {
    alignas(64) unsigned char state[640];
};

// Starts an empty sum.
void FileChecksum_Begin(FileChecksum *checksum);

// Adds length bytes.
void FileChecksum_Add(FileChecksum *checksum, const void *bytes, size_t length);

// Adds up to count bytes of the file open on descriptor from offset (fewer where
// the file ends first), read with pread into buffer of size bytes: false at a read
// error.
bool FileChecksum_AddRange(FileChecksum *checksum, int descriptor, int64_t offset, int64_t count, char *buffer,
                           size_t size);

// The sum of what was added.
uint64_t FileChecksum_End(const FileChecksum *checksum);

// The sum of every byte of the file open on descriptor, from its start to its end:
// false at a read error.
bool FileChecksum_OfFile(int descriptor, uint64_t *sum);

// A stream that reads file (which it takes over: closing the stream closes file)
// and adds every byte it hands out to checksum, which must outlive the stream; so
// a reader sums exactly the bytes it read. nullptr when no stream can be made
// (file is then still the caller's).
std::FILE *FileChecksum_ReadThrough(std::FILE *file, FileChecksum *checksum);
