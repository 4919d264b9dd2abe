// The one UTF-8 codec of the project: strict decoding (an overlong form, a
// surrogate, a code point past U+10FFFF, a stray or missing continuation byte is
// no character) and encoding, and the cells a text takes on a terminal. The window system, the word forms and the
// lexova command all read and write UTF-8 through it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How many bytes a sequence beginning with lead has (0: lead begins none).
int Utf8_SequenceLength(unsigned char lead);

// The code point of the sequence at byte at of text and its length in bytes, or 0
// (codePoint then the byte at at) when no valid sequence begins there or at is
// past the text.
size_t Utf8_Decode(const std::string &text, size_t at, char32_t &codePoint);

// The code points of text: true, or false (points as far as it got) when text is
// not UTF-8 throughout.
bool Utf8_DecodeAll(const std::string &text, std::vector<char32_t> &points);

// Appends the UTF-8 bytes of codePoint (at most U+10FFFF) to out.
void Utf8_Append(std::string &out, char32_t codePoint);

// The cells a code point takes on a terminal (the C library's wcwidth in a UTF-8
// locale, as terminals draw it): 1 or 2 (wide characters), 0 for a mark that
// combines with the character before, -1 for one that cannot be shown; 1 for
// ASCII, and for every character where the machine has no UTF-8 locale.
int Utf8_CodePointColumns(char32_t codePoint);

// The cells text takes on a terminal: a byte that begins no character, and a
// character that cannot be shown, one cell each (a replacement mark).
size_t Utf8_TextColumns(const std::string &text);
