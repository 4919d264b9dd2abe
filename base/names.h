// Words and category names: the validity rule, the rule for what a text
// thesaurus file can hold, and the copy into callers' buffers.
#pragma once

#include <cstdint>

// Longest word or category name, and the record that holds one.
const int MaxNameLength = 31;
const int NameRecordSize = 32;

// Valid: the first byte is an ASCII letter or a byte of 0xC0 and above (a UTF-8
// lead byte, or a letter of an 8-bit code page), and the text is at most 31 bytes.
bool IsValidWord(const char *word);
bool IsValidCatName(const char *catName);

// The word rule: a word that can be filed and found again is valid and clean
// (base/namerule.h: no byte below 32, no blank at either end). ADDWORD and the
// library's own exports that take a word (FINDFORM, ORDERCATEGORIES32, and
// LEXOVA_CHECKWORD, which lets hosts ask) refuse any other with -21; DELWORD and
// the ranked suggestions refuse a word that is not clean (the Parts' lookups
// answer every word as before).
bool IsWellFormedWord(const char *word);
bool IsCleanWord(const char *word);

// What a text thesaurus file can hold unchanged: a clean word without a comma; a
// category name or antonym without a "/" or a byte below 32, and not
// ending in a blank (the reader trims it).
bool FitsTextWord(const char *word);
bool FitsTextCatName(const char *catName);

// Copies text into a caller's buffer of len bytes (len >= 1): at most len - 1
// characters, NULs up to and including position len - 1. nullptr copies "".
void CopyToBuffer(char *buf, int len, const char *text);

// Builds "word.letters" into buf of len bytes from a word and a word class code
// (its letters, high byte first, up to the first zero byte), cut to fit; nullptr
// word gives ".letters"; returns buf.
char *CategoryName_Make(const char *word, uint32_t wordClass, char *buf, int16_t len);
// Splits a category name at its first "." into its word (into buf, cut to fit) and
// its word class code (up to four letters after the "."; 0 when there is no ".").
// nullptr catName is "", nullptr buf or wordClass is not written.
void CategoryName_Split(const char *catName, char *buf, int16_t len, uint32_t *wordClass);
