// The suggestion ranking: a weighted edit distance (optimal string alignment, with
// swapped neighbours, doubled letters and sound-alike letters and letter pairs)
// over the folded letters of the word asked for and of each candidate, bounded so
// that most of the thesaurus's words are given up after a letter or two.
//
// The workload is every word of every open thesaurus for each word asked for:
// candidates are folded without allocating, rejected on their length first, and
// measured only as far as they can still be close.
#include "forms/ranking.h"

#include "base/names.h"
#include "base/suggestion.h"

#include <algorithm>
#include <cstring>

namespace {

// What the edits cost, in tenths of a plain edit.
const uint16_t DoubledLetterCost = 4; // one of a doubled letter added or left out
const uint16_t SwapCost = 6;          // two neighbours swapped
const uint16_t VowelCost = 6;         // one vowel for another
const uint16_t SoundAlikeCost = 7;    // c for k, s for z, ...
const uint16_t LetterPairCost = 5;    // ph for f, ck for k, ...
const uint16_t ProperNounCost = 4;    // a capitalised word offered for a lower-case one
const uint16_t PhraseCost = 4;        // a phrase offered for a single word
// How far behind the closest candidate another may be and still be shown.
const uint16_t ComparableMargin = 10;
// The cheapest way to change a word's length by one letter: no candidate whose
// length differs by more than the limit allows can be close.
const uint16_t CheapestLengthCost = DoubledLetterCost;

inline char32_t asciiLower(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? char32_t(byte - 'A' + 'a') : char32_t(byte);
}

constexpr bool isVowel(char32_t letter)
{
    return letter == 'a' || letter == 'e' || letter == 'i' || letter == 'o' || letter == 'u' || letter == 'y';
}

// Letters that stand for the same or a near sound in English spelling.
constexpr const char *soundAlikeGroups[] = {"ckq", "cs", "sz", "gj", "fv", "mn", "dt", "bp", "xz"};

constexpr bool inGroup(const char *group, char32_t letter)
{
    for (; *group; ++group)
        if (char32_t(*group) == letter)
            return true;
    return false;
}

// The cost of each ASCII letter for each, made once.
struct ChangeCosts {
    uint8_t cost[128][128];
    ChangeCosts() : cost()
    {
        for (char32_t a = 0; a < 128; ++a)
            for (char32_t b = 0; b < 128; ++b) {
                uint16_t value = a == b ? 0 : EditCost;
                if (a != b && isVowel(a) && isVowel(b))
                    value = VowelCost;
                for (const char *group : soundAlikeGroups)
                    if (a != b && inGroup(group, a) && inGroup(group, b))
                        value = SoundAlikeCost;
                cost[a][b] = uint8_t(value);
            }
    }
};
// Filled when the library loads (too many steps for every compiler to make it a
// constant).
const ChangeCosts changeCosts;

inline uint16_t changeCost(char32_t a, char32_t b)
{
    if (a < 128 && b < 128)
        return changeCosts.cost[a][b];
    return a == b ? 0 : EditCost;
}

// Spellings of one sound: written is what the word has, meant what the candidate
// has (one or two letters each), both ways round.
struct LetterPair {
    char written[3];
    char meant[3];
};
const LetterPair letterPairs[] = {
    {"f", "ph"}, {"ph", "f"}, {"k", "ck"}, {"ck", "k"}, {"c", "ck"}, {"ck", "c"},
    {"ks", "x"}, {"x", "ks"}, {"kw", "qu"}, {"qu", "kw"}, {"f", "gh"}, {"sh", "ti"},
};

// Whether the letters before end are ascii (one or two letters), and how many.
int endsWith(const char32_t *letters, int end, const char *ascii)
{
    int length = ascii[1] ? 2 : 1;
    if (end < length)
        return 0;
    for (int i = 0; i < length; ++i)
        if (letters[end - length + i] != char32_t(static_cast<unsigned char>(ascii[i])))
            return 0;
    return length;
}

const int LetterPairCount = int(sizeof letterPairs / sizeof letterPairs[0]);
static_assert(LetterPairCount <= 16, "a row's letter pairs are kept in 16 bits");

// The letter pairs (bits by their place in letterPairs) whose written side ends
// the word's first i letters: only these can reach row i.
uint16_t rowPairs(const char32_t *word, int i)
{
    uint16_t pairs = 0;
    for (int at = 0; at < LetterPairCount; ++at)
        if (endsWith(word, i, letterPairs[at].written))
            pairs = uint16_t(pairs | 1u << at);
    return pairs;
}

// The cheapest way to reach (i, j) by one of the row's letter pairs: from row
// i - written.
int letterPairCost(uint16_t pairs, const char32_t *candidate, int j, const int *previous, const int *before,
                   int best)
{
    for (int at = 0; pairs; ++at, pairs = uint16_t(pairs >> 1)) {
        if (!(pairs & 1))
            continue;
        const LetterPair &pair = letterPairs[at];
        int meant = endsWith(candidate, j, pair.meant);
        if (!meant)
            continue;
        const int *from = pair.written[1] ? before : previous;
        best = std::min(best, from[j - meant] + LetterPairCost);
    }
    return best;
}

// The cost of leaving out or adding each letter of a word: less for one of a
// doubled letter.
void lengthCosts(const char32_t *letters, int length, uint8_t *costs)
{
    for (int at = 0; at < length; ++at) {
        bool doubled = (at > 0 && letters[at - 1] == letters[at]) || (at + 1 < length && letters[at + 1] == letters[at]);
        costs[at] = doubled ? DoubledLetterCost : EditCost;
    }
}

// The distance from the ranking's word to candidate, or a value above limit as
// soon as it must exceed it.
uint16_t distance(const SuggestionRanking &ranking, const char32_t *candidate, int candidateLength, uint16_t limit)
{
    const char32_t *word = ranking.letters;
    const uint8_t *leaveOut = ranking.leaveOut;
    const int wordLength = ranking.length;
    uint8_t add[MaxFoldedLetters];
    lengthCosts(candidate, candidateLength, add);
    const int columns = candidateLength + 1;
    // rows[i % 3] is row i: the cost of word's first i letters against each prefix
    // of candidate; two rows back are kept for swaps and letter pairs of two.
    int rows[3][MaxFoldedLetters + 1];
    int *current = rows[0];
    current[0] = 0;
    for (int j = 1; j < columns; ++j)
        current[j] = current[j - 1] + add[j - 1];
    // A cell can only lead to a cost of at least its own plus the cheapest way to
    // make up the lengths still to go; a row whose every cell is above the limit
    // that way, twice in a row (swaps and pairs reach back two rows), ends it.
    bool previousAbove = false;
    for (int i = 1; i <= wordLength; ++i) {
        int *previous = rows[(i - 1) % 3];
        int *before = rows[(i + 1) % 3]; // row i - 2
        current = rows[i % 3];
        const char32_t letter = word[i - 1];
        const int leave = leaveOut[i - 1];
        const uint16_t pairs = ranking.rowPairs[i];
        const int wordLeft = wordLength - i;
        current[0] = previous[0] + leave;
        int smallest = current[0] + CheapestLengthCost * std::abs(wordLeft - candidateLength);
        for (int j = 1; j < columns; ++j) {
            int best = previous[j - 1] + changeCost(letter, candidate[j - 1]);
            best = std::min(best, previous[j] + leave);
            best = std::min(best, current[j - 1] + add[j - 1]);
            if (i > 1 && j > 1 && letter == candidate[j - 2] && word[i - 2] == candidate[j - 1] &&
                letter != word[i - 2])
                best = std::min(best, before[j - 2] + int(SwapCost));
            if (pairs)
                best = letterPairCost(pairs, candidate, j, previous, before, best);
            current[j] = best;
            smallest = std::min(smallest, best + CheapestLengthCost * std::abs(wordLeft - (candidateLength - j)));
        }
        bool above = smallest > limit;
        if (above && previousAbove)
            return uint16_t(limit + 1);
        previousAbove = above;
    }
    return uint16_t(std::min(current[candidateLength], int(UINT16_MAX - 1)));
}

// The highest cost a suggestion for a word of length letters may have: one plain
// edit for every three letters, at least one.
uint16_t closeLimit(int length)
{
    return uint16_t(EditCost * std::max(1, (length + 1) / 3));
}

// The letters a candidate may begin with for the word (see startsPlausibly): the
// word's first two, those that may be written for its first (vowels, letters of
// the same sound), and the start of a letter pair the word begins with (ph for f).
void markFirstLetters(SuggestionRanking *ranking)
{
    std::memset(ranking->firstLetters, 0, sizeof ranking->firstLetters);
    auto mark = [ranking](char32_t letter) {
        if (letter < 128)
            ranking->firstLetters[letter / 64] |= uint64_t(1) << (letter % 64);
    };
    if (ranking->length == 0)
        return;
    const char32_t first = ranking->letters[0];
    mark(first);
    if (ranking->length > 1)
        mark(ranking->letters[1]);
    for (char32_t letter = 0; letter < 128; ++letter)
        if (changeCost(first, letter) < EditCost)
            mark(letter);
    for (const LetterPair &pair : letterPairs)
        if (endsWith(ranking->letters, std::min(ranking->length, pair.written[1] ? 2 : 1), pair.written))
            mark(char32_t(static_cast<unsigned char>(pair.meant[0])));
}

// Whether candidate begins the way a misspelling of it could: misspellings keep
// the first letter, or swap it with the second, add or lose one before it, or
// write a vowel, a letter of the same sound or a letter pair for it. Candidates
// that begin any other way are not weighed at all, which spares most of the
// thesaurus's words.
bool startsPlausibly(const SuggestionRanking &ranking, const char32_t *letters, int length)
{
    if (ranking.length == 0 || length == 0)
        return true;
    const char32_t first = letters[0];
    if (first < 128 ? (ranking.firstLetters[first / 64] >> (first % 64)) & 1
                    : first == ranking.letters[0] || (ranking.length > 1 && first == ranking.letters[1]))
        return true;
    return length > 1 && letters[1] == ranking.letters[0];
}

bool isPhrase(const char *word)
{
    return std::strpbrk(word, " -") != nullptr;
}

// The cost of candidate against the ranking's word, or NotClose when it is above
// limit.
uint16_t weigh(const SuggestionRanking &ranking, const char *candidate, uint16_t limit)
{
    // Most candidates are given up on their first two letters, before folding.
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(candidate);
    if (bytes[0] < 0x80 && bytes[1] < 0x80) {
        char32_t start[2] = {char32_t(asciiLower(bytes[0])), char32_t(asciiLower(bytes[1]))};
        if (!startsPlausibly(ranking, start, bytes[1] ? 2 : 1))
            return Ranking_NotClose;
    }
    char32_t letters[MaxFoldedLetters];
    int length = Accents_Fold(candidate, letters, MaxFoldedLetters);
    if (length == ranking.length &&
        std::memcmp(letters, ranking.letters, sizeof letters[0] * size_t(length)) == 0)
        return 0;
    if (!startsPlausibly(ranking, letters, length))
        return Ranking_NotClose;
    int lengthDifference = std::abs(length - ranking.length);
    if (lengthDifference * CheapestLengthCost > limit)
        return Ranking_NotClose;
    uint16_t extra = 0;
    if (ranking.lowerCase && Accents_HasUpperCase(candidate))
        extra += ProperNounCost;
    if (!ranking.phrase && isPhrase(candidate))
        extra += PhraseCost;
    if (extra >= limit)
        return Ranking_NotClose;
    uint16_t cost = distance(ranking, letters, length, uint16_t(limit - extra));
    if (cost > limit - extra)
        return Ranking_NotClose;
    return uint16_t(cost + extra);
}

// Whether a goes before b in the ranking.
bool before(const RankedSuggestion &a, const RankedSuggestion &b, const char *word)
{
    if (a.cost != b.cost)
        return a.cost < b.cost;
    // Among equals, the word exactly as asked for, then the library's likeness.
    bool aExact = std::strcmp(a.word, word) == 0;
    bool bExact = std::strcmp(b.word, word) == 0;
    if (aExact != bExact)
        return aExact;
    if (a.likeness != b.likeness)
        return a.likeness > b.likeness;
    return std::strcmp(a.word, b.word) < 0;
}

} // namespace

