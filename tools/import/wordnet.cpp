// WordNet to text thesaurus. WordNet keeps synsets in four data files, one line
// each: offset, lexicographer file, synset type (n, v, a, s for a satellite
// adjective, r), the lemmas, and pointers to other synsets ("!" antonym, "&" similar
// to). Its index files list for each lemma the synsets it belongs to, most frequent
// sense first. Each synset becomes one category; its name is a lemma and the class
// ("happy.adj"), chosen so that a lemma's most frequent sense keeps the plain name
// and later senses named after the same lemma add " 2", " 3" to the word.
#include "tools/import/wordnet.h"

#include "tools/import/textthes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <vector>

namespace lexova_import {

namespace {

// One of WordNet's four data files and its word class in category names.
struct PartOfSpeech {
    char letter;       // the pointer's part of speech: n, v, a, r
    const char *file;  // "noun" for data.noun and index.noun
    const char *label; // class letters of a category name
};

const PartOfSpeech PartsOfSpeech[] = {{'n', "noun", "n"}, {'v', "verb", "v"}, {'a', "adj", "adj"}, {'r', "adv", "adv"}};

struct Pointer {
    char kind; // '!' antonym, '&' similar to, '^' also see
    int part;  // index into PartsOfSpeech of the target
    uint32_t offset;
};

struct Synset {
    int part = 0;
    bool satellite = false;
    uint32_t offset = 0;
    std::vector<std::string> lemmas; // as shown: blanks for underscores, markers dropped
    std::vector<std::string> keys;   // as in the index: lower case, underscores
    std::vector<Pointer> pointers;
    std::string nameWord; // the lemma the category is named after ("" when none fits)
    std::string name;     // the category name ("" when it got none)
};

// The part of speech of adjectives and their satellites.
const int adjectivePart = 2;

int PartOfLetter(char letter)
{
    switch (letter) {
    case 'n': return 0;
    case 'v': return 1;
    case 'a':
    case 's': return 2;
    case 'r': return 3;
    default: return -1;
    }
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > at)
            fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

bool ParseNumber(std::string_view text, int base, unsigned long &value)
{
    if (text.empty())
        return false;
    std::string copy(text);
    char *end = nullptr;
    value = std::strtoul(copy.c_str(), &end, base);
    return end && *end == '\0';
}

// The lemma of a data line without an adjective's syntax marker ("galore(ip)").
std::string_view DropMarker(std::string_view lemma)
{
    if (!lemma.empty() && lemma.back() == ')') {
        size_t open = lemma.rfind('(');
        if (open != std::string_view::npos && open > 0)
            return lemma.substr(0, open);
    }
    return lemma;
}

// Parses one synset line of a data file; false for a line it cannot read.
bool ParseSynset(std::string_view line, int part, Synset &synset)
{
    size_t bar = line.find('|');
    std::vector<std::string_view> fields = SplitFields(line.substr(0, bar));
    unsigned long value = 0;
    if (fields.size() < 4 || !ParseNumber(fields[0], 10, value))
        return false;
    synset.offset = uint32_t(value);
    synset.part = part;
    synset.satellite = fields[2] == "s";
    unsigned long lemmaCount = 0;
    if (!ParseNumber(fields[3], 16, lemmaCount))
        return false;
    size_t at = 4;
    for (unsigned long i = 0; i < lemmaCount; ++i, at += 2) {
        if (at + 1 >= fields.size())
            return false;
        std::string key(DropMarker(fields[at]));
        std::string shown = key;
        std::replace(shown.begin(), shown.end(), '_', ' ');
        for (char &c : key)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        synset.lemmas.push_back(shown);
        synset.keys.push_back(key);
    }
    unsigned long pointerCount = 0;
    if (at >= fields.size() || !ParseNumber(fields[at], 10, pointerCount))
        return false;
    ++at;
    for (unsigned long i = 0; i < pointerCount; ++i, at += 4) {
        if (at + 3 >= fields.size())
            return false;
        std::string_view symbol = fields[at];
        if (symbol != "!" && symbol != "&" && symbol != "^")
            continue;
        unsigned long target = 0;
        int targetPart = fields[at + 2].size() == 1 ? PartOfLetter(fields[at + 2][0]) : -1;
        if (!ParseNumber(fields[at + 1], 10, target) || targetPart < 0)
            return false;
        synset.pointers.push_back({symbol[0], targetPart, uint32_t(target)});
    }
    return true;
}

// Lines of WordNet's files that begin with a blank hold its licence text.
bool IsLicenceLine(const std::string &line) { return !line.empty() && line[0] == ' '; }

// The senses of each lemma in one index file, most frequent first.
using SenseIndex = std::unordered_map<std::string, std::vector<uint32_t>>;

bool ReadIndex(const std::string &path, SenseIndex &index, std::string &error)
{
    if (std::string problem = SourceFileProblem(path); !problem.empty()) {
        error = problem;
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || IsLicenceLine(line))
            continue;
        std::vector<std::string_view> fields = SplitFields(line);
        unsigned long synsetCount = 0, pointerCount = 0;
        if (fields.size() < 4 || !ParseNumber(fields[2], 10, synsetCount) ||
            !ParseNumber(fields[3], 10, pointerCount))
            continue;
        size_t first = 4 + pointerCount + 2;
        if (first + synsetCount > fields.size())
            continue;
        std::vector<uint32_t> &senses = index[std::string(fields[0])];
        for (size_t i = 0; i < synsetCount; ++i) {
            unsigned long offset = 0;
            if (ParseNumber(fields[first + i], 10, offset))
                senses.push_back(uint32_t(offset));
        }
    }
    return true;
}

// The place of synset among the senses of a lemma, 0 for the most frequent; a
// large number when the index does not list it.
size_t SenseRank(const SenseIndex &index, const std::string &key, uint32_t offset)
{
    auto found = index.find(key);
    if (found == index.end())
        return 1u << 30;
    auto at = std::find(found->second.begin(), found->second.end(), offset);
    return at == found->second.end() ? (1u << 30) : size_t(at - found->second.begin());
}

} // namespace

