// The text thesaurus as the importers build it: categories with their antonym and
// words, the checks for what a text thesaurus file can hold, and the file written
// through the text format's own category block writer (text/textformat.h), in
// ascending byte order.
#pragma once

#include "base/namerule.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexova_import {

// Longest word or category name a thesaurus holds (base/names.h).
constexpr size_t MaxName = MaxNameLength;

// One category: name, antonym ("" for none) and words, each kept once in byte order
// (std::string compares as unsigned bytes, a prefix first, like the library).
struct Category {
    std::string antonym;
    std::set<std::string> words;
};

// Categories by name, in byte order.
using Thesaurus = std::map<std::string, Category>;

// Why a word or category name cannot go into a thesaurus, or Fits.
enum class Unfit {
    Fits,
    NoLetterFirst,  // its first byte is no ASCII letter and below 0xC0 (or it is empty)
    OverLength,     // over 31 bytes
    ForbiddenByte,  // a byte the text format cannot hold there (see the checks below)
    NotInEncoding,  // not text of the source's encoding (set by the importer)
};

// What an import did, for the one summary line.
struct ImportCounts {
    long categories = 0;        // categories written
    long words = 0;             // words written, over all categories
    long skippedWords = 0;      // items the format cannot hold
    long skippedCategories = 0; // meanings that got no usable name
    long droppedForSize = 0;    // words left out of categories too large for a record
    long repeatedMeanings = 0;  // meanings a source repeats word for word, written once
    long skippedFor[5] = {};    // skipped words and categories by Unfit reason
};

// Counts one word or category skipped for why.
void CountSkipped(ImportCounts &counts, Unfit why, bool category);

// The library's rule for words and category names (base/namerule.h): the first
// byte an ASCII letter or 0xC0 and above (a UTF-8 lead byte, or a letter of an
// 8-bit code page), at most 31 bytes. The lexova command checks its arguments by it.
bool IsValidName(std::string_view text);

// A word a text thesaurus holds unchanged: valid, no comma, no byte below 32.
Unfit WhyWordUnfit(std::string_view word);
bool FitsWord(std::string_view word);

// A category name or antonym a text thesaurus holds unchanged: valid, no "/", no
// byte below 32, no white space at the end.
Unfit WhyCatNameUnfit(std::string_view name);
bool FitsCatName(std::string_view name);

// The word part of a category name: fits as a word, and holds no "." or "/" (the
// name is split at its first full stop when it is shown).
Unfit WhyNameWordUnfit(std::string_view word);
bool FitsNameWord(std::string_view word);

// Leaves out the last words of a category that has more words than the library's
// lists hold or whose record would pass the record size the compressor can write
// (each word counted at its longest encoding); returns how many were left out.
long TrimToRecordSize(const std::string &name, Category &category);

// Writes one category block with the text format's writer; false when a write fails.
bool WriteCategory(FILE *file, const std::string &name, const Category &category);

// Writes the whole thesaurus to path through a temporary file in the same folder
// that replaces path only when everything was written: comment lines first ("# "
// and each text), then the categories in byte order. Counts what it wrote in
// counts. On failure returns false with a one-line reason in error.
bool WriteThesaurus(const std::string &path, const std::vector<std::string> &comments, const Thesaurus &thesaurus,
                    ImportCounts &counts, std::string &error);

// Categories in the order they are to be written.
using CategoryList = std::vector<std::pair<std::string, Category>>;

// As WriteThesaurus, for categories in the order of list (a compressed thesaurus
// written back in its own order).
bool WriteCategories(const std::string &path, const std::vector<std::string> &comments, const CategoryList &list,
                     ImportCounts &counts, std::string &error);

// "-" as an output names standard output: the text goes there as it is written,
// and no file is made beside it (tables, meanings).
inline bool IsStandardOutput(const std::string &path) { return path == "-"; }

// Writes a file through a temporary file ".NAME.<random>" beside it that replaces
// path only after write returned true and the file was synced and closed without
// error (platform/replacefile.h: a link is kept, a file that is not writable is not
// replaced). On failure returns false with a one-line reason, path untouched. For
// "-", write goes to standard output, flushed and checked.
bool WriteFileThroughTemporary(const std::string &path, const std::function<bool(FILE *)> &write,
                               std::string &error);

// No source an importer reads comes near this size (WordNet's largest file is 15 MB,
// the German MyThes thesaurus 24 MB): a larger file is refused before it is read.
constexpr long long MaxSourceBytes = 1LL << 30;

// Opens the file at path as a source into in: "" when it is open, else why it
// cannot be read (it does not exist or cannot be examined or opened, it is no
// regular file (a folder, a device, a FIFO), or it is larger than MaxSourceBytes).
std::string OpenSourceFile(const std::string &path, std::ifstream &in, std::ios::openmode mode = std::ios::in);

// The summary line of an import: categories, words, and what was skipped and why.
std::string SummaryLine(const std::string &what, const std::string &path, const ImportCounts &counts);

} // namespace lexova_import
