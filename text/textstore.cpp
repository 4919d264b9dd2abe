// The text store: see textstore.h.
#include "textstore.h"

#include "../include/lexova.h"

int16_t TThes_Open(const char *, TThes **thes)
{
    *thes = nullptr;
    return LEXOVA_UNSUPPORTED_ACTION_ERR;
}
int16_t TThes_Create(const char *, TThes **thes)
{
    *thes = nullptr;
    return LEXOVA_UNSUPPORTED_ACTION_ERR;
}
int16_t TThes_AddWord(TThes *, const char *, const char *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t TThes_DelWord(TThes *, const char *, const char *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t TThes_SetAntonym(TThes *, const char *, const char *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int32_t TThes_GetCategories(TThes *, const char *, SortedList *) { return 0; }
int32_t TThes_GetSynonyms(TThes *, const char *, SortedList *) { return 0; }
int16_t TThes_GetAntonym(TThes *, const char *, char *, int16_t) { return 0; }
int32_t TThes_ReadCatNames(TThes *, SortedList *) { return 0; }
int32_t TThes_ReadCatWords(TThes *, const char *, SortedList *) { return 0; }
int16_t TThes_Save(TThes *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t TThes_Close(TThes *) { return 0; }
int16_t TThes_GetSuggestions(const char *, Suggestion *, uint16_t, uint16_t *, uint16_t *, TThes *) { return 0; }