void Ranking_Begin(SuggestionRanking *ranking, const char *word)
{
    CopyToBuffer(ranking->word, sizeof ranking->word, word ? word : "");
    ranking->length = Accents_Fold(ranking->word, ranking->letters, MaxFoldedLetters);
    lengthCosts(ranking->letters, ranking->length, ranking->leaveOut);
    for (int i = 0; i <= ranking->length; ++i)
        ranking->rowPairs[i] = rowPairs(ranking->letters, i);
    ranking->lowerCase = !Accents_HasUpperCase(ranking->word);
    ranking->phrase = isPhrase(ranking->word);
    markFirstLetters(ranking);
    ranking->limit = closeLimit(ranking->length);
    ranking->count = 0;
}

void Ranking_Finish(SuggestionRanking *ranking)
{
    // Entries taken before a closer one came may lie beyond its margin.
    while (ranking->count > 0 &&
           ranking->entries[ranking->count - 1].cost > ranking->entries[0].cost + ComparableMargin)
        --ranking->count;
}

void Ranking_Offer(SuggestionRanking *ranking, const char *candidate)
{
    if (!candidate || !candidate[0])
        return;
    // Only what is comparable with the closest so far is kept, and a full table
    // takes only what is at most as costly as its last entry.
    uint16_t limit = ranking->limit;
    if (ranking->count > 0)
        limit = std::min<uint16_t>(limit, uint16_t(ranking->entries[0].cost + ComparableMargin));
    if (ranking->count == MaxRankedSuggestions)
        limit = std::min(limit, ranking->entries[ranking->count - 1].cost);
    uint16_t cost = weigh(*ranking, candidate, limit);
    if (cost == Ranking_NotClose)
        return;
    for (int i = 0; i < ranking->count; ++i)
        if (std::strcmp(ranking->entries[i].word, candidate) == 0)
            return;
    RankedSuggestion entry;
    CopyToBuffer(entry.word, sizeof entry.word, candidate);
    entry.cost = cost;
    entry.likeness = Sugg_Score(ranking->word, entry.word);
    int place = ranking->count;
    while (place > 0 && before(entry, ranking->entries[place - 1], ranking->word))
        --place;
    if (place == MaxRankedSuggestions)
        return;
    int last = std::min(ranking->count, MaxRankedSuggestions - 1);
    for (int i = last; i > place; --i)
        ranking->entries[i] = ranking->entries[i - 1];
    ranking->entries[place] = entry;
    if (ranking->count < MaxRankedSuggestions)
        ++ranking->count;
}

uint16_t Ranking_Cost(const char *word, const char *candidate)
{
    SuggestionRanking ranking;
    Ranking_Begin(&ranking, word);
    if (!candidate)
        return Ranking_NotClose;
    return weigh(ranking, candidate, closeLimit(ranking.length));
}
