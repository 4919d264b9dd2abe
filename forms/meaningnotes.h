// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// The meanings file beside a thesaurus (FILE.meanings, written by the importers;
// its format is in tools/README.md): per category its definition, examples,
// labels, how often the texts use each word in it, its place among its entry's
// meanings, and its words in reading order with their marks. The file is mapped
// read-only when the thesaurus opens and nothing of it is read then; a category's
// line is found by halving the mapped bytes (the lines are in the byte order of
// the names), so every lookup reads a few pages, and the pages are the system's
// file cache, shared by every session and process that maps the file. Nothing
// here allocates.
#pragma once

#include <cstddef>

// A mapped meanings file; all zero when the thesaurus has none.
struct MeaningsFile {
    const char *data; // the mapping, or nullptr
    size_t size;
    size_t first; // where the first category line begins
};

// One category's line: its fields after the name (each begins with a tab).
struct MeaningLine {
    const char *begin;
    const char *end;
};

// Maps the meanings file of the thesaurus at thesaurusPath (the path with
// ".meanings") into file. True when there is one: a regular file whose first line
// is "# Lexova meanings 1". Otherwise file is all zero (a thesaurus without one is
// read as before), also for a path too long to add the suffix to.
bool MeaningNotes_Map(const char *thesaurusPath, MeaningsFile *file);

// Unmaps file (nothing for one that is all zero); file is all zero afterwards.
void MeaningNotes_Unmap(MeaningsFile *file);

// The line of catName (exact bytes): true and line, or false when the file has none.
bool MeaningNotes_Find(const MeaningsFile *file, const char *catName, MeaningLine *line);

// The nth (0 first) value of the fields named key: true with value and length,
// else false.
bool MeaningNotes_Field(MeaningLine line, const char *key, int nth, const char **value, size_t *length);

// How often the texts use word in the line's meaning (its "use" field), 0 when not
// said; its place among its entry's meanings ("place"), 0 when not said.
long MeaningNotes_Uses(MeaningLine line, const char *word);
long MeaningNotes_Place(MeaningLine line);

// Where word comes in the line's reading order: true with its position (0 first,
// over all the word groups) and the marks of its group ("" for a plain word,
// "vulgar+derogatory"; marksLength bytes), or false when the line does not list it.
bool MeaningNotes_WordPlace(MeaningLine line, const char *word, long *position, const char **marks,
                            size_t *marksLength);

// Calls visit for each word of the line's word groups in reading order (position
// 0 first, marks as MeaningNotes_WordPlace gives them) until it returns true; true
// when one did. One pass places every word of a line.
typedef bool (*MeaningWordVisitor)(void *context, const char *word, size_t length, long position, const char *marks,
                                   size_t marksLength);
bool MeaningNotes_VisitWords(MeaningLine line, MeaningWordVisitor visit, void *context);
