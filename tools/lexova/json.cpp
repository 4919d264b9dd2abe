// JSON text of the lexova command: the lossless string rule and the layout of its
// output (tools/lexova/json.h). Numbers, booleans and null are written by the
// library; strings and the layout here, since the library can only refuse or
// replace bytes that are not UTF-8.
#include "tools/lexova/json.h"

#include "platform/utf8.h"

#include <algorithm>
#include <cstdio>

namespace {

void Write(const Json &value, std::string &out, int depth, bool objectsPerLine)
{
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto &[key, member] : value.items()) {
            out += first ? "" : ", ";
            first = false;
            AppendJsonString(out, key);
            out += ": ";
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
        AppendJsonString(out, value.get_ref<const std::string &>());
    } else {
        out += value.dump();
    }
}

} // namespace

void AppendJsonString(std::string &out, const std::string &text)
{
    out += '"';
    for (size_t at = 0; at < text.size();) {
        // A run of printable ASCII goes out as it is, in one append.
        size_t plain = at;
        while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7f && text[plain] != '"' &&
               text[plain] != '\\')
            ++plain;
        out.append(text, at, plain - at);
        if ((at = plain) == text.size())
            break;
        unsigned char c = static_cast<unsigned char>(text[at]);
        char32_t codePoint;
        size_t length = Utf8_Decode(text, at, codePoint);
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
    out += '"';
}

void AppendJsonStrings(std::string &out, const std::vector<std::string> &items)
{
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        out += i ? ", " : "";
        AppendJsonString(out, items[i]);
    }
    out += ']';
}

std::string JsonText(const Json &value, bool objectsPerLine)
{
    std::string out;
    Write(value, out, 0, objectsPerLine);
    return out;
}
