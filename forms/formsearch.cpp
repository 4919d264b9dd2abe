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
Offer offerOf(FormLookups &lookups, const std::string &form)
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
bool sameInitialCase(const std::string &a, const std::string &b)
{
    return Forms_InitialIsUpper(a) == Forms_InitialIsUpper(b);
}

// How a candidate ranks among those that offer alike, first first: a letter case
// that capitalises no lower-case first letter; a base form of the word as typed
// with its first letter's case; a shorter or respelt word with that case (Augen:
// Auge, Gärten: Garten); the capitalised form of a lower-case word (in German a
// noun: another class); the other base forms (of another letter case or class).
enum CandidateGroup { KeptCase = 0, TypedBase = 1, ShorterOrRespelt = 2, Capitalised = 3, OtherBase = 4 };

struct Candidate {
    FoundForm found;
    CandidateGroup group;
};

// Adds form to the candidates unless it is no valid word or there already (a form
// found for two classes keeps no class). The word as typed is never one: the
// caller has found it has no categories.
void addCandidate(std::vector<Candidate> &candidates, const std::string &form, FormKind kind, CandidateGroup group,
                  const std::string &wordClass = "")
{
    if (!IsValidWord(form.c_str()) || form.size() > 31)
        return;
    for (Candidate &known : candidates)
        if (known.found.form == form) {
            if (known.found.wordClass != wordClass)
                known.found.wordClass = "";
            return;
        }
    candidates.push_back({{form, kind, wordClass}, group});
}

// Puts the candidates that have categories into found, best first (see
// formsearch.h); 0, or the negative code of a failed lookup.
int32_t rankCandidates(const std::string &word, FormLookups &lookups, const std::vector<Candidate> &candidates,
                       std::vector<FoundForm> &found)
{
    struct Ranked {
        Offer offer;
        bool sameCase;    // its first letter's case is the word's
        size_t beginning; // its length when the word begins with it (vidas: vida before vid), else 0
        Candidate candidate;
    };
    std::vector<Ranked> ranked;
    for (const Candidate &candidate : candidates) {
        if (candidate.found.form == word)
            continue;
        Offer offer = offerOf(lookups, candidate.found.form);
        if (offer.rank < 0)
            return offer.rank;
        if (offer.rank > 0)
            ranked.push_back({offer, sameInitialCase(word, candidate.found.form),
                              word.rfind(candidate.found.form, 0) == 0 ? candidate.found.form.size() : 0,
                              candidate});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.offer.rank != b.offer.rank)
            return a.offer.rank > b.offer.rank;
        if (a.candidate.group != b.candidate.group)
            return a.candidate.group < b.candidate.group;
        if (a.beginning != b.beginning)
            return a.beginning > b.beginning;
        if (a.offer.ownCategories != b.offer.ownCategories)
            return a.offer.ownCategories > b.offer.ownCategories;
        return a.sameCase && !b.sameCase;
    });
    found.clear();
    for (const Ranked &entry : ranked)
        found.push_back(entry.candidate.found);
    return 0;
}

// The letter cases of word and the base forms of the three.
std::vector<Candidate> letterCasesAndBases(const std::string &word, const std::string &language)
{
    std::vector<Candidate> candidates;
    std::string lower = Forms_LowerCase(word), capitalised = Forms_Capitalized(word);
    addCandidate(candidates, lower, FormLowerCase, KeptCase);
    addCandidate(candidates, capitalised, FormCapitalized, sameInitialCase(word, capitalised) ? KeptCase : Capitalised);
    if (language.empty())
        return candidates;
    const std::string letterCases[] = {word, lower, capitalised};
    for (const std::string &letterCase : letterCases)
        // A case that is an earlier one (word typed in lower case) adds nothing new.
        if (std::find(letterCases, &letterCase, letterCase) == &letterCase)
            for (const ClassedBaseForm &base : Forms_ClassedBaseForms(language, letterCase))
                addCandidate(candidates, base.form, FormBase,
                             letterCase == word && sameInitialCase(word, base.form) ? TypedBase : OtherBase,
                             base.wordClass);
    return candidates;
}

