// The text thesaurus file: a plain text of category lines (":name /antonym"),
// word lines ("word, word, ") and comment lines ("#..."). The reader hands out one
// category at a time; the writer writes one category block at a time. Both the
// text store and the compressor read text thesauri through this reader.
#pragma once

#include "base/names.h"
#include "base/sortedlist.h"

#include <cstdint>
#include <cstdio>

// One category of a text thesaurus: what the reader fills and the writer writes.
struct TextCategory {
    char name[NameRecordSize];    // at most 31 characters
    char antonym[NameRecordSize]; // the opposite category's name; "" when none
    SortedList *words;            // 32-byte words, byte order, unique
};

// Lines are read at most this many characters at a time; a longer line arrives as
// several pieces, each handled as a line of its own.
const int ThesLineSize = 256;

// Kinds of line ThesFile_ReadLine hands out.
enum ThesLineKind : int16_t {
    ThesEndOfFile = 0,
    ThesWordLine = 1,
    ThesCategoryLine = 2,
};

// The state of reading one text thesaurus file. Make one per file with
// ThesFile_InitReader; it holds the category line that ended the previous category.
struct ThesFileReader {
    FILE *file;
    char pushedLine[ThesLineSize + 1];
    bool hasPushedLine;
    bool textEnded; // a Ctrl-Z or the end of the file was met: nothing more is read
    int readError;  // errno of a failed read, 0 when none
};

// Starts reading file (opened for reading) with no pushed-back line.
void ThesFile_InitReader(ThesFileReader *reader, FILE *file);

// Reads the next line that is not a comment into buffer (ThesLineSize + 1 bytes),
// without its line end (LF or CR LF): ThesWordLine, ThesCategoryLine, or
// ThesEndOfFile (also after a Ctrl-Z or a read error; reader->readError tells).
int16_t ThesFile_ReadLine(ThesFileReader *reader, char *buffer);

// Stores line (at most ThesLineSize characters) to be handed out by the next
// ThesFile_ReadLine of the same reader.
void ThesFile_PushBack(ThesFileReader *reader, const char *line);

// Reads the next category into category, whose words list exists and is empty:
// 1 a category was read; 0 the file ended before another category line;
// LEXOVA_BAD_WORD_ERR (-21) an invalid word (logged); LEXOVA_OUT_OF_MEMORY_ERR (-2)
// a word could not be stored (logged; also when the category passes 2032 words);
// LEXOVA_FILE_READ_ERR (-13) the file could not be read (logged). After a negative
// result the reader is not used again. Names and antonyms are cut to 31 characters
// and not checked.
int16_t ThesFile_ReadCat(ThesFileReader *reader, TextCategory *category);

// Writes one category block (category line, word lines of at most 71 characters,
// an empty line) with LF line ends: 0, or -1 when a write fails. Logs nothing.
int16_t ThesFile_WriteCat(FILE *file, const TextCategory *category);
