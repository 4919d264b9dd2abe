// The strict UTF-8 codec (platform/utf8.h).
#include "platform/utf8.h"

#include <cwchar>
#include <locale.h>

namespace {

// The range the second byte of a sequence must lie in: it rules out overlong
// forms, surrogates and code points past U+10FFFF.
void secondByteRange(unsigned char lead, unsigned char &low, unsigned char &high)
{
    // E0 80 80 would spell U+0000 in three bytes; a second byte from A0 up keeps E0 at U+0800 or
    // more, and one from 90 up keeps F0 at U+10000 or more.
    low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    // ED A0 80 would be U+D800, the first surrogate, and F4 90 80 80 would be U+110000.
    high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
}

} // namespace

int Utf8_SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms of ASCII, so they fall through to 0, as the
    // continuation bytes 80 to BF do.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

size_t Utf8_Decode(const std::string &text, size_t at, char32_t &codePoint)
{
    if (at >= text.size()) {
        codePoint = 0;
        return 0;
    }
    unsigned char lead = static_cast<unsigned char>(text[at]);
    // Set before any check, so each later failure leaves the raw byte here.
    codePoint = lead;
    size_t length = size_t(Utf8_SequenceLength(lead));
    // A sequence cut off by the end of text stops here, which keeps the reads below in range.
    if (length == 0 || at + length > text.size())
        return 0;
    if (length == 1)
        return 1;
    unsigned char low = 0, high = 0;
    secondByteRange(lead, low, high);
    unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    // The mask keeps the lead's payload bits: 1F, 0F or 07 for lengths 2, 3 and 4. E2 82 AC gives
    // 2, then 82, then 20AC (hex).
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    codePoint = code;
    return length;
}

bool Utf8_DecodeAll(const std::string &text, std::vector<char32_t> &points)
{
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        size_t length = Utf8_Decode(text, at, point);
        if (length == 0)
            return false;
        points.push_back(point);
        at += length;
    }
    return true;
}

void Utf8_Append(std::string &out, char32_t code)
{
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
}

int Utf8_CodePointColumns(char32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    // Made once and kept for the life of the process; a failure is remembered too.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0))
        return 1;
    // wcwidth follows the calling thread's locale, so it is switched for this one call and put
    // back.
    locale_t previous = uselocale(utf8);
    int columns = wcwidth(static_cast<wchar_t>(codePoint));
    uselocale(previous);
    return columns;
}

size_t Utf8_TextColumns(const std::string &text)
{
    size_t columns = 0;
    for (size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        size_t length = Utf8_Decode(text, at, codePoint);
        int cells = length == 0 ? 1 : Utf8_CodePointColumns(codePoint);
        // The -1 must become 1 before the cast, or it would wrap to a huge size_t.
        columns += size_t(cells < 0 ? 1 : cells);
        // After a bad byte decoding resumes at the very next one, so a lone E2 82 counts as two
        // cells.
        at += length == 0 ? 1 : length;
    }
    return columns;
}