// Adds the words of the thesauri that are word but for accents (Gärten: Garten),
// then those that word begins with, one or two letters shorter (Augen: Auge,
// Übungen: Übung), or so but for accents (Städte: Stadt, Bücher: Buch), each with
// word's first letter case: for a Hunspell language whose stems answered no own
// meaning in that case. 0, or a lookup's code.
int32_t addShorterAndRespelt(const std::string &word, FormLookups &lookups, std::vector<Candidate> &candidates)
{
    std::vector<std::string> beginnings = {word};
    for (size_t cut = 1; cut <= 2 && cut + 2 < word.size(); ++cut) {
        size_t length = word.size() - cut;
        while (length > 0 && (static_cast<unsigned char>(word[length]) & 0xC0) == 0x80)
            --length;
        beginnings.push_back(word.substr(0, length));
    }
    for (const std::string &beginning : beginnings) {
        if (beginning != word)
            addCandidate(candidates, beginning, FormBase, ShorterOrRespelt);
        std::vector<std::string> respelt;
        if (int32_t r = lookups.SameButAccents(beginning, respelt); r < 0)
            return r;
        for (const std::string &form : respelt)
            if (sameInitialCase(word, form))
                addCandidate(candidates, form, beginning == word ? FormAccents : FormBase, ShorterOrRespelt);
    }
    return 0;
}

// True when the best form found keeps word's class as its first letter shows it:
// an own meaning with other words, as typed or as a base form in word's case.
bool answersInItsCase(const std::string &word, const std::vector<FoundForm> &found, FormLookups &lookups)
{
    if (found.empty() || !sameInitialCase(word, found[0].form))
        return false;
    return offerOf(lookups, found[0].form).rank == 3;
}

// The base forms of a word filed as typed that have categories, as Forms_Find
// offers them after it; only where the morphology takes no lock.
int32_t offeredBases(const std::string &word, const std::string &language, FormLookups &lookups,
                     std::vector<FoundForm> &found)
{
    std::vector<Candidate> candidates;
    for (const ClassedBaseForm &base : Forms_ClassedBaseForms(language, word))
        addCandidate(candidates, base.form, FormBase, TypedBase, base.wordClass);
    std::vector<FoundForm> bases;
    int32_t r = candidates.empty() ? 0 : rankCandidates(word, lookups, candidates, bases);
    found.insert(found.end(), bases.begin(), bases.end());
    return r;
}

} // namespace

namespace {

// Marks the base forms after found[0] in its first-letter case as offered beside it.
void markOffered(std::vector<FoundForm> &found)
{
    if (found.empty() || found[0].kind == FormAccents)
        return;
    for (size_t i = 1; i < found.size(); ++i)
        if (found[i].kind == FormBase && sameInitialCase(found[0].form, found[i].form))
            found[i].kind = FormOffered;
}

int32_t findForms(const std::string &word, const std::string &language, FormLookups &lookups,
                  std::vector<FoundForm> &found)
{
    found.clear();
    int32_t r = lookups.HasCategories(word);
    if (r < 0)
        return r;
    if (r > 0) {
        found.push_back({word, FormAsTyped, ""});
        return Forms_LockFree(language) ? offeredBases(word, language, lookups, found) : 0;
    }
    std::vector<Candidate> candidates = letterCasesAndBases(word, language);
    r = rankCandidates(word, lookups, candidates, found);
    if (r < 0)
        return r;
    if (!language.empty() && !Forms_LockFree(language) && !answersInItsCase(word, found, lookups)) {
        if ((r = addShorterAndRespelt(word, lookups, candidates)) < 0 ||
            (r = rankCandidates(word, lookups, candidates, found)) < 0)
            return r;
    }
    if (!found.empty())
        return 0;
    std::vector<std::string> respelt;
    r = lookups.SameButAccents(word, respelt);
    if (r < 0)
        return r;
    candidates.clear();
    for (const std::string &form : respelt)
        addCandidate(candidates, form, FormAccents, KeptCase);
    return rankCandidates(word, lookups, candidates, found);
}

} // namespace

int32_t Forms_Find(const std::string &word, const std::string &language, FormLookups &lookups,
                   std::vector<FoundForm> &found)
{
    int32_t r = findForms(word, language, lookups, found);
    if (r >= 0)
        markOffered(found);
    return r;
}

bool Forms_Offered(const std::vector<FoundForm> &found, size_t index)
{
    return index < found.size() && (index == 0 || found[index].kind == FormOffered);
}
