// How well suggestions find the word meant, beside Hunspell's, on Debian's codespell
// dictionary (package codespell): a sample of its entries whose correction is one
// word of the bundled English thesaurus, drawn with a fixed seed, each misspelling
// asked of the ranked suggestions (what a person reads), of the library's own
// suggestion pass and of Hunspell en_US, and of the ranked suggestions again on a
// copy of english.tth twelve times its size. For each: how often the correction
// comes first and within the first five, by kind of error, and the time per word;
// how often a wrong first letter is found in the first sixteen; and the time of
// LEXOVA_FINDFORM of words no thesaurus holds, on both files.
// A measurement, not a test: bench/run_suggest_quality.sh runs it and writes
// docs/suggestions.md.
#include "include/lexova.h"
#include "bench/larger_copies.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// These three paths are fixed where Debian's packages put the files. The command line can change
// the thesaurus and the output files, but not these.
const char *const CodespellDictionary = "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt";
const char *const HunspellAffixes = "/usr/share/hunspell/en_US.aff";
const char *const HunspellWords = "/usr/share/hunspell/en_US.dic";
const unsigned SampleSeed = 25;
// An upper bound: when fewer entries qualify, the sample is smaller, and the report prints the
// number really drawn.
const size_t SampleSize = 2000;

// One line of the dictionary. kind stays empty until drawSample picks the entry, so only sampled
// entries are classified.
struct Entry {
    std::string typo;
    std::string correction;
    std::string kind;
};

// Knows lower-case letters only, and counts y as a vowel.
bool isVowel(char letter)
{
    return std::strchr("aeiouy", letter) != nullptr;
}

// The letters of word as they sound, roughly: vowels as one, letters of one sound
// class as one, repeats once.
std::string soundKey(const std::string &word)
{
    // A class's position here is the digit that stands for it in the key, so h, w and y share 0
    // with the vowels. The seven classes cover the whole alphabet; only other characters, such as
    // an apostrophe, stand for themselves.
    static const char *const classes[] = {"aeiouyhw", "bfpv", "cgjkqsxz", "dt", "l", "mn", "r"};
    std::string key;
    for (size_t i = 0; i < word.size(); ++i) {
        char letter = char(std::tolower(static_cast<unsigned char>(word[i])));
        if (letter == 'p' && i + 1 < word.size() && word[i + 1] == 'h')
            letter = 'f';
        char code = letter;
        for (size_t c = 0; c < sizeof classes / sizeof classes[0]; ++c)
            if (std::strchr(classes[c], letter))
                code = char('0' + c);
        // Codes are compared, not letters, so different neighbours of one class also merge.
        // "physical" and "fisical" both give 1020204: in the first, h and y fall together into a
        // single 0.
        if (key.empty() || key.back() != code)
            key += code;
    }
    return key;
}

// Looks to both sides, so either letter of a pair answers true. at must be a valid index of word.
bool doubledIn(const std::string &word, size_t at)
{
    return (at > 0 && word[at - 1] == word[at]) || (at + 1 < word.size() && word[at + 1] == word[at]);
}

// The kind of error that makes typo of correction.
std::string kindOf(const std::string &typo, const std::string &correction)
{
    const std::string &longer = typo.size() > correction.size() ? typo : correction;
    const std::string &shorter = typo.size() > correction.size() ? correction : typo;
    if (longer.size() == shorter.size() + 1) {
        // Drops each letter of the longer word in turn until the shorter one appears. For
        // "accomodate" and "accommodate", dropping the m at index 4 matches, and the m beside it
        // makes this a wrong doubling rather than a missing letter.
        for (size_t at = 0; at < longer.size(); ++at)
            if (longer.substr(0, at) + longer.substr(at + 1) == shorter) {
                if (doubledIn(longer, at))
                    return "wrong doubling";
                return typo.size() > correction.size() ? "extra letter" : "missing letter";
            }
    }
    // With equal lengths the differing positions decide. "recieve" differs from "receive" at 3 and
    // 4 with the letters crossed, a transposition; "seperate" differs from "separate" only at 3, e
    // against a, a wrong vowel.
    if (typo.size() == correction.size()) {
        std::vector<size_t> differ;
        for (size_t at = 0; at < typo.size(); ++at)
            if (typo[at] != correction[at])
                differ.push_back(at);
        if (differ.size() == 2 && differ[1] == differ[0] + 1 && typo[differ[0]] == correction[differ[1]] &&
            typo[differ[1]] == correction[differ[0]])
            return "transposition";
        if (differ.size() == 1)
            return isVowel(typo[differ[0]]) && isVowel(correction[differ[0]]) ? "wrong vowel" : "wrong letter";
    }
    // Also reached by pairs of equal length, or one letter apart, that need more than one edit.
    return soundKey(typo) == soundKey(correction) ? "sound-alike" : "several edits";
}

