// UTF-8 characters for the lexova command (tools/lexova/utf8.h).
#include "tools/lexova/utf8.h"

// Converts between UTF-8 bytes and code points, one character at a time. The decoder takes the
// length from the lead byte and checks each following byte before it stores the result, so a
// caller must keep at below text.size(): at the end, the string's closing NUL would count as a
// character.
size_t DecodeUtf8(const std::string &text, size_t at, char32_t &codePoint)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    codePoint = lead;
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || at + length > text.size())
        return 0;
    unsigned char second = static_cast<unsigned char>(text[at + 1]);
    // The second byte's range excludes overlong forms, surrogates and code points
    // past U+10FFFF.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high)
        return 0;
    // Keeps the lead byte's payload bits: for E2 82 AC the mask is 0x0F, leaving 2, and the loop
    // makes 0x82, then 0x20AC.
    char32_t c = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    codePoint = c;
    return length;
}

// Picks the shortest form by size; c is not checked for surrogates or the upper limit.
void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
