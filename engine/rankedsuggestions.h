// Ranked suggestions: the words of a session's thesauri weighed by the ranking
// of what a person reads (forms/ranking.h).
#pragma once

#include "engine/session.h"
#include "forms/ranking.h"

#include <cstdint>

// Ranks the words of every open thesaurus of session against word: 0 with the
// closest in ranking, or a reader's negative code. A thesaurus with folded keys
// offers only the words that can be close, any other every word.
int16_t Session_RankWords(Session *session, const char *word, SuggestionRanking *ranking);

// The words of the open thesauri that are word but for accents and letter case
// (ecole: école), in the ranking's order, into ranking: 0, or a reader's negative
// code. A thesaurus with folded keys is asked for word's key alone.
int16_t Session_SameButAccents(Session *session, const char *word, SuggestionRanking *ranking);
