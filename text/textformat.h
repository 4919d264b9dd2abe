// The text thesaurus format as those that write it or test a file for it need it,
// without reading a file into a store: the limits of what a text thesaurus holds,
// the category block writer, and the binary-data test. A static library of its own
// (lexova_textformat): the library's writer, the importers and the lexova command
// link this one description of the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Most words of one category a compressed thesaurus takes: the 64 KB storage of
// one bounded sorted list of 32-byte words, grown 16 records at a time, into which
// the compressor reads a category (the text store holds any number).
const int MaxTextWords = 2032;

// Writing one category block: a category line (":name" or ":name /antonym"), word
// lines ("word, word, ") of at most 71 characters, the last comma and blank
// included, each word on the line it fits (the first always on the first), and an
// empty line; LF line ends. Each call gives 0, or -1 when a write fails; nothing is
// logged.
struct ThesFileWriter {
    FILE *file = nullptr;
    int lineLength = 0; // characters on the word line being written
};

// Writes the category line (antonym "" for none) and starts the word lines.
int16_t ThesFile_BeginCat(ThesFileWriter *writer, FILE *file, const char *name, const char *antonym);

// Writes the length bytes of word and its ", ", on a new line when this one is full.
int16_t ThesFile_WriteWord(ThesFileWriter *writer, const char *word, size_t length);

// Ends the block: the last word line and the empty line after it.
int16_t ThesFile_EndCat(ThesFileWriter *writer);

// How far the binary-data test reads: the first 64 KiB.
const size_t ThesFileBinaryProbeSize = 65536;

// True when path opens as a regular file (platform/files.h: never waiting on a
// FIFO) and its first 64 KiB hold a NUL byte, which no text thesaurus holds: the
// file is binary data, not text. False for any file that does not open.
bool ThesFile_HoldsBinaryData(const char *path);

// True when path opens as a regular file that reads as MyThes data rather than a
// text thesaurus: a first line naming an encoding ("UTF-8", "ISO8859-1") and a
// second line "word|count". False for any file that does not open.
bool ThesFile_LooksLikeMyThes(const char *path);