// Asks for the word's first category and uses only whether there is one; the text put in the
// buffer is dropped.
bool thesaurusHolds(int16_t sid, const std::string &word)
{
    char category[32];
    return LEXOVA_GETFIRSTCATEGORY(sid, word.c_str(), category, sizeof category) > 0;
}

// The dictionary's entries with one correction of one word, in the file's order.
std::vector<Entry> readDictionary()
{
    std::ifstream file(CodespellDictionary);
    std::vector<Entry> eligible;
    std::string line;
    while (std::getline(file, line)) {
        size_t arrow = line.find("->");
        if (arrow == std::string::npos)
            continue;
        std::string typo = line.substr(0, arrow);
        std::string correction = line.substr(arrow + 2);
        if (correction.find_first_of(", ") != std::string::npos || correction.empty() || typo.size() > 31)
            continue;
        eligible.push_back({typo, correction, ""});
    }
    return eligible;
}

// The sample: the dictionary's entries whose correction the thesaurus holds,
// SampleSize of them drawn with the fixed seed.
std::vector<Entry> drawSample(int16_t sid, std::vector<Entry> eligible)
{
    std::mt19937 random(SampleSeed);
    std::vector<Entry> sample;
    // A partial shuffle with the generator's own outputs, the same on every machine.
    for (size_t i = 0; i < eligible.size() && sample.size() < SampleSize; ++i) {
        size_t pick = i + size_t(random() % (eligible.size() - i));
        std::swap(eligible[i], eligible[pick]);
        if (thesaurusHolds(sid, eligible[i].correction)) {
            eligible[i].kind = kindOf(eligible[i].typo, eligible[i].correction);
            sample.push_back(eligible[i]);
        }
    }
    return sample;
}

// Every entry of the dictionary whose misspelling is its correction with one
// other first letter (wiew for view), where the thesaurus holds the correction.
std::vector<Entry> wrongFirstLetters(int16_t sid, const std::vector<Entry> &eligible)
{
    std::vector<Entry> entries;
    for (const Entry &entry : eligible)
        if (entry.typo.size() == entry.correction.size() && entry.typo.size() > 1 &&
            entry.typo[0] != entry.correction[0] && entry.typo.substr(1) == entry.correction.substr(1) &&
            thesaurusHolds(sid, entry.correction))
            entries.push_back({entry.typo, entry.correction, "wrong first letter"});
    return entries;
}

using Suggester = std::function<std::vector<std::string>(const std::string &)>;

// Collects a whole list through a first/next pair of library calls. next isn't given the word, so
// it has to follow first on the same session.
std::vector<std::string> walk(int16_t sid, const std::string &word,
                              int16_t (*first)(int16_t, const char *, char *, int16_t),
                              int16_t (*next)(int16_t, char *, int16_t))
{
    std::vector<std::string> words;
    char buffer[32];
    // Zero and negative results both end the list, so an error on the first call looks like a word
    // without suggestions. Each word is copied out before next reuses the buffer.
    for (int16_t r = first(sid, word.c_str(), buffer, sizeof buffer); r > 0; r = next(sid, buffer, sizeof buffer))
        words.push_back(buffer);
    return words;
}

struct Tally {
    int asked = 0;
    int first = 0;
    int topFive = 0;
    int topSixteen = 0;
    int none = 0;
};

