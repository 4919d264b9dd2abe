// lexova lookup and lexova suggest: the categories of a word with their words and
// antonyms, in the library's reading order (the word's own categories first), and
// the suggestions for a word, closest first; plain text for people, --json for
// scripts. A word not found as typed is answered by the form the library finds
// (lower case, capitalised, a base form). With several -t, each thesaurus is also
// looked up in a session of its own, so every category says where it came from.
// With "-" for the word, each line of standard input is answered over thesauri
// opened once.
#include "tools/lexova/lookup.h"

#include "base/formkinds.h"
#include "base/wordanswer.h"
#include "platform/utf8.h"
#include "tools/lexova/json.h"
#include "lexova.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

namespace {

// Words of a line-wrapped list, indented by four blanks, at most 78 columns of the
// terminal (not bytes: a Cyrillic letter takes two bytes and one column).
void printWordList(const std::vector<std::string> &words)
{
    const size_t indent = 3;
    std::string line(indent, ' ');
    size_t columns = indent;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string item = words[i] + (i + 1 < words.size() ? "," : "");
        size_t width = Utf8_TextColumns(item);
        if (columns > indent && columns + 1 + width > 78) {
            std::printf("%s\n", line.c_str());
            line.assign(indent, ' ');
            columns = indent;
        }
        line += " " + item;
        columns += 1 + width;
    }
    std::printf("%s\n", line.c_str());
}

// A category's labels and definition under its name, wrapped like its words.
void printDefinition(const FoundCategory &category)
{
    std::string text;
    for (const std::string &label : category.labels)
        text += "(" + label + ") ";
    text += category.gloss;
    if (text.empty())
        return;
    std::string line = "   ";
    size_t at = 0;
    while (at < text.size()) {
        size_t blank = text.find(' ', at);
        std::string item = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        if (line.size() > 3 && line.size() + 1 + item.size() > 78) {
            std::printf("%s\n", line.c_str());
            line = "   ";
        }
        line += " " + item;
    }
    std::printf("%s\n", line.c_str());
}

bool checkWord(const Arguments &args, std::string &word, int &status)
{
    if (args.positional.size() != 1) {
        status = Fail(args, args.positional.empty() ? "no word given (see lexova " + args.command + " --help)"
                                                    : "one word only; quote a word with blanks");
        return false;
    }
    word = args.positional[0];
    if (!IsWordToLookUp(word)) {
        status = Fail(args, "invalid word '" + ShownWord(word) + "': " + WordRuleText);
        return false;
    }
    return true;
}

// The categories filing word in session sid, in the library's order (names only);
// the last result of the library (negative on a failure).
int16_t categoriesOf(int sid, const std::string &word, std::vector<FoundCategory> &found,
                     const std::string &thesaurus = "")
{
    char buffer[32];
    int16_t r = LEXOVA_GETFIRSTCATEGORY(int16_t(sid), word.c_str(), buffer, int16_t(sizeof buffer));
    while (r > 0) {
        found.push_back({buffer, {}, "", false, thesaurus, {}, "", {}, {}});
        r = LEXOVA_GETNEXTCATEGORY(int16_t(sid), buffer, int16_t(sizeof buffer));
    }
    return r;
}

