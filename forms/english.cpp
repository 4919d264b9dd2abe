// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// English base forms by WordNet's morphology (see english.h). The workload is a
// word that the thesauri do not file as typed: a handful of exception and lemma
// lookups, each a hash probe in memory. The four index files (6 MB) are mapped
// read-only, so processes share their pages; only a table of their lines' offsets
// (made at the first lemma checked) and the exception lists (8,000 lines) are the
// process's own.
#include "forms/english.h"

#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

enum PartOfSpeech { Noun, Verb, Adjective, Adverb, PartsOfSpeech };
const char *const PartNames[PartsOfSpeech] = {"noun", "verb", "adj", "adv"};

// A detachment rule: a word ending in suffix may be the inflection of the word
// that ends in ending instead.
struct Detachment {
    const char *suffix;
    const char *ending;
};
const Detachment NounRules[] = {{"s", ""},    {"ses", "s"},  {"xes", "x"},   {"zes", "z"},
                                {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
const Detachment VerbRules[] = {{"s", ""},  {"ies", "y"}, {"es", "e"},  {"es", ""},
                                {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
const Detachment AdjectiveRules[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

struct Rules {
    const Detachment *begin, *end;
};
Rules rulesOf(PartOfSpeech part)
{
    switch (part) {
    case Noun: return {std::begin(NounRules), std::end(NounRules)};
    case Verb: return {std::begin(VerbRules), std::end(VerbRules)};
    case Adjective: return {std::begin(AdjectiveRules), std::end(AdjectiveRules)};
    default: return {nullptr, nullptr}; // adverbs have their exception list only
    }
}

// The particles after which a verb phrase's first word is the one inflected
// (looking at -> look at).
const char *const Prepositions[] = {"to",   "at",   "of",   "on",   "off", "in",    "out",    "up",
                                    "down", "from", "with", "into", "for", "about", "between"};

// True when word ends in suffix and is longer than it.
bool endsWith(std::string_view word, std::string_view suffix)
{
    return word.size() > suffix.size() && word.substr(word.size() - suffix.size()) == suffix;
}

// word with the rule's suffix detached and its ending put on, or word itself when
// it does not end in the suffix.
std::string detach(const std::string &word, const Detachment &rule)
{
    if (!endsWith(word, rule.suffix))
        return word;
    return word.substr(0, word.size() - std::char_traits<char>::length(rule.suffix)) + rule.ending;
}

// A whole file mapped read-only for the life of the process.
class MappedFile {
  public:
    MappedFile() = default;
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    ~MappedFile()
    {
        if (!text.empty())
            munmap(const_cast<char *>(text.data()), text.size());
    }
    // Maps the regular file at path: false when it cannot be opened or mapped.
    bool Map(const std::string &path)
    {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info;
        void *pages = MAP_FAILED;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
            pages = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        close(fd);
        if (pages == MAP_FAILED)
            return false;
        text = std::string_view(static_cast<const char *>(pages), size_t(info.st_size));
        return true;
    }
    std::string_view text;
};

// The first field of each line of text (up to its first blank) and the rest of
// the line, for every line that does not begin with a blank (the licence).
template <typename Each>
void forEachLine(std::string_view text, Each each)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        size_t blank = line.find(' ');
        if (!line.empty() && line[0] != ' ')
            each(line.substr(0, blank), blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1),
                 start);
        start = end + 1;
    }
}

// The lemmas of one index file: the first field of its lines, found through an
// open-addressed table of their offsets in the mapped file. The table is made at
// the first question (once, whatever the thread): a process whose words need no
// lemma checked (a word no rule or exception list makes a base form of) never
// reads the index file, several megabytes, at all.
class LemmaSet {
  public:
    void Keep(std::string_view indexText) { text = indexText; }
    bool Has(std::string_view lemma) const
    {
        std::call_once(made, [this] { Make(); });
        if (slots.empty() || lemma.empty())
            return false;
        for (size_t slot = Hash(lemma); slots[slot]; slot = (slot + 1) & (slots.size() - 1))
            if (LemmaAt(slots[slot] - 1) == lemma)
                return true;
        return false;
    }

  private:
    std::string_view text;
    mutable std::once_flag made;
    mutable std::vector<uint32_t> slots; // offset + 1 of a lemma's line; 0 for an empty slot

    void Make() const
    {
        size_t count = 0;
        forEachLine(text, [&](std::string_view, std::string_view, size_t) { ++count; });
        size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        slots.assign(size, 0);
        forEachLine(text, [&](std::string_view lemma, std::string_view, size_t offset) {
            size_t slot = Hash(lemma);
            while (slots[slot])
                slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = uint32_t(offset + 1);
        });
    }

    size_t Hash(std::string_view lemma) const { return std::hash<std::string_view>()(lemma) & (slots.size() - 1); }
    std::string_view LemmaAt(size_t offset) const
    {
        std::string_view rest = text.substr(offset);
        return rest.substr(0, rest.find_first_of(" \n"));
    }
};

// Exception lists: an inflected form and its base forms, in the file's order. A
// form on two lines (aurar, involucra) has the bases of both, where morphstr's
// bisection finds one line or the other.
using Exceptions = std::unordered_map<std::string, std::vector<std::string>>;

// One line of an exception list: its form and its bases as the file writes them.
struct ExceptionLine {
    std::string_view form, bases;
};

// The bases of one line added to listed; again for a further line of the same
// form, which adds only new bases and never the form itself.
void addBases(const ExceptionLine &line, bool again, std::vector<std::string> &listed)
{
    // The bases are single blanks apart; a second blank ends them, as WordNet reads them.
    std::string_view bases = line.bases;
    while (!bases.empty() && bases[0] != ' ') {
        size_t blank = bases.find(' ');
        std::string_view base = bases.substr(0, blank);
        if (!again || (base != line.form && std::find(listed.begin(), listed.end(), base) == listed.end()))
            listed.emplace_back(base);
        bases = blank == std::string_view::npos ? std::string_view() : bases.substr(blank + 1);
    }
}

// One part of speech's exception list over its mapped file: its lines in the
// order of their forms (as WordNet writes them; sorted here only if they are
// not), each form's first line found through an open-addressed table, read at
// the first question; and the list read the other way (a base and its listed
// forms) at the first question of that kind. Each is made once whatever the
// thread, and a question copies out only the bases it asks for, so that a
// process pays for a few thousand string views, not a table of strings.
class ExceptionList {
  public:
    void Keep(std::string_view listText) { text = listText; }
    // The bases listed for form, in the file's order; none when it is not listed.
    std::vector<std::string> BasesOf(std::string_view form) const
    {
        std::call_once(read, [this] { ReadLines(); });
        std::vector<std::string> listed;
        for (size_t at = FirstLineOf(form); at < lines.size() && lines[at].form == form; ++at)
            addBases(lines[at], !listed.empty(), listed);
        return listed;
    }
    const Exceptions &Inflections() const
    {
        std::call_once(inverted, [this] { Invert(); });
        return inflections;
    }

  private:
    std::string_view text;
    mutable std::once_flag read, inverted;
    mutable std::vector<ExceptionLine> lines;
    mutable std::vector<uint32_t> slots; // 1 + the place of a form's first line; 0 for an empty slot
    mutable Exceptions inflections;

    size_t Hash(std::string_view form) const { return std::hash<std::string_view>()(form) & (slots.size() - 1); }
    // The place of form's first line, or lines.size() when it has none.
    size_t FirstLineOf(std::string_view form) const
    {
        for (size_t slot = Hash(form); slots[slot]; slot = (slot + 1) & (slots.size() - 1))
            if (lines[slots[slot] - 1].form == form)
                return slots[slot] - 1;
        return lines.size();
    }

    static bool ByForm(const ExceptionLine &left, const ExceptionLine &right) { return left.form < right.form; }
    void ReadLines() const
    {
        forEachLine(text, [&](std::string_view form, std::string_view bases, size_t) {
            lines.push_back({form, bases});
        });
        if (!std::is_sorted(lines.begin(), lines.end(), ByForm))
            std::stable_sort(lines.begin(), lines.end(), ByForm);
        size_t size = 16;
        while (size < 2 * lines.size())
            size *= 2;
        slots.assign(size, 0);
        for (size_t at = 0; at < lines.size(); ++at)
            if (at == 0 || lines[at].form != lines[at - 1].form) {
                size_t slot = Hash(lines[at].form);
                while (slots[slot])
                    slot = (slot + 1) & (slots.size() - 1);
                slots[slot] = uint32_t(at + 1);
            }
    }
    // Each form's bases (its lines together) read the other way, each base's forms
    // in alphabetical order.
    void Invert() const
    {
        std::call_once(read, [this] { ReadLines(); });
        for (size_t at = 0; at < lines.size();) {
            std::string_view form = lines[at].form;
            std::vector<std::string> listed;
            for (; at < lines.size() && lines[at].form == form; ++at)
                addBases(lines[at], !listed.empty(), listed);
            for (const std::string &base : listed)
                if (base != form)
                    inflections[base].emplace_back(form);
        }
        for (auto &[base, forms] : inflections)
            std::sort(forms.begin(), forms.end());
    }
};

// WordNet's database as the morphology needs it.
struct Database {
    std::string problem; // "" when loaded
    MappedFile indexFiles[PartsOfSpeech], exceptionFiles[PartsOfSpeech];
    LemmaSet lemmas[PartsOfSpeech];
    ExceptionList exceptions[PartsOfSpeech];
};

void Load(Database &database)
{
    const char *folder = std::getenv("WNSEARCHDIR");
    std::string base = folder && *folder ? folder : LEXOVA_WORDNET_DIR;
    for (int part = 0; part < PartsOfSpeech; ++part) {
        std::string index = base + "/index." + PartNames[part], list = base + "/" + PartNames[part] + ".exc";
        if (!IsRegularFile(index.c_str()) || !IsRegularFile(list.c_str())) {
            database.problem = "no WordNet database in " + base;
            return;
        }
        if (!database.indexFiles[part].Map(index) || !database.exceptionFiles[part].Map(list)) {
            database.problem = "WordNet's database in " + base + " cannot be read";
            return;
        }
        database.lemmas[part].Keep(database.indexFiles[part].text);
        database.exceptions[part].Keep(database.exceptionFiles[part].text);
    }
}

const Database &Loaded()
{
    static const Database *database = [] {
        Database *loaded = new Database; // kept for the life of the process
        Load(*loaded);
        return loaded;
    }();
    return *database;
}

// The morphology of one word or phrase in one part of speech, over the database;
// words are in lower case with '_' between the words of a phrase, as WordNet keeps them.
class Morphology {
  public:
    Morphology(const Database &database, PartOfSpeech part) : database(database), part(part) {}

    // The base forms of text, as WordNet's morphstr gives them one after another.
    std::vector<std::string> BaseForms(const std::string &text) const
    {
        std::vector<std::string> listed = ExceptionOf(text);
        if (!listed.empty() && listed.front() != text)
            return listed;
        if (part != Verb)
            if (std::optional<std::string> base = OfWord(text, part); base && *base != text)
                return {*base};
        if (part == Verb && HasParticle(text)) {
            std::optional<std::string> base = OfVerbPhrase(text);
            return base ? std::vector<std::string>{*base} : std::vector<std::string>{};
        }
        std::string joined = OfEachWord(text);
        if (joined != text && IsLemma(joined, part))
            return {joined};
        return {};
    }

  private:
    const Database &database;
    PartOfSpeech part;

    std::vector<std::string> ExceptionOf(const std::string &word, PartOfSpeech of) const
    {
        return database.exceptions[of].BasesOf(word);
    }
    std::vector<std::string> ExceptionOf(const std::string &word) const { return ExceptionOf(word, part); }

    // True when WordNet's index has text, or one of its spellings with '_' and '-'
    // exchanged, dropped, or without full stops, for that part of speech.
    bool IsLemma(const std::string &text, PartOfSpeech of) const
    {
        const LemmaSet &lemmas = database.lemmas[of];
        if (text.find_first_of("_-.") == std::string::npos)
            return lemmas.Has(text);
        std::string hyphens = text, blanks = text, joined, undotted;
        for (char &c : hyphens)
            c = c == '_' ? '-' : c;
        for (char &c : blanks)
            c = c == '-' ? '_' : c;
        for (char c : text) {
            if (c != '_' && c != '-')
                joined += c;
            if (c != '.')
                undotted += c;
        }
        return lemmas.Has(text) || lemmas.Has(hyphens) || lemmas.Has(blanks) || lemmas.Has(joined) ||
               lemmas.Has(undotted);
    }

    // The base form of one word: its first listed exception, else the first
    // detachment rule whose result is a lemma (a noun in -ful inflects before it:
    // cupsful -> cupful); none for a noun in -ss or of two letters.
    std::optional<std::string> OfWord(const std::string &word, PartOfSpeech of) const
    {
        if (std::vector<std::string> listed = ExceptionOf(word, of); !listed.empty())
            return listed.front();
        if (of == Adverb)
            return std::nullopt;
        std::string stem = word, ending;
        if (of == Noun) {
            if (endsWith(word, "ful")) {
                stem = word.substr(0, word.rfind('f'));
                ending = "ful";
            } else if (endsWith(word, "ss") || word.size() <= 2) {
                return std::nullopt;
            }
        }
        Rules rules = rulesOf(of);
        for (const Detachment *rule = rules.begin; rule != rules.end; ++rule) {
            std::string base = detach(stem, *rule);
            if (base != stem && IsLemma(base, of))
                return base + ending;
        }
        return std::nullopt;
    }

    // How many words text has: runs of separators ('_', and also '-' when
    // counting hyphenated words) between them, plus one.
    static int WordCount(const std::string &text, bool hyphens)
    {
        int words = 1;
        for (size_t i = 0; i < text.size();) {
            auto separates = [&](char c) { return c == '_' || c == ' ' || (hyphens && c == '-'); };
            if (!separates(text[i])) {
                ++i;
                continue;
            }
            ++words;
            while (i < text.size() && separates(text[i]))
                ++i;
        }
        return words;
    }

    // True when a word after the first of a phrase of several is a particle.
    static bool HasParticle(const std::string &text)
    {
        int words = WordCount(text, false);
        size_t at = 0;
        for (int word = 2; word <= words; ++word) {
            at = text.find('_', at);
            if (at == std::string::npos)
                return false;
            ++at;
            for (const char *particle : Prepositions) {
                size_t length = std::char_traits<char>::length(particle);
                if (text.compare(at, length, particle) == 0 && (at + length == text.size() || text[at + length] == '_'))
                    return true;
            }
        }
        return false;
    }

    // A verb phrase inflected in its first word (looking at -> look at); its last
    // word may be a plural noun as well (takes off hats -> take off hat).
    std::optional<std::string> OfVerbPhrase(const std::string &text) const
    {
        size_t first = text.find('_'), last = text.rfind('_');
        std::optional<std::string> otherEnd; // the phrase after the verb with its last word's base form
        if (first != last)
            if (std::optional<std::string> noun = OfWord(text.substr(last + 1), Noun))
                otherEnd = text.substr(first, last - first + 1) + *noun;
        std::string verb = text.substr(0, first), rest = text.substr(first);
        for (char c : verb)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                return std::nullopt;
        auto lemmaWith = [&](const std::string &base) -> std::optional<std::string> {
            if (IsLemma(base + rest, Verb))
                return base + rest;
            if (otherEnd && IsLemma(base + *otherEnd, Verb))
                return base + *otherEnd;
            return std::nullopt;
        };
        if (std::vector<std::string> listed = ExceptionOf(verb, Verb); !listed.empty() && listed.front() != verb)
            if (std::optional<std::string> found = lemmaWith(listed.front()))
                return found;
        Rules rules = rulesOf(Verb);
        for (const Detachment *rule = rules.begin; rule != rules.end; ++rule)
            if (std::string base = detach(verb, *rule); base != verb)
                if (std::optional<std::string> found = lemmaWith(base))
                    return found;
        if (otherEnd && verb + *otherEnd != text)
            return verb + *otherEnd;
        return std::nullopt;
    }

    // text with each of its words (between '_' and '-') in its base form where it
    // has one.
    std::string OfEachWord(const std::string &text) const
    {
        std::string joined;
        size_t start = 0;
        for (int separators = WordCount(text, true) - 1; separators > 0; --separators) {
            size_t end = text.find_first_of("_-", start);
            if (end == std::string::npos)
                break;
            std::string word = text.substr(start, end - start);
            joined += OfWord(word, part).value_or(word) + text[end];
            start = end + 1;
        }
        std::string word = text.substr(start);
        return joined + OfWord(word, part).value_or(word);
    }
};

// The word as WordNet keeps its lemmas: ASCII lower case, '_' for blanks, cut
// before a '(' (WordNet's mark of an adjective's position).
std::string asLemma(const std::string &word)
{
    std::string text;
    for (char c : word) {
        if (c == '(')
            break;
        text += c == ' ' ? '_' : c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return text;
}

// The kinds of inflection an English word has: what a replacement must be put into.
enum class Inflection { None, Plural, Third, Past, Participle, PastOrParticiple, Gerund, Comparative, Superlative };

bool isVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }
bool isConsonantY(const std::string &word)
{
    return word.size() >= 2 && word.back() == 'y' && !isVowel(word[word.size() - 2]);
}
bool isSibilant(const std::string &word)
{
    return endsWith(word, "s") || endsWith(word, "x") || endsWith(word, "z") || endsWith(word, "ch") ||
           endsWith(word, "sh");
}

// How many syllables word has, near enough: its groups of vowels, a final silent
// e not counted (abode 2, simple 1).
int Syllables(const std::string &word)
{
    int groups = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        bool vowel = isVowel(word[i]) || (word[i] == 'y' && i > 0);
        bool after = i > 0 && (isVowel(word[i - 1]) || (word[i - 1] == 'y' && i > 1));
        groups += vowel && !after ? 1 : 0;
    }
    if (groups > 1 && word.back() == 'e' && !endsWith(word, "le") && !isVowel(word[word.size() - 2]))
        --groups;
    return groups;
}

// A word of one syllable ending in consonant, vowel, consonant doubles its last
// letter before an ending (stop: stopped, big: bigger).
bool doublesLast(const std::string &word)
{
    size_t n = word.size();
    return n >= 3 && Syllables(word) == 1 && !isVowel(word[n - 3]) && isVowel(word[n - 2]) && !isVowel(word[n - 1]) &&
           std::string("wxy").find(word[n - 1]) == std::string::npos;
}

// word with a regular ending of the kind (the spelling rules of -s, -ed, -ing,
// -er and -est).
std::string regularForm(const std::string &word, Inflection kind)
{
    std::string stem = word.substr(0, word.size() - 1);
    switch (kind) {
    case Inflection::Plural:
    case Inflection::Third:
        if (isSibilant(word) || (kind == Inflection::Third && endsWith(word, "o")))
            return word + "es";
        return isConsonantY(word) ? stem + "ies" : word + "s";
    case Inflection::Past:
    case Inflection::Participle:
    case Inflection::PastOrParticiple:
        if (word.back() == 'e')
            return word + "d";
        return isConsonantY(word) ? stem + "ied" : doublesLast(word) ? word + word.back() + "ed" : word + "ed";
    case Inflection::Gerund:
        if (endsWith(word, "ie"))
            return word.substr(0, word.size() - 2) + "ying";
        if (word.back() == 'e' && !endsWith(word, "ee") && !endsWith(word, "oe") && !endsWith(word, "ye"))
            return stem + "ing";
        return doublesLast(word) ? word + word.back() + "ing" : word + "ing";
    case Inflection::Comparative:
    case Inflection::Superlative: {
        const char *ending = kind == Inflection::Comparative ? "er" : "est";
        if (word.back() == 'e')
            return word + (ending + 1);
        return isConsonantY(word) ? stem + "i" + ending : doublesLast(word) ? word + word.back() + ending : word + ending;
    }
    default:
        return word;
    }
}

// The inflections of the English morphology: which kind a form is of its base,
// and a word put into a kind, from the exception lists read the other way, else
// the regular rules (a result kept only when the morphology reads it back).
class Inflector {
  public:
    explicit Inflector(const Database &database) : database(database) {}

    // The kind of inflection that form (a lemma) is of base in part, None when the
    // morphology does not make base of it. Phrases inflect in their head: a
    // noun's last word, a verb's first.
    Inflection KindOf(const std::string &form, const std::string &base, PartOfSpeech part) const
    {
        size_t formBlank = form.find('_'), baseBlank = base.find('_');
        if (formBlank != std::string::npos && baseBlank != std::string::npos) {
            if (part == Verb && form.substr(formBlank) == base.substr(baseBlank))
                return KindOf(form.substr(0, formBlank), base.substr(0, baseBlank), part);
            size_t formLast = form.rfind('_'), baseLast = base.rfind('_');
            if (part == Noun && form.substr(0, formLast) == base.substr(0, baseLast))
                return KindOf(form.substr(formLast + 1), base.substr(baseLast + 1), part);
        }
        std::vector<std::string> listed = database.exceptions[part].BasesOf(form);
        if (std::find(listed.begin(), listed.end(), base) != listed.end())
            return ListedKind(form, base, part);
        Rules rules = rulesOf(part);
        for (const Detachment *rule = rules.begin; rule != rules.end; ++rule)
            if (endsWith(form, rule->suffix) && detach(form, *rule) == base)
                return RuleKind(*rule, part);
        return Inflection::None;
    }

    // word (as written: case and blanks kept) in the kind of inflection, "" when
    // the morphology gives no such form of it.
    std::string FormOf(const std::string &word, Inflection kind, PartOfSpeech part) const
    {
        bool degree = kind == Inflection::Comparative || kind == Inflection::Superlative;
        const char *analytic = kind == Inflection::Comparative ? "more " : "most ";
        size_t first = word.find(' '), last = word.rfind(' ');
        if (first == std::string::npos)
            return HeadForm(word, kind, part);
        if (degree)
            return analytic + word;
        if (part == Noun) { // the last word, or the one before a particle (house of God)
            size_t start = last + 1, end = word.size();
            for (size_t blank = first; blank != std::string::npos && end == word.size();
                 blank = word.find(' ', blank + 1)) {
                size_t next = word.find(' ', blank + 1);
                std::string after = word.substr(blank + 1, next == std::string::npos ? std::string::npos : next - blank - 1);
                if (std::find(std::begin(Prepositions), std::end(Prepositions), after) != std::end(Prepositions)) {
                    size_t before = word.rfind(' ', blank - 1);
                    start = before == std::string::npos || blank == 0 ? 0 : before + 1;
                    end = blank;
                }
            }
            std::string head = HeadForm(word.substr(start, end - start), kind, part);
            return head.empty() ? "" : word.substr(0, start) + head + word.substr(end);
        }
        if (part == Verb) {
            std::string head = HeadForm(word.substr(0, first), kind, part);
            return head.empty() ? "" : head + word.substr(first);
        }
        return "";
    }

  private:
    const Database &database;

    static Inflection RuleKind(const Detachment &rule, PartOfSpeech part)
    {
        std::string_view suffix = rule.suffix;
        if (part == Noun)
            return Inflection::Plural;
        if (part == Verb)
            return suffix == "ing" ? Inflection::Gerund : suffix == "ed" ? Inflection::PastOrParticiple : Inflection::Third;
        return suffix == "er" ? Inflection::Comparative : Inflection::Superlative;
    }

    const std::vector<std::string> &Listed(const std::string &base, PartOfSpeech part) const
    {
        static const std::vector<std::string> none;
        const Exceptions &inflections = database.exceptions[part].Inflections();
        auto found = inflections.find(base);
        return found == inflections.end() ? none : found->second;
    }

    // The kind of a form the exception lists give for base. A verb's listed forms
    // that end in neither -ing nor -s are its past and participle: one alone may
    // be either (caught); of two the participle has u for the past's a (begun,
    // began), else ends in -n (eaten, ate).
    Inflection ListedKind(const std::string &form, const std::string &base, PartOfSpeech part) const
    {
        if (part == Noun)
            return Inflection::Plural;
        if (part != Verb)
            return endsWith(form, "st") ? Inflection::Superlative : Inflection::Comparative;
        if (endsWith(form, "ing"))
            return Inflection::Gerund;
        if (form.back() == 's' && form != "was")
            return Inflection::Third;
        std::vector<std::string> pasts;
        for (const std::string &listed : Listed(base, Verb))
            if (!endsWith(listed, "ing") && (listed.back() != 's' || listed == "was"))
                pasts.push_back(listed);
        if (pasts.size() <= 1)
            return Inflection::PastOrParticiple;
        for (const std::string &other : pasts)
            for (size_t i = 0; other.size() == form.size() && i < form.size(); ++i) {
                if (form[i] == 'u' && other[i] == 'a')
                    return Inflection::Participle;
                if (form[i] == 'a' && other[i] == 'u')
                    return Inflection::Past;
            }
        return form.back() == 'n' || endsWith(form, "ne") ? Inflection::Participle : Inflection::Past;
    }

    // The kinds a listed form may have to serve for kind, best first.
    static std::vector<Inflection> Serving(Inflection kind)
    {
        switch (kind) {
        case Inflection::Past: return {Inflection::Past, Inflection::PastOrParticiple};
        case Inflection::Participle: return {Inflection::Participle, Inflection::PastOrParticiple};
        case Inflection::PastOrParticiple:
            return {Inflection::PastOrParticiple, Inflection::Past, Inflection::Participle};
        default: return {kind};
        }
    }

    std::string HeadForm(const std::string &word, Inflection kind, PartOfSpeech part) const
    {
        std::string lemma = asLemma(word);
        if (lemma.empty() || lemma.size() != word.size())
            return "";
        const std::vector<std::string> &listed = Listed(lemma, part);
        for (Inflection serving : Serving(kind))
            for (const std::string &form : listed)
                if (ListedKind(form, lemma, part) == serving)
                    return form;
        bool degree = kind == Inflection::Comparative || kind == Inflection::Superlative;
        if (degree && (part == Adverb || (Syllables(lemma) > 1 && !(Syllables(lemma) == 2 && lemma.back() == 'y'))))
            return (kind == Inflection::Comparative ? "more " : "most ") + word;
        std::string regular = regularForm(word, kind);
        std::vector<std::string> bases = Morphology(database, part).BaseForms(asLemma(regular));
        return std::find(bases.begin(), bases.end(), lemma) != bases.end() ? regular : "";
    }
};

// The parts of speech a category's class letters name ("n", "v", "adj", "adv"),
// every one when they name none.
std::vector<PartOfSpeech> partsOf(const std::string &wordClass)
{
    if (wordClass == "n")
        return {Noun};
    if (wordClass == "v")
        return {Verb};
    if (wordClass == "adj" || wordClass == "a" || wordClass == "s")
        return {Adjective};
    if (wordClass == "adv" || wordClass == "r")
        return {Adverb};
    return {Noun, Verb, Adjective, Adverb};
}

} // namespace

