// The suggestion ranking: a weighted edit distance (optimal string alignment, with
// swapped neighbours, a letter moved over two, doubled letters and sound-alike
// letters and letter pairs) over the folded letters of the word asked for and of
// each candidate, bounded so that most candidates are given up after a letter or two.
//
// The workload: a store with folded keys (an indexed compressed thesaurus) has
// its trie walked, column by column of the distance table, only as far as a
// candidate can still be close; any other store offers every word, each folded
// without allocating, rejected on its length first, and measured only as far as
// it can still be close. Both weigh a candidate with the same column steps.
#include "forms/ranking.h"

#include "base/foldedkeys.h"
#include "base/names.h"
#include "base/suggestion.h"

#include <algorithm>
#include <cstring>

namespace {

// What the edits cost, in tenths of a plain edit.
const uint16_t DoubledLetterCost = 4; // one of a doubled letter added or left out
const uint16_t SwapCost = 6;          // two neighbours swapped
const uint16_t MoveCost = 10;         // a letter moved over two others (jstu for just)
const uint16_t VowelCost = 6;         // one vowel for another
const uint16_t SoundAlikeCost = 7;    // c for k, s for z, ...
const uint16_t LetterPairCost = 5;    // ph for f, ck for k, ...
const uint16_t ProperNounCost = 4;    // a capitalised word offered for a lower-case one
const uint16_t PhraseCost = 4;        // a phrase offered for a single word
const uint16_t UnlikelyStartCost = 5; // a candidate that begins as few misspellings of it do
// How far behind the closest candidate another may be and still be shown.
const uint16_t ComparableMargin = 10;
// The cheapest way to change a word's length by one letter: no candidate whose
// length differs by more than the limit allows can be close.
const uint16_t CheapestLengthCost = DoubledLetterCost;

// A cell of the distance table: a cost, held at CellCeiling at most (far above
// every limit).
typedef uint16_t Cell;
const Cell CellCeiling = 60000;

// Letters that stand for the same or a near sound in English spelling.
constexpr const char *soundAlikeGroups[] = {"ckq", "cs", "sz", "gj", "fv", "mn", "dt", "bp", "xz"};

// The cost of each ASCII letter for each, worked out by the compiler: an edit,
// less for two vowels or two letters of a sound-alike group.
struct ChangeCosts {
    uint8_t cost[128][128];
    constexpr ChangeCosts() : cost()
    {
        for (char32_t a = 0; a < 128; ++a)
            for (char32_t b = 0; b < 128; ++b)
                cost[a][b] = uint8_t(a == b ? 0 : EditCost);
        const char *vowels = "aeiouy";
        markGroup(vowels, VowelCost);
        for (const char *group : soundAlikeGroups)
            markGroup(group, SoundAlikeCost);
    }
    // Every two different letters of group cost value.
    constexpr void markGroup(const char *group, uint16_t value)
    {
        for (const char *a = group; *a; ++a)
            for (const char *b = group; *b; ++b)
                if (*a != *b)
                    cost[size_t(*a)][size_t(*b)] = uint8_t(value);
    }
};
constexpr ChangeCosts changeCosts;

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

// The cheapest way to reach cell (i, j) by one of the letter pairs that can end
// the word's first i letters (pairs, from rowPairs): from column j - meant,
// row i - written.
int letterPairCost(uint16_t pairs, const char32_t *candidate, int i, int j, const Cell *previous,
                   const Cell *before, int best)
{
    for (int at = 0; pairs; ++at, pairs = uint16_t(pairs >> 1)) {
        if (!(pairs & 1))
            continue;
        const LetterPair &pair = letterPairs[at];
        int meant = endsWith(candidate, j, pair.meant);
        if (!meant)
            continue;
        const Cell *from = meant == 2 ? before : previous;
        best = std::min(best, from[i - (pair.written[1] ? 2 : 1)] + LetterPairCost);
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

// The distance table is filled a column at a time: column j holds the cost of
// each prefix of the ranking's word (rows 0 to its length) against the first j
// letters of the candidate, so that a candidate can be weighed whole or letter by
// letter along the folded keys' trie with the same steps. Swaps and letter pairs
// reach two columns back, a moved letter three.

// Column 0: the word's prefixes against no letters, each letter left out.
void firstColumn(const SuggestionRanking &ranking, Cell *column)
{
    column[0] = 0;
    for (int i = 1; i <= ranking.length; ++i)
        column[i] = Cell(column[i - 1] + ranking.leaveOut[i - 1]);
}

// Whether the three letters before the ends of word and candidate are one
// another's but for one letter moved from the front to the back or back to front.
bool movedLetter(const char32_t *word, const char32_t *candidate)
{
    bool frontToBack = word[0] == candidate[2] && word[1] == candidate[0] && word[2] == candidate[1];
    bool backToFront = word[2] == candidate[0] && word[0] == candidate[1] && word[1] == candidate[2];
    return (frontToBack || backToFront) && !(word[0] == word[1] && word[1] == word[2]);
}

// How many columns back a step reaches (a moved letter: three).
const int ColumnsBack = 3;

typedef std::bitset<MaxFoldedLetters> Rows;

// Where letter is among the ranking's letters.
Rows rowsOf(const SuggestionRanking &ranking, char32_t letter)
{
    if (letter < 128)
        return ranking.asciiRows[letter];
    Rows rows;
    for (int i = 0; i < ranking.length; ++i)
        if (ranking.letters[i] == letter)
            rows.set(size_t(i));
    return rows;
}

// Column j (j >= 1) from the columns before it: back[k] is column j - 1 - k, read
// only when j > k; add is the cost of adding the candidate's j-th letter, and
// changes holds the cost of changing each of the word's letters for that one.
// The steps from the column before come first, for every cell at once; the
// rarer ones from further back only at the rows where they can be, found from
// where the candidate's last letters are in the word; a letter left out, from
// the cell above, last, in order down the column.
void nextColumn(const SuggestionRanking &ranking, const char32_t *candidate, int j, int add,
                const Cell *const back[ColumnsBack], const uint8_t *changes, Cell *column)
{
    const int length = ranking.length;
    const char32_t letter = candidate[j - 1];
    const Cell *previous = back[0], *before = back[1];
    column[0] = Cell(previous[0] + add);
    for (int i = 1; i <= length; ++i)
        column[i] = Cell(std::min(previous[i - 1] + changes[i - 1], previous[i] + add));
    if (j > 1) {
        const char32_t last = candidate[j - 2];
        const Rows here = rowsOf(ranking, letter), lastRows = rowsOf(ranking, last);
        // Swapped: the word has letter, then last (rows r, r + 1), as cell r + 2.
        Rows swaps = letter == last ? Rows() : here & (lastRows >> 1);
        for (size_t r = swaps._Find_first(); r < swaps.size(); r = swaps._Find_next(r))
            column[r + 2] = std::min(column[r + 2], Cell(before[r] + SwapCost));
        if (j > 2) {
            // Moved: the word's three letters from row r are the candidate's last
            // three turned round by one, as cell r + 3.
            const Rows third = rowsOf(ranking, candidate[j - 3]);
            Rows moves = (here & (third >> 1) & (lastRows >> 2)) | (lastRows & (here >> 1) & (third >> 2));
            for (size_t r = moves._Find_first(); r < moves.size(); r = moves._Find_next(r))
                if (movedLetter(ranking.letters + r, candidate + j - 3))
                    column[r + 3] = std::min(column[r + 3], Cell(back[2][r] + MoveCost));
        }
    }
    const auto &pairRows = ranking.pairRows;
    for (size_t i = pairRows._Find_first(); i < pairRows.size(); i = pairRows._Find_next(i))
        column[i] = Cell(letterPairCost(ranking.rowPairs[i], candidate, int(i), j, previous, before, column[i]));
    for (int i = 1; i <= length; ++i)
        column[i] = Cell(std::min({int(column[i]), column[i - 1] + ranking.leaveOut[i - 1], int(CellCeiling)}));
}

// The cost of changing each of the ranking's letters for letter.
void changesFor(const SuggestionRanking &ranking, char32_t letter, uint8_t *changes)
{
    for (int i = 0; i < ranking.length; ++i)
        changes[i] = uint8_t(changeCost(ranking.letters[i], letter));
}

Cell smallestCell(const Cell *column, int length)
{
    return *std::min_element(column, column + length + 1);
}

// The distance from the ranking's word to candidate, or a value above limit as
// soon as it must exceed it.
uint16_t distance(const SuggestionRanking &ranking, const char32_t *candidate, int candidateLength, uint16_t limit)
{
    const int wordLength = ranking.length;
    uint8_t add[MaxFoldedLetters];
    lengthCosts(candidate, candidateLength, add);
    const int kept = ColumnsBack + 1;
    Cell columns[kept][MaxFoldedLetters + 1];
    Cell *column = columns[0];
    firstColumn(ranking, column);
    // A cell can only lead to a cost of at least its own plus the cheapest way to
    // make up the lengths still to go; columns whose every cell is above the limit
    // that way, as many in a row as a step reaches back, end it.
    int above = 0;
    for (int j = 1; j <= candidateLength; ++j) {
        const Cell *back[ColumnsBack];
        for (int k = 0; k < ColumnsBack; ++k)
            back[k] = columns[(j - 1 - k + kept) % kept]; // before column 0: unread
        column = columns[j % kept];
        uint8_t changes[MaxFoldedLetters];
        changesFor(ranking, candidate[j - 1], changes);
        nextColumn(ranking, candidate, j, add[j - 1], back, changes, column);
        const int candidateLeft = candidateLength - j;
        int smallest = INT32_MAX;
        for (int i = 0; i <= wordLength; ++i)
            smallest = std::min(smallest, column[i] + CheapestLengthCost * std::abs(wordLength - i - candidateLeft));
        above = smallest > limit ? above + 1 : 0;
        if (above == ColumnsBack)
            return uint16_t(limit + 1);
    }
    return column[wordLength];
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
    ranking->firstLetters.reset();
    auto mark = [ranking](char32_t letter) {
        if (letter < 128)
            ranking->firstLetters.set(letter);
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

// Whether candidate begins the way a misspelling of it mostly does: misspellings
// keep the first letter, or swap it with the second, add or lose one before it,
// or write a vowel, a letter of the same sound or a letter pair for it. A
// candidate that begins any other way is still weighed, a little behind.
bool startsPlausibly(const SuggestionRanking &ranking, const char32_t *letters, int length)
{
    if (ranking.length == 0 || length == 0)
        return true;
    const char32_t first = letters[0];
    if (first < 128 ? ranking.firstLetters[first]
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
    char32_t letters[MaxFoldedLetters];
    int length = Accents_Fold(candidate, letters, MaxFoldedLetters);
    if (length == ranking.length &&
        std::memcmp(letters, ranking.letters, sizeof letters[0] * size_t(length)) == 0)
        return 0;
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
    // Put behind, but not beyond what is close: the ranking's limits stay limits
    // of the distance and the costs above, which this only adds to.
    if (!startsPlausibly(ranking, letters, length))
        extra += UnlikelyStartCost;
    return uint16_t(cost + extra);
}

// The highest cost the ranking can still keep: only what is comparable with the
// closest so far, and in a full table only what is at most as costly as its last
// entry.
uint16_t keptLimit(const SuggestionRanking &ranking)
{
    uint16_t limit = ranking.limit;
    if (ranking.count > 0)
        limit = std::min<uint16_t>(limit, uint16_t(ranking.entries[0].cost + ComparableMargin));
    if (ranking.count == MaxRankedSuggestions)
        limit = std::min(limit, ranking.entries[ranking.count - 1].cost);
    return limit;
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

// A walk of the folded keys' trie: the distance table of the word against the
// letters on the way to each node, a column per letter, and the subtrees given up
// as soon as ColumnsBack columns in a row are all above the limit (no longer key
// below can come back under it). The words of every node whose distance is within the
// limit are offered to the ranking, which weighs them whole.
struct KeysWalk {
    SuggestionRanking *ranking;
    const FoldedKeys *keys;
    uint16_t passLimit; // the most this pass looks for, besides what the ranking can keep
    char32_t path[MaxFoldedLetters];
    Cell columns[MaxFoldedLetters + 1][MaxFoldedLetters + 1];
    Cell smallest[MaxFoldedLetters + 1];
    uint8_t asciiChanges[128][MaxFoldedLetters]; // changesFor each ASCII letter, made once a walk
    std::bitset<128> pairStarts; // the ASCII letters that begin the candidate's side of a pair of two

    uint16_t limit() const { return std::min(passLimit, keptLimit(*ranking)); }

    // Column depth for the path so far, its last letter added at a doubled
    // letter's cost or a plain one's.
    void makeColumn(int depth, bool doubled)
    {
        Cell *column = columns[depth];
        const Cell *back[ColumnsBack];
        for (int k = 0; k < ColumnsBack; ++k)
            back[k] = columns[std::max(0, depth - 1 - k)]; // before column 0: unread
        const char32_t letter = path[depth - 1];
        uint8_t changes[MaxFoldedLetters];
        const uint8_t *changesOfLetter = letter < 128 ? asciiChanges[letter] : changes;
        if (letter >= 128)
            changesFor(*ranking, letter, changes);
        nextColumn(*ranking, path, depth, doubled ? DoubledLetterCost : EditCost, back, changesOfLetter, column);
        smallest[depth] = smallestCell(column, ranking->length);
    }

    // Whether a key below the node at depth (its column made) can still be close:
    // through the node's column, or by a step that passes over it from a column
    // before, which each need the node's letter to be a certain one.
    bool worthDescending(int depth) const
    {
        return smallest[depth] <= limit() || passingOver(depth) <= limit();
    }

    // The least cost of a step over the column at depth: a swap (the word has the
    // node's letter, then the one after it, from the row after a cell of the
    // column before), a pair of letters that begins with the node's letter, or a
    // letter moved over the node's letter and its neighbours (both in the word).
    int passingOver(int depth) const
    {
        const char32_t letter = path[depth - 1];
        const Cell *previous = columns[depth - 1];
        const Rows rows = rowsOf(*ranking, letter);
        int least = INT32_MAX;
        for (size_t r = rows._Find_first(); r < rows.size(); r = rows._Find_next(r))
            if (r > 0)
                least = std::min(least, previous[r - 1] + SwapCost);
        if (letter < 128 && pairStarts[letter])
            least = std::min(least, smallest[depth - 1] + LetterPairCost);
        if (rows.any()) {
            least = std::min(least, smallest[depth - 1] + MoveCost);
            if (depth > 1 && rowsOf(*ranking, path[depth - 2]).any())
                least = std::min(least, smallest[depth - 2] + MoveCost);
        }
        return least;
    }

    // A node at depth (from 1; the path holds its letters): its words, then its
    // children. Whether its own letter is one of a doubled pair depends on the
    // letter after it, so the child that repeats it is walked last, with the
    // node's column made again.
    void visit(uint32_t node, int depth)
    {
        const char32_t letter = path[depth - 1];
        const bool afterSame = depth > 1 && path[depth - 2] == letter;
        makeColumn(depth, afterSame);
        if (columns[depth][ranking->length] <= limit())
            for (uint32_t at = keys->firstWord.get()[node]; at < keys->firstWord.get()[node + 1]; ++at)
                Ranking_Offer(ranking, FoldedKeys_Word(*keys, at));
        if (depth == MaxFoldedLetters)
            return;
        const uint32_t *subtreeEnd = keys->subtreeEnd.get();
        uint32_t repeating = FoldedKeys_None;
        for (uint32_t child = node + 1; child < subtreeEnd[node]; child = subtreeEnd[child]) {
            char32_t next = char32_t(keys->letters.get()[child]);
            if (next == letter && !afterSame) {
                repeating = child;
                continue;
            }
            if (!worthDescending(depth))
                break;
            path[depth] = next;
            visit(child, depth + 1);
        }
        if (repeating != FoldedKeys_None) {
            makeColumn(depth, true);
            if (!worthDescending(depth))
                return;
            path[depth] = letter;
            visit(repeating, depth + 1);
        }
    }

    void run()
    {
        firstColumn(*ranking, columns[0]);
        smallest[0] = 0;
        for (char32_t letter = 0; letter < 128; ++letter)
            changesFor(*ranking, letter, asciiChanges[letter]);
        pairStarts.reset();
        for (const LetterPair &pair : letterPairs)
            if (pair.meant[1])
                pairStarts.set(static_cast<unsigned char>(pair.meant[0]));
        if (keys->nodeCount == 0)
            return;
        for (uint32_t child = 1; child < keys->subtreeEnd.get()[0]; child = keys->subtreeEnd.get()[child]) {
            path[0] = char32_t(keys->letters.get()[child]);
            visit(child, 1);
        }
    }
};

} // namespace

void Ranking_Begin(SuggestionRanking *ranking, const char *word)
{
    CopyToBuffer(ranking->word, sizeof ranking->word, word ? word : "");
    ranking->length = Accents_Fold(ranking->word, ranking->letters, MaxFoldedLetters);
    lengthCosts(ranking->letters, ranking->length, ranking->leaveOut);
    ranking->pairRows.reset();
    for (int i = 0; i <= ranking->length; ++i) {
        ranking->rowPairs[i] = rowPairs(ranking->letters, i);
        ranking->pairRows.set(size_t(i), ranking->rowPairs[i] != 0);
    }
    for (Rows &rows : ranking->asciiRows)
        rows.reset();
    for (int i = 0; i < ranking->length; ++i)
        if (ranking->letters[i] < 128)
            ranking->asciiRows[ranking->letters[i]].set(size_t(i));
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
    uint16_t cost = weigh(*ranking, candidate, keptLimit(*ranking));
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

void Ranking_MatchCase(SuggestionRanking *ranking)
{
    const LetterCase letterCase = Accents_CaseOf(ranking->word);
    if (letterCase == LetterCase::AsIs)
        return;
    int kept = 0;
    for (int i = 0; i < ranking->count; ++i) {
        RankedSuggestion entry = ranking->entries[i];
        Accents_ToCase(ranking->entries[i].word, letterCase, entry.word, sizeof entry.word);
        bool seen = false;
        for (int earlier = 0; earlier < kept && !seen; ++earlier)
            seen = std::strcmp(ranking->entries[earlier].word, entry.word) == 0;
        if (!seen)
            ranking->entries[kept++] = entry;
    }
    ranking->count = kept;
}

uint16_t Ranking_Cost(const char *word, const char *candidate)
{
    SuggestionRanking ranking;
    Ranking_Begin(&ranking, word);
    if (!candidate)
        return Ranking_NotClose;
    return weigh(ranking, candidate, closeLimit(ranking.length));
}

void Ranking_OfferFoldedKeys(SuggestionRanking *ranking, const FoldedKeys *keys)
{
    // Walked first for what is close, then again as far as the ranking can still
    // keep, which the first pass has mostly settled: the same entries as offering
    // every word, for a small part of the trie.
    uint16_t walked = 0;
    for (uint16_t wanted = std::min(keptLimit(*ranking), EditCost); wanted > walked;
         wanted = keptLimit(*ranking)) {
        KeysWalk walk;
        walk.ranking = ranking;
        walk.keys = keys;
        walk.passLimit = wanted;
        walk.run();
        walked = wanted;
    }
}
