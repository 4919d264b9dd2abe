// The command's reading of text thesauri by the library reader's line rules.
#include "tools/lexova/textlines.h"

#include "text/linerules.h"
#include "text/textformat.h"
#include "tools/lexova/command.h"
#include "lexova.h"

#include <cstdio>
#include <set>

namespace {

// The lines of a text thesaurus as the library's reader takes them (the rules of
// text/linerules.h), comments passed over, each with its number.
class TextLines {
  public:
    explicit TextLines(const std::string &path) : file(std::fopen(path.c_str(), "rb")) {}
    ~TextLines()
    {
        if (file)
            std::fclose(file);
    }
    TextLines(const TextLines &) = delete;
    TextLines &operator=(const TextLines &) = delete;

    // Reads the next line that is no comment: false at the end of the text.
    bool next()
    {
        while (file && readLine())
            if (!ThesLine_IsComment(text.c_str()))
                return true;
        return false;
    }
    const char *line() const { return text.c_str(); }
    long lineNumber() const { return number; }
    // The first line that held a NUL byte, and the line a Ctrl-Z with text behind
    // it ended; 0 for none.
    long nulLine() const { return firstNul; }
    long textAfterEndLine() const { return textAfterEndAt; }

  private:
    bool readLine()
    {
        text.clear();
        ++number;
        bool any = false, textAfterEnd = false;
        for (int c; (c = ThesLine_NextCharacter(file, &textEnded, &readError, &textAfterEnd)) != EOF;) {
            any = true;
            if (c == '\n')
                break;
            if (c == 0 && firstNul == 0)
                firstNul = number;
            text += char(c);
        }
        if (textAfterEnd && textAfterEndAt == 0)
            textAfterEndAt = number;
        return any;
    }

    FILE *file;
    std::string text;
    long number = 0;
    long firstNul = 0, textAfterEndAt = 0;
    bool textEnded = false;
    int readError = 0;
};

// The category name of a category line, as the text reader takes it.
std::string categoryLineName(const char *line)
{
    char name[NameRecordSize], antonym[NameRecordSize];
    bool nameWhole = true, antonymWhole = true;
    ThesLine_SplitCategory(line, name, antonym, &nameWhole, &antonymWhole);
    return name;
}

} // namespace

std::string FailurePlace(const std::string &path, int code, const std::string &category)
{
    TextLines lines(path);
    bool inCategory = false;
    std::string previous, place;
    while (place.empty() && lines.next()) {
        std::string where = path + ":" + std::to_string(lines.lineNumber());
        if (ThesLine_IsCategory(lines.line())) {
            std::string name = categoryLineName(lines.line());
            inCategory = true;
            if (code == LEXOVA_CAT_SEQUENCE_ERR && !previous.empty() && name <= previous)
                place = where + ": category '" + name + "' comes after '" + previous + "'";
            else if ((code == LEXOVA_TOO_LARGE_ERR || code == LEXOVA_OUT_OF_MEMORY_ERR) &&
                     (category.empty() || previous == category))
                // The reader failed in the category after the last one written.
                place = where + ": while reading the words of category '" + name + "'";
            else if (code != LEXOVA_CAT_SEQUENCE_ERR && code != LEXOVA_BAD_WORD_ERR &&
                     code != LEXOVA_OUT_OF_MEMORY_ERR && code != LEXOVA_TOO_LARGE_ERR && name == category)
                place = where + ": category '" + name + "'";
            previous = name;
            continue;
        }
        if (!inCategory || code != LEXOVA_BAD_WORD_ERR)
            continue;
        const char *at = lines.line(), *begin = nullptr, *end = nullptr;
        while (ThesLine_NextWord(&at, &begin, &end)) {
            std::string word(begin, end);
            if (!IsValidWordText(word)) {
                place = where + ": invalid word '" + word + "' in category '" + previous + "'";
                break;
            }
        }
    }
    return place;
}

CategoryRange ReadCategoryRange(const std::string &path)
{
    CategoryRange range;
    TextLines lines(path);
    while (lines.next()) {
        if (!ThesLine_IsCategory(lines.line()))
            continue;
        range.last = categoryLineName(lines.line());
        if (range.firstLine == 0) {
            range.first = range.last;
            range.firstLine = lines.lineNumber();
        }
    }
    return range;
}


std::string ReadingLoss(const std::string &path)
{
    // The reader notes the first loss in the order it meets it: a NUL byte or a
    // Ctrl-Z while reading a line, a cut name when it splits a category line, a
    // repeated category once that category's words are read.
    TextLines lines(path);
    std::set<std::string> names;
    std::string pending; // a repeated category, reported when its words are read
    long pendingLine = 0;
    bool inCategory = false;
    auto byteLoss = [&]() -> std::string {
        if (lines.nulLine())
            return "a NUL byte in line " + std::to_string(lines.nulLine());
        if (lines.textAfterEndLine())
            return "text after a Ctrl-Z in line " + std::to_string(lines.textAfterEndLine());
        return "";
    };
    while (lines.next()) {
        if (std::string loss = byteLoss(); !loss.empty())
            return loss;
        const char *line = lines.line();
        std::string where = " in line " + std::to_string(lines.lineNumber());
        if (!ThesLine_IsCategory(line)) {
            const char *at = line, *begin = nullptr, *end = nullptr;
            if (!inCategory && ThesLine_NextWord(&at, &begin, &end))
                return "words before the first category" + where;
            continue;
        }
        if (!pending.empty())
            return "a second category named " + pending + " in line " + std::to_string(pendingLine);
        char name[NameRecordSize], antonym[NameRecordSize];
        bool nameWhole = true, antonymWhole = true;
        ThesLine_SplitCategory(line, name, antonym, &nameWhole, &antonymWhole);
        if (!nameWhole)
            return "a category name cut to 31 bytes" + where;
        if (!antonymWhole)
            return "an antonym cut to 31 bytes" + where;
        inCategory = true;
        if (!names.insert(name).second) {
            pending = name;
            pendingLine = lines.lineNumber();
        }
    }
    if (std::string loss = byteLoss(); !loss.empty())
        return loss;
    if (!pending.empty())
        return "a second category named " + pending + " in line " + std::to_string(pendingLine);
    return "";
}