const std::string &English_Missing() { return Loaded().problem; }

std::vector<EnglishBaseForm> English_BaseFormsByClass(const std::string &word)
{
    const char *const classLetters[PartsOfSpeech] = {"n", "v", "adj", "adv"};
    const Database &database = Loaded();
    std::vector<EnglishBaseForm> forms;
    std::string text = asLemma(word);
    if (!database.problem.empty() || text.empty())
        return forms;
    for (int part = 0; part < PartsOfSpeech; ++part)
        for (std::string form : Morphology(database, PartOfSpeech(part)).BaseForms(text)) {
            for (char &c : form)
                c = c == '_' ? ' ' : c;
            forms.push_back({form, classLetters[part]});
        }
    return forms;
}

std::vector<std::string> English_BaseForms(const std::string &word)
{
    std::vector<std::string> forms;
    for (const EnglishBaseForm &base : English_BaseFormsByClass(word))
        forms.push_back(base.form);
    return forms;
}

std::string English_FormLike(const std::string &typed, const std::string &base, const std::string &wordClass,
                             const std::string &word)
{
    const Database &database = Loaded();
    std::string form = asLemma(typed), lemma = asLemma(base);
    if (!database.problem.empty() || form.empty() || lemma.empty() || word.empty())
        return "";
    Inflector inflector(database);
    // With no class given, the first part of speech that has both the inflection
    // and a form of word for it.
    for (PartOfSpeech part : partsOf(wordClass))
        if (Inflection kind = inflector.KindOf(form, lemma, part); kind != Inflection::None)
            if (std::string inflected = inflector.FormOf(word, kind, part); !inflected.empty())
                return inflected;
    return "";
}
