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
int16_t TThes_AddWord(const char *, const char *, TThes *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t TThes_DelWord(const char *, const char *, TThes *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t TThes_SetAntonym(const char *, const char *, TThes *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int32_t TThes_GetCategories(const char *, SortedList *, TThes *) { return 0; }
int32_t TThes_GetSynonyms(const char *, SortedList *, TThes *) { return 0; }
int16_t TThes_GetAntonym(const char *, char *, int16_t, TThes *) { return 0; }
int32_t TThes_ReadCatNames(SortedList *, TThes *) { return 0; }
int32_t TThes_ReadCatWords(const char *, SortedList *, TThes *) { return 0; }
int16_t TThes_Save(TThes *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t TThes_Close(TThes *) { return 0; }
int16_t TThes_GetSuggestions(const char *, Suggestion *, uint16_t, uint16_t *, uint16_t *, TThes *) { return 0; }
