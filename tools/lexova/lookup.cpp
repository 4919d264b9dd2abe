// lexova lookup and lexova suggest: the categories of a word with their words and
// antonyms, the word's own categories first, and the suggestions for a word, best
// first; plain text for people, --json for scripts. A word not found as typed is
// tried in lower case and in its base forms (tools/lexova/wordforms.h). With "-"
// for the word, each line of standard input is answered over thesauri opened once.
#include "tools/lexova/command.h"

#include "tools/lexova/json.h"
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
    if (!IsWordToLookUp(word)) {
        status = Fail(args, "invalid word '" + ShownWord(word) +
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
    Json categories = Json::array();
    for (const FoundCategory &category : answer.categories)
        categories.push_back({{"name", category.name},
                              {"display", DisplayCategory(category.name)},
                              {"group", category.own ? "own" : "contains"},
                              {"words", category.words},
                              {"antonym", category.antonym.empty() ? Json() : Json(category.antonym)}});
    Json json = {{"word", answer.word},
                 {"found_as", answer.form ? Json(answer.foundAs) : Json()},
                 {"form", answer.form ? Json(answer.form) : Json()},
                 {"categories", categories}};
    std::printf("%s\n", JsonText(json, !batch).c_str());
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
        Json json = {{"word", word}, {"suggestions", suggestions}};
        if (lookups.args.spelling)
            json["spelling"] = spelling;
        std::printf("%s\n", JsonText(json).c_str());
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
        if (!IsWordToLookUp(word)) {
            if (lookups.args.json)
                std::printf("%s\n", JsonText({{"word", word}, {"error", "invalid word"}}).c_str());
            else
                std::printf("(%s is not a word: a word begins with a letter A-Z or a-z and has at most 31 "
                            "characters)\n",
                            ShownWord(word).c_str());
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