// The results of one side. Each entry is counted both in all and under its kind, so the kinds add
// up to all.
struct Outcome {
    std::string side;
    std::map<std::string, Tally> byKind;
    Tally all;
    double millisecondsPerWord = 0;
};

// Asks every side about each entry in turn, so that a change in the machine's load
// falls on all sides alike; each side's time is the sum of its own calls.
std::vector<Outcome> measure(const std::vector<std::pair<std::string, Suggester>> &sides,
                             const std::vector<Entry> &sample, std::vector<std::string> *misses)
{
    std::vector<Outcome> outcomes(sides.size());
    std::vector<double> milliseconds(sides.size(), 0.0);
    for (size_t side = 0; side < sides.size(); ++side)
        outcomes[side].side = sides[side].first;
    for (const Entry &entry : sample) {
        for (size_t side = 0; side < sides.size(); ++side) {
            auto start = std::chrono::steady_clock::now();
            std::vector<std::string> words = sides[side].second(entry.typo);
            milliseconds[side] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            Outcome &outcome = outcomes[side];
            auto place = std::find(words.begin(), words.end(), entry.correction);
            for (Tally *tally : {&outcome.all, &outcome.byKind[entry.kind]}) {
                ++tally->asked;
                tally->first += place == words.begin() && place != words.end();
                tally->topFive += place != words.end() && place - words.begin() < 5;
                tally->topSixteen += place != words.end() && place - words.begin() < 16;
                tally->none += words.empty();
            }
            if (side == 0 && misses && (place != words.begin() || words.empty()))
                misses->push_back(entry.typo + " -> " + entry.correction + " [" + entry.kind + "]: " +
                                  (words.empty() ? "(none)" : words[0]) +
                                  (place == words.end() ? "" : " (at " + std::to_string(place - words.begin() + 1) + ")"));
        }
    }
    for (size_t side = 0; side < sides.size(); ++side)
        outcomes[side].millisecondsPerWord = milliseconds[side] / double(sample.size());
    return outcomes;
}

// Gives 3 of 8 as "37.5 %", and 0.0 for an empty whole instead of dividing by zero.
std::string percent(int part, int whole)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", whole ? 100.0 * part / whole : 0.0);
    return text;
}

// A table with a column per side: its head, then a row per measure.
struct Table {
    std::ostringstream &out;
    const std::vector<Outcome> &outcomes;

    void header(const std::string &first)
    {
        out << "| " << first << " |";
        for (const Outcome &outcome : outcomes)
            out << " " << outcome.side << " |";
        out << "\n|---|";
        for (size_t i = 0; i < outcomes.size(); ++i)
            out << "---|";
        out << "\n";
    }
    void row(const std::string &name, const std::function<std::string(const Outcome &)> &cell)
    {
        out << "| " << name << " |";
        for (const Outcome &outcome : outcomes)
            out << " " << cell(outcome) << " |";
        out << "\n";
    }
};

std::string figure(const char *format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The time of the first side over the last's (Hunspell's), and of the second
// (the larger file) over the first, from the same run.
std::string ratios(const std::vector<Outcome> &outcomes)
{
    const Outcome &ranked = outcomes[0], &larger = outcomes[1], &hunspell = outcomes.back();
    return "The ranked suggestions take " + figure("%.3f", ranked.millisecondsPerWord / hunspell.millisecondsPerWord) +
           "× Hunspell's time per word; on the copy twelve times the size, " +
           figure("%.2f", larger.millisecondsPerWord / ranked.millisecondsPerWord) + "× their time on english.tth.\n";
}

