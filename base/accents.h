// Layer: base/ (see base/store.h). Folding sits this low because the stores'
// indexes keep their words by their folded letters (base/foldedkeys.h).
//
// Accent and case folding: a word as the letters a reader would match it by, with
// letter case and accents gone (Ärger -> arger, être -> etre, Straße -> strasse,
// łódź -> lodz, cœur -> coeur), by Unicode's case folding and decomposition
// (utf8proc) and, for Latin letters that do not decompose, ICU's Latin-ASCII
// transliteration; not tables of our own.
#pragma once

#include <cstdint>

// Room for the folded letters of a word of at most 31 bytes: folding can lengthen
// a word (ß -> ss), never past three letters per byte.
const int MaxFoldedLetters = 96;

// Folds word (NUL-terminated) into letters (code points) and returns how many, at
// most capacity. A word that is not UTF-8 (an 8-bit code page) is folded byte by
// byte, ASCII letters to lower case and every other byte kept as it is. A word
// whose folding would not fit is cut to capacity letters.
int Accents_Fold(const char *word, char32_t *letters, int capacity);

// Whether two words are the same once both are folded (etre and être, Uber and
// über), whatever their bytes.
bool Accents_SameFolded(const char *word, const char *other);

// Whether word holds an upper-case or title-case letter (Ärger, McCoy); a word
// that is not UTF-8 is asked about its ASCII letters only.
bool Accents_HasUpperCase(const char *word);

// How a word's letters are cased, to give other words the same look: all upper
// case (two letters or more: HAPY), upper case first and then lower case letters
// too (Recieve, McCoy), or anything else (lower case, a single capital).
enum class LetterCase { AsIs, Capitalized, Upper };
LetterCase Accents_CaseOf(const char *word);

// word in case into out (size bytes): every letter upper case for Upper, the first
// for Capitalized, the rest as they are; word itself for AsIs, and where the result
// would not fit (upper case can take more bytes). A word that is not UTF-8 has its
// ASCII letters changed only.
void Accents_ToCase(const char *word, LetterCase letterCase, char *out, int size);
