// What lexova lookup and lexova suggest find for a word, for the subcommands that
// answer words (lookup, suggest, the language server): the categories of a word in
// the library's reading order (its own ones first), with their words and antonyms,
// and the suggestions for a word, best first.
#pragma once

#include "platform/hunspell.h"
#include "tools/lexova/command.h"
#include "tools/lexova/json.h"
#include "lexova.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct FoundCategory {
    std::string name;
    std::vector<std::string> words; // in reading order, without the word looked up
    std::string antonym;   // "" when none
    bool own = false;      // the word's own meaning (named after it, or the texts use it in it)
    std::string thesaurus; // the -t file it came from, with several; else ""
    std::vector<std::string> marks;    // of each of words: "" for a plain word, "broader", ...
    std::string gloss;                 // its definition, "" when none is known
    std::vector<std::string> examples; // sentences using it
    std::vector<std::string> labels;   // of the whole meaning ("colloquial")
};

// A session that answers lookups: the one of every thesaurus, or (with several -t)
// one per file, named by it.
struct Source {
    int sid;
    std::string thesaurus; // "" for the session of every thesaurus
    int thesId = -1;       // the slot that alone answers (LEXOVA_LOOKUP_SLOT); -1 for every slot
};

// What the command knows while it answers one word or a batch of them: the
// session of every thesaurus (which finds the form of a word), the sessions the
// categories come from, the spelling dictionary, and whether it has said that the
// language has no morphology here (said once per run).
struct Lookups {
    const Arguments &args;
    int sid;
    std::vector<Source> sources;
    bool toldMissing = false;
    // The JSON lines of the words answered since standard input last had nothing
    // waiting (see answerEachLine): a word that comes again in that stretch of input
    // is printed as it was answered the first time.
    std::unordered_map<std::string, std::pair<std::string, int>> answeredLines;

    Lookups(const Arguments &args, int sid, std::vector<Source> sources)
        : args(args), sid(sid), sources(std::move(sources))
    {
    }

    // The language of base forms and spelling, as the library says, asked once and
    // only when needed (finding it may load a dictionary).
    const std::string &Language()
    {
        if (!languageKnown) {
            char buffer[256] = "";
            hasBaseForms = LEXOVA_GETFORMLANGUAGE(int16_t(sid), buffer, int16_t(sizeof buffer)) == 1;
            language = buffer;
            languageKnown = true;
        }
        return language;
    }
    bool HasBaseForms() { return Language(), hasBaseForms; }
    HunspellDictionary &Dictionary()
    {
        if (!spelling)
            spelling = std::make_unique<HunspellDictionary>(Language());
        return *spelling;
    }

    // What a failed lookup or suggestion search means (LookupFailureText), with the
    // library's reason from whichever of the sessions failed.
    std::string FailureText(int code) const
    {
        std::vector<int> sessions{sid};
        for (const Source &source : sources)
            sessions.push_back(source.sid);
        return LookupFailureText(code, sessions);
    }

    void tellMissing(const std::string &problem, const char *consequence)
    {
        if (problem.empty() || toldMissing)
            return;
        toldMissing = true;
        std::fprintf(stderr, "lexova %s: %s for %s (%s); %s\n", args.command.c_str(),
                     args.command == "suggest" ? "no spelling suggestions" : "no base forms", Language().c_str(),
                     problem.c_str(), consequence);
    }

  private:
    bool languageKnown = false, hasBaseForms = false;
    std::string language;
    std::unique_ptr<HunspellDictionary> spelling;
};

// The answer to one word: the form that has categories and those categories, the
// word's own ones first.
struct Answer {
    std::string word;                      // as given
    std::string foundAs;                   // the form that answered; "" when none did
    const char *form = nullptr;            // "as typed", "lower case", "capitalized" or "base form"; null when none
    std::vector<std::string> otherForms;   // other forms that have categories
    std::vector<FoundCategory> categories; // those shown
    size_t leftOut = 0;                    // categories left out by --own and --limit
};

// Looks word up: finds the form that answers it (as typed only with --exact, else
// the library's choice), then its categories in every source, in reading order,
// cut as --own and --limit say, with their words. Returns the library's last
// result (negative on a failure).
int16_t FindAnswer(Lookups &lookups, const std::string &word, Answer &answer);

// The library's suggestions for word, then (--spelling) the dictionary's that the
// thesauri know and the library did not give; the library's last result.
int16_t FindSuggestions(Lookups &lookups, const std::string &word, std::vector<std::string> &suggestions,
                        std::vector<std::string> &spelling);

// The answer as the JSON text of a line of lexova lookup --json (and of the web
// server's lookup), without its newline: the word, the form that answered, the
// categories in reading order with their words and antonyms. The layout is
// JsonText's; with categoryPerLine each category is on a line of its own.
std::string AnswerJsonText(const Answer &answer, bool categoryPerLine = false);

// The suggestions as the object of lexova suggest --json (and of the web server's
// suggest); "spelling" only with --spelling.
Json SuggestionsJson(const Arguments &args, const std::string &word, const std::vector<std::string> &suggestions,
                     const std::vector<std::string> &spelling);

// Where categories come from: every thesaurus of the session sid, or with several
// -t (for any subcommand but suggest) each file's own slot of it, so that a category
// says where it came from and one name in two files stays two categories.
void OpenSources(const Arguments &args, int sid, std::vector<Source> &sources);
