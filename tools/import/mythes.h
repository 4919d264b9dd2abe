// The MyThes importer: one category per meaning line of a MyThes data file (".dat"),
// named by the entry's word and the meaning's word class, its synonyms as words and
// the entry of a word marked "(antonym)" as its antonym. The text is converted to
// UTF-8 from the encoding the file names on its first line.
#pragma once

#include <string>

namespace lexova_import {

// Reads the MyThes data file source and writes a text thesaurus to outPath. Returns 0
// and the summary line in message, or 1 and a one-line reason.
int ImportMyThes(const std::string &source, const std::string &outPath, std::string &message);

} // namespace lexova_import
