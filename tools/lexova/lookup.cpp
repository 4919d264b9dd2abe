// lexova lookup and lexova suggest: the categories of a word with their words and
// antonyms, as the thesaurus dialog lists them, and the suggestions for a word, best
// first; plain text for people, --json for scripts.
#include "tools/lexova/command.h"

#include "lexova.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct FoundCategory {
    std::string name;
    std::vector<std::string> words;
    std::string antonym; // "" when none
};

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

// A JSON string of the bytes of text. Valid UTF-8 goes out as it is; each byte that
// is not part of a valid UTF-8 character (a word of an 8-bit thesaurus) goes out as
// the lone surrogate escape \udc80 to \udcff of its value, as Python's
// "surrogateescape" reads it, so every word comes back exactly.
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

// Words of a line-wrapped list, indented by four blanks, at most 78 columns.
void PrintWordList(const std::vector<std::string> &words)
{
    std::string line = "   ";
    for (size_t i = 0; i < words.size(); ++i) {
        std::string item = words[i] + (i + 1 < words.size() ? "," : "");
        if (line.size() > 3 && line.size() + 1 + item.size() > 78) {
            std::printf("%s\n", line.c_str());
            line = "   ";
        }
        line += " " + item;
    }
    std::printf("%s\n", line.c_str());
}

bool CheckWord(const Arguments &args, std::string &word, int &status)
{
    if (args.positional.size() != 1) {
        status = Fail(args, args.positional.empty() ? "no word given (see lexova " + args.command + " --help)"
                                                    : "one word only; quote a word with blanks");
        return false;
    }
    word = args.positional[0];
    if (!IsValidWordText(word)) {
        status = Fail(args, "invalid word '" + word +
                                "': a word begins with a letter A-Z, a-z or a character beyond ASCII and has at most "
                                "31 bytes");
        return false;
    }
    return true;
}

} // namespace

int RunLookup(const Arguments &args)
{
    std::string word;
    int status = ExitOk;
    if (!CheckWord(args, word, status))
        return status;
    int sid = -1;
    if (!OpenThesauri(args, sid))
        return ExitFailure;
    std::vector<FoundCategory> found;
    char buffer[32];
    int16_t r = LEXOVA_GETFIRSTCATEGORY(int16_t(sid), word.c_str(), buffer, int16_t(sizeof buffer));
    while (r > 0) {
        found.push_back({buffer, {}, ""});
        r = LEXOVA_GETNEXTCATEGORY(int16_t(sid), buffer, int16_t(sizeof buffer));
    }
    for (FoundCategory &category : found) {
        if (r < 0)
            break;
        r = LEXOVA_GETFIRSTSYNONYM(int16_t(sid), category.name.c_str(), buffer, int16_t(sizeof buffer));
        while (r > 0) {
            category.words.push_back(buffer);
            r = LEXOVA_GETNEXTSYNONYM(int16_t(sid), buffer, int16_t(sizeof buffer));
        }
        if (r < 0)
            break;
        r = LEXOVA_GETCATEGORYANTONYM(int16_t(sid), category.name.c_str(), buffer, int16_t(sizeof buffer));
        if (r > 0)
            category.antonym = buffer;
    }
    LEXOVA_CLOSESESSION(int16_t(sid));
    if (r < 0)
        return Fail(args, "lookup of '" + word + "' failed: " + CodeText(r));

    if (args.json) {
        std::printf("{\"word\": %s, \"categories\": [", JsonString(word).c_str());
        for (size_t i = 0; i < found.size(); ++i) {
            const FoundCategory &category = found[i];
            std::printf("%s\n  {\"name\": %s, \"display\": %s, \"words\": [", i ? "," : "",
                        JsonString(category.name).c_str(), JsonString(DisplayCategory(category.name)).c_str());
            for (size_t k = 0; k < category.words.size(); ++k)
                std::printf("%s%s", k ? ", " : "", JsonString(category.words[k]).c_str());
            std::printf("], \"antonym\": %s}",
                        category.antonym.empty() ? "null" : JsonString(category.antonym).c_str());
        }
        std::printf("%s]}\n", found.empty() ? "" : "\n");
    } else if (found.empty()) {
        std::printf("(%s is unknown)\n", word.c_str());
    } else {
        for (const FoundCategory &category : found) {
            std::printf("%s\n", DisplayCategory(category.name).c_str());
            PrintWordList(category.words);
            if (!category.antonym.empty())
                std::printf("    antonym: %s\n", DisplayCategory(category.antonym).c_str());
        }
    }
    return found.empty() ? ExitNotFound : ExitOk;
}

int RunSuggest(const Arguments &args)
{
    std::string word;
    int status = ExitOk;
    if (!CheckWord(args, word, status))
        return status;
    int sid = -1;
    if (!OpenThesauri(args, sid))
        return ExitFailure;
    std::vector<std::string> suggestions;
    char buffer[32];
    int16_t r = LEXOVA_GETFIRSTSUGGESTION(int16_t(sid), word.c_str(), buffer, int16_t(sizeof buffer));
    while (r > 0) {
        suggestions.push_back(buffer);
        r = LEXOVA_GETNEXTSUGGESTION(int16_t(sid), buffer, int16_t(sizeof buffer));
    }
    LEXOVA_CLOSESESSION(int16_t(sid));
    if (r < 0)
        return Fail(args, "suggestions for '" + word + "' failed: " + CodeText(r));
    if (args.json) {
        std::printf("{\"word\": %s, \"suggestions\": [", JsonString(word).c_str());
        for (size_t i = 0; i < suggestions.size(); ++i)
            std::printf("%s%s", i ? ", " : "", JsonString(suggestions[i]).c_str());
        std::printf("]}\n");
    } else {
        for (const std::string &suggestion : suggestions)
            std::printf("%s\n", suggestion.c_str());
        if (suggestions.empty())
            std::printf("(no suggestions for %s)\n", word.c_str());
    }
    return suggestions.empty() ? ExitNotFound : ExitOk;
}
