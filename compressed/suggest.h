// The suggestion scan of a compressed thesaurus.
#pragma once

#include "base/suggestion.h"
#include "compressed/reader.h"

#include <cstdint>

// Offers every word of every record of the compressed thesaurus: 0, or -2 / -13
// (logged); what was accepted before a failure stays.
int16_t CThes_GetSuggestions(CThesHandle *handle, const char *word, Suggestion *table, uint16_t capacity,
                             uint16_t *count, uint16_t *lowest);

// Calls visit with every word of every record and context: 0, or -2 / -13 (logged);
// the words visited before a failure stay visited.
int16_t CThes_VisitWords(CThesHandle *handle, WordVisitor visit, void *context);
