// The suggestion table and its scoring, shared by every store: Sugg_Score rates a
// candidate against the word asked for, Sugg_Offer keeps the best few.
#pragma once

#include <cstdint>

// A session keeps this many suggestions.
const int MaxSuggestions = 16;

struct Suggestion {
    char word[32];  // empty when the slot is unused
    uint16_t score; // higher is more similar
};

// The similarity of candidate to word (a single left-to-right pass with one
// character of look-ahead): 6 per matching character at most, never below 0.
uint16_t Sugg_Score(const char *word, const char *candidate);

// Offers candidate with score to table (capacity slots, *count in use, descending
// by score, the first offered ahead among equals, no duplicate words); updates
// *count and the low-water mark *lowest. Cannot fail.
void Sugg_Offer(const char *candidate, uint16_t score, Suggestion *table, uint16_t capacity,
                uint16_t *count, uint16_t *lowest);

// A table being filled by a suggestion scan: entries[0 .. count - 1] in use,
// lowest the low-water mark of their scores.
struct SuggestionTable {
    Suggestion *entries;
    uint16_t capacity;
    uint16_t count;
    uint16_t lowest;
};
