// The text of a document a language client has open in the lexova language
// server: positions (line and character, in UTF-16 code units or UTF-8 bytes as
// agreed at initialize) turned into byte offsets and back, full and incremental
// changes, and the word at a position. Text is UTF-8: a byte the client sent that
// was not (NotUtf8Mark from the reader) is held as U+FFFD and still counts as the
// one byte it was; any other byte that is not part of a valid UTF-8 character
// counts as one character.
#pragma once

#include "tools/lexova/lspwords.h"

#include <cstddef>
#include <string>
#include <vector>

enum class PositionEncoding { Utf16, Utf8 };

struct TextPosition {
    long line = 0, character = 0;
};

class TextDocument {
  public:
    TextDocument(std::string text, long version);

    const std::string &Text() const { return text; }
    long Version() const { return version; }

    // The byte offset of position. A character past the end of its line means the
    // line's end (as the protocol says); a line past the last one, or a negative
    // number, is refused: false, and why in *problem.
    bool Offset(const TextPosition &position, PositionEncoding encoding, size_t &offset,
                std::string *problem) const;
    // The position of a byte offset (at most the text's size).
    TextPosition Position(size_t offset, PositionEncoding encoding) const;

    // Replaces the text (a full change).
    void Replace(std::string newText, long newVersion);
    // Replaces the bytes between start and end (an incremental change), as editors
    // do with a range that is not inside the text: a line past the last one means
    // the text's end, and a range that ends before it starts is taken the other way
    // round. False when the range had to be mended that way, with what was mended in
    // *mended; the change is made all the same.
    bool Change(TextPosition start, TextPosition end, std::string newText, long newVersion, PositionEncoding encoding,
                std::string *mended);

    // The word that offset is in or touches at its end (WordSpanAt); an empty span
    // when there is none.
    ByteSpan WordAt(size_t offset) const { return WordSpanAt(text, offset); }

  private:
    std::string text;
    long version;
    std::vector<size_t> lineStarts; // the byte offset of each line's first byte
    std::vector<size_t> narrow;     // ascending offsets of the U+FFFD that stand for one byte sent
    void IndexLines();
    // The units of the character at text[at] of length bytes (code point c).
    long Width(size_t at, size_t length, char32_t c, PositionEncoding encoding) const;
    // The end of a line's content: before its \n, \r\n or \r.
    size_t LineEnd(size_t line) const;
};

// replacement in the letter case of word: all capitals when word is (and has more
// than one letter), a capital first letter when word has one; otherwise, and when
// replacement has capitals of its own, replacement as it is.
std::string InCaseOf(const std::string &word, const std::string &replacement);
