// Characters of the layer's texts. Texts are bytes; where they are shown and
// edited they are read as UTF-8 when TextIsUtf8(), else each byte is one
// character of one cell (the 8-bit code pages' way). The renderer, the terminal
// and the editing all read characters through it, and it decodes with the
// project's one codec (platform/utf8.h).
#pragma once

#include <cstddef>
#include <string>

namespace win {

// The mark shown for a byte that begins no valid UTF-8 sequence.
constexpr char32_t ReplacementMark = 0xFFFD;
// The mark that ends a text cut to fit (U+2026, "…"), where the screen shows UTF-8.
constexpr char32_t CutMark = 0x2026;

// Whether texts are UTF-8 on the screen and in editing: always with the headless
// front end, with the terminal when its locale's character set is UTF-8.
bool TextIsUtf8();

// One UTF-8 sequence at a byte of a text. An invalid byte (a stray continuation
// byte, a lead byte not followed by its continuation bytes, an overlong form, a
// surrogate, a code point past U+10FFFF) is one byte long and not valid.
struct Utf8Sequence {
    char32_t code = ReplacementMark;
    int bytes = 1;
    bool valid = false;
};
Utf8Sequence DecodeUtf8(const std::string &text, size_t at);
// How many bytes a sequence beginning with lead has (0: lead begins none).
int Utf8SequenceLength(unsigned char lead);
std::string EncodeUtf8(char32_t code);

// The cells a code point takes on the screen: 1 or 2 (wide characters), 0 for
// marks that combine with the character before; -1 for one that cannot be shown.
int CodePointColumns(char32_t code);

// One character of a text as it shows: what a cell holds, how many bytes of the
// text it is, how many cells it takes. In UTF-8 an invalid byte, or a character
// that cannot be shown, is one replacement mark of one cell; in 8-bit texts every
// byte is one character of one cell.
struct ShownCharacter {
    char32_t code = ' ';
    int bytes = 1;
    int columns = 1;
};
// The character that begins at byte at (at < text.size()).
ShownCharacter CharacterAt(const std::string &text, size_t at);
// The byte after the character at at; the start of the character before at (0 at 0).
size_t NextCharacter(const std::string &text, size_t at);
size_t PreviousCharacter(const std::string &text, size_t at);
// The start of the character that byte at belongs to (text.size() when past it):
// the longest start of text of at most n bytes that splits no character is
// text.substr(0, CharacterStartAtOrBefore(text, n)).
size_t CharacterStartAtOrBefore(const std::string &text, size_t at);
// The cells text takes, from byte from to byte to.
int TextColumns(const std::string &text, size_t from = 0, size_t to = std::string::npos);
// The bytes of the longest start of text that takes at most columns cells.
size_t BytesWithinColumns(const std::string &text, int columns);

}  // namespace win
