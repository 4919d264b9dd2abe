// WordNet to text thesaurus. WordNet keeps synsets in four data files, one line
// each: offset, lexicographer file, synset type (n, v, a, s for a satellite
// adjective, r), the lemmas, and pointers to other synsets ("!" antonym, "&" similar
// to, "@" generic term, "~" specific term, "$" verb group). Its index files list for
// each lemma the synsets it belongs to, most frequent sense first; cntlist.rev
// counts how often its tagged texts use each sense. Each synset becomes one
// category; its name is a lemma and the class ("happy.adj"), chosen so that a
// lemma's most frequent sense keeps the plain name and later senses named after the
// same lemma add " 2", " 3" to the word. A category whose synset has fewer than two
// lemmas besides its name offers broader terms (generic terms) and similar ones as
// well, each word in at most a dozen categories, so that a common word is not
// buried in hundreds of them; narrower terms and fellow satellites, which a writer
// cannot put in the word's place, are never offered.
#include "tools/import/wordnet.h"

#include "tools/import/meaningsfile.h"
#include "tools/import/textthes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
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
    char kind; // '!' antonym, '&' similar to, '^' also see, '@' generic term, '~' specific term,
               // 'u' the usage domain (colloquialism, slang ...)
    int part;  // index into PartsOfSpeech of the target
    uint32_t offset;
    unsigned source = 0; // for 'u': the lemma it is said of (1 first), 0 for the whole synset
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
    std::vector<std::string> aliases; // names of other lemmas for which it is the most used sense
    std::vector<std::string> aliasWords; // the lemma of each of those names
    std::vector<long> senseCounts; // by lemma: how often WordNet's tagged texts use it in this sense
    long tagCount = 0;             // the sum of senseCounts
    std::vector<std::string> broader; // generic terms it offers as well, in the order lent
    std::vector<std::string> similar; // similar terms (a head, satellites, also see, verb group)
    std::vector<std::string> related; // lemmas of its name's other senses of its class
    std::string gloss;                // the definition and examples, as the data line has them
};

// The part of speech of adjectives and their satellites.
const int adjectivePart = 2;

int partOfLetter(char letter)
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

std::vector<std::string_view> splitFields(std::string_view line)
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

bool parseNumber(std::string_view text, int base, unsigned long &value)
{
    if (text.empty())
        return false;
    std::string copy(text);
    char *end = nullptr;
    value = std::strtoul(copy.c_str(), &end, base);
    return end && *end == '\0';
}

// The lemma of a data line without an adjective's syntax marker ("galore(ip)").
std::string_view dropMarker(std::string_view lemma)
{
    if (!lemma.empty() && lemma.back() == ')') {
        size_t open = lemma.rfind('(');
        if (open != std::string_view::npos && open > 0)
            return lemma.substr(0, open);
    }
    return lemma;
}

// Parses one synset line of a data file; false for a line it cannot read.
bool parseSynset(std::string_view line, int part, Synset &synset)
{
    size_t bar = line.find('|');
    if (bar != std::string_view::npos)
        synset.gloss = std::string(line.substr(bar + 1));
    std::vector<std::string_view> fields = splitFields(line.substr(0, bar));
    unsigned long value = 0;
    if (fields.size() < 4 || !parseNumber(fields[0], 10, value))
        return false;
    synset.offset = uint32_t(value);
    synset.part = part;
    synset.satellite = fields[2] == "s";
    unsigned long lemmaCount = 0;
    if (!parseNumber(fields[3], 16, lemmaCount))
        return false;
    size_t at = 4;
    for (unsigned long i = 0; i < lemmaCount; ++i, at += 2) {
        if (at + 1 >= fields.size())
            return false;
        std::string key(dropMarker(fields[at]));
        std::string shown = key;
        std::replace(shown.begin(), shown.end(), '_', ' ');
        for (char &c : key)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        synset.lemmas.push_back(shown);
        synset.keys.push_back(key);
        synset.senseCounts.push_back(0);
    }
    unsigned long pointerCount = 0;
    if (at >= fields.size() || !parseNumber(fields[at], 10, pointerCount))
        return false;
    ++at;
    for (unsigned long i = 0; i < pointerCount; ++i, at += 4) {
        if (at + 3 >= fields.size())
            return false;
        std::string_view symbol = fields[at];
        // "@i" leads from an instance to its class (Paris to national capital), "~"
        // from a synset to its more specific ones.
        // ";u" leads to the usage domain (colloquialism, slang, archaism ...) of the
        // synset or, where its source/target field names one, of one lemma.
        bool usage = symbol == ";u";
        if (symbol != "!" && symbol != "&" && symbol != "^" && symbol != "@" && symbol != "@i" && symbol != "~" &&
            symbol != "$" && !usage)
            continue;
        unsigned long target = 0, ends = 0;
        int targetPart = fields[at + 2].size() == 1 ? partOfLetter(fields[at + 2][0]) : -1;
        if (!parseNumber(fields[at + 1], 10, target) || targetPart < 0 || !parseNumber(fields[at + 3], 16, ends))
            return false;
        synset.pointers.push_back({usage ? 'u' : symbol[0], targetPart, uint32_t(target), unsigned(ends >> 8)});
    }
    return true;
}

