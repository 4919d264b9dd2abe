// Layer: convert/ turns one thesaurus format into another: the compressor reads
// text thesauri (text/) and writes a compressed one (compressed/). It stands above
// both stores, so the stores are peers that know nothing of each other; only the
// engine's compression exports include it.
//
// The compressor's working state for one session, and the compressor's
// operations. All zero in a new state, which means no compression is under way.
#pragma once

#include "compressed/format.h"
#include "platform/replacefile.h"

#include <cstdint>
#include <cstdio>

// The tables arranged for encoding, made by loadPreSufTbls: the prefixes in table
// order grouped by their first byte, and the suffixes by their text. Only the
// entries before a table's first empty one take part, as in the tables' scan.
struct ThesSqMatcher {
    uint16_t prefixStart[257];                         // per first byte, into prefixCodes
    uint16_t prefixCodes[CThesPrimaryPrefixes + CThesExtendedEntries]; // entry, or 256 + extended entry
    uint64_t suffixKeys[1024];                         // text and length packed; 0 where none
    uint16_t suffixCodes[1024];                        // the first entry of that text, as above
};

struct ThesSqState {
    CThesTables tables;
    ThesSqMatcher matcher;
    char outputName[PATH_MAX];
    FileReplacement replacement; // the temporary file beside the output, while output is set
    FILE *output;                // the open temporary file; a compression is under way while set
};

// Loads the tables, creates the temporary file "AATHESSQ.XXX.<random>" in the
// output's folder and writes header and tables: 0, or -10, -6 (also for a path too
// long), -11 (also for an output that is not writable), logged. A compression
// already under way in this state is abandoned first.
int16_t ThesSq_Init(ThesSqState *state, const char *outPath, const char *prefixPath, const char *suffixPath);

// Appends the categories of one text thesaurus: 0, or -9, -10, -2, -15, -11, -21
// or the text reader's code (logged). catBuf/wordBuf (size 0: unused) show the
// category and word being written.
int16_t ThesSq_File(ThesSqState *state, const char *textPath, char *catBuf, int16_t catSize, char *wordBuf,
                    int16_t wordSize);

// Syncs and closes the temporary file and renames it over the output: 0, or -9,
// -11, -12 (logged). After a failed rename (-12) the complete temporary file is kept
// and named in the log line; on the other failures it is removed. buf (size 0:
// unused) receives "".
int16_t ThesSq_End(ThesSqState *state, char *buf, int16_t size);

// Abandons a compression under way: closes the stream and deletes the temporary
// file. Does nothing when none is under way.
void ThesSq_Abort(ThesSqState *state);

// Reads the prefix and suffix table files into the state's tables (and arranges
// them for encoding): the number of suffix lines stored plus 1, or (logged) -10
// when a file does not open, -13 at a read error, -19 for a file that is not a
// table (binary data, a byte below 32 in a line, a line beginning with ":" as a
// text thesaurus's category lines do).
int16_t loadPreSufTbls(ThesSqState *state, const char *prefixPath, const char *suffixPath);

// The longest encoding of a word of 31 bytes: a two-byte prefix code standing for
// one byte, 29 literal bytes, and a two-byte suffix code standing for one byte
// (33), or the prefix, 30 literals and the terminator (also 33).
const int ThesSqMaxEncodedWord = 33;

// Encodes word (1..31 bytes) into out, writing at most capacity bytes: the count
// written. With capacity ThesSqMaxEncodedWord every word is encoded whole; a
// smaller capacity may cut the encoding short, which no reader can read back.
int ThesSq_EncodeWord(const ThesSqState *state, const char *word, uint8_t *out, int capacity);

// Writes count bytes inverted, one at a time, stopping at the first that fails:
// the number written.
uint16_t ThesSq_WriteBytes(FILE *stream, const void *buffer, uint16_t count);
