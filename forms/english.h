// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// English base forms by WordNet's morphology: its exception lists (mice -> mouse,
// ran -> run) and its detachment rules for the regular endings (-s, -es, -ies, -ed,
// -ing, -er, -est ...), a rule's result kept only when WordNet's index has it for
// that part of speech, as WordNet's own morphstr decides. The database's files are
// read once per process, when first asked, and never changed afterwards, so any
// number of threads look words up at once without a lock and no word reads a file.
#pragma once

#include <string>
#include <vector>

// Why English base forms are not available ("no WordNet database in ..."), "" when
// they are. The first call loads the database (from $WNSEARCHDIR, else the folder
// the build was configured with).
const std::string &English_Missing();

// The base forms WordNet's morphology gives for word (its letter case does not
// matter), for the noun, the verb, the adjective and the adverb in turn, each
// part of speech's forms in the database's order; blanks between the words of a
// phrase. A form may appear twice, and may be the word's own lower case. None when
// the database is missing.
std::vector<std::string> English_BaseForms(const std::string &word);