// Lines of WordNet's files that begin with a blank hold its licence text.
bool isLicenceLine(const std::string &line) { return !line.empty() && line[0] == ' '; }

// The senses of each lemma in one index file, most frequent first.
using SenseIndex = std::unordered_map<std::string, std::vector<uint32_t>>;

bool readIndex(const std::string &path, SenseIndex &index, std::string &error)
{
    std::ifstream in;
    if (std::string problem = OpenSourceFile(path, in); !problem.empty()) {
        error = problem;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || isLicenceLine(line))
            continue;
        std::vector<std::string_view> fields = splitFields(line);
        unsigned long synsetCount = 0, pointerCount = 0;
        if (fields.size() < 4 || !parseNumber(fields[2], 10, synsetCount) ||
            !parseNumber(fields[3], 10, pointerCount))
            continue;
        size_t first = 4 + pointerCount + 2;
        if (first + synsetCount > fields.size())
            continue;
        std::vector<uint32_t> &senses = index[std::string(fields[0])];
        for (size_t i = 0; i < synsetCount; ++i) {
            unsigned long offset = 0;
            if (parseNumber(fields[first + i], 10, offset))
                senses.push_back(uint32_t(offset));
        }
    }
    return true;
}

// The place of synset among the senses of a lemma, 0 for the most frequent; a
// large number when the index does not list it.
size_t senseRank(const SenseIndex &index, const std::string &key, uint32_t offset)
{
    auto found = index.find(key);
    if (found == index.end())
        return 1u << 30;
    auto at = std::find(found->second.begin(), found->second.end(), offset);
    return at == found->second.end() ? (1u << 30) : size_t(at - found->second.begin());
}

// Reads cntlist.rev, WordNet's count of each sense in its tagged texts ("sense key,
// sense number, count"; the sense key begins "lemma%type"), into the tagCount of
// the synsets: the sense number is the place of the synset among the lemma's
// senses in the index of its part of speech.
bool readTagCounts(const std::string &path, const SenseIndex (&indexes)[4],
                   const std::function<Synset *(int, uint32_t)> &lookUp, std::string &error)
{
    std::ifstream in;
    if (std::string problem = OpenSourceFile(path, in); !problem.empty()) {
        error = problem + " (is this a WordNet folder?)";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string_view> fields = splitFields(line);
        unsigned long sense = 0, count = 0;
        if (fields.size() != 3 || !parseNumber(fields[1], 10, sense) || !parseNumber(fields[2], 10, count))
            continue;
        size_t percent = fields[0].find('%');
        if (percent == std::string_view::npos || percent + 1 >= fields[0].size() || sense == 0)
            continue;
        char type = fields[0][percent + 1];
        int part = type == '1' ? 0 : type == '2' ? 1 : type == '3' || type == '5' ? 2 : type == '4' ? 3 : -1;
        if (part < 0)
            continue;
        auto senses = indexes[part].find(std::string(fields[0].substr(0, percent)));
        if (senses == indexes[part].end() || sense > senses->second.size())
            continue;
        Synset *synset = lookUp(part, senses->second[sense - 1]);
        if (!synset)
            continue;
        std::string_view key = fields[0].substr(0, percent);
        for (size_t i = 0; i < synset->keys.size(); ++i)
            if (synset->keys[i] == key)
                synset->senseCounts[i] += long(count);
        synset->tagCount += long(count);
    }
    return true;
}

