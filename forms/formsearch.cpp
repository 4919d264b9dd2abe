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

// The offer of form, or a negative code in rank. Its own categories are counted
// first: one with another word settles the rank, and the others need no count.
Offer OfferOf(FormLookups &lookups, const std::string &form)
{
    std::vector<std::string> names;
    Offer offer;
    int32_t r = lookups.Categories(form, names);
    if (r < 0)
        return {r, 0};
    offer.rank = names.empty() ? 0 : 1;
    std::vector<bool> own;
    for (const std::string &name : names)
        own.push_back(Meanings_OwnSense(name.c_str(), form.c_str()) > 0);
    offer.ownCategories = int32_t(std::count(own.begin(), own.end(), true));
    for (bool owned : {true, false})
        for (size_t i = 0; i < names.size() && offer.rank < 2; ++i) {
            if (own[i] != owned)
                continue;
            int32_t words = lookups.WordCount(names[i]);
            if (words < 0)
                return {words, 0};
            if (words >= 2)
                offer.rank = owned ? 3 : 2;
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

// Adds form to the candidates unless it is no valid word or there already. The
// word as typed is never one: the caller has found it has no categories.
void AddCandidate(std::vector<FoundForm> &candidates, const std::string &form, FormKind kind)
{
    if (!IsValidWord(form.c_str()) || form.size() > 31)
        return;
    for (const FoundForm &known : candidates)
        if (known.form == form)
            return;
    candidates.push_back({form, kind});
}

// Puts the candidates that have categories into found, best first (see
// formsearch.h); 0, or the negative code of a failed lookup.
int32_t RankCandidates(const std::string &word, FormLookups &lookups, const std::vector<FoundForm> &candidates,
                       std::vector<FoundForm> &found)
{
    struct Ranked {
        Offer offer;
        bool sameCase; // its first letter's case is the word's
        FoundForm form;
    };
    std::vector<Ranked> ranked;
    for (const FoundForm &candidate : candidates) {
        if (candidate.form == word)
            continue;
        Offer offer = OfferOf(lookups, candidate.form);
        if (offer.rank < 0)
            return offer.rank;
        if (offer.rank > 0)
            ranked.push_back({offer, SameInitialCase(word, candidate.form), candidate});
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

} // namespace

int32_t Forms_Find(const std::string &word, const std::string &language, FormLookups &lookups,
                   std::vector<FoundForm> &found)
{
    found.clear();
    int32_t r = lookups.HasCategories(word);
    if (r < 0)
        return r;
    if (r > 0) {
        found.push_back({word, FormAsTyped});
        return 0;
    }
    std::vector<FoundForm> candidates;
    AddCandidate(candidates, Forms_LowerCase(word), FormLowerCase);
    AddCandidate(candidates, Forms_Capitalized(word), FormCapitalized);
    if (!language.empty()) {
        std::vector<std::string> letterCases = {word};
        for (const FoundForm &candidate : candidates)
            letterCases.push_back(candidate.form);
        for (const std::string &letterCase : letterCases)
            for (const std::string &base : Forms_BaseForms(language, letterCase))
                AddCandidate(candidates, base, FormBase);
    }
    r = RankCandidates(word, lookups, candidates, found);
    if (r < 0 || !found.empty())
        return r;
    std::vector<std::string> respelt;
    r = lookups.SameButAccents(word, respelt);
    if (r < 0)
        return r;
    candidates.clear();
    for (const std::string &form : respelt)
        AddCandidate(candidates, form, FormAccents);
    return RankCandidates(word, lookups, candidates, found);
}
