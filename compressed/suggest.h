// Suggestion scoring: the similarity score of a candidate against the word asked
// for, the offer rule that keeps a small table of the best candidates, and the
// candidate scan of a compressed thesaurus.
#pragma once

#include "../engine/session.h"
#include "reader.h"

#include <cstdint>

// The similarity of candidate to word (a single left-to-right pass with one
// character of look-ahead): 6 per matching character at most, never below 0.
uint16_t Sugg_Score(const char *word, const char *candidate);

// Offers candidate with score to table (capacity slots, *count in use, descending
// by score, the first offered ahead among equals, no duplicate words); updates
// *count and the low-water mark *lowest. Cannot fail.
void Sugg_Offer(const char *candidate, uint16_t score, Suggestion *table, uint16_t capacity,
                uint16_t *count, uint16_t *lowest);

// Offers every word of every record of the compressed thesaurus: 0, or -2 / -13
// (logged); what was accepted before a failure stays.
int16_t CThes_GetSuggestions(const char *word, Suggestion *table, uint16_t capacity, uint16_t *count,
                             uint16_t *lowest, CThesHandle *handle);
