// The text thesaurus file reader and writer. The reader hands out one category per
// call: its category line, then its word lines until the next category line, which
// it keeps back for the next call. Lines are read whole, whatever their length, and
// split by the rules of text/linerules.h (CR LF as LF, a Ctrl-Z ends the text).
// What a save could not give back (a name cut to 31 bytes, a NUL byte, text after
// a Ctrl-Z, words before the first category) is noted as the reading's loss; the
// comment lines are kept for a store that saves, with the category they precede. The
// writer puts each category on a category line followed by word lines of at most
// 71 characters (text/textformat.h).
#include "text/thesfile.h"

#include "base/alloc.h"
#include "base/log.h"
#include "include/lexova.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

// The next character of the text by the rules of text/linerules.h, noting as a
// loss text after a Ctrl-Z and a NUL byte.
int nextCharacter(ThesFileReader *reader)
{
    bool textAfterEnd = false;
    int c = ThesLine_NextCharacter(reader->file, &reader->textEnded, &reader->readError, &textAfterEnd);
    if (textAfterEnd)
        ThesFile_NoteLoss(reader, "text after a Ctrl-Z in line %ld", reader->lineNumber);
    if (c == 0)
        ThesFile_NoteLoss(reader, "a NUL byte in line %ld", reader->lineNumber);
    return c;
}

// Makes room for a line of at least capacity bytes, keeping what it holds: false
// when memory runs out (the line then as it was).
bool growLine(ThesFileReader *reader, size_t capacity)
{
    char *grown = static_cast<char *>(Lexova_Alloc(capacity));
    if (!grown)
        return false;
    std::memcpy(grown, reader->line, reader->lineCapacity);
    if (reader->line != reader->shortLine)
        Lexova_Release(reader->line);
    reader->line = grown;
    reader->lineCapacity = capacity;
    return true;
}

// Reads the next line of the text (up to and including its LF) into reader->line
// without the LF: 1, 0 at the end of the text when nothing was read, or -2 when a
// long line finds no memory.
int readWholeLine(ThesFileReader *reader)
{
    size_t length = 0;
    bool any = false;
    ++reader->lineNumber;
    for (;;) {
        int c = nextCharacter(reader);
        if (c == EOF)
            break;
        any = true;
        if (c == '\n')
            break;
        if (length + 1 >= reader->lineCapacity && !growLine(reader, reader->lineCapacity * 2))
            return LEXOVA_OUT_OF_MEMORY_ERR;
        reader->line[length++] = char(c);
    }
    reader->line[length] = '\0';
    return any ? 1 : 0;
}

int16_t classify(const char *line) { return ThesLine_IsCategory(line) ? ThesCategoryLine : ThesWordLine; }

// Scans one word line into category->words: 0, or the negative result of ReadCat.
int16_t scanWordLine(const char *line, TextCategory *category)
{
    const char *at = line, *begin = nullptr, *end = nullptr;
    while (ThesLine_NextWord(&at, &begin, &end)) {
        // A word longer than a name record is invalid; the log line shows it whole.
        size_t length = size_t(end - begin);
        char word[NameRecordSize + 1];
        std::memcpy(word, begin, length < sizeof word ? length : sizeof word - 1);
        word[length < sizeof word ? length : sizeof word - 1] = '\0';
        if (length > size_t(MaxNameLength) || !IsValidWord(word)) {
            DebugLog("ThesFile_ReadCat: invalid word: %.*s", int(length), begin);
            return LEXOVA_BAD_WORD_ERR;
        }
        char record[NameRecordSize] = {};
        std::memcpy(record, word, std::strlen(word));
        if (!SortedList_Insert(category->words, record)) {
            if (SortedList_Full(category->words)) {
                DebugLog("ThesFile_ReadCat: category %s has more than %lu words, the most it may hold", category->name,
                         (unsigned long)SortedList_Count(category->words));
                return LEXOVA_TOO_LARGE_ERR;
            }
            DebugLog("ThesFile_ReadCat: out of memory");
            return LEXOVA_OUT_OF_MEMORY_ERR;
        }
    }
    return 0;
}

} // namespace

ThesLines::~ThesLines() { Lexova_Release(text); }

namespace {

// Adds the length bytes of text, and an LF when withLineEnd: false when memory
// runs out (the lines then as they were).
bool appendText(ThesLines *lines, const char *text, size_t length, bool withLineEnd)
{
    size_t added = length + (withLineEnd ? 1 : 0);
    if (lines->length + added + 1 > lines->capacity) {
        size_t capacity = (lines->length + added + 1) * 2;
        char *grown = static_cast<char *>(Lexova_Alloc(capacity));
        if (!grown)
            return false;
        if (lines->text)
            std::memcpy(grown, lines->text, lines->length + 1);
        Lexova_Release(lines->text);
        lines->text = grown;
        lines->capacity = capacity;
    }
    std::memcpy(lines->text + lines->length, text, length);
    lines->length += added;
    if (withLineEnd)
        lines->text[lines->length - 1] = '\n';
    lines->text[lines->length] = '\0';
    return true;
}

} // namespace

bool ThesLines_Append(ThesLines *lines, const char *line)
{
    return appendText(lines, line, std::strlen(line), true);
}

char *ThesLines_Take(ThesLines *lines)
{
    char *text = lines->text;
    lines->text = nullptr;
    lines->length = lines->capacity = 0;
    return text;
}

