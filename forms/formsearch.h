// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// Which form of a word the thesauri answer: the word as typed when they file it,
// else the best of its lower case, capitalised form and base forms, judged by
// what their categories offer, else the best of their words that differ from it
// only in accents and letter case. The thesauri are reached through FormLookups, so
// this module knows no session or store.
#pragma once

#include "base/formkinds.h"

#include <cstdint>
#include <string>
#include <vector>

// What the thesauri in use say of a form. Each returns a count >= 0 or a negative
// LEXOVA_*_ERR code.
class FormLookups {
  public:
    virtual ~FormLookups() = default;
    // The names of the categories filing word, in any order.
    virtual int32_t Categories(const std::string &word, std::vector<std::string> &names) = 0;
    // How many words the category of that name holds.
    virtual int32_t WordCount(const std::string &catName) = 0;
    // The words of the thesauri that are word but for accents and letter case
    // (ecole: école), in any order.
    virtual int32_t SameButAccents(const std::string &word, std::vector<std::string> &words) = 0;
    // 1 when a category files word, else 0 (by default, from Categories).
    virtual int32_t HasCategories(const std::string &word)
    {
        std::vector<std::string> names;
        int32_t r = Categories(word, names);
        return r < 0 ? r : names.empty() ? 0 : 1;
    }
};

struct FoundForm {
    std::string form;
    FormKind kind;
};

// The forms of word that have categories, best first; found[0] answers. The word as
// typed answers alone whenever it has categories. Otherwise its lower case, capitalised
// form and the base forms of the three in language ("" for none) are ranked: first
// those with a category of their own (named after them, that spelling) holding a
// word besides them, then those whose categories hold other words, then those whose
// categories hold them alone; among equals, a letter case before a base form, then
// the form with more own categories (more senses), then one whose first letter has
// the word's case (Häuser: Haus before haus), then the order just given. When none
// of them has categories, the thesauri's words that are the word but for accents
// and letter case are ranked the same way (ecole: école). 0, or the negative code
// of a failed lookup.
int32_t Forms_Find(const std::string &word, const std::string &language, FormLookups &lookups,
                   std::vector<FoundForm> &found);
