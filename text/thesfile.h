// The text thesaurus file: a plain text of category lines (":name /antonym"),
// word lines ("word, word, ") and comment lines ("#..."). The reader hands out one
// category at a time; the writer writes one category block at a time. Both the
// text store and the compressor read text thesauri through this reader.
#pragma once

#include "base/names.h"
#include "base/sortedlist.h"
#include "text/linerules.h"
#include "text/textformat.h"

#include <cstdint>
#include <cstdio>

// One category of a text thesaurus: what the reader fills and the writer writes.
struct TextCategory {
    char name[NameRecordSize];    // at most 31 characters
    char antonym[NameRecordSize]; // the opposite category's name; "" when none
    SortedList *words;            // 32-byte words, byte order, unique
    const char *comments = nullptr; // lines the writer puts before the category line, each with its LF
};

// Lines of text the reader keeps, each with its LF: a block of the allocation
// layer, grown as lines come; text nullptr while it holds none.
struct ThesLines {
    char *text = nullptr;
    size_t length = 0;
    size_t capacity = 0;

    ThesLines() = default;
    ThesLines(const ThesLines &) = delete;
    ThesLines &operator=(const ThesLines &) = delete;
    ~ThesLines();
};

// Adds line and an LF: false when memory runs out (the lines then as they were).
bool ThesLines_Append(ThesLines *lines, const char *line);

// Hands the text over to the caller (a NUL-terminated block of the allocation
// layer, nullptr when there are no lines) and leaves lines empty.
char *ThesLines_Take(ThesLines *lines);

// Kinds of line ThesFile_ReadLine hands out.
enum ThesLineKind : int16_t {
    ThesEndOfFile = 0,
    ThesWordLine = 1,
    ThesCategoryLine = 2,
};

// Lines up to this many bytes are read into the reader itself; a longer line takes
// a buffer of the allocation layer, grown as the line needs (lines have no limit).
const int ThesShortLineSize = 256;

// The state of reading one text thesaurus file. Make one per file with
// ThesFile_InitReader; it holds the current line (which ThesFile_PushBack hands out
// again) and notes the first thing the reading left out that a save would lose.
struct ThesFileReader {
    FILE *file = nullptr;
    char *line = shortLine;     // the current line, NUL-terminated
    size_t lineCapacity = sizeof shortLine;
    bool hasPushedLine = false; // the current line is handed out again by the next read
    bool textEnded = false;     // a Ctrl-Z or the end of the file was met: nothing more is read
    int readError = 0;          // errno of a failed read, 0 when none
    long lineNumber = 0;        // of the current line, from 1
    long categoryLineNumber = 0; // of the line of the category last read
    // What the reading left out, "" when nothing: a name or antonym cut to 31 bytes,
    // a NUL byte, text after a Ctrl-Z, words before the first category line.
    char loss[128] = "";
    char shortLine[ThesShortLineSize + 1] = "";
    // Comment lines, kept only when keepComments is set (a store that saves needs
    // them; the compressor does not): header holds every line before the first
    // category line, blank ones too; categoryComments the comment lines before the
    // category ReadCat handed out last; comments those read since, which after the
    // end of the text are the lines after the last category.
    bool keepComments = false;
    ThesLines header;
    ThesLines categoryComments;
    ThesLines comments;

    ThesFileReader() = default;
    ThesFileReader(const ThesFileReader &) = delete;
    ThesFileReader &operator=(const ThesFileReader &) = delete;
    ~ThesFileReader();
};

// Starts reading file (opened for reading) with no pushed-back line; keepComments
// and the kept lines are left as they are.
void ThesFile_InitReader(ThesFileReader *reader, FILE *file);

// Reads the next line that is not a comment, without its line end (LF or CR LF),
// into reader->line: ThesWordLine, ThesCategoryLine, ThesEndOfFile (also after a
// Ctrl-Z or a read error; reader->readError tells), or LEXOVA_OUT_OF_MEMORY_ERR
// when a long line finds no memory (not logged).
int16_t ThesFile_ReadLine(ThesFileReader *reader);

// Makes the next ThesFile_ReadLine of the same reader hand out the current line again.
void ThesFile_PushBack(ThesFileReader *reader);

// Notes what the reading left out, unless something is noted already (the first
// loss is the one reported).
void ThesFile_NoteLoss(ThesFileReader *reader, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Reads the next category into category, whose words list exists and is empty:
// 1 a category was read; 0 the file ended before another category line;
// LEXOVA_BAD_WORD_ERR (-21) an invalid word (logged); LEXOVA_OUT_OF_MEMORY_ERR (-2)
// a word or a long line could not be stored (logged; also when the category passes
// 2032 words); LEXOVA_FILE_READ_ERR (-13) the file could not be read (logged). After
// a negative result the reader is not used again. Names and antonyms are cut to 31
// bytes (a loss the reader notes) and not checked.
int16_t ThesFile_ReadCat(ThesFileReader *reader, TextCategory *category);

// Writes one category block (text/textformat.h: category line, word lines of at
// most 71 characters, an empty line), after the category's comment lines: 0, or -1
// when a write fails. Logs nothing.
int16_t ThesFile_WriteCat(FILE *file, const TextCategory *category);
