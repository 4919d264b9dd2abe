// MyThes to text thesaurus. A MyThes data file names its encoding on its first
// line (after a byte-order mark, if any); then each entry is a line "word|count"
// followed by count meaning lines "(class)|synonym|synonym ...", where a synonym may
// carry notes before or after it such as "(similar term)", "(antonym)" or "(sich)".
// Each meaning line becomes one category named by the entry word and the class its
// label names ("happy.adj"; none when the label names several, as French "(Adjectif
// Nom)" does; later meanings of the same word and class add " 2", " 3"); its words
// are the synonyms and the entry word, and the first "(antonym)" word whose own
// category exists becomes the antonym (the words of a line labelled as antonyms
// count for each meaning of its entry). Text is converted to UTF-8 from the file's
// encoding with iconv.
#include "tools/import/mythes.h"

#include "tools/import/meaningsfile.h"
#include "tools/import/textthes.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iconv.h>
#include <locale.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lexova_import {

namespace {

struct Meaning {
    std::string entry;   // the entry word, in UTF-8 ("" when it was not text of the encoding)
    std::string head;    // the entry word as the meaning's synonyms spell it, else as the entry
    std::string label;   // class letters ("" when the class is not known)
    std::vector<std::string> synonyms;
    std::vector<std::string> marks; // of each synonym, from its notes ("colloquial+broader")
    std::vector<std::string> antonyms;
    std::string name;
    long place = 0; // among the entry's meanings, 1 first
};

// A converter from a file's encoding to UTF-8 (the C library's iconv).
class ToUtf8 {
public:
    // Opens the converter for the encoding a MyThes file names, in the spellings
    // Debian's files use ("ISO8859-1", "KOI8-R", "microsoft-cp1251"); false when
    // iconv knows none of them.
    bool Open(const std::string &encoding)
    {
        std::string lower;
        for (char c : encoding)
            lower += char(std::tolower(static_cast<unsigned char>(c)));
        std::vector<std::string> names = {encoding};
        if (lower.rfind("microsoft-", 0) == 0)
            names.push_back(encoding.substr(10)); // microsoft-cp1251 is CP1251
        if (lower == "tis620-2533")
            names.push_back("TIS-620");
        for (const std::string &name : names) {
            converter = iconv_open("UTF-8", name.c_str());
            if (converter != iconv_t(-1))
                return true;
        }
        return false;
    }
    ~ToUtf8()
    {
        if (converter != iconv_t(-1))
            iconv_close(converter);
    }