// Most categories one word is lent to as a broader or similar term.
constexpr size_t MaxLentCategories = 12;
// A category with fewer lemmas than this besides the one it is named after is
// given broader and similar terms.
constexpr size_t WantedSynonyms = 2;

// What a lent word is to the category that takes it.
enum class Lent { Broader, Similar, Related };

// A lemma as the index files spell it: lower case, underscores for blanks.
std::string indexKey(const std::string &lemma)
{
    std::string key = lemma;
    for (char &c : key)
        c = c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The words lent so far, with the number of categories each went to.
class Lending {
public:
    // Lends lender's lemmas to taker as kind, each word while it has been lent to
    // fewer than MaxLentCategories categories; words taker holds already are not lent.
    void Lend(Synset &taker, const Synset &lender, Lent kind)
    {
        for (const std::string &lemma : lender.lemmas)
            LendWord(taker, lemma, kind);
    }

    // Lends one lemma to taker as kind, on the same terms.
    void LendWord(Synset &taker, const std::string &lemma, Lent kind)
    {
        std::vector<std::string> &into = kind == Lent::Broader   ? taker.broader
                                         : kind == Lent::Similar ? taker.similar
                                                                 : taker.related;
        // Another sense's spelling of its name (bank under Bank) offers nothing.
        if (!FitsWord(lemma) || Holds(taker, lemma) ||
            (kind == Lent::Related && indexKey(lemma) == indexKey(taker.nameWord)))
            return;
        size_t &lent = lentTo[lemma];
        if (lent < MaxLentCategories) {
            into.push_back(lemma);
            ++lent;
        }
    }

    // How many of its own lemmas taker offers besides the one it is named after.
    static size_t Synonyms(const Synset &taker)
    {
        size_t own = 0;
        for (const std::string &lemma : taker.lemmas)
            own += FitsWord(lemma) && lemma != taker.nameWord ? 1 : 0;
        return own;
    }

    // How many words taker offers besides the one it is named after, lent ones too.
    static size_t Offers(const Synset &taker)
    {
        return Synonyms(taker) + taker.broader.size() + taker.similar.size() + taker.related.size();
    }

private:
    static bool Holds(const Synset &synset, const std::string &word)
    {
        for (const std::vector<std::string> *words :
             {&synset.lemmas, &synset.broader, &synset.similar, &synset.related})
            if (std::find(words->begin(), words->end(), word) != words->end())
                return true;
        return false;
    }

    std::unordered_map<std::string, size_t> lentTo;
};

// Most used first (WordNet's tagged texts), ties by part of speech and offset, so
// that every run lends alike.
bool moreUsed(const Synset *a, const Synset *b)
{
    if (a->tagCount != b->tagCount)
        return a->tagCount > b->tagCount;
    return a->part != b->part ? a->part < b->part : a->offset < b->offset;
}

// What a pointer of synset leads to for a reader, as the rank in which it is lent
// (-1: nothing to offer, such as specific terms and antonyms): 0 a broader term
// (a noun's or verb's generic term, an instance's class), 1 a similar one (a
// satellite's head, a verb's verb group), 2 a head adjective's satellites and the
// adjectives it refers to ("also see"), ranked together so that the most used of
// them come first (happy offers glad and cheerful before golden and halcyon).
int offerRank(const Synset &synset, const Pointer &pointer, Lent &kind)
{
    kind = Lent::Similar;
    if (pointer.kind == '@' && synset.part != adjectivePart) {
        kind = Lent::Broader;
        return 0;
    }
    bool head = pointer.kind == '&' && synset.satellite;
    bool satellite = pointer.kind == '&' && !synset.satellite && synset.part == adjectivePart;
    if (head || pointer.kind == '$')
        return 1;
    if (satellite)
        return 2;
    bool alsoSee = pointer.kind == '^' && synset.part == adjectivePart && pointer.part == adjectivePart &&
                   !synset.satellite;
    return alsoSee ? 2 : -1;
}

// Comparatives and superlatives WordNet lists in adj.exc ("better good well"), as
// "form\tbase" pairs.
using Comparisons = std::set<std::string>;

// Reads adj.exc where the folder has one (a folder without it has the regular
// forms only).
Comparisons readComparisons(const std::string &path)
{
    Comparisons comparisons;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string_view> fields = splitFields(line);
        for (size_t i = 1; i < fields.size(); ++i)
            comparisons.insert(std::string(fields[0]) + "\t" + std::string(fields[i]));
    }
    return comparisons;
}

