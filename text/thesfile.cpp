// The text thesaurus file reader and writer. The reader hands out one category per
// call: its category line, then its word lines until the next category line, which
// it keeps back for the next call. Lines come in pieces of at most 256 characters;
// CR LF counts as LF, and a Ctrl-Z byte ends the text. The writer puts each category
// on a category line followed by word lines of at most 71 characters.
#include "text/thesfile.h"

#include "base/log.h"
#include "include/lexova.h"

#include <cerrno>
#include <cstring>

namespace {

const int textEndByte = 0x1A; // Ctrl-Z
const int wordLineWidth = 72;

// ASCII white space only: bytes of 0x80 and above never count.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies at most MaxNameLength characters of [begin, end) into a name record.
void copyName(char *record, const char *begin, const char *end)
{
    size_t length = size_t(end - begin);
    if (length > size_t(MaxNameLength))
        length = MaxNameLength;
    // Cut short, a name may end in white space that a save would write and the
    // next read trim off, turning it into another name: drop it here already.
    while (length > 0 && isWhiteSpace(begin[length - 1]))
        --length;
    std::memset(record, 0, NameRecordSize);
    std::memcpy(record, begin, length);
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
    if (c == EOF || c == textEndByte) {
        if (c == EOF && std::ferror(reader->file))
            reader->readError = errno ? errno : EIO;
        reader->textEnded = true;
        return EOF;
    }
    return c;
}

// Reads one piece of a line (at most ThesLineSize characters, up to and including
// the next LF) into buffer without the LF: false at the end of the text when
// nothing was read.
bool readPiece(ThesFileReader *reader, char *buffer)
{
    int length = 0;
    bool any = false;
    while (length < ThesLineSize) {
        int c = nextCharacter(reader);
        if (c == EOF)
            break;
        any = true;
        if (c == '\n')
            break;
        buffer[length++] = char(c);
    }
    buffer[length] = '\0';
    return any;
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
        char word[ThesLineSize + 1];
        std::memcpy(word, at, size_t(end - at));
        word[end - at] = '\0';
        if (!IsValidWord(word)) {
            DebugLog("ThesFile_ReadCat: invalid word: %s", word);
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

void ThesFile_InitReader(ThesFileReader *reader, FILE *file)
{
    reader->file = file;
    reader->pushedLine[0] = '\0';
    reader->hasPushedLine = false;
    reader->textEnded = false;
    reader->readError = 0;
}

int16_t ThesFile_ReadLine(ThesFileReader *reader, char *buffer)
{
    if (reader->hasPushedLine) {
        std::memcpy(buffer, reader->pushedLine, sizeof reader->pushedLine);
        reader->hasPushedLine = false;
        return classify(buffer);
    }
    do {
        if (!readPiece(reader, buffer))
            return ThesEndOfFile;
    } while (buffer[0] == '#');
    return classify(buffer);
}

void ThesFile_PushBack(ThesFileReader *reader, const char *line)
{
    std::strncpy(reader->pushedLine, line, ThesLineSize);
    reader->pushedLine[ThesLineSize] = '\0';
    reader->hasPushedLine = true;
}

int16_t ThesFile_ReadCat(ThesFileReader *reader, TextCategory *category)
{
    char line[ThesLineSize + 1];
    int16_t kind;
    while ((kind = ThesFile_ReadLine(reader, line)) == ThesWordLine)
        ; // word lines before the first category line belong to none
    if (kind == ThesEndOfFile) {
        if (reader->readError) {
            DebugLog("ThesFile_ReadCat: read error; errno=%ld", long(reader->readError));
            return LEXOVA_FILE_READ_ERR;
        }
        return 0;
    }

    const char *afterColon = line + 1;
    const char *lineEnd = line + std::strlen(line);
    const char *slash = std::strchr(afterColon, '/');
    copyName(category->name, afterColon, trimEnd(afterColon, slash ? slash : lineEnd));
    std::memset(category->antonym, 0, NameRecordSize);
    if (slash)
        copyName(category->antonym, slash + 1, trimEnd(slash + 1, lineEnd));

    for (;;) {
        kind = ThesFile_ReadLine(reader, line);
        if (kind == ThesCategoryLine) {
            ThesFile_PushBack(reader, line);
            return 1;
        }
        if (kind == ThesEndOfFile) {
            if (reader->readError) {
                DebugLog("ThesFile_ReadCat: read error; errno=%ld", long(reader->readError));
                return LEXOVA_FILE_READ_ERR;
            }
            return 1;
        }
        if (int16_t failure = scanWordLine(line, category))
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
