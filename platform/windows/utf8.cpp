// Characters of the layer's texts: the UTF-8 decoder, the width of a character
// in cells, and stepping through a text by characters. Widths are the C library's
// (wcwidth in a UTF-8 locale), the ones the terminal's own drawing goes by, so a
// wide character takes as many cells in the grid as on the screen.
#include "platform/windows/utf8.h"

#include "platform/windows/internal.h"

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <locale.h>

namespace win {

namespace {

// Turns UTF-8 bytes into characters with a byte length and a cell width, and moves through a text
// by them. DecodeUtf8 checks a sequence strictly, CharacterAt adds the width and substitutes a
// mark for what cannot be shown, and the stepping and measuring functions build on CharacterAt, so
// they agree on where characters begin. When TextIsUtf8 is false, each byte is a character one
// cell wide. Positions are byte offsets throughout.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The range the second byte of a sequence must lie in: it rules out overlong
// forms, surrogates and code points past U+10FFFF.
void secondByteRange(unsigned char lead, unsigned char &low, unsigned char &high)
{
    low = 0x80;
    high = 0xBF;
    // Examples of what is shut out: E0 9F BF would be U+07FF, which fits two bytes; ED A0 80 would
    // be the surrogate U+D800; F4 90 80 80 would be U+110000.
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
}

locale_t utf8Locale()
{
    // Created once and kept for the life of the process. The result is zero if the system lacks
    // this locale, so callers must test it.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

bool TextIsUtf8() { return CurrentFrontEnd() == FrontEnd::Headless || Terminal_Utf8(); }

// Returns 0 for bytes that cannot start a character: continuation bytes, C0 and C1, which could
// only begin overlong forms, and F5 upwards.
int Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

Utf8Sequence DecodeUtf8(const std::string &text, size_t at)
{
    Utf8Sequence invalid;
    if (at >= text.size())
        return invalid;
    unsigned char lead = static_cast<unsigned char>(text[at]);
    int length = Utf8SequenceLength(lead);
    // Must come before the reads below: it guarantees that the whole sequence lies inside the
    // text.
    if (length == 0 || at + static_cast<size_t>(length) > text.size())
        return invalid;
    if (length == 1)
        return Utf8Sequence{lead, 1, true};
    unsigned char low = 0, high = 0;
    secondByteRange(lead, low, high);
    unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return invalid;
    // The mask keeps the lead's payload bits. For E2 82 AC it is 0F, giving 2; the loop then makes
    // 82 and finally 20AC, the euro sign.
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
        if (!isContinuation(byte))
            return invalid;
        code = (code << 6) | (byte & 0x3F);
    }
    return Utf8Sequence{code, length, true};
}

// Picks the shortest form, so U+00E9 becomes C3 A9. The value is not checked: surrogates and
// anything above U+10FFFF are for the caller to keep out.
std::string EncodeUtf8(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

int CodePointColumns(char32_t code)
{
    if (code < 0x80)
        return 1;
    locale_t utf8 = utf8Locale();
    if (utf8 == static_cast<locale_t>(0))
        return 1;  // no UTF-8 locale to ask: every character one cell
    // uselocale affects only the calling thread, and the previous locale is put back before
    // returning. wcwidth gives 0 for combining marks and -1 for unprintable characters, which
    // CharacterAt handles.
    locale_t previous = uselocale(utf8);
    int columns = wcwidth(static_cast<wchar_t>(code));
    uselocale(previous);
    return columns;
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
