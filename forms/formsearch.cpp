// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// Choosing the form of a word that answers it (see formsearch.h).
#include "forms/formsearch.h"

#include "base/names.h"
#include "forms/meanings.h"
#include "forms/wordforms.h"

#include <algorithm>

namespace {

// What a form's categories offer: rank 3 an own category with another word, 2 a
// category with another word, 1 categories of the form alone, 0 none; and how
// many own categories it has (a word with more senses is the likelier reading).
struct Offer {
    int32_t rank = 0;
    int32_t ownCategories = 0;
};

// The offer of form, or a negative code in rank.
Offer OfferOf(FormLookups &lookups, const std::string &form)
{
    std::vector<std::string> names;
    Offer offer;
    int32_t r = lookups.Categories(form, names);
    if (r < 0)
        return {r, 0};
    offer.rank = names.empty() ? 0 : 1;
    for (const std::string &name : names) {
        bool own = Meanings_OwnSense(name.c_str(), form.c_str()) > 0;
        offer.ownCategories += own ? 1 : 0;
        if (offer.rank == 3)
            continue;
        int32_t words = lookups.WordCount(name);
        if (words < 0)
            return {words, 0};
        if (words >= 2)
            offer.rank = own ? 3 : 2;
    }
    return offer;
}

// True when the first letters of a and b are both upper case or both not (ASCII
// and the letters with case in UTF-8, by comparing the letter with its lower case).
bool SameInitialCase(const std::string &a, const std::string &b)
{
    auto initialIsUpper = [](const std::string &word) {
        std::string lower = Forms_LowerCase(word);
        size_t length = 1;
        while (length < word.size() && (static_cast<unsigned char>(word[length]) & 0xC0) == 0x80)
            ++length;
        return lower.compare(0, length, word, 0, length) != 0;
    };
    return initialIsUpper(a) == initialIsUpper(b);
}

void AddCandidate(std::vector<FoundForm> &candidates, const std::string &form, FormKind kind)
{
    if (!IsValidWord(form.c_str()) || form.size() > 31)
        return;
    for (const FoundForm &known : candidates)
        if (known.form == form)
            return;
    candidates.push_back({form, kind});
}

} // namespace

int32_t Forms_Find(const std::string &word, const std::string &language, FormLookups &lookups,
                   std::vector<FoundForm> &found)
{
    found.clear();
    std::vector<std::string> typed;
    int32_t r = lookups.Categories(word, typed);
    if (r < 0)
        return r;
    if (!typed.empty()) {
        found.push_back({word, FormAsTyped});
        return 0;
    }
    std::vector<FoundForm> candidates = {{word, FormAsTyped}};
    AddCandidate(candidates, Forms_LowerCase(word), FormLowerCase);
    AddCandidate(candidates, Forms_Capitalized(word), FormCapitalized);
    if (!language.empty()) {
        size_t letterCases = candidates.size();
        for (size_t i = 0; i < letterCases; ++i)
            for (const std::string &base : Forms_BaseForms(language, candidates[i].form))
                AddCandidate(candidates, base, FormBase);
    }
    struct Ranked {
        Offer offer;
        bool sameCase; // its first letter's case is the word's
        FoundForm form;
    };
    std::vector<Ranked> ranked;
    for (size_t i = 1; i < candidates.size(); ++i) {
        Offer offer = OfferOf(lookups, candidates[i].form);
        if (offer.rank < 0)
            return offer.rank;
        if (offer.rank > 0)
            ranked.push_back({offer, SameInitialCase(word, candidates[i].form), candidates[i]});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.offer.rank != b.offer.rank)
            return a.offer.rank > b.offer.rank;
        if ((a.form.kind == FormBase) != (b.form.kind == FormBase))
            return b.form.kind == FormBase;
        if (a.offer.ownCategories != b.offer.ownCategories)
            return a.offer.ownCategories > b.offer.ownCategories;
        return a.sameCase && !b.sameCase;
    });
    for (const Ranked &entry : ranked)
        found.push_back(entry.form);
    return 0;
}
