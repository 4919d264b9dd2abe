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

// A base form and the class letters of the part of speech it was found for ("n",
// "v", "adj", "adv": geese gives goose "n").
struct EnglishBaseForm {
    std::string form;
    const char *wordClass;
};
// English_BaseForms with the part of speech of each form.
std::vector<EnglishBaseForm> English_BaseFormsByClass(const std::string &word);

// word (a base form, as a category lists it) put into the form that typed has of
// its base form base (typed ran, base run: hurry -> hurried; mice, mouse: rodent
// -> rodents; happier, happy: cheerful -> more cheerful), as the exception lists
// read the other way give it, else by the regular endings where the morphology
// reads the result back as word. wordClass: the class letters of the category
// word came from ("n", "v", "adj", "adv"), "" for any. "" when typed is no
// inflection of base or word has no such form. A phrase inflects in its head (a
// noun's last word, a verb's first). Letter case is left to the caller.
std::string English_FormLike(const std::string &typed, const std::string &base, const std::string &wordClass,
                             const std::string &word);
