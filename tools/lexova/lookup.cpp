// lexova lookup and lexova suggest: the categories of a word with their words and
// antonyms, the word's own categories first, and the suggestions for a word, best
// first; plain text for people, --json for scripts. A word not found as typed is
// tried in lower case and in its base forms (tools/lexova/wordforms.h). With "-"
// for the word, each line of standard input is answered over thesauri opened once.
#include "tools/lexova/command.h"

#include "tools/lexova/wordforms.h"
#include "lexova.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct FoundCategory {
    std::string name;
    std::vector<std::string> words;
    std::string antonym; // "" when none
    bool own = false;    // named after the word looked up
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

// What the command knows while it answers one word or a batch of them: the
// session, the language's word forms, and whether it has said that the language
// has no morphology here (said once per run).
struct Lookups {
    const Arguments &args;
    int sid;
    WordForms forms;
    bool toldMissing = false;

    Lookups(const Arguments &args, int sid) : args(args), sid(sid), forms(DictionaryLanguage(args)) {}

    void tellMissing(const std::string &problem, const char *consequence)
    {
        if (problem.empty() || toldMissing)
            return;
        toldMissing = true;
        std::fprintf(stderr, "lexova %s: %s for %s (%s); %s\n", args.command.c_str(),
                     args.command == "lookup" ? "no base forms" : "no spelling suggestions", forms.Language().c_str(),
                     problem.c_str(), consequence);
    }
};

// The answer to one word: the form that has categories and those categories, the
// word's own ones first.
struct Answer {
    std::string word;                      // as given
    std::string foundAs;                   // the form that answered; "" when none did
    const char *form = nullptr;            // "as typed", "lower case" or "base form"; null when none
    std::vector<FoundCategory> categories; // those shown
    size_t leftOut = 0;                    // categories left out by --own and --limit
};

// The categories filing word, in the library's order (names only); the last
// result of the library (negative on a failure).
int16_t CategoriesOf(int sid, const std::string &word, std::vector<FoundCategory> &found)
{
    char buffer[32];
    int16_t r = LEXOVA_GETFIRSTCATEGORY(int16_t(sid), word.c_str(), buffer, int16_t(sizeof buffer));
    while (r > 0) {
        found.push_back({buffer, {}, "", false});
        r = LEXOVA_GETNEXTCATEGORY(int16_t(sid), buffer, int16_t(sizeof buffer));
    }
    return r;
}

// Reads a category's words and antonym; the last result of the library.
int16_t FillCategory(int sid, FoundCategory &category)
{
    char buffer[32];
    int16_t r = LEXOVA_GETFIRSTSYNONYM(int16_t(sid), category.name.c_str(), buffer, int16_t(sizeof buffer));
    while (r > 0) {
        category.words.push_back(buffer);
        r = LEXOVA_GETNEXTSYNONYM(int16_t(sid), buffer, int16_t(sizeof buffer));
    }
    if (r < 0)
        return r;
    r = LEXOVA_GETCATEGORYANTONYM(int16_t(sid), category.name.c_str(), buffer, int16_t(sizeof buffer));
    if (r > 0)
        category.antonym = buffer;
    return r < 0 ? r : 0;
}