// The library's whole answer to word in session sid (LEXOVA_LOOKUPWORDS with
// flags): its form, the other forms, and the categories in reading order with
// their words and antonyms, tagged with thesaurus. The library's result.
int16_t answerOf(int sid, const std::string &word, int32_t flags, const std::string &thesaurus, Answer &answer,
                 size_t &total)
{
    static thread_local std::vector<char> bytes(1 << 16);
    const char *words[] = {word.c_str()};
    int32_t used = 0;
    int32_t r = LEXOVA_LOOKUPWORDS(int16_t(sid), words, 1, flags, bytes.data(), int32_t(bytes.size()), &used);
    if (r == 0 && used > 0) {
        bytes.resize(size_t(used));
        r = LEXOVA_LOOKUPWORDS(int16_t(sid), words, 1, flags, bytes.data(), int32_t(bytes.size()), &used);
    }
    if (r <= 0)
        return int16_t(r < 0 ? r : LEXOVA_OUT_OF_MEMORY_ERR);
    WordAnswer read;
    WordAnswer_Read(bytes.data(), size_t(used), 0, read);
    if (read.kind < 0)
        return int16_t(read.kind);
    if (read.kind > 0) {
        answer.foundAs = read.foundAs;
        answer.form = FormKind_Text(int16_t(read.kind));
    }
    answer.otherForms = std::move(read.otherForms);
    total = size_t(read.total);
    for (size_t i = 0; i < read.categories.size(); ++i) {
        AnsweredCategory &given = read.categories[i];
        FoundCategory category;
        category.name = std::move(given.name);
        category.antonym = std::move(given.antonym);
        category.gloss = std::move(given.definition);
        category.examples = std::move(given.examples);
        category.labels = std::move(given.labels);
        category.words = std::move(given.words);
        category.marks = std::move(given.marks);
        category.own = long(i) < read.own;
        category.thesaurus = thesaurus;
        answer.categories.push_back(std::move(category));
    }
    return 0;
}

// Puts categories of several sessions in the library's reading order for word in
// session sid (equal names keep their sessions' order), marking the own ones; the
// library's result.
int16_t reorder(int sid, const std::string &word, std::vector<FoundCategory> &categories)
{
    std::vector<const char *> names;
    for (const FoundCategory &category : categories)
        names.push_back(category.name.c_str());
    std::vector<int32_t> order(names.size());
    int32_t own = LEXOVA_ORDERMEANINGS(int16_t(sid), word.c_str(), names.data(), int32_t(names.size()), order.data());
    if (own < 0)
        return int16_t(own);
    std::vector<FoundCategory> ordered;
    for (size_t i = 0; i < order.size(); ++i) {
        ordered.push_back(std::move(categories[size_t(order[i])]));
        ordered.back().own = i < size_t(own);
    }
    categories = std::move(ordered);
    return 0;
}

} // namespace

// Looks word up: the library's answer (its form, then its categories in reading
// order with their words), with several sources the categories of each, cut as
// --own and --limit say. Returns the library's last result (negative on a
// failure).
int16_t FindAnswer(Lookups &lookups, const std::string &word, Answer &answer)
{
    answer = Answer();
    answer.word = word;
    const Arguments &args = lookups.args;
    int32_t flags = (args.exact ? LEXOVA_LOOKUP_EXACT : 0) | (args.own ? LEXOVA_LOOKUP_OWN : 0);
    bool oneSource = lookups.sources.size() == 1;
    size_t total = 0;
    int16_t r = answerOf(lookups.sid, word, oneSource ? flags : flags | LEXOVA_LOOKUP_OWN, "", answer, total);
    if (r >= 0 && !answer.form && !args.exact && !lookups.HasBaseForms())
        lookups.tellMissing("its morphology is not installed",
                            "words are looked up as typed, in lower case and capitalized");
    if (r < 0 || !answer.form)
        return r;
    if (!oneSource) {
        // Each file alone (its slot), so that every category says where it came
        // from and one name in two files stays two categories.
        answer.categories.clear();
        total = 0;
        for (const Source &source : lookups.sources) {
            Answer part;
            size_t partTotal = 0;
            int32_t alone = LEXOVA_LOOKUP_EXACT | (source.thesId >= 0 ? LEXOVA_LOOKUP_SLOT(source.thesId) : 0);
            if ((r = answerOf(source.sid, answer.foundAs, alone, source.thesaurus, part, partTotal)) < 0)
                return r;
            answer.categories.insert(answer.categories.end(), part.categories.begin(), part.categories.end());
        }
        if ((r = reorder(lookups.sid, answer.word, answer.categories)) < 0)
            return r;
        total = answer.categories.size();
        if (args.own)
            answer.categories.erase(std::find_if(answer.categories.begin(), answer.categories.end(),
                                                 [](const FoundCategory &category) { return !category.own; }),
                                    answer.categories.end());
    }
    if (args.limit > 0 && answer.categories.size() > size_t(args.limit))
        answer.categories.resize(size_t(args.limit));
    answer.leftOut = total - answer.categories.size();
    return 0;
}

