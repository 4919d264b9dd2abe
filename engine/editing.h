// Reading back the categories and words of one text thesaurus (used by the
// options dialog). Internal: not exported. They share the session's catList and
// synList with the lookups, so a GetNext walks whichever list is there.
#pragma once

#include <cstdint>

// 1 and the first category name of the thesaurus in buf; 0 none (buf empty);
// -3, -7, -19 (compressed), -2, or the store's code.
int16_t Lexova_ReadFirstCategoryName(int16_t sid, int16_t thesId, char *buf, int16_t len);
// 1 and the next category name; 0 no more; -3, -9 (no ReadFirst).
int16_t Lexova_ReadNextCategoryName(int16_t sid, char *buf, int16_t len);
// 1 and the first word of catName in buf; 0 none or no such category; -3, -7, -19, -2.
int16_t Lexova_ReadFirstCategoryWord(int16_t sid, int16_t thesId, const char *catName, char *buf,
                                     int16_t len);
// 1 and the next word; 0 no more; -3, -9 (no ReadFirst).
int16_t Lexova_ReadNextCategoryWord(int16_t sid, char *buf, int16_t len);
