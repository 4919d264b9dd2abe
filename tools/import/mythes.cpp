// MyThes to text thesaurus. A MyThes data file names its encoding on its first
// line; then each entry is a line "word|count" followed by count meaning lines
// "(class)|synonym|synonym ...", where a synonym may carry a note such as
// "(similar term)" or "(antonym)". Each meaning line becomes one category named by
// the entry word and the class ("happy.adj"; later meanings of the same word and
// class add " 2", " 3"); its words are the entry word and the synonyms, and the
// first "(antonym)" word whose own category exists becomes the antonym. Bytes are
// carried through unchanged, so a file in an 8-bit encoding stays in it.
#include "tools/import/mythes.h"

#include "tools/import/textthes.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <vector>

namespace lexova_import {

namespace {

struct Meaning {
    std::string head;    // the entry word
    std::string label;   // class letters ("" when the class is not known)
    std::vector<std::string> synonyms;
    std::vector<std::string> antonyms;
    std::string name;
};

std::string TrimAscii(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string_view> SplitBars(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t at = 0;
    for (;;) {
        size_t bar = line.find('|', at);
        fields.push_back(line.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at));
        if (bar == std::string_view::npos)
            return fields;
        at = bar + 1;
    }
}

// The class letters of a meaning's class label, in the languages of the common
// MyThes thesauri; "" when it names no class of the four.
std::string ClassLetters(std::string_view field)
{
    std::string label = TrimAscii(field);
    if (label.size() >= 2 && label.front() == '(' && label.back() == ')')
        label = label.substr(1, label.size() - 2);
    for (char &c : label)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    static const struct {
        const char *label;
        const char *letters;
    } known[] = {{"noun", "n"},      {"n", "n"},         {"subst", "n"},      {"substantiv", "n"},
                 {"nom", "n"},       {"sustantivo", "n"}, {"substantivo", "n"}, {"nome", "n"},
                 {"podst. jm.", "n"}, {"verb", "v"},     {"v", "v"},          {"verbe", "v"},
                 {"verbo", "v"},     {"slov.", "v"},     {"adj", "adj"},      {"adjective", "adj"},
                 {"adjektiv", "adj"}, {"adjectif", "adj"}, {"adjetivo", "adj"}, {"aggettivo", "adj"},
                 {"p\xc5\x99\xc3\xad" "d. jm.", "adj"}, {"adv", "adv"}, {"adverb", "adv"},
                 {"adverbe", "adv"}, {"adverbio", "adv"}, {"avverbio", "adv"}, {"p\xc5\x99\xc3\xadsl.", "adv"}};
    for (const auto &entry : known)
        if (label == entry.label)
            return entry.letters;
    if (label.rfind("adj", 0) == 0)
        return "adj";
    if (label.rfind("adv", 0) == 0)
        return "adv";
    if (label.rfind("verb", 0) == 0)
        return "v";
    if (label.rfind("noun", 0) == 0 || label.rfind("subst", 0) == 0)
        return "n";
    return "";
}

// A synonym without its note; antonym is set when the note is "(antonym)".
std::string DropNote(const std::string &item, bool &antonym)
{
    antonym = false;
    if (item.empty() || item.back() != ')')
        return item;
    size_t open = item.rfind(" (");
    if (open == std::string::npos)
        return item;
    antonym = item.compare(open, std::string::npos, " (antonym)") == 0;
    return TrimAscii(std::string_view(item).substr(0, open));
}

} // namespace

int ImportMyThes(const std::string &source, const std::string &outPath, std::string &message)
{
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        message = "cannot open " + source + ": " + std::strerror(errno);
        return 1;
    }
    std::string line;
    if (!std::getline(in, line)) {
        message = source + ": empty file, not a MyThes thesaurus";
        return 1;
    }
    std::string encoding = TrimAscii(line);
    if (encoding.empty() || encoding.find('|') != std::string::npos || line.find('\0') != std::string::npos ||
        encoding.size() > 40) {
        message = source + ":1: no encoding line, not a MyThes data file";
        return 1;
    }
    std::string upper = encoding;
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper.rfind("UTF-16", 0) == 0 || upper.rfind("UTF-32", 0) == 0 || upper.rfind("UCS", 0) == 0) {
        message = source + ":1: encoding " + encoding + " is not a byte encoding; convert the file to UTF-8 first";
        return 1;
    }

    std::vector<Meaning> meanings;
    long lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string_view> entry = SplitBars(line);
        char *end = nullptr;
        std::string countText = entry.size() == 2 ? std::string(entry[1]) : "";
        long count = std::strtol(countText.c_str(), &end, 10);
        if (entry.size() != 2 || countText.empty() || *end != '\0' || count < 0) {
            message = source + ":" + std::to_string(lineNumber) + ": not a MyThes entry line (word|count)";
            return 1;
        }
        std::string head = TrimAscii(entry[0]);
        for (long i = 0; i < count; ++i) {
            if (!std::getline(in, line)) {
                message = source + ": entry '" + head + "' announces " + std::to_string(count) +
                          " meanings, the file ends first";
                return 1;
            }
            ++lineNumber;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::vector<std::string_view> fields = SplitBars(line);
            Meaning meaning;
            meaning.head = head;
            meaning.label = ClassLetters(fields[0]);
            for (size_t f = 1; f < fields.size(); ++f) {
                bool antonym = false;
                std::string word = DropNote(TrimAscii(fields[f]), antonym);
                if (word.empty())
                    continue;
                (antonym ? meaning.antonyms : meaning.synonyms).push_back(word);
            }
            meanings.push_back(std::move(meaning));
        }
    }

    ImportCounts counts;
    // Names: the first meaning of a word and class keeps the plain name; plain names
    // are given out before numbered ones, so a number never takes a plain name.
    std::set<std::string> taken;
    std::unordered_map<std::string, std::vector<Meaning *>> groups;
    std::vector<std::vector<Meaning *> *> order;
    for (Meaning &meaning : meanings) {
        if (!FitsNameWord(meaning.head) || meaning.head.size() + 1 + meaning.label.size() > MaxName) {
            ++counts.skippedCategories;
            continue;
        }
        auto [group, isNew] = groups.try_emplace(meaning.head + "\n" + meaning.label);
        if (isNew)
            order.push_back(&group->second);
        group->second.push_back(&meaning);
    }
    for (std::vector<Meaning *> *group : order) {
        // The word part holds no full stop, so plain names of two groups never meet.
        Meaning *first = group->front();
        first->name = first->head + "." + first->label;
        taken.insert(first->name);
    }
    for (std::vector<Meaning *> *group : order) {
        int number = 2;
        for (size_t i = 1; i < group->size(); ++i) {
            Meaning *meaning = (*group)[i];
            std::string name;
            do
                name = meaning->head + " " + std::to_string(number++) + "." + meaning->label;
            while (taken.count(name));
            if (name.size() > MaxName) {
                ++counts.skippedCategories;
                continue;
            }
            meaning->name = name;
            taken.insert(name);
        }
    }

    Thesaurus thesaurus;
    for (Meaning &meaning : meanings) {
        if (meaning.name.empty())
            continue;
        Category category;
        category.words.insert(meaning.head);
        for (const std::string &word : meaning.synonyms) {
            if (FitsWord(word))
                category.words.insert(word);
            else
                ++counts.skippedWords;
        }
        for (const std::string &antonym : meaning.antonyms) {
            std::string name = antonym + "." + meaning.label;
            if (FitsCatName(name) && taken.count(name)) {
                category.antonym = name;
                break;
            }
        }
        counts.droppedForSize += TrimToRecordSize(meaning.name, category);
        thesaurus.emplace(meaning.name, std::move(category));
    }
    std::vector<std::string> comments = {"Made from the MyThes thesaurus " + source + " by lexova import mythes.",
                                         "Encoding: " + encoding + " (bytes kept as they are)."};
    if (!WriteThesaurus(outPath, comments, thesaurus, counts, message))
        return 1;
    message = SummaryLine("lexova import mythes", outPath, counts);
    return 0;
}

} // namespace lexova_import