namespace {

// Appends a member's key: ", " before all but the first, then "key": .
void appendKey(std::string &out, const char *key, bool first = false)
{
    out += first ? "\"" : ", \"";
    out += key;
    out += "\": ";
}

// Appends text as a JSON string, or null when it is empty.
void appendStringOrNull(std::string &out, const std::string &text)
{
    if (text.empty())
        out += "null";
    else
        AppendJsonString(out, text);
}

// Appends a category as the object of the answer's "categories".
void appendCategory(std::string &out, const FoundCategory &category)
{
    appendKey(out, "name", true);
    AppendJsonString(out, category.name);
    appendKey(out, "display");
    AppendJsonString(out, DisplayCategory(category.name));
    appendKey(out, "group");
    out += category.own ? "\"own\"" : "\"contains\"";
    appendKey(out, "words");
    AppendJsonStrings(out, category.words);
    appendKey(out, "antonym");
    appendStringOrNull(out, category.antonym);
    appendKey(out, "gloss");
    appendStringOrNull(out, category.gloss);
    appendKey(out, "examples");
    AppendJsonStrings(out, category.examples);
    appendKey(out, "labels");
    AppendJsonStrings(out, category.labels);
    // A category's words are distinct (the library merges them as a set), so each
    // marked word is a member of its own.
    appendKey(out, "marks");
    out += '{';
    bool first = true;
    for (size_t i = 0; i < category.words.size(); ++i) {
        if (category.marks[i].empty())
            continue;
        out += first ? "" : ", ";
        first = false;
        AppendJsonString(out, category.words[i]);
        out += ": ";
        AppendJsonString(out, category.marks[i]);
    }
    out += '}';
    if (!category.thesaurus.empty()) {
        appendKey(out, "thesaurus");
        AppendJsonString(out, category.thesaurus);
    }
}

} // namespace

std::string AnswerJsonText(const Answer &answer, bool categoryPerLine)
{
    std::string out = "{";
    appendKey(out, "word", true);
    AppendJsonString(out, answer.word);
    appendKey(out, "found_as");
    if (answer.form)
        AppendJsonString(out, answer.foundAs);
    else
        out += "null";
    appendKey(out, "form");
    appendStringOrNull(out, answer.form ? answer.form : "");
    appendKey(out, "categories");
    out += '[';
    bool broken = categoryPerLine && !answer.categories.empty();
    for (size_t i = 0; i < answer.categories.size(); ++i) {
        out += broken ? (i ? ",\n  {" : "\n  {") : (i ? ", {" : "{");
        appendCategory(out, answer.categories[i]);
        out += '}';
    }
    out += broken ? "\n]" : "]";
    if (!answer.otherForms.empty()) {
        appendKey(out, "other_forms");
        AppendJsonStrings(out, answer.otherForms);
    }
    return out + "}";
}