// Whether lemma is a degree of comparison of adjective (better and best of good,
// older of old, bigger of big, happier of happy): a form of the word, not another
// word for it.
bool comparesWord(const std::string &lemma, const std::string &adjective, const Comparisons &listed)
{
    std::string form = indexKey(lemma), base = indexKey(adjective);
    if (base.empty() || listed.count(form + "\t" + base))
        return true;
    std::vector<std::string> stems = {base, base + base.back()};
    if (base.back() == 'e')
        stems.push_back(base.substr(0, base.size() - 1));
    if (base.back() == 'y')
        stems.push_back(base.substr(0, base.size() - 1) + "i");
    for (const std::string &stem : stems)
        if (form == stem + "er" || form == stem + "est")
            return true;
    return false;
}

// Gives each category whose synset has fewer than WantedSynonyms lemmas besides
// its name the broader and similar terms a reader can put in its place, each
// kind the most used first: mouse offers rodent and gnawer, mousy its head
// chromatic, happy glad and cheerful. Where that still leaves fewer
// than WantedSynonyms words, the lemmas of its name's other senses of its class,
// the most frequent sense first, as related words (door offers doorway). Specific
// terms (ambush under wait) and fellow satellites (two under nine) are not
// offered: they are not the word's meaning. No word is lent to more than
// MaxLentCategories categories; the categories of the most used senses get it
// first. So person, the generic term of some 400 synsets, is offered in the dozen
// most used of them and is not buried in hundreds of categories where a reader
// looks it up.
void lendNearSynonyms(std::vector<Synset> &synsets, const SenseIndex (&indexes)[4], const Comparisons &comparisons,
                      const std::function<Synset *(int, uint32_t)> &lookUp)
{
    std::vector<Synset *> takers;
    for (Synset &synset : synsets)
        if ((!synset.name.empty() || !synset.aliases.empty()) && Lending::Synonyms(synset) < WantedSynonyms)
            takers.push_back(&synset);
    std::sort(takers.begin(), takers.end(), moreUsed);
    Lending lending;
    for (Synset *taker : takers) {
        struct Lender {
            int rank;
            Lent kind;
            Synset *synset;
        };
        std::vector<Lender> lenders;
        for (const Pointer &pointer : taker->pointers) {
            Lent kind;
            int rank = offerRank(*taker, pointer, kind);
            Synset *lender = rank >= 0 ? lookUp(pointer.part, pointer.offset) : nullptr;
            if (lender && lender != taker)
                lenders.push_back({rank, kind, lender});
        }
        std::stable_sort(lenders.begin(), lenders.end(), [](const Lender &a, const Lender &b) {
            return a.rank != b.rank ? a.rank < b.rank : moreUsed(a.synset, b.synset);
        });
        // Within a rank, the lemmas the texts use most in their sense first.
        struct Offered {
            int rank;
            long uses;
            Lent kind;
            const std::string *lemma;
        };
        std::vector<Offered> offered;
        for (const Lender &lender : lenders)
            for (size_t i = 0; i < lender.synset->lemmas.size(); ++i)
                offered.push_back({lender.rank, lender.synset->senseCounts[i], lender.kind, &lender.synset->lemmas[i]});
        std::stable_sort(offered.begin(), offered.end(), [](const Offered &a, const Offered &b) {
            return a.rank != b.rank ? a.rank < b.rank : a.uses > b.uses;
        });
        for (const Offered &offer : offered)
            if (taker->part != adjectivePart || !(comparesWord(*offer.lemma, taker->nameWord, comparisons) ||
                                                  comparesWord(taker->nameWord, *offer.lemma, comparisons)))
                lending.LendWord(*taker, *offer.lemma, offer.kind);
        if (Lending::Offers(*taker) >= WantedSynonyms || taker->nameWord.empty())
            continue;
        auto senses = indexes[taker->part].find(indexKey(taker->nameWord));
        if (senses == indexes[taker->part].end())
            continue;
        for (uint32_t offset : senses->second) {
            Synset *other = lookUp(taker->part, offset);
            if (other && other != taker && Lending::Offers(*taker) < WantedSynonyms)
                lending.Lend(*taker, *other, Lent::Related);
        }
    }
}

