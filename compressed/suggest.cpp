// Suggestion scoring (skeleton while the scoring is written).
#include "suggest.h"

#include "../include/lexova.h"

uint16_t Sugg_Score(const char *, const char *) { return 0; }
void Sugg_Offer(const char *, uint16_t, Suggestion *, uint16_t, uint16_t *, uint16_t *) {}
int16_t CThes_GetSuggestions(const char *, Suggestion *, uint16_t, uint16_t *, uint16_t *, CThesHandle *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