namespace {

// The file name of a path, for a category's tag.
std::string fileName(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The answer as JSON on one line (batch) or with a category per line.
std::string answerJsonLine(const Answer &answer, bool batch)
{
    return AnswerJsonText(answer, !batch) + "\n";
}

// The answer for people: which form answered when it is not the word as typed
// (in a batch always the word first), then the categories with their words.
void printAnswerText(const Answer &answer, bool batch)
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
        if (category.thesaurus.empty())
            std::printf("%s\n", DisplayCategory(category.name).c_str());
        else
            std::printf("%s  [%s]\n", DisplayCategory(category.name).c_str(), fileName(category.thesaurus).c_str());
        printDefinition(category);
        // Each marking's words on lines of their own, after its name: "broader: rodent".
        for (size_t i = 0; i < category.words.size();) {
            std::vector<std::string> group;
            size_t end = i;
            while (end < category.words.size() && category.marks[end] == category.marks[i])
                group.push_back(category.words[end++]);
            if (!category.marks[i].empty())
                group.front() = category.marks[i] + ": " + group.front();
            printWordList(group);
            i = end;
        }
        if (!category.antonym.empty())
            std::printf("    antonym: %s\n", DisplayCategory(category.antonym).c_str());
    }
    if (!answer.categories.empty() && answer.leftOut > 0)
        std::printf("(%zu more categories not shown)\n", answer.leftOut);
    if (!answer.otherForms.empty()) {
        std::string others;
        for (const std::string &other : answer.otherForms)
            others += (others.empty() ? "" : ", ") + other;
        std::printf("(also found: %s)\n", others.c_str());
    }
}

// Answers one word: its exit status (found, not found, or a failure reported).
int lookUpAndPrint(Lookups &lookups, const std::string &word, bool batch)
{
    bool keep = batch && lookups.args.json;
    if (auto earlier = lookups.answeredLines.find(word); keep && earlier != lookups.answeredLines.end()) {
        std::fputs(earlier->second.first.c_str(), stdout);
        return earlier->second.second;
    }
    Answer answer;
    int16_t r = FindAnswer(lookups, word, answer);
    if (r < 0)
        return Fail(lookups.args, "lookup of '" + word + "' failed: " + lookups.FailureText(r));
    int status = answer.form ? ExitOk : ExitNotFound;
    if (lookups.args.json) {
        std::string line = answerJsonLine(answer, batch);
        std::fputs(line.c_str(), stdout);
        // Input that never waits (a large file) must not keep every distinct answer.
        const size_t mostKept = 4096;
        if (keep && lookups.answeredLines.size() >= mostKept)
            lookups.answeredLines.clear();
        if (keep)
            lookups.answeredLines.emplace(word, std::make_pair(std::move(line), status));
    } else {
        printAnswerText(answer, batch);
    }
    return status;
}

} // namespace

// The library's ranked suggestions for word (what a person reads), then (--spelling)
// the dictionary's that the thesauri know and the library did not give; the
// library's last result.
int16_t FindSuggestions(Lookups &lookups, const std::string &word, std::vector<std::string> &suggestions,
                        std::vector<std::string> &spelling)
{
    char buffer[32];
    int16_t r = LEXOVA_GETFIRSTRANKEDSUGGESTION(int16_t(lookups.sid), word.c_str(), buffer, int16_t(sizeof buffer));
    while (r > 0) {
        suggestions.push_back(buffer);
        r = LEXOVA_GETNEXTRANKEDSUGGESTION(int16_t(lookups.sid), buffer, int16_t(sizeof buffer));
    }
    if (r < 0 || !lookups.args.spelling)
        return r;
    std::vector<std::string> offered = lookups.Dictionary().Suggestions(word);
    lookups.tellMissing(lookups.Dictionary().Missing(), "only the thesauri's suggestions are given");
    for (const std::string &candidate : offered) {
        if (!IsValidWordText(candidate) ||
            std::find(suggestions.begin(), suggestions.end(), candidate) != suggestions.end())
            continue;
        std::vector<FoundCategory> categories;
        if ((r = categoriesOf(lookups.sid, candidate, categories)) < 0)
            return r;
        if (!categories.empty())
            spelling.push_back(candidate);
    }
    return 0;
}

Json SuggestionsJson(const Arguments &args, const std::string &word, const std::vector<std::string> &suggestions,
                     const std::vector<std::string> &spelling)
{
    Json json = {{"word", word}, {"suggestions", suggestions}};
    if (args.spelling)
        json["spelling"] = spelling;
    return json;
}