// The definition and the examples of a synset's gloss: "a financial institution;
// \"he cashed a check at the bank\"" is the definition and one example (the
// quoted parts, each without its quotes).
void splitGloss(std::string_view gloss, std::string &definition, std::vector<std::string> &examples)
{
    auto trim = [](std::string_view text) {
        size_t begin = text.find_first_not_of(" ;");
        size_t end = text.find_last_not_of(" ;");
        return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin, end - begin + 1));
    };
    size_t quote = gloss.find('"');
    definition = trim(gloss.substr(0, quote));
    while (quote != std::string_view::npos) {
        size_t close = gloss.find('"', quote + 1);
        std::string example = trim(gloss.substr(quote + 1, close == std::string_view::npos ? close : close - quote - 1));
        if (!example.empty())
            examples.push_back(example);
        quote = close == std::string_view::npos ? close : gloss.find('"', close + 1);
    }
}

// The label of a usage domain, by its first lemma: colloquialism is colloquial,
// disparagement derogatory; a domain with no mark of its own keeps its lemma
// ("trademark", "plural").
std::string usageLabel(const Synset &domain)
{
    static const struct {
        const char *lemma;
        const char *label;
    } known[] = {{"colloquialism", "colloquial"}, {"slang", "slang"},           {"archaism", "archaic"},
                 {"disparagement", "derogatory"}, {"ethnic slur", "derogatory"}, {"vulgarism", "vulgar"},
                 {"obscenity", "vulgar"}};
    std::string lemma = domain.lemmas.empty() ? "" : domain.lemmas.front();
    for (const auto &entry : known)
        if (lemma == entry.lemma)
            return entry.label;
    return lemma;
}

// What the meanings file says of a synset's category: its definition and
// examples, its usage labels, and its words in reading order: its lemmas the most
// used first (each with the usage label said of that lemma), then the broader and
// the similar terms lent to it. Uses are filled in per category (usesIn).
MeaningNotes notesOf(const Synset &synset, const std::function<Synset *(int, uint32_t)> &lookUp)
{
    MeaningNotes notes;
    splitGloss(synset.gloss, notes.gloss, notes.examples);
    std::vector<std::string> marks(synset.lemmas.size());
    for (const Pointer &pointer : synset.pointers) {
        const Synset *domain = pointer.kind == 'u' ? lookUp(pointer.part, pointer.offset) : nullptr;
        if (!domain)
            continue;
        std::string label = usageLabel(*domain);
        if (pointer.source == 0 && std::find(notes.labels.begin(), notes.labels.end(), label) == notes.labels.end())
            notes.labels.push_back(label);
        else if (pointer.source > 0 && pointer.source <= marks.size() && marks[pointer.source - 1].empty())
            marks[pointer.source - 1] = label;
    }
    std::vector<size_t> byUse(synset.lemmas.size());
    for (size_t i = 0; i < byUse.size(); ++i)
        byUse[i] = i;
    std::stable_sort(byUse.begin(), byUse.end(),
                     [&](size_t a, size_t b) { return synset.senseCounts[a] > synset.senseCounts[b]; });
    for (size_t i : byUse)
        notes.words.push_back({synset.lemmas[i], marks[i]});
    for (const std::string &word : synset.broader)
        notes.words.push_back({word, "broader"});
    for (const std::string &word : synset.similar)
        notes.words.push_back({word, "similar"});
    for (const std::string &word : synset.related)
        notes.words.push_back({word, "related"});
    return notes;
}