    // text in UTF-8 into out; false when text is not text of the encoding (an
    // invalid or cut sequence).
    bool Convert(std::string_view text, std::string &out)
    {
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        out.resize(text.size() * 4 + 8);
        char *in = const_cast<char *>(text.data());
        size_t inLeft = text.size();
        char *to = out.data();
        size_t toLeft = out.size();
        bool ok = iconv(converter, &in, &inLeft, &to, &toLeft) != size_t(-1) &&
                  iconv(converter, nullptr, nullptr, &to, &toLeft) != size_t(-1);
        out.resize(out.size() - toLeft);
        return ok && inLeft == 0;
    }

private:
    iconv_t converter = iconv_t(-1);
};

// Text of UTF-8 in lower case, letter by letter (the C library's case mapping of
// the C.UTF-8 locale; ASCII only where that locale is missing), for telling
// whether two words are spelt alike but for case. A byte that begins no character
// (platform/utf8.h) stays as it is.
std::string lowerCase(std::string_view view)
{
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    const std::string text(view);
    std::string out;
    for (size_t at = 0; at < text.size();) {
        char32_t code = 0;
        size_t length = Utf8_Decode(text, at, code);
        if (length == 0) {
            out += text[at++];
            continue;
        }
        at += length;
        if (utf8)
            code = char32_t(towlower_l(wint_t(code), utf8));
        else if (code >= 'A' && code <= 'Z')
            code += 'a' - 'A';
        Utf8_Append(out, code);
    }
    return out;
}

std::string trimAscii(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string_view> splitBars(std::string_view line)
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

// What a meaning line's label says: the class letters of its word class ("" when
// it names none of the four, or several), or that the line lists the entry's
// antonyms (the Russian thesaurus's "(антоним)" lines).
struct LineLabel {
    std::string letters;
    bool antonyms = false;
};

// The word class one word of a label names, in the languages of the common MyThes
// thesauri and as Debian's files abbreviate them: "n", "v", "adj", "adv"; "-" for a
// qualifier that names no class (Spanish "fig."); "" for anything else (another
// class, such as Interjection, or a word it does not know).
std::string_view classOfLabelWord(std::string_view word)
{
    static const struct {
        const char *word;
        const char *letters;
    } known[] = {
        {"noun", "n"}, {"n", "n"}, {"subst", "n"}, {"substantiv", "n"}, {"nom", "n"}, {"sustantivo", "n"},
        {"substantivo", "n"}, {"nome", "n"}, {"rzeczownik", "n"},
        {"m.", "n"}, {"f.", "n"}, // Spanish: a masculine, a feminine noun
        {"verb", "v"}, {"v", "v"}, {"verbe", "v"}, {"verbo", "v"}, {"slov.", "v"}, {"czasownik", "v"},
        {"tr.", "v"}, {"intr.", "v"}, {"prnl.", "v"}, {"intr.-prnl.", "v"}, // Spanish verbs
        {"adj", "adj"}, {"adj.", "adj"}, {"adjective", "adj"}, {"adjektiv", "adj"}, {"adjectif", "adj"},
        {"adjetivo", "adj"}, {"aggettivo", "adj"}, {"przymiotnik", "adj"},
        {"adv", "adv"}, {"adv.", "adv"}, {"adverb", "adv"}, {"adverbe", "adv"}, {"adverbio", "adv"},
        {"avverbio", "adv"}, {"przys\xc5\x82\xc3\xb3wek", "adv"}, {"p\xc5\x99\xc3\xads" "l.", "adv"},
        {"fig.", "-"},
    };
    for (const auto &entry : known)
        if (word == entry.word)
            return entry.letters;
    return "";
}

// The label of a meaning line ("(noun)", "(Adjectif Nom)", "-"). A label of
// several words names a class only when all of them that name a class name the
// same one: French "(Adjectif Nom)" is an adjective or a noun, so it names none,
// and Spanish "(m. fig.)" is a noun.
LineLabel readLabel(std::string_view field)
{
    std::string label = lowerCase(trimAscii(field));
    if (label.size() >= 2 && label.front() == '(' && label.back() == ')')
        label = label.substr(1, label.size() - 2);
    LineLabel read;
    if (label == "antonym" || label == "\xd0\xb0\xd0\xbd\xd1\x82\xd0\xbe\xd0\xbd\xd0\xb8\xd0\xbc") {
        read.antonyms = true;
        return read;
    }
    // Czech names its classes in two words.
    if (label == "podst. jm.")
        read.letters = "n";
    else if (label == "p\xc5\x99\xc3\xad" "d. jm.")
        read.letters = "adj";
    if (!read.letters.empty())
        return read;
    std::string_view rest = label;
    while (!rest.empty()) {
        size_t blank = rest.find(' ');
        std::string_view word = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        if (word.empty())
            continue;
        std::string_view letters = classOfLabelWord(word);
        if (letters == "-")
            continue;
        if (letters.empty() || (!read.letters.empty() && read.letters != letters))
            return {};
        read.letters = std::string(letters);
    }
    return read;
}

// A synonym without its notes: those after it ("Bude (ugs.) (Oberbegriff)" is Bude)
// and those before it ("(sich) amüsieren" is amüsieren); a parenthesis that is
// part of the word ("(aller)erste Sahne") stays. antonym is set when one of the
// notes is "(antonym)"; marks gets the marks of the notes after it, in the order
// written ("colloquial+broader").
std::string dropNotes(std::string item, bool &antonym, std::string &marks)
{
    antonym = false;
    marks.clear();
    while (!item.empty() && item.back() == ')') {
        size_t open = item.rfind(" (");
        if (open == std::string::npos)
            break;
        antonym = antonym || item.compare(open, std::string::npos, " (antonym)") == 0;
        std::string mark = MarkOfNote(std::string_view(item).substr(open + 2, item.size() - open - 3));
        if (!mark.empty() && item.compare(open, std::string::npos, " (antonym)") != 0)
            marks = mark + (marks.empty() ? "" : "+" + marks);
        item = trimAscii(std::string_view(item).substr(0, open));
    }
    while (!item.empty() && item.front() == '(') {
        size_t close = item.find(") ");
        if (close == std::string::npos || item.find(')') != close)
            break;
        antonym = antonym || item.compare(0, close + 1, "(antonym)") == 0;
        item = trimAscii(std::string_view(item).substr(close + 2));
    }
    return item;
}

// Reads one line without its line end; false at the end of the file.
// A line ends the reading at the end of the file and at a read error (in.bad()
// then: the stream's buffer failed, as on /proc/self/mem or a failing disk).
bool readLine(std::istream &in, std::string &line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

namespace {

// The entry word of a meaning as a synonym of the meaning spells it (German entry
// words are in lower case: "bude" is Bude where a synonym is Bude), else as the
// entry. Only the meaning's own synonyms count: English "polish" is Polish in the
// meaning of the language alone.
std::string headSpelling(const Meaning &meaning)
{
    std::string lower = lowerCase(meaning.entry);
    for (const std::string &word : meaning.synonyms)
        if (word.size() == meaning.entry.size() && lowerCase(word) == lower)
            return word;
    return meaning.entry;
}

// The meanings of a MyThes data file in UTF-8, each meaning once per entry word;
// counts the words that are no text of the encoding and the repeated meanings.
// Returns false with a one-line reason in message.
bool readMeanings(std::istream &in, const std::string &source, ToUtf8 &convert, std::vector<Meaning> &meanings,
                  ImportCounts &counts, std::string &message)
{
    std::unordered_set<std::string> seen; // entry word and meaning line, as in the file
    std::string line, text;
    long lineNumber = 1;
    while (readLine(in, line)) {
        ++lineNumber;
        if (line.empty())
            continue;
        std::vector<std::string_view> entry = splitBars(line);
        char *end = nullptr;
        std::string countText = entry.size() == 2 ? std::string(entry[1]) : "";
        long count = std::strtol(countText.c_str(), &end, 10);
        if (entry.size() != 2 || countText.empty() || *end != '\0' || count < 0) {
            message = source + ":" + std::to_string(lineNumber) + ": not a MyThes entry line (word|count)";
            return false;
        }
        std::string rawHead = trimAscii(entry[0]);
        std::string head;
        if (!convert.Convert(rawHead, head))
            head.clear();
        size_t firstOfEntry = meanings.size();
        std::vector<std::string> entryAntonyms; // the words of its antonym lines
        for (long i = 0; i < count; ++i) {
            if (!readLine(in, line)) {
                message = in.bad() ? "cannot read " + source + " after line " + std::to_string(lineNumber) + ": " +
                                         std::strerror(errno ? errno : EIO)
                                   : source + ": entry '" + (head.empty() ? rawHead : head) + "' announces " +
                                         std::to_string(count) + " meanings, the file ends first";
                return false;
            }
            ++lineNumber;
            // The German thesaurus repeats entries whole: a repeated meaning is one.
            if (!seen.insert(rawHead + "\n" + line).second) {
                ++counts.repeatedMeanings;
                continue;
            }
            std::vector<std::string_view> fields = splitBars(line);
            Meaning meaning;
            meaning.entry = head;
            LineLabel label;
            if (convert.Convert(fields[0], text))
                label = readLabel(text);
            meaning.label = label.letters;
            for (size_t f = 1; f < fields.size(); ++f) {
                std::string_view field = fields[f];
                if (trimAscii(field).empty())
                    continue;
                if (!convert.Convert(field, text)) {
                    CountSkipped(counts, Unfit::NotInEncoding, false);
                    continue;
                }
                bool antonym = false;
                std::string marks;
                std::string word = dropNotes(trimAscii(text), antonym, marks);
                if (word.empty())
                    continue;
                if (antonym || label.antonyms) {
                    meaning.antonyms.push_back(word);
                } else {
                    meaning.synonyms.push_back(word);
                    meaning.marks.push_back(marks);
                }
            }
            // A line of antonyms is no meaning: its words are antonyms of the entry's.
            if (label.antonyms) {
                entryAntonyms.insert(entryAntonyms.end(), meaning.antonyms.begin(), meaning.antonyms.end());
            } else {
                meaning.place = long(meanings.size() - firstOfEntry) + 1;
                meanings.push_back(std::move(meaning));
            }
        }
        for (size_t m = firstOfEntry; m < meanings.size(); ++m)
            meanings[m].antonyms.insert(meanings[m].antonyms.end(), entryAntonyms.begin(), entryAntonyms.end());
    }
    if (in.bad()) { // not the end: a read failed
        message = "cannot read " + source + " after line " + std::to_string(lineNumber) + ": " +
                  std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

} // namespace

int ImportMyThes(const std::string &source, const std::string &outPath, std::string &message)
{
    std::ifstream in;
    if (source == "-") // the MyThes data on standard input
        in.open("/dev/stdin", std::ios::binary);
    if (source == "-" && !in) {
        message = std::string("cannot read standard input: ") + std::strerror(errno);
        return 1;
    }
    if (std::string problem = source == "-" ? "" : OpenSourceFile(source, in, std::ios::binary); !problem.empty()) {
        message = problem;
        return 1;
    }
    std::string line;
    if (!readLine(in, line)) {
        message = in.bad() ? "cannot read " + source + ": " + std::strerror(errno ? errno : EIO)
                           : source + ": empty file, not a MyThes thesaurus";
        return 1;
    }
    if (line.rfind("\xef\xbb\xbf", 0) == 0)
        line.erase(0, 3); // a UTF-8 byte-order mark
    std::string encoding = trimAscii(line);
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
    ToUtf8 convert;
    if (!convert.Open(encoding)) {
        message = source + ":1: encoding " + encoding + " is not known to iconv (iconv --list names those it knows)";
        return 1;
    }

    ImportCounts counts;
    std::vector<Meaning> meanings;
    if (!readMeanings(in, source, convert, meanings, counts, message))
        return 1;

    // Names: the first meaning of a word and class keeps the plain name; plain names
    // are given out before numbered ones, so a number never takes a plain name.
    std::set<std::string> taken;
    std::unordered_map<std::string, std::vector<Meaning *>> groups;
    std::vector<std::vector<Meaning *> *> order;
    for (Meaning &meaning : meanings) {
        if (meaning.entry.empty()) {
            CountSkipped(counts, Unfit::NotInEncoding, true);
            continue;
        }
        meaning.head = headSpelling(meaning);
        Unfit why = WhyNameWordUnfit(meaning.head);
        if (why == Unfit::Fits && meaning.head.size() + 1 + meaning.label.size() > MaxName)
            why = Unfit::OverLength;
        if (why != Unfit::Fits) {
            CountSkipped(counts, why, true);
            continue;
        }
        auto [group, isNew] = groups.try_emplace(meaning.head + "\n" + meaning.label);
        if (isNew)
            order.push_back(&group->second);
        group->second.push_back(&meaning);
    }
    // The plain name of each entry word and class, for antonyms: by the entry word
    // as the file spells it, and as the synonyms spell it.
    std::unordered_map<std::string, std::string> plainName;
    for (std::vector<Meaning *> *group : order) {
        // The word part holds no full stop, so plain names of two groups never meet.
        Meaning *first = group->front();
        first->name = first->head + "." + first->label;
        taken.insert(first->name);
        for (const std::string &word : {first->head, first->entry})
            plainName.try_emplace(word + "." + first->label, first->name);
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
                CountSkipped(counts, Unfit::OverLength, true);
                continue;
            }
            meaning->name = name;
            taken.insert(name);
        }
    }

    Thesaurus thesaurus;
    NotesByName notes;
    for (Meaning &meaning : meanings) {
        if (meaning.name.empty())
            continue;
        // The file's order of meanings and of words (the entry word first), with
        // the marks of the words' notes.
        MeaningNotes &noted = notes[meaning.name];
        noted.place = meaning.place;
        auto spelt = std::find(meaning.synonyms.begin(), meaning.synonyms.end(), meaning.head);
        noted.words.push_back({meaning.head, spelt == meaning.synonyms.end()
                                                 ? ""
                                                 : meaning.marks[size_t(spelt - meaning.synonyms.begin())]});
        for (size_t i = 0; i < meaning.synonyms.size(); ++i)
            noted.words.push_back({meaning.synonyms[i], meaning.marks[i]});
        Category category;
        category.words.insert(meaning.head);
        for (const std::string &word : meaning.synonyms) {
            Unfit why = WhyWordUnfit(word);
            if (why == Unfit::Fits)
                category.words.insert(word);
            else
                CountSkipped(counts, why, false);
        }
        for (const std::string &antonym : meaning.antonyms) {
            auto found = plainName.find(antonym + "." + meaning.label);
            if (found != plainName.end()) {
                category.antonym = found->second;
                break;
            }
        }
        counts.droppedForSize += TrimToRecordSize(meaning.name, category);
        thesaurus.emplace(meaning.name, std::move(category));
    }
    std::vector<std::string> comments = {"Made from the MyThes thesaurus " + source + " by lexova import mythes.",
                                         "Converted to UTF-8 from " + encoding + "."};
    if (!WriteThesaurus(outPath, comments, thesaurus, counts, message) ||
        !WriteMeanings(outPath, thesaurus, notes, message))
        return 1;
    message = SummaryLine("lexova import mythes", outPath, counts);
    return 0;
}

} // namespace lexova_import
