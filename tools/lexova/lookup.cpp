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

bool IsUtf8(const std::string &text)
{
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        if (extra == 4 || i + extra >= n + (extra == 0 ? 1 : 0))
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += extra + 1;
    }
    return true;
}

// A JSON string. Text that is not UTF-8 (an 8-bit thesaurus) is taken as Latin-1.
std::string JsonString(const std::string &text)
{
    bool utf8 = IsUtf8(text);
    std::string out = "\"";
    for (unsigned char c : text) {
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else if (c >= 0x80 && !utf8) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += char(c);
        }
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