std::string report(const std::vector<Outcome> &outcomes, size_t sampleSize, const std::string &larger)
{
    std::ostringstream out;
    out << "# Suggestions beside Hunspell's\n\n"
        << "One run of `bash bench/run_suggest_quality.sh` on " << sampleSize
        << " entries of Debian's codespell dictionary (`dictionary.txt`), drawn with seed " << SampleSeed
        << " from those whose correction is one word that the bundled english.tth holds. "
        << "Each misspelling is asked of the ranked suggestions (the Suggest dialog, `lexova suggest`, "
        << "Python), on english.tth and on " << larger << ", of the library's own suggestion pass "
        << "(LEXOVA_GETFIRSTSUGGESTION, kept for hosts) and of Hunspell en_US (hunspell-en-us), each entry of "
        << "all sides in turn, so that the machine's load falls on all alike; a side's time is the sum of its "
        << "own calls over the sample. A kind of error is read from the misspelling and its correction: "
        << "one letter too many or too few, a doubled letter too many or too few, neighbours swapped, one vowel "
        << "or one other letter changed, several edits that sound alike (the same rough sound key) or not.\n\n";
    Table table{out, outcomes};
    table.header("measure");
    table.row("the correction first", [](const Outcome &o) { return percent(o.all.first, o.all.asked); });
    table.row("the correction in the first five", [](const Outcome &o) { return percent(o.all.topFive, o.all.asked); });
    table.row("no suggestion at all", [](const Outcome &o) { return percent(o.all.none, o.all.asked); });
    table.row("time per word", [](const Outcome &o) { return figure("%.3f ms", o.millisecondsPerWord); });
    out << "\n" << ratios(outcomes);
    out << "\nBy kind of error: the correction first / in the first five.\n\n";
    table.header("kind (entries)");
    for (const auto &[kind, tally] : outcomes.front().byKind) {
        out << "| " << kind << " (" << tally.asked << ") |";
        for (const Outcome &outcome : outcomes) {
            const Tally &t = outcome.byKind.at(kind);
            out << " " << percent(t.first, t.asked) << " / " << percent(t.topFive, t.asked) << " |";
        }
        out << "\n";
    }
    return out.str();
}

std::string wrongFirstLetterReport(const std::vector<Outcome> &outcomes)
{
    std::ostringstream out;
    out << "\n## A wrong first letter\n\n"
        << "Every entry of the dictionary whose misspelling is its correction with another first letter "
        << "(wiew for view, cocument for document), where english.tth holds the correction ("
        << outcomes.front().all.asked << " entries), asked of each side in turn in the same run.\n\n";
    Table table{out, outcomes};
    table.header("measure");
    table.row("the correction in the first sixteen", [](const Outcome &o) { return percent(o.all.topSixteen, o.all.asked); });
    table.row("the correction first", [](const Outcome &o) { return percent(o.all.first, o.all.asked); });
    return out.str();
}

// LEXOVA_FINDFORM of words that no thesaurus holds in any form, timed on two
// files in turn.
struct FormTimes {
    size_t words = 0;
    double firstMilliseconds[2] = {}; // the first such word on each file, which makes its table of folded keys
    double microsecondsPerWord[2] = {};
};

std::string formsReport(const FormTimes &times, const std::string &larger)
{
    std::ostringstream out;
    out << "\n## Words no thesaurus holds\n\n"
        << "LEXOVA_FINDFORM of the " << times.words << " misspellings of the sample that english.tth holds in no "
        << "form (as typed, in another case, as a base form or with other accents), on english.tth and on "
        << larger << " in turn. The first such word on a file makes its table of folded keys.\n\n"
        << "| measure | english.tth | " << larger << " |\n|---|---|---|\n"
        << "| LEXOVA_FINDFORM per word | " << figure("%.1f µs", times.microsecondsPerWord[0]) << " | "
        << figure("%.1f µs", times.microsecondsPerWord[1]) << " |\n"
        << "| the first word (the table made) | " << figure("%.1f ms", times.firstMilliseconds[0]) << " | "
        << figure("%.1f ms", times.firstMilliseconds[1]) << " |\n";
    return out.str();
}

} // namespace