void OpenSources(const Arguments &args, int sid, std::vector<Source> &sources)
{
    if (args.command == "suggest" || args.thesauri.size() < 2) {
        sources.push_back({sid, ""});
        return;
    }
    // Each file answers from its own slot of the one session (OpenThesauri opened
    // them in order into slots 0, 1, ...), so sixteen files take one session.
    for (size_t slot = 0; slot < args.thesauri.size(); ++slot)
        sources.push_back({sid, args.thesauri[slot], int(slot)});
}

namespace {

// Answers one word with suggestions: its exit status.
int suggestAndPrint(Lookups &lookups, const std::string &word, bool batch)
{
    std::vector<std::string> suggestions, spelling;
    int16_t r = FindSuggestions(lookups, word, suggestions, spelling);
    if (r < 0)
        return Fail(lookups.args, "suggestions for '" + word + "' failed: " + lookups.FailureText(r));
    if (lookups.args.json) {
        std::printf("%s\n", JsonText(SuggestionsJson(lookups.args, word, suggestions, spelling)).c_str());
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

// Answers one line of standard input: ExitOk for a blank one.
int answerLine(Lookups &lookups, int (*answer)(Lookups &, const std::string &, bool), const std::string &line)
{
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return ExitOk;
    std::string word = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    int result = ExitNotFound;
    if (!IsWordToLookUp(word)) {
        if (lookups.args.json)
            std::printf("%s\n", JsonText({{"word", word}, {"error", "invalid word"}}).c_str());
        else
            std::printf("(%s is not a word: %s)\n", ShownWord(word).c_str(), WordRuleText);
    } else {
        result = answer(lookups, word, true);
    }
    if (result != ExitFailure && !lookups.args.json)
        std::printf("\n");
    return result;
}

// Whether standard input has more waiting to be read (or its end), so that
// reading it will not wait.
bool inputWaiting()
{
    if (std::cin.rdbuf()->in_avail() > 0)
        return true;
    pollfd input = {0, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

// Answers each line of standard input (one word, blanks around it ignored, empty
// lines skipped). What it printed goes out before it waits for more input, so that
// the command works as a pipe; a word that comes again before then is printed as
// it was answered (JSON). The exit status: a failure at once; else 1 when some word
// was not found (or is no word), else 0.
int answerEachLine(Lookups &lookups, int (*answer)(Lookups &, const std::string &, bool))
{
    int status = ExitOk;
    std::string line;
    while (std::getline(std::cin, line)) {
        int result = answerLine(lookups, answer, line);
        if (result == ExitFailure)
            return ExitFailure;
        if (result == ExitNotFound)
            status = ExitNotFound;
        if (!inputWaiting()) {
            std::fflush(stdout);
            lookups.answeredLines.clear();
        }
    }
    return status;
}

// Runs lookup or suggest for the word of the command line, or with "-" for each
// line of standard input, over thesauri opened once.
int run(const Arguments &args, int (*answer)(Lookups &, const std::string &, bool))
{
    bool batch = args.positional.size() == 1 && args.positional[0] == "-";
    std::string word;
    int status = ExitOk;
    if (!batch && !checkWord(args, word, status))
        return status;
    int sid = -1;
    if (!OpenThesauri(args, sid))
        return ExitFailure;
    if (!args.dictionary.empty())
        LEXOVA_SETFORMLANGUAGE(int16_t(sid), args.dictionary.c_str());
    std::vector<Source> sources;
    OpenSources(args, sid, sources);
    Lookups lookups(args, sid, sources);
    status = batch ? answerEachLine(lookups, answer) : answer(lookups, word, false);
    LEXOVA_CLOSESESSION(int16_t(sid));
    return status;
}

} // namespace

int RunLookup(const Arguments &args) { return run(args, lookUpAndPrint); }

int RunSuggest(const Arguments &args) { return run(args, suggestAndPrint); }
