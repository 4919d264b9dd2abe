// The meanings file beside a thesaurus: written by the importers, carried over by
// lexova compress. One line per category, "NAME<tab>key=value<tab>...", in the
// byte order of the names, so the library finds a line by halving the file it
// maps, with nothing read at open.
#include "tools/import/meaningsfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lexova_import {

namespace {

const char *const FirstLine = "# Lexova meanings 1";

// Marks in reading order; any other mark (elevated, technical) goes with OtherRank.
const struct {
    const char *mark;
    int rank;
} Ranks[] = {{"main", 0},       {"", 1},      {"broader", 2}, {"similar", 3},    {"related", 4},
             {"colloquial", 6}, {"slang", 7}, {"vulgar", 8},  {"derogatory", 9}, {"archaic", 10}};
const int OtherRank = 5;

int rankOfMark(std::string_view mark)
{
    for (const auto &entry : Ranks)
        if (mark == entry.mark)
            return entry.rank;
    return OtherRank;
}

// text as a field value: no tab or other byte below 32 (each becomes a blank).
std::string fieldText(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    return out;
}

// The line of one category: its fields, then its words grouped by marks.
std::string notesLine(const std::string &name, const Category &category, const MeaningNotes &notes)
{
    std::string line = name;
    auto field = [&line](const std::string &key, std::string_view value) {
        line += "\t" + key + "=" + fieldText(value);
    };
    if (!notes.gloss.empty())
        field("gloss", notes.gloss);
    for (const std::string &example : notes.examples)
        field("example", example);
    for (const std::string &label : notes.labels)
        field("label", label);
    for (const auto &[count, word] : notes.uses)
        if (category.words.count(word))
            field("use", std::to_string(count) + " " + word);
    if (notes.place > 0)
        field("place", std::to_string(notes.place));
    std::vector<MarkedWord> words;
    for (const MarkedWord &word : notes.words)
        if (category.words.count(word.word) &&
            std::none_of(words.begin(), words.end(), [&](const MarkedWord &w) { return w.word == word.word; }))
            words.push_back(word);
    std::stable_sort(words.begin(), words.end(), [](const MarkedWord &a, const MarkedWord &b) {
        return ReadingRank(a.marks) < ReadingRank(b.marks);
    });
    // Groups of one marking, each in the order of its first word.
    std::vector<std::string> markings;
    for (const MarkedWord &word : words)
        if (std::find(markings.begin(), markings.end(), word.marks) == markings.end())
            markings.push_back(word.marks);
    for (const std::string &marks : markings) {
        std::string list;
        for (const MarkedWord &word : words)
            if (word.marks == marks)
                list += (list.empty() ? "" : ",") + word.word;
        field(marks.empty() ? "words" : marks, list);
    }
    return line;
}

// The category name of a meanings line (up to its first tab); "" for a comment.
std::string_view nameOfLine(std::string_view line)
{
    if (line.empty() || line[0] == '#')
        return {};
    return line.substr(0, line.find('\t'));
}

} // namespace

std::string MeaningsPath(const std::string &thesaurusPath) { return thesaurusPath + ".meanings"; }

int ReadingRank(std::string_view marks)
{
    if (marks.empty())
        return rankOfMark("");
    int rank = 0;
    for (size_t at = 0; at <= marks.size();) {
        size_t plus = marks.find('+', at);
        if (plus == std::string_view::npos)
            plus = marks.size();
        rank = std::max(rank, rankOfMark(marks.substr(at, plus - at)));
        at = plus + 1;
    }
    return rank;
}

std::string MarkOfNote(std::string_view note)
{
    static const struct {
        const char *note;
        const char *mark;
    } known[] = {
        {"generic term", "broader"}, {"Oberbegriff", "broader"},      {"similar term", "similar"},
        {"related term", "related"}, {"Hauptform", "main"},           {"ugs.", "colloquial"},
        {"umgangssprachlich", "colloquial"}, {"Slang", "slang"},      {"derb", "vulgar"},
        {"vulg.", "vulgar"},         {"abwertend", "derogatory"},     {"veraltet", "archaic"},
        {"veraltend", "archaic"},    {"geh.", "elevated"},            {"fachspr.", "technical"},
    };
    // "(ugs., kölsch)" names several: each known one is a mark.
    std::string marks;
    for (size_t at = 0; at < note.size();) {
        size_t comma = note.find(',', at);
        std::string_view part = note.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        for (const auto &entry : known)
            if (part == entry.note && marks.find(entry.mark) == std::string::npos)
                marks += (marks.empty() ? "" : "+") + std::string(entry.mark);
        at = comma == std::string_view::npos ? note.size() : comma + 1;
    }
    return marks;
}

bool WriteMeanings(const std::string &thesaurusPath, const Thesaurus &thesaurus, const NotesByName &notes,
                   std::string &error)
{
    if (IsStandardOutput(thesaurusPath)) // no file beside standard output
        return true;
    return WriteFileThroughTemporary(
        MeaningsPath(thesaurusPath),
        [&](FILE *file) {
            if (std::fprintf(file, "%s\n", FirstLine) < 0)
                return false;
            for (const auto &[name, category] : thesaurus) {
                auto found = notes.find(name);
                if (found == notes.end())
                    continue;
                std::string line = notesLine(name, category, found->second);
                if (std::fprintf(file, "%s\n", line.c_str()) < 0)
                    return false;
            }
            return true;
        },
        error);
}

namespace {

// Removes a meanings file left at path from an earlier output, so that an output
// whose inputs have none has none beside it. False with a one-line reason.
bool removeStale(const std::string &path, std::string &error)
{
    if (std::remove(path.c_str()) == 0 || errno == ENOENT)
        return true;
    error = path + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool CarryMeanings(const std::vector<std::string> &inputs, const std::string &output, std::string &error)
{
    if (IsStandardOutput(output)) // no file beside standard output
        return true;
    std::map<std::string, std::string> lines; // by category name, the first input's
    bool any = false;
    for (const std::string &input : inputs) {
        std::ifstream in;
        if (!OpenSourceFile(MeaningsPath(input), in).empty())
            continue;
        any = true;
        std::string line;
        while (std::getline(in, line)) {
            std::string name(nameOfLine(line));
            if (!name.empty())
                lines.try_emplace(name, line);
        }
    }
    if (!any)
        return removeStale(MeaningsPath(output), error);
    return WriteFileThroughTemporary(
        MeaningsPath(output),
        [&](FILE *file) {
            if (std::fprintf(file, "%s\n", FirstLine) < 0)
                return false;
            for (const auto &[name, line] : lines)
                if (std::fprintf(file, "%s\n", line.c_str()) < 0)
                    return false;
            return true;
        },
        error);
}

} // namespace lexova_import
