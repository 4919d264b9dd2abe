// JSON text of the lexova command: the lossless string rule and the layout of its
// output (tools/lexova/json.h). Numbers, booleans and null are written by the
// library; strings and the layout here, since the library can only refuse or
// replace bytes that are not UTF-8.
#include "tools/lexova/json.h"

#include <algorithm>
#include <cstdio>

namespace {

// The length of the valid UTF-8 character at text[at] (1 to 4 bytes), or 0 when
// the bytes there are none: a stray continuation byte, a cut, overlong or surrogate
// sequence, or a code point past U+10FFFF.
size_t Utf8Length(const std::string &text, size_t at)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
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
    for (size_t k = 2; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

void Write(const Json &value, std::string &out, int depth, bool objectsPerLine)
{
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto &[key, member] : value.items()) {
            out += first ? "" : ", ";
            first = false;
            out += JsonString(key) + ": ";
            Write(member, out, depth + 1, objectsPerLine);
        }
        out += '}';
    } else if (value.is_array()) {
        bool broken = objectsPerLine && depth == 1 && !value.empty() &&
                      std::all_of(value.begin(), value.end(), [](const Json &item) { return item.is_object(); });
        out += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            out += broken ? (i ? ",\n  " : "\n  ") : (i ? ", " : "");
            Write(value[i], out, depth + 1, objectsPerLine);
        }
        out += broken ? "\n]" : "]";
    } else if (value.is_string()) {
        out += JsonString(value.get_ref<const std::string &>());
    } else {
        out += value.dump();
    }
}

} // namespace

std::string JsonString(const std::string &text)
{
    std::string out = "\"";
    for (size_t at = 0; at < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        size_t length = Utf8Length(text, at);
        char escape[8];
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\udc%02x", c);
            out += escape;
            length = 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out + "\"";
}

std::string JsonText(const Json &value, bool objectsPerLine)
{
    std::string out;
    Write(value, out, 0, objectsPerLine);
    return out;
}