// The sense number of a category named after word ("happy.adj" 1, "happy 2.adj"
// 2), or 0 for a category that only contains it.
int OwnSense(const std::string &catName, const std::string &word)
{
    char name[32];
    uint32_t wordClass = 0;
    LEXOVA_SPLITCATEGORYNAME(catName.c_str(), name, int16_t(sizeof name), &wordClass);
    std::string named = name;
    if (named == word)
        return 1;
    if (named.size() <= word.size() + 1 || named.compare(0, word.size(), word) != 0 || named[word.size()] != ' ')
        return 0;
    std::string number = named.substr(word.size() + 1);
    if (number.size() > 4 || number.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(number.c_str());
}

// Puts the word's own categories first, by sense number, the others after them in
// the library's order, and applies --own and --limit.
void OrderAndCut(const Arguments &args, Answer &answer)
{
    std::vector<std::pair<int, FoundCategory>> own;
    std::vector<FoundCategory> others;
    for (FoundCategory &category : answer.categories) {
        int sense = OwnSense(category.name, answer.foundAs);
        category.own = sense > 0;
        if (category.own)
            own.push_back({sense, category});
        else
            others.push_back(category);
    }
    std::stable_sort(own.begin(), own.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    size_t total = answer.categories.size();
    answer.categories.clear();
    for (auto &entry : own)
        answer.categories.push_back(entry.second);
    if (!args.own)
        answer.categories.insert(answer.categories.end(), others.begin(), others.end());
    if (args.limit > 0 && answer.categories.size() > size_t(args.limit))
        answer.categories.resize(size_t(args.limit));
    answer.leftOut = total - answer.categories.size();
}

// Looks up the first of forms that is not in tried and has categories; the
// library's last result.
int16_t TryForms(Lookups &lookups, const std::vector<std::pair<std::string, const char *>> &forms,
                 std::vector<std::string> &tried, Answer &answer)
{
    for (const auto &[form, kind] : forms) {
        if (!IsValidWordText(form) || std::find(tried.begin(), tried.end(), form) != tried.end())
            continue;
        tried.push_back(form);
        int16_t r = CategoriesOf(lookups.sid, form, answer.categories);
        if (r < 0)
            return r;
        if (!answer.categories.empty()) {
            answer.foundAs = form;
            answer.form = kind;
            return 0;
        }
    }
    return 0;
}

// Looks word up: as typed, then (without --exact) in lower case and capitalized
// (Hunspell's German nouns are), then in the base forms of those. The first form
// that has categories answers. Returns the library's last result (negative on a
// failure).
int16_t FindAnswer(Lookups &lookups, const std::string &word, Answer &answer)
{
    answer = Answer();
    answer.word = word;
    std::vector<std::string> tried;
    std::vector<std::pair<std::string, const char *>> letterCases = {{word, "as typed"}};
    if (!lookups.args.exact) {
        letterCases.push_back({LowerCase(word), "lower case"});
        letterCases.push_back({Capitalized(word), "capitalized"});
    }
    int16_t r = TryForms(lookups, letterCases, tried, answer);
    if (r >= 0 && !answer.form && !lookups.args.exact) {
        std::vector<std::pair<std::string, const char *>> baseForms;
        for (const auto &letterCase : letterCases)
            for (const std::string &base : lookups.forms.BaseForms(letterCase.first))
                baseForms.push_back({base, "base form"});
        lookups.tellMissing(lookups.forms.Missing(), "words are looked up as typed and in lower case");
        r = TryForms(lookups, baseForms, tried, answer);
    }
    if (r < 0 || !answer.form)
        return r;
    OrderAndCut(lookups.args, answer);
    for (FoundCategory &category : answer.categories)
        if ((r = FillCategory(lookups.sid, category)) < 0)
            return r;
    return 0;
}

// The answer as JSON on one line (batch) or with a category per line.
void PrintAnswerJson(const Answer &answer, bool batch)
{
    const char *separator = batch ? "" : "\n  ";
    std::printf("{\"word\": %s, \"found_as\": %s, \"form\": %s, \"categories\": [", JsonString(answer.word).c_str(),
                answer.form ? JsonString(answer.foundAs).c_str() : "null",
                answer.form ? JsonString(answer.form).c_str() : "null");
    for (size_t i = 0; i < answer.categories.size(); ++i) {
        const FoundCategory &category = answer.categories[i];
        std::printf("%s%s{\"name\": %s, \"display\": %s, \"group\": \"%s\", \"words\": [", i ? "," : "",
                    i && batch ? " " : separator, JsonString(category.name).c_str(),
                    JsonString(DisplayCategory(category.name)).c_str(), category.own ? "own" : "contains");
        for (size_t k = 0; k < category.words.size(); ++k)
            std::printf("%s%s", k ? ", " : "", JsonString(category.words[k]).c_str());
        std::printf("], \"antonym\": %s}", category.antonym.empty() ? "null" : JsonString(category.antonym).c_str());
    }
    std::printf("%s]}\n", answer.categories.empty() || batch ? "" : "\n");
}

// The answer for people: which form answered when it is not the word as typed
// (in a batch always the word first), then the categories with their words.
void PrintAnswerText(const Answer &answer, bool batch)
{
    if (!answer.form) {
        std::printf("(%s is unknown)\n", answer.word.c_str());
        return;
    }
    if (answer.foundAs != answer.word)
        std::printf("%s: not found; %s %s:\n", answer.word.c_str(), answer.form, answer.foundAs.c_str());
    else if (batch)
        std::printf("%s:\n", answer.word.c_str());
    if (answer.categories.empty())
        std::printf("(%s has no category of its own; %zu contain it)\n", answer.foundAs.c_str(), answer.leftOut);
    for (const FoundCategory &category : answer.categories) {
        std::printf("%s\n", DisplayCategory(category.name).c_str());
        PrintWordList(category.words);
        if (!category.antonym.empty())
            std::printf("    antonym: %s\n", DisplayCategory(category.antonym).c_str());
    }
    if (!answer.categories.empty() && answer.leftOut > 0)
        std::printf("(%zu more categories not shown)\n", answer.leftOut);
}

// Answers one word: its exit status (found, not found, or a failure reported).
int LookUpAndPrint(Lookups &lookups, const std::string &word, bool batch)
{
    Answer answer;
    int16_t r = FindAnswer(lookups, word, answer);
    if (r < 0)
        return Fail(lookups.args, "lookup of '" + word + "' failed: " + LookupFailureText(r));
    if (lookups.args.json)
        PrintAnswerJson(answer, batch);
    else
        PrintAnswerText(answer, batch);
    return answer.form ? ExitOk : ExitNotFound;
}

// The library's suggestions for word, then (--spelling) the dictionary's that the
// thesauri know and the library did not give; the library's last result.
int16_t FindSuggestions(Lookups &lookups, const std::string &word, std::vector<std::string> &suggestions,
                        std::vector<std::string> &spelling)
{
    char buffer[32];
    int16_t r = LEXOVA_GETFIRSTSUGGESTION(int16_t(lookups.sid), word.c_str(), buffer, int16_t(sizeof buffer));
    while (r > 0) {
        suggestions.push_back(buffer);
        r = LEXOVA_GETNEXTSUGGESTION(int16_t(lookups.sid), buffer, int16_t(sizeof buffer));
    }
    if (r < 0 || !lookups.args.spelling)
        return r;
    std::vector<std::string> offered = lookups.forms.SpellingSuggestions(word);
    lookups.tellMissing(lookups.forms.SpellingMissing(), "only the thesauri's suggestions are given");
    for (const std::string &candidate : offered) {
        if (!IsValidWordText(candidate) ||
            std::find(suggestions.begin(), suggestions.end(), candidate) != suggestions.end())
            continue;
        std::vector<FoundCategory> categories;
        if ((r = CategoriesOf(lookups.sid, candidate, categories)) < 0)
            return r;
        if (!categories.empty())
            spelling.push_back(candidate);
    }
    return 0;
}

// Answers one word with suggestions: its exit status.
int SuggestAndPrint(Lookups &lookups, const std::string &word, bool batch)
{
    std::vector<std::string> suggestions, spelling;
    int16_t r = FindSuggestions(lookups, word, suggestions, spelling);
    if (r < 0)
        return Fail(lookups.args, "suggestions for '" + word + "' failed: " + LookupFailureText(r));
    if (lookups.args.json) {
        std::printf("{\"word\": %s, \"suggestions\": [", JsonString(word).c_str());
        for (size_t i = 0; i < suggestions.size(); ++i)
            std::printf("%s%s", i ? ", " : "", JsonString(suggestions[i]).c_str());
        if (lookups.args.spelling) {
            std::printf("], \"spelling\": [");
            for (size_t i = 0; i < spelling.size(); ++i)
                std::printf("%s%s", i ? ", " : "", JsonString(spelling[i]).c_str());
        }
        std::printf("]}\n");
    } else {
        if (batch)
            std::printf("%s:\n", word.c_str());
        for (const std::string &suggestion : suggestions)
            std::printf("%s\n", suggestion.c_str());
        for (const std::string &suggestion : spelling)
            std::printf("%s (spelling)\n", suggestion.c_str());
        if (suggestions.empty() && spelling.empty())
            std::printf("(no suggestions for %s)\n", word.c_str());
    }
    return suggestions.empty() && spelling.empty() ? ExitNotFound : ExitOk;
}

// Answers each line of standard input (one word, blanks around it ignored, empty
// lines skipped), flushing after each so that the command works as a pipe. The
// exit status: a failure at once; else 1 when some word was not found (or is no
// word), else 0.
int AnswerEachLine(Lookups &lookups, int (*answer)(Lookups &, const std::string &, bool))
{
    int status = ExitOk;
    std::string line;
    while (std::getline(std::cin, line)) {
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        std::string word = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        int result = ExitNotFound;
        if (!IsValidWordText(word)) {
            if (lookups.args.json)
                std::printf("{\"word\": %s, \"error\": \"invalid word\"}\n", JsonString(word).c_str());
            else
                std::printf("(%s is not a word: a word begins with a letter A-Z or a-z and has at most 31 "
                            "characters)\n",
                            word.c_str());
        } else {
            result = answer(lookups, word, true);
        }
        if (result == ExitFailure)
            return ExitFailure;
        if (!lookups.args.json)
            std::printf("\n");
        std::fflush(stdout);
        if (result == ExitNotFound)
            status = ExitNotFound;
    }
    return status;
}

// Runs lookup or suggest for the word of the command line, or with "-" for each
// line of standard input, over thesauri opened once.
int Run(const Arguments &args, int (*answer)(Lookups &, const std::string &, bool))
{
    bool batch = args.positional.size() == 1 && args.positional[0] == "-";
    std::string word;
    int status = ExitOk;
    if (!batch && !CheckWord(args, word, status))
        return status;
    int sid = -1;
    if (!OpenThesauri(args, sid))
        return ExitFailure;
    {
        Lookups lookups(args, sid);
        status = batch ? AnswerEachLine(lookups, answer) : answer(lookups, word, false);
    }
    LEXOVA_CLOSESESSION(int16_t(sid));
    return status;
}

} // namespace

int RunLookup(const Arguments &args) { return Run(args, LookUpAndPrint); }

int RunSuggest(const Arguments &args) { return Run(args, SuggestAndPrint); }
