// Ranked suggestions: the words of a session's thesauri weighed by the ranking
// of what a person reads (forms/ranking.h).
#pragma once

#include "engine/session.h"
#include "forms/ranking.h"

#include <cstdint>

// Ranks every word of every open thesaurus of session against word: 0 with the
// closest in ranking, or a reader's negative code.
int16_t Session_RankWords(Session *session, const char *word, SuggestionRanking *ranking);
