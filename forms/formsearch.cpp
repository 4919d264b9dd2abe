// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// Choosing the form of a word that answers it (see formsearch.h).
#include "forms/formsearch.h"

#include "base/names.h"
#include "forms/meanings.h"
#include "forms/wordforms.h"

#include <algorithm>

namespace {

// How much a form's categories offer: 3 an own category with another word, 2 a
// category with another word, 1 categories of the form alone, 0 none; or a
// negative code.
int32_t Offer(FormLookups &lookups, const std::string &form)
{
    std::vector<std::string> names;
    int32_t r = lookups.Categories(form, names);
    if (r < 0)
        return r;
    int32_t best = names.empty() ? 0 : 1;
    for (const std::string &name : names) {
        int32_t words = lookups.WordCount(name);
        if (words < 0)
            return words;
        if (words < 2)
            continue;
        if (Meanings_OwnSense(name.c_str(), form.c_str()) > 0)
            return 3;
        best = 2;
    }
    return best;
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
    std::vector<std::pair<int32_t, FoundForm>> ranked;
    for (size_t i = 1; i < candidates.size(); ++i) {
        int32_t offer = Offer(lookups, candidates[i].form);
        if (offer < 0)
            return offer;
        if (offer > 0)
            ranked.push_back({offer, candidates[i]});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &entry : ranked)
        found.push_back(entry.second);
    return 0;
}