// How often WordNet's tagged texts use each of lemmas in synset, for those used.
std::vector<std::pair<long, std::string>> usesIn(const Synset &synset, const std::vector<std::string> &lemmas)
{
    std::vector<std::pair<long, std::string>> uses;
    for (size_t i = 0; i < synset.lemmas.size(); ++i)
        if (synset.senseCounts[i] > 0 &&
            std::find(lemmas.begin(), lemmas.end(), synset.lemmas[i]) != lemmas.end())
            uses.push_back({synset.senseCounts[i], synset.lemmas[i]});
    return uses;
}

} // namespace

int ImportWordNet(const std::string &source, const std::string &outPath, std::string &message)
{
    std::vector<Synset> synsets;
    std::unordered_map<uint64_t, size_t> byOffset; // part << 32 | offset
    SenseIndex indexes[4];
    for (int part = 0; part < 4; ++part) {
        std::string dataPath = source + "/data." + PartsOfSpeech[part].file;
        std::ifstream in;
        if (std::string problem = OpenSourceFile(dataPath, in); !problem.empty()) {
            message = problem + " (is this a WordNet folder?)";
            return 1;
        }
        std::string line;
        long lineNumber = 0;
        while (std::getline(in, line)) {
            ++lineNumber;
            if (line.empty() || isLicenceLine(line))
                continue;
            Synset synset;
            if (!parseSynset(line, part, synset)) {
                message = dataPath + ":" + std::to_string(lineNumber) + ": not a WordNet synset line";
                return 1;
            }
            byOffset[(uint64_t(part) << 32) | synset.offset] = synsets.size();
            synsets.push_back(std::move(synset));
        }
        if (!readIndex(source + "/index." + PartsOfSpeech[part].file, indexes[part], message))
            return 1;
    }
    std::function<Synset *(int, uint32_t)> lookUp = [&](int part, uint32_t offset) -> Synset * {
        auto found = byOffset.find((uint64_t(part) << 32) | offset);
        return found == byOffset.end() ? nullptr : &synsets[found->second];
    };
    if (!readTagCounts(source + "/cntlist.rev", indexes, lookUp, message))
        return 1;

    ImportCounts counts;
    // Choose the lemma each synset is named after: the first whose most frequent
    // sense this synset is, else the first that can name a category at all.
    for (Synset &synset : synsets) {
        const char *label = PartsOfSpeech[synset.part].label;
        int chosen = -1;
        bool chosenMostFrequent = false;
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
            bool mostFrequent = senseRank(indexes[synset.part], synset.keys[i], synset.offset) == 0;
            if (chosen < 0 || (mostFrequent && (!chosenMostFrequent ||
                                                synset.senseCounts[i] > synset.senseCounts[size_t(chosen)]))) {
                chosen = int(i);
                chosenMostFrequent = mostFrequent;
            }
        }
        if (chosen >= 0)
            synset.nameWord = synset.lemmas[size_t(chosen)];
        else
            CountSkipped(counts, why, true);
    }
    // A lemma that the texts use most in a synset named after another lemma names
    // that synset too, in a category of its own with the same words: allow's first
    // sense is the synset of let, allow and permit, named let; "allow.v" is that
    // meaning as well, not allow's rarer sense "allow, discount".
    struct Naming {
        Synset *synset;
        std::string word; // the lemma, as shown
        size_t rank;      // the synset's place among the lemma's senses
    };
    std::unordered_map<std::string, std::vector<Naming>> groups;
    for (Synset &synset : synsets) {
        if (synset.nameWord.empty())
            continue;
        for (size_t i = 0; i < synset.lemmas.size(); ++i) {
            const std::string &lemma = synset.lemmas[i];
            size_t rank = senseRank(indexes[synset.part], synset.keys[i], synset.offset);
            bool alias = lemma != synset.nameWord && rank == 0 && synset.senseCounts[i] > 0 &&
                         FitsNameWord(lemma) &&
                         lemma.size() + 1 + std::strlen(PartsOfSpeech[synset.part].label) <= MaxName;
            if (lemma == synset.nameWord || alias)
                groups[std::to_string(synset.part) + "\n" + lemma].push_back({&synset, lemma, rank});
        }
    }
    // Synsets named after the same lemma, in the order of that lemma's senses: the
    // first keeps the plain name, the others are numbered. Plain names are given
    // out before any numbered one, so a number never takes a plain name.
    auto giveName = [](const Naming &naming, const std::string &name) {
        if (naming.word == naming.synset->nameWord)
            naming.synset->name = name;
        else {
            naming.synset->aliases.push_back(name);
            naming.synset->aliasWords.push_back(naming.word);
        }
    };
    std::set<std::string> taken;
    std::vector<std::pair<std::string, std::vector<Naming> *>> ordered; // by plain name
    for (auto &[key, group] : groups) {
        std::stable_sort(group.begin(), group.end(), [](const Naming &a, const Naming &b) {
            return a.rank != b.rank ? a.rank < b.rank : a.synset->offset < b.synset->offset;
        });
        const Naming &first = group.front();
        std::string name = first.word + "." + PartsOfSpeech[first.synset->part].label;
        giveName(first, name);
        taken.insert(name);
        ordered.push_back({name, &group});
    }
    // Numbered names in a fixed order (by plain name), so every run names alike.
    std::sort(ordered.begin(), ordered.end());
    for (auto &[plain, group] : ordered) {
        int number = 2;
        for (size_t i = 1; i < group->size(); ++i) {
            const Naming &naming = (*group)[i];
            std::string name;
            do
                name = naming.word + " " + std::to_string(number++) + "." + PartsOfSpeech[naming.synset->part].label;
            while (taken.count(name));
            if (name.size() > MaxName) {
                CountSkipped(counts, Unfit::OverLength, true);
                continue;
            }
            giveName(naming, name);
            taken.insert(name);
        }
    }

    lendNearSynonyms(synsets, indexes, readComparisons(source + "/adj.exc"), lookUp);

    Thesaurus thesaurus;
    NotesByName notes;
    for (Synset &synset : synsets) {
        if (synset.name.empty() && synset.aliases.empty())
            continue;
        Category category;
        category.words.insert(synset.broader.begin(), synset.broader.end());
        category.words.insert(synset.similar.begin(), synset.similar.end());
        category.words.insert(synset.related.begin(), synset.related.end());
        for (const std::string &lemma : synset.lemmas) {
            Unfit why = WhyWordUnfit(lemma);
            if (why == Unfit::Fits)
                category.words.insert(lemma);
            else
                CountSkipped(counts, why, false);
        }
        for (const Pointer &pointer : synset.pointers) {
            Synset *target = lookUp(pointer.part, pointer.offset);
            if (target && pointer.kind == '!' && category.antonym.empty() && !target->name.empty())
                category.antonym = target->name;
        }
        MeaningNotes meaning = notesOf(synset, lookUp);
        for (size_t i = 0; i < synset.aliases.size(); ++i) {
            const std::string &alias = synset.aliases[i];
            Category copy = category;
            counts.droppedForSize += TrimToRecordSize(alias, copy);
            thesaurus.emplace(alias, std::move(copy));
            notes.emplace(alias, meaning).first->second.uses = usesIn(synset, {synset.aliasWords[i]});
        }
        if (!synset.name.empty()) {
            counts.droppedForSize += TrimToRecordSize(synset.name, category);
            thesaurus.emplace(synset.name, std::move(category));
            // A lemma with a category of its own for this sense counts there only,
            // so its use does not bring the same meaning up twice.
            std::vector<std::string> others;
            for (const std::string &lemma : synset.lemmas)
                if (std::find(synset.aliasWords.begin(), synset.aliasWords.end(), lemma) == synset.aliasWords.end())
                    others.push_back(lemma);
            meaning.uses = usesIn(synset, others);
            notes.emplace(synset.name, std::move(meaning));
        }
    }
    std::vector<std::string> comments = {
        "Made from WordNet 3.0 (" + source + ") by lexova import wordnet.",
        "WordNet 3.0 Copyright 2006 by Princeton University. All rights reserved; see WORDNET-LICENSE."};
    if (!WriteThesaurus(outPath, comments, thesaurus, counts, message) ||
        !WriteMeanings(outPath, thesaurus, notes, message))
        return 1;
    message = SummaryLine("lexova import wordnet", outPath, counts);
    return 0;
}

} // namespace lexova_import
