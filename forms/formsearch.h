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
    // Of a base form: the class letters of the part of speech the word is its form
    // in (geese: goose "n"), "" when the morphology does not say or gives several.
    std::string wordClass;
};

// The forms of word that have categories, best first; found[0] answers. The word as
// typed answers when it has categories, followed by its base forms that have
// categories where the language's morphology takes no lock (English: felt, then
// feel), so that its meanings are offered too. Otherwise its lower case,
// capitalised form and the base forms of the three in language ("" for none) are
// ranked: first those with a category of their own (named after them, that
// spelling) holding a word besides them, then those whose categories hold other
// words, then those whose categories hold them alone; among equals, the lower case
// (or a letter case that keeps the first letter's case), then the base forms of the
// word as typed, then the capitalised form of a word that begins in lower case
// (another class in German: kleine is klein before Kleine), then the base forms of
// the other letter cases (Gärten: Garten before gären, the stem of gärten); then
// the form with more own categories (more senses), then one whose first letter has
// the word's case (Häuser: Haus before haus), then the order just given. For a
// Hunspell language whose stems give no own meaning in the word's first-letter
// case, the thesauri's words one or two letters shorter that the word begins with
// (Augen: Auge) and those that are it but for accents (Gärten: Garten), in that
// case, join the ranking after the base forms of the word as typed. When none of
// them has categories, the thesauri's words that are the word but for accents and
// letter case are ranked the same way (ecole: école). After the first form, the
// base forms in its first-letter case are marked FormOffered (leaves: leave, then
// leaf; not haus after Haus, nor üben after Übung), unless the first is a spelling
// but for accents. 0, or the negative code of a failed lookup.
int32_t Forms_Find(const std::string &word, const std::string &language, FormLookups &lookups,
                   std::vector<FoundForm> &found);

// Whether the meanings of found[index] are offered: the first form's, and those of
// the forms marked FormOffered.
bool Forms_Offered(const std::vector<FoundForm> &found, size_t index);