int ImportWordNet(const std::string &source, const std::string &outPath, std::string &message)
{
    std::vector<Synset> synsets;
    std::unordered_map<uint64_t, size_t> byOffset; // part << 32 | offset
    SenseIndex indexes[4];
    for (int part = 0; part < 4; ++part) {
        std::string dataPath = source + "/data." + PartsOfSpeech[part].file;
        if (std::string problem = SourceFileProblem(dataPath); !problem.empty()) {
            message = problem + " (is this a WordNet folder?)";
            return 1;
        }
        std::ifstream in(dataPath);
        if (!in) {
            message = "cannot open " + dataPath + ": " + std::strerror(errno) + " (is this a WordNet folder?)";
            return 1;
        }
        std::string line;
        long lineNumber = 0;
        while (std::getline(in, line)) {
            ++lineNumber;
            if (line.empty() || IsLicenceLine(line))
                continue;
            Synset synset;
            if (!ParseSynset(line, part, synset)) {
                message = dataPath + ":" + std::to_string(lineNumber) + ": not a WordNet synset line";
                return 1;
            }
            byOffset[(uint64_t(part) << 32) | synset.offset] = synsets.size();
            synsets.push_back(std::move(synset));
        }
        if (!ReadIndex(source + "/index." + PartsOfSpeech[part].file, indexes[part], message))
            return 1;
    }
    auto lookUp = [&](int part, uint32_t offset) -> Synset * {
        auto found = byOffset.find((uint64_t(part) << 32) | offset);
        return found == byOffset.end() ? nullptr : &synsets[found->second];
    };

    ImportCounts counts;
    // Choose the lemma each synset is named after: the first whose most frequent
    // sense this synset is, else the first that can name a category at all.
    for (Synset &synset : synsets) {
        const char *label = PartsOfSpeech[synset.part].label;
        int chosen = -1;
        Unfit why = Unfit::NoLetterFirst; // of the first lemma, when none can name it
        for (size_t i = 0; i < synset.lemmas.size(); ++i) {
            const std::string &lemma = synset.lemmas[i];
            Unfit unfit = WhyNameWordUnfit(lemma);
            if (unfit == Unfit::Fits && lemma.size() + 1 + std::strlen(label) > MaxName)
                unfit = Unfit::OverLength;
            if (i == 0)
                why = unfit;
            if (unfit != Unfit::Fits)
                continue;
            if (chosen < 0)
                chosen = int(i);
            if (SenseRank(indexes[synset.part], synset.keys[i], synset.offset) == 0) {
                chosen = int(i);
                break;
            }
        }
        if (chosen >= 0)
            synset.nameWord = synset.lemmas[size_t(chosen)];
        else
            CountSkipped(counts, why, true);
    }
    // Synsets named after the same lemma, in the order of that lemma's senses: the
    // first keeps the plain name, the others are numbered. Plain names are given
    // out before any numbered one, so a number never takes a plain name.
    std::unordered_map<std::string, std::vector<Synset *>> groups;
    for (Synset &synset : synsets)
        if (!synset.nameWord.empty())
            groups[std::to_string(synset.part) + "\n" + synset.nameWord].push_back(&synset);
    std::set<std::string> taken;
    std::vector<std::vector<Synset *> *> ordered;
    for (auto &[key, group] : groups) {
        auto rank = [&](const Synset *s) {
            for (size_t i = 0; i < s->lemmas.size(); ++i)
                if (s->lemmas[i] == s->nameWord)
                    return SenseRank(indexes[s->part], s->keys[i], s->offset);
            return size_t(1u << 30);
        };
        std::stable_sort(group.begin(), group.end(), [&](const Synset *a, const Synset *b) {
            size_t ra = rank(a), rb = rank(b);
            return ra != rb ? ra < rb : a->offset < b->offset;
        });
        Synset *first = group.front();
        first->name = first->nameWord + "." + PartsOfSpeech[first->part].label;
        taken.insert(first->name);
        ordered.push_back(&group);
    }
    // Numbered names in a fixed order (by plain name), so every run names alike.
    std::sort(ordered.begin(), ordered.end(),
              [](const std::vector<Synset *> *a, const std::vector<Synset *> *b) {
                  return a->front()->name < b->front()->name;
              });
    for (std::vector<Synset *> *group : ordered) {
        int number = 2;
        for (size_t i = 1; i < group->size(); ++i) {
            Synset *synset = (*group)[i];
            std::string name;
            do
                name = synset->nameWord + " " + std::to_string(number++) + "." + PartsOfSpeech[synset->part].label;
            while (taken.count(name));
            if (name.size() > MaxName) {
                CountSkipped(counts, Unfit::OverLength, true);
                continue;
            }
            synset->name = name;
            taken.insert(name);
        }
    }

    Thesaurus thesaurus;
    for (Synset &synset : synsets) {
        if (synset.name.empty())
            continue;
        Category category;
        for (const std::string &lemma : synset.lemmas) {
            Unfit why = WhyWordUnfit(lemma);
            if (why == Unfit::Fits)
                category.words.insert(lemma);
            else
                CountSkipped(counts, why, false);
        }
        for (const Pointer &pointer : synset.pointers) {
            Synset *target = lookUp(pointer.part, pointer.offset);
            if (!target)
                continue;
            if (pointer.kind == '!' && category.antonym.empty() && !target->name.empty())
                category.antonym = target->name;
            // A head adjective lists the lemmas of its satellites as well, and those
            // of the adjectives it sends the reader to ("also see": happy lists glad,
            // cheerful and joyful, as a thesaurus reader expects).
            bool satelliteOfHead = pointer.kind == '&' && target->satellite;
            bool alsoSeeAdjective = pointer.kind == '^' && pointer.part == synset.part;
            if (!synset.satellite && synset.part == adjectivePart && (satelliteOfHead || alsoSeeAdjective))
                for (const std::string &lemma : target->lemmas)
                    if (FitsWord(lemma))
                        category.words.insert(lemma);
        }
        counts.droppedForSize += TrimToRecordSize(synset.name, category);
        thesaurus.emplace(synset.name, std::move(category));
    }
    std::vector<std::string> comments = {
        "Made from WordNet 3.0 (" + source + ") by lexova import wordnet.",
        "WordNet 3.0 Copyright 2006 by Princeton University. All rights reserved; see WORDNET-LICENSE."};
    if (!WriteThesaurus(outPath, comments, thesaurus, counts, message))
        return 1;
    message = SummaryLine("lexova import wordnet", outPath, counts);
    return 0;
}

} // namespace lexova_import
