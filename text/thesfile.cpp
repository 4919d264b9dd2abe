// The text thesaurus file reader and writer. The reader hands out one category per
// call: its category line, then its word lines until the next category line, which
// it keeps back for the next call. Lines are read whole, whatever their length;
// CR LF counts as LF, and a Ctrl-Z byte ends the text. What a save could not give
// back (a name cut to 31 bytes, a NUL byte, text after a Ctrl-Z, words before the
// first category) is noted as the reading's loss. The writer puts each category on
// a category line followed by word lines of at most 71 characters.
#include "text/thesfile.h"

#include "base/alloc.h"
#include "base/log.h"
#include "include/lexova.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

const int textEndByte = 0x1A; // Ctrl-Z
const int wordLineWidth = 72;

// ASCII white space only: bytes of 0x80 and above never count.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies at most MaxNameLength bytes of [begin, end) into a name record: false when
// the name had to be cut.
bool copyName(char *record, const char *begin, const char *end)
{
    size_t length = size_t(end - begin);
    bool whole = length <= size_t(MaxNameLength);
    if (!whole)
        length = MaxNameLength;
    // Cut short, a name may end in white space that a save would write and the
    // next read trim off, turning it into another name: drop it here already.
    while (length > 0 && isWhiteSpace(begin[length - 1]))
        --length;
    std::memset(record, 0, NameRecordSize);
    std::memcpy(record, begin, length);
    return whole;
}

// The end of [begin, end) moved back over trailing white space.
const char *trimEnd(const char *begin, const char *end)
{
    while (end > begin && isWhiteSpace(end[-1]))
        --end;
    return end;
}

// Reads the next character of the text, with CR LF turned into LF: the byte, or
// EOF at the end of the file, at a Ctrl-Z or on a read error (noted in reader).
int nextCharacter(ThesFileReader *reader)
{
    if (reader->textEnded)
        return EOF;
    int c = std::getc(reader->file);
    if (c == '\r') {
        int after = std::getc(reader->file);
        if (after == '\n')
            return '\n';
        if (after != EOF)
            std::ungetc(after, reader->file); // a lone CR is an ordinary byte
        // at EOF the CR is handed out now; the end or the error comes on the next read
    }
    if (c == textEndByte && std::getc(reader->file) != EOF)
        ThesFile_NoteLoss(reader, "text after a Ctrl-Z in line %ld", reader->lineNumber);
    if (c == EOF || c == textEndByte) {
        if (c == EOF && std::ferror(reader->file))
            reader->readError = errno ? errno : EIO;
        reader->textEnded = true;
        return EOF;
    }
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

int16_t classify(const char *line) { return line[0] == ':' ? ThesCategoryLine : ThesWordLine; }

// Scans one word line into category->words: 0, or the negative result of ReadCat.
int16_t scanWordLine(const char *line, TextCategory *category)
{
    const char *at = line;
    for (;;) {
        while (*at && isWhiteSpace(*at))
            ++at;
        if (!*at)
            return 0;
        const char *comma = std::strchr(at, ',');
        const char *end = comma ? comma : at + std::strlen(at);
        // A word longer than a name record is invalid; the log line shows it whole.
        size_t length = size_t(end - at);
        char word[NameRecordSize + 1];
        std::memcpy(word, at, length < sizeof word ? length : sizeof word - 1);
        word[length < sizeof word ? length : sizeof word - 1] = '\0';
        if (length > size_t(MaxNameLength) || !IsValidWord(word)) {
            DebugLog("ThesFile_ReadCat: invalid word: %.*s", int(length), at);
            return LEXOVA_BAD_WORD_ERR;
        }
        char record[NameRecordSize] = {};
        std::memcpy(record, word, std::strlen(word));
        if (!SortedList_Insert(category->words, record)) {
            DebugLog("ThesFile_ReadCat: out of memory");
            return LEXOVA_OUT_OF_MEMORY_ERR;
        }
        if (!comma)
            return 0;
        at = comma + 1;
    }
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
    do {
        int read = readWholeLine(reader);
        if (read <= 0)
            return int16_t(read < 0 ? read : ThesEndOfFile);
    } while (reader->line[0] == '#');
    return classify(reader->line);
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
    while (*line && isWhiteSpace(*line))
        ++line;
    return *line == '\0';
}

} // namespace

int16_t ThesFile_ReadCat(ThesFileReader *reader, TextCategory *category)
{
    int16_t kind;
    while ((kind = ThesFile_ReadLine(reader)) == ThesWordLine) {
        // word lines before the first category line belong to none
        if (!holdsOnlyWhiteSpace(reader->line))
            ThesFile_NoteLoss(reader, "words before the first category in line %ld", reader->lineNumber);
    }
    if (kind != ThesCategoryLine)
        return endOfReading(reader, kind, 0);

    reader->categoryLineNumber = reader->lineNumber;
    const char *line = reader->line;
    const char *afterColon = line + 1;
    const char *lineEnd = line + std::strlen(line);
    const char *slash = std::strchr(afterColon, '/');
    if (!copyName(category->name, afterColon, trimEnd(afterColon, slash ? slash : lineEnd)))
        ThesFile_NoteLoss(reader, "a category name cut to 31 bytes in line %ld", reader->lineNumber);
    std::memset(category->antonym, 0, NameRecordSize);
    if (slash && !copyName(category->antonym, slash + 1, trimEnd(slash + 1, lineEnd)))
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
    }
}

int16_t ThesFile_WriteCat(FILE *file, const TextCategory *category)
{
    int written = category->antonym[0]
                      ? std::fprintf(file, "%c%s %c%s\n", ':', category->name, '/', category->antonym)
                      : std::fprintf(file, "%c%s\n", ':', category->name);
    if (written < 0)
        return -1;
    int lineCount = 0;
    const SortedList *words = category->words;
    for (uint16_t index = 0; words && index < SortedList_Count(words); ++index) {
        const char *word = SortedList_At(words, index);
        int length = int(strnlen(word, NameRecordSize));
        if (lineCount + length + 2 >= wordLineWidth) {
            if (std::fputs("\n", file) < 0)
                return -1;
            lineCount = 0;
        }
        if (std::fprintf(file, "%.*s, ", length, word) < 0)
            return -1;
        lineCount += length + 2;
    }
    if (std::fputs("\n\n", file) < 0)
        return -1;
    return 0;
}
