// Layer: forms/ (what a person reads: word forms, reading order, the ranking of
// suggestions); below the engine, it includes only base/ and platform/.
//
// Suggestions ranked as a reader would rank them: each candidate's cost is a
// measured distance from the word asked for (an edit distance over folded letters
// in which swapped neighbours, a doubled letter too many or too few, vowels and
// letters that sound alike cost less than other edits), plus a little for a
// proper noun or a phrase offered for a lower-case single word, or a candidate
// that begins as few misspellings of it do (another first letter that is neither
// the word's second nor like its first). A candidate that differs from the word
// only in accents or letter case costs nothing; one that is not close costs too
// much to be kept at all.
#pragma once

#include "base/accents.h"

#include <bitset>
#include <cstdint>

// The most suggestions a ranking keeps.
const int MaxRankedSuggestions = 16;

// The cost of one plain edit (a letter changed, added or left out); every other
// cost is measured against it.
const uint16_t EditCost = 10;

// A candidate as the ranking keeps it.
struct RankedSuggestion {
    char word[32];
    uint16_t cost;     // lower is closer
    uint16_t likeness; // the library's similarity score, to order equal costs
};

// The word asked for, folded once, and the closest candidates so far: entries
// ascending by cost, then by descending likeness, then by name; no word twice.
struct SuggestionRanking {
    char word[32];
    char32_t letters[MaxFoldedLetters];
    int length;
    uint8_t leaveOut[MaxFoldedLetters]; // the cost of leaving out each letter
    uint16_t rowPairs[MaxFoldedLetters + 1]; // the letter pairs that can end each prefix
    std::bitset<MaxFoldedLetters + 1> pairRows; // the rows i whose rowPairs are not none
    std::bitset<MaxFoldedLetters> asciiRows[128]; // where each ASCII letter is in letters
    bool lowerCase; // the word has no upper-case letter
    bool phrase;    // the word holds a blank or a hyphen
    std::bitset<128> firstLetters; // the ASCII letters a candidate mostly begins with
    uint16_t limit; // the highest cost kept for the word's length
    RankedSuggestion entries[MaxRankedSuggestions];
    int count;
};

// Starts ranking for word (cut to 31 bytes); nullptr ranks for "". Every candidate
// is then offered, and Ranking_Finish ends the ranking.
void Ranking_Begin(SuggestionRanking *ranking, const char *word);

// Weighs candidate and keeps it when it is close to the word and among the
// closest so far. nullptr and "" are ignored. Allocates nothing.
void Ranking_Offer(SuggestionRanking *ranking, const char *candidate);

// Offers the words of a store's folded keys (base/foldedkeys.h) that can be close
// to the word, with the same outcome as offering every one of them: the trie is
// walked only as far as a candidate can still be kept.
struct FoldedKeys;
void Ranking_OfferFoldedKeys(SuggestionRanking *ranking, const FoldedKeys *keys);

// Ends the ranking: drops the entries that are not comparable with the closest
// (more than one plain edit behind it), which a full offer of the candidates may
// have taken before the closest came.
void Ranking_Finish(SuggestionRanking *ranking);

// Gives the entries the letter case of the word asked for (Recieve: Receive;
// HAPY: HAPPY, HARPY), keeping the first of entries that then read the same
// (Harpy and harpy as HARPY once). A lower-case word leaves them as they are.
void Ranking_MatchCase(SuggestionRanking *ranking);

// The cost of candidate for word as Ranking_Offer weighs it, or
// Ranking_NotClose when it is not close enough to be suggested.
const uint16_t Ranking_NotClose = UINT16_MAX;
uint16_t Ranking_Cost(const char *word, const char *candidate);
