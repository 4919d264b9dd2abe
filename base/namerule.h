// The rule for words and category names, in one place. Header only and without
// library symbols: the library (base/names.cpp) and the lexova command and its
// importers share it, so every place that checks a word checks it alike.
#pragma once

#include "base/names.h"

#include <cstddef>

// A letter as the first byte of a word: an ASCII letter, or a byte of 0xC0 and
// above, which is the lead byte of a UTF-8 character beyond ASCII or a letter of
// the ISO-8859 and Windows code pages (0xC0-0xFF are letters in Latin-1, Latin-2,
// Windows-1251 and KOI8-R alike).
inline bool NameRule_IsLetter(unsigned char first)
{
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first >= 0xC0;
}

// Valid: the length bytes of text are 1 to MaxNameLength, the first a letter.
inline bool NameRule_IsValid(const char *text, size_t length)
{
    return length >= 1 && length <= size_t(MaxNameLength) && NameRule_IsLetter(static_cast<unsigned char>(text[0]));
}

// Clean: no byte of the length bytes of text is below 32, and neither the first
// nor the last is a blank. A text thesaurus's reader drops control bytes' lines
// and trims the blanks around a word, so only a clean word is found as it was
// filed.
inline bool NameRule_IsClean(const char *text, size_t length)
{
    for (size_t at = 0; at < length; ++at)
        if (static_cast<unsigned char>(text[at]) < 32)
            return false;
    return length == 0 || (text[0] != ' ' && text[length - 1] != ' ');
}
