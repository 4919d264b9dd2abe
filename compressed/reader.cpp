// The compressed thesaurus reader (skeleton while the scans are written).
#include "reader.h"

#include "../include/lexova.h"

int16_t CThes_Open(const char *, CThesHandle **handle) { *handle = nullptr; return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int32_t CThes_FindKeyWord(const char *, SortedList *, CThesHandle *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int32_t CThes_GetSynonyms(const char *, SortedList *, CThesHandle *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t CThes_GetAntonym(const char *, char *, int16_t, CThesHandle *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t CThes_WordInRecord(const uint8_t *, const uint8_t *, CThesHandle *, const char *) { return 0; }
const uint8_t *CThes_DecodeAllWords(const uint8_t *, const uint8_t *end, CThesHandle *, SortedList *) { return end; }
int16_t CThes_Close(CThesHandle *) { return 0; }
int CThes_Scan(CThesHandle *, const CThesScanMessages &, CThesRecordStep, void *, char *, uint32_t) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