int main(int argc, char **argv)
{
    std::string thesaurus = LEXOVA_BIN_DIR "/english.tth";
    std::string results, missesFile;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--results" && i + 1 < argc)
            results = argv[++i];
        else if (argument == "--misses" && i + 1 < argc)
            missesFile = argv[++i];
        else
            thesaurus = argument;
    }
    const int Copies = 12;
    std::string largerPath = LargerEnglishThesaurus(LEXOVA_BIN_DIR, LEXOVA_SOURCE_DIR, Copies);
    int16_t sid = LEXOVA_OPENSESSION(), larger = LEXOVA_OPENSESSION();
    if (sid < 0 || LEXOVA_OPENTHESAURUS(sid, thesaurus.c_str()) < 0 || larger < 0 || largerPath.empty() ||
        LEXOVA_OPENTHESAURUS(larger, largerPath.c_str()) < 0) {
        std::fprintf(stderr, "suggest_quality: cannot open %s or its copy (build the project first)\n", thesaurus.c_str());
        return 2;
    }
    std::vector<Entry> eligible = readDictionary();
    std::vector<Entry> sample = drawSample(sid, eligible);
    if (sample.empty()) {
        std::fprintf(stderr, "suggest_quality: no sample from %s (install codespell)\n", CodespellDictionary);
        return 2;
    }
    const std::string largerName = "english.tth copied " + std::to_string(Copies) + " times (" +
                                   figure("%.1f MB", double(std::ifstream(largerPath, std::ios::ate | std::ios::binary).tellg()) / 1e6) +
                                   ", every copy's words marked ~k)";
    // The index is built at a file's first lookup, and the table of folded keys at
    // its first word not found as typed: both are timed apart (formsReport).
    FormTimes forms;
    char form[32];
    const int16_t sessions[2] = {sid, larger};
    for (int file = 0; file < 2; ++file) {
        LEXOVA_GETFIRSTCATEGORY(sessions[file], "warm", form, sizeof form);
        auto start = std::chrono::steady_clock::now();
        LEXOVA_FINDFORM(sessions[file], "qqqqzzzz", 0, form, sizeof form);
        forms.firstMilliseconds[file] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    Hunspell hunspell(HunspellAffixes, HunspellWords);
    std::vector<std::string> misses;
    auto ranked = [](int16_t session) {
        return [session](const std::string &word) {
            return walk(session, word, LEXOVA_GETFIRSTRANKEDSUGGESTION, LEXOVA_GETNEXTRANKEDSUGGESTION);
        };
    };
    std::vector<std::pair<std::string, Suggester>> sides = {
        {"Lexova, ranked", ranked(sid)},
        {"Lexova, ranked, 12× file", ranked(larger)},
        {"Lexova, library pass",
         [&](const std::string &word) { return walk(sid, word, LEXOVA_GETFIRSTSUGGESTION, LEXOVA_GETNEXTSUGGESTION); }},
        {"Hunspell en_US", [&](const std::string &word) { return hunspell.suggest(word); }},
    };
    std::vector<Outcome> outcomes = measure(sides, sample, &misses);
    std::vector<Outcome> firstLetters = measure(sides, wrongFirstLetters(sid, eligible), nullptr);
    // Words no thesaurus holds in any form, on each file in turn.
    std::vector<std::string> unknown;
    for (const Entry &entry : sample)
        if (LEXOVA_FINDFORM(sid, entry.typo.c_str(), 0, form, sizeof form) == 0)
            unknown.push_back(entry.typo);
    forms.words = unknown.size();
    double microseconds[2] = {};
    for (const std::string &word : unknown)
        for (int file = 0; file < 2; ++file) {
            auto start = std::chrono::steady_clock::now();
            LEXOVA_FINDFORM(sessions[file], word.c_str(), 0, form, sizeof form);
            microseconds[file] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
    for (int file = 0; file < 2; ++file)
        forms.microsecondsPerWord[file] = unknown.empty() ? 0 : microseconds[file] / double(unknown.size());
    std::string table = report(outcomes, sample.size(), largerName) + wrongFirstLetterReport(firstLetters) +
                        formsReport(forms, largerName);
    std::fputs(table.c_str(), stdout);
    if (!results.empty())
        std::ofstream(results) << table;
    if (!missesFile.empty()) {
        std::ofstream out(missesFile);
        for (const std::string &miss : misses)
            out << miss << "\n";
    }
    LEXOVA_CLOSESESSION(larger);
    LEXOVA_CLOSESESSION(sid);
    return 0;
}
