// Characters of the layer's texts: UTF-8 and the width of a character in cells
// (platform/utf8.h), and stepping through a text by characters. Widths are the C
// library's (wcwidth in a UTF-8 locale), the ones the terminal's own drawing goes
// by, so a wide character takes as many cells in the grid as on the screen.
#include "platform/windows/utf8.h"

#include "platform/windows/internal.h"
#include "platform/utf8.h"

#include <algorithm>

namespace win {

namespace {

// Turns UTF-8 bytes into characters with a byte length and a cell width, and moves through a text
// by them. DecodeUtf8 checks a sequence strictly, CharacterAt adds the width and substitutes a
// mark for what cannot be shown, and the stepping and measuring functions build on CharacterAt, so
// they agree on where characters begin. When TextIsUtf8 is false, each byte is a character one
// cell wide. Positions are byte offsets throughout.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool TextIsUtf8() { return CurrentFrontEnd() == FrontEnd::Headless || Terminal_Utf8(); }

int Utf8SequenceLength(unsigned char lead) { return Utf8_SequenceLength(lead); }

Utf8Sequence DecodeUtf8(const std::string &text, size_t at)
{
    char32_t code = 0;
    size_t length = Utf8_Decode(text, at, code);
    return length == 0 ? Utf8Sequence{} : Utf8Sequence{code, int(length), true};
}

std::string EncodeUtf8(char32_t code)
{
    std::string out;
    Utf8_Append(out, code);
    return out;
}

int CodePointColumns(char32_t code)
{
    return Utf8_CodePointColumns(code);
}

ShownCharacter CharacterAt(const std::string &text, size_t at)
{
    unsigned char byte = at < text.size() ? static_cast<unsigned char>(text[at]) : ' ';
    if (byte < 0x80 || !TextIsUtf8())
        return ShownCharacter{byte, 1, 1};
    Utf8Sequence sequence = DecodeUtf8(text, at);
    // Only one byte is consumed, so decoding can pick up again at the very next one.
    if (!sequence.valid)
        return ShownCharacter{ReplacementMark, 1, 1};
    int columns = CodePointColumns(sequence.code);
    if (columns < 0)
        return ShownCharacter{ReplacementMark, sequence.bytes, 1};
    return ShownCharacter{sequence.code, sequence.bytes, columns};
}

// Advances by at least one byte before the end, which is what lets the loops below finish.
size_t NextCharacter(const std::string &text, size_t at)
{
    if (at >= text.size())
        return text.size();
    return at + static_cast<size_t>(CharacterAt(text, at).bytes);
}

size_t CharacterStartAtOrBefore(const std::string &text, size_t at)
{
    if (at >= text.size())
        return text.size();
    if (!TextIsUtf8())
        return at;
    size_t start = at;
    // Three steps back suffice, as a sequence has at most four bytes. In 61 E2 82 AC, offset 3
    // leads back to 1, whose three bytes cover it; a stray continuation byte is covered by nothing
    // and stands alone.
    while (start > 0 && at - start < 3 && isContinuation(static_cast<unsigned char>(text[start])))
        --start;
    if (start + static_cast<size_t>(CharacterAt(text, start).bytes) > at)
        return start;
    return at;
}

size_t PreviousCharacter(const std::string &text, size_t at)
{
    if (at == 0)
        return 0;
    return CharacterStartAtOrBefore(text, std::min(at, text.size()) - 1);
}

int TextColumns(const std::string &text, size_t from, size_t to)
{
    to = std::min(to, text.size());
    int columns = 0;
    for (size_t at = from; at < to; at = NextCharacter(text, at))
        columns += CharacterAt(text, at).columns;
    return columns;
}

// Stops before the character that would overflow: with 3 columns and two-cell characters of three
// bytes each, the second would reach 4, so the result is 3. Zero-width marks stay with the
// character they follow.
size_t BytesWithinColumns(const std::string &text, int columns)
{
    size_t at = 0;
    for (int used = 0; at < text.size(); at = NextCharacter(text, at)) {
        used += CharacterAt(text, at).columns;
        if (used > columns)
            break;
    }
    return at;
}

}  // namespace win
