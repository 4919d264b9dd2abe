// The meanings file beside a thesaurus (FILE.meanings beside FILE): per category
// its definition, examples, labels, how often the source's texts use each word in
// it, its place among its entry's meanings, and its words in reading order with
// their marks (broader, similar, colloquial ...). The .tth and text formats are
// not touched; a thesaurus without a meanings file is read as before. The format
// is written out in tools/README.md; the library reads it in forms/meaningnotes.h.
#pragma once

#include "tools/import/textthes.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexova_import {

// A word of a meaning and its marks: "" for a plain word, else mark names joined
// by "+" ("broader", "colloquial+broader").
struct MarkedWord {
    std::string word;
    std::string marks;
};

// What the meanings file says of one category.
struct MeaningNotes {
    std::string gloss;                            // the definition, "" for none
    std::vector<std::string> examples;            // sentences that use the meaning
    std::vector<std::string> labels;              // of the whole meaning ("colloquial")
    std::vector<std::pair<long, std::string>> uses; // how often the texts use a word in it
    long place = 0;                               // among its entry's meanings, 1 first; 0 unknown
    std::vector<MarkedWord> words;                // in the source's order; written in reading order
};

using NotesByName = std::map<std::string, MeaningNotes>;

// The meanings file of the thesaurus at thesaurusPath: the path with ".meanings".
std::string MeaningsPath(const std::string &thesaurusPath);

// Where a word of the given marks goes in reading order, lowest first: the main
// form, plain words, broader, similar and related terms, words of other labels,
// then colloquial, slang, vulgar, derogatory and archaic ones. A word with several
// marks goes where its last-read one does.
int ReadingRank(std::string_view marks);

// The marks of a note a MyThes file puts after a synonym ("generic term",
// "Oberbegriff": broader; "ugs.": colloquial; "Hauptform": main; "ugs., kölsch":
// colloquial), joined by "+"; "" for a note that names no label it knows (a
// collocation such as "machen", a region).
std::string MarkOfNote(std::string_view note);

// Writes the meanings file of the thesaurus written to thesaurusPath (through a
// temporary beside it): a line per category of thesaurus that has notes, in the
// thesaurus's byte order, its words only those the category holds, grouped by
// marks in reading order (stable within a group). False with a one-line reason.
bool WriteMeanings(const std::string &thesaurusPath, const Thesaurus &thesaurus, const NotesByName &notes,
                   std::string &error);

// Gives output the meanings files of inputs (text thesauri compressed into it):
// their lines merged in byte order of the category names, the first input's line
// where two have one name. When no input has one, none is written and one left
// beside output from before is removed. False with a one-line reason.
bool CarryMeanings(const std::vector<std::string> &inputs, const std::string &output, std::string &error);

} // namespace lexova_import