namespace {

// Makes to hold what from holds, and from nothing.
void moveLines(ThesLines *from, ThesLines *to)
{
    Lexova_Release(ThesLines_Take(to));
    to->length = from->length;
    to->capacity = from->capacity;
    to->text = ThesLines_Take(from);
}

} // namespace

ThesFileReader::~ThesFileReader()
{
    if (line != shortLine)
        Lexova_Release(line);
}

void ThesFile_InitReader(ThesFileReader *reader, FILE *file)
{
    reader->file = file;
    reader->line[0] = '\0';
    reader->hasPushedLine = false;
    reader->textEnded = false;
    reader->readError = 0;
    reader->lineNumber = 0;
    reader->categoryLineNumber = 0;
    reader->loss[0] = '\0';
}

int16_t ThesFile_ReadLine(ThesFileReader *reader)
{
    if (reader->hasPushedLine) {
        reader->hasPushedLine = false;
        return classify(reader->line);
    }
    for (;;) {
        int read = readWholeLine(reader);
        if (read <= 0)
            return int16_t(read < 0 ? read : ThesEndOfFile);
        if (!ThesLine_IsComment(reader->line))
            return classify(reader->line);
        if (reader->keepComments && !ThesLines_Append(&reader->comments, reader->line))
            return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}

void ThesFile_PushBack(ThesFileReader *reader) { reader->hasPushedLine = true; }

void ThesFile_NoteLoss(ThesFileReader *reader, const char *format, ...)
{
    if (reader->loss[0])
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reader->loss, sizeof reader->loss, format, arguments);
    va_end(arguments);
}

namespace {

// The end of the text (kind ThesEndOfFile), or a line that could not be read: the
// result of ThesFile_ReadCat for it, with its log line.
int16_t endOfReading(ThesFileReader *reader, int16_t kind, int16_t atEnd)
{
    if (kind == LEXOVA_OUT_OF_MEMORY_ERR) {
        DebugLog("ThesFile_ReadCat: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    if (reader->readError) {
        DebugLog("ThesFile_ReadCat: read error; errno=%ld", long(reader->readError));
        return LEXOVA_FILE_READ_ERR;
    }
    return atEnd;
}

bool holdsOnlyWhiteSpace(const char *line)
{
    while (*line && ThesLine_IsWhiteSpace(*line))
        ++line;
    return *line == '\0';
}

// Comment lines read among a category's word lines are that category's: they join
// those before its category line. False when memory runs out.
bool keepCommentsOfBlock(ThesFileReader *reader)
{
    ThesLines *comments = &reader->comments;
    if (comments->length == 0)
        return true;
    if (!appendText(&reader->categoryComments, comments->text, comments->length, false))
        return false;
    Lexova_Release(ThesLines_Take(comments));
    return true;
}

} // namespace

int16_t ThesFile_ReadCat(ThesFileReader *reader, TextCategory *category)
{
    int16_t kind;
    bool first = reader->categoryLineNumber == 0;
    while ((kind = ThesFile_ReadLine(reader)) == ThesWordLine) {
        // word lines before the first category line belong to none
        if (!holdsOnlyWhiteSpace(reader->line)) {
            ThesFile_NoteLoss(reader, "words before the first category in line %ld", reader->lineNumber);
        } else if (first && reader->keepComments && !ThesLines_Append(&reader->comments, reader->line)) {
            kind = LEXOVA_OUT_OF_MEMORY_ERR;
            break;
        }
    }
    if (first && (kind == ThesCategoryLine || kind == ThesEndOfFile))
        moveLines(&reader->comments, &reader->header);
    if (kind != ThesCategoryLine)
        return endOfReading(reader, kind, 0);
    moveLines(&reader->comments, &reader->categoryComments);

    reader->categoryLineNumber = reader->lineNumber;
    bool nameWhole = true, antonymWhole = true;
    ThesLine_SplitCategory(reader->line, category->name, category->antonym, &nameWhole, &antonymWhole);
    if (!nameWhole)
        ThesFile_NoteLoss(reader, "a category name cut to 31 bytes in line %ld", reader->lineNumber);
    if (!antonymWhole)
        ThesFile_NoteLoss(reader, "an antonym cut to 31 bytes in line %ld", reader->lineNumber);

    for (;;) {
        kind = ThesFile_ReadLine(reader);
        if (kind == ThesCategoryLine) {
            ThesFile_PushBack(reader);
            return 1;
        }
        if (kind != ThesWordLine)
            return endOfReading(reader, kind, 1);
        if (int16_t failure = scanWordLine(reader->line, category))
            return failure;
        if (!holdsOnlyWhiteSpace(reader->line) && !keepCommentsOfBlock(reader))
            return endOfReading(reader, LEXOVA_OUT_OF_MEMORY_ERR, 1);
    }
}

int16_t ThesFile_WriteCat(FILE *file, const TextCategory *category)
{
    if (category->comments && std::fputs(category->comments, file) < 0)
        return -1;
    ThesFileWriter writer;
    if (ThesFile_BeginCat(&writer, file, category->name, category->antonym) != 0)
        return -1;
    const SortedList *words = category->words;
    for (uint32_t index = 0; words && index < SortedList_Count(words); ++index) {
        const char *word = SortedList_At(words, index);
        if (ThesFile_WriteWord(&writer, word, strnlen(word, NameRecordSize)) != 0)
            return -1;
    }
    return ThesFile_EndCat(&writer);
}
