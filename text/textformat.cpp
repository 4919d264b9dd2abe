// The text format's category block writer and its binary-data test: the one place
// that knows how word lines are filled, shared by the library's writer
// (text/thesfile.cpp), the importers and the lexova command.
#include "text/textformat.h"

#include "platform/files.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// A word line ends before it would reach this many characters.
const size_t wordLineWidth = 72;

} // namespace

int16_t ThesFile_BeginCat(ThesFileWriter *writer, FILE *file, const char *name, const char *antonym)
{
    writer->file = file;
    writer->lineLength = 0;
    int written = antonym[0] ? std::fprintf(file, "%c%s %c%s\n", ':', name, '/', antonym)
                             : std::fprintf(file, "%c%s\n", ':', name);
    return written < 0 ? -1 : 0;
}

int16_t ThesFile_WriteWord(ThesFileWriter *writer, const char *word, size_t length)
{
    if (size_t(writer->lineLength) + length + 2 >= wordLineWidth) {
        if (std::fputs("\n", writer->file) < 0)
            return -1;
        writer->lineLength = 0;
    }
    if (std::fprintf(writer->file, "%.*s, ", int(length), word) < 0)
        return -1;
    writer->lineLength += int(length) + 2;
    return 0;
}

int16_t ThesFile_EndCat(ThesFileWriter *writer)
{
    return std::fputs("\n\n", writer->file) < 0 ? -1 : 0;
}

bool ThesFile_HoldsBinaryData(const char *path)
{
    std::FILE *file = OpenRegularFile(path);
    if (!file)
        return false;
    bool binary = false;
    unsigned char block[4096];
    for (size_t read = 0; !binary && read < ThesFileBinaryProbeSize;) {
        size_t length = std::fread(block, 1, sizeof block, file);
        binary = std::memchr(block, 0, length) != nullptr;
        read += length;
        if (length < sizeof block)
            break;
    }
    std::fclose(file);
    return binary;
}

namespace {

// Whether line (its end of line dropped) is a MyThes data file's first line: an
// encoding's name, letters, digits and "-" or "_" only.
bool namesAnEncoding(const char *line)
{
    size_t length = std::strcspn(line, "\r\n");
    if (length == 0 || length > 20)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(line[i])) && line[i] != '-' && line[i] != '_')
            return false;
    return true;
}

// Whether line is a MyThes entry's head: a word, "|", and the count of its meanings.
bool isEntryHead(const char *line)
{
    const char *bar = std::strchr(line, '|');
    const char *punctuation = std::strpbrk(line, ",:");
    if (!bar || bar == line || (punctuation && punctuation < bar))
        return false;
    size_t digits = std::strspn(bar + 1, "0123456789");
    return digits > 0 && std::strchr("\r\n", bar[1 + digits]) != nullptr;
}

} // namespace

bool ThesFile_LooksLikeMyThes(const char *path)
{
    std::FILE *file = OpenRegularFile(path);
    if (!file)
        return false;
    char first[256], second[256];
    bool looks = std::fgets(first, sizeof first, file) && std::fgets(second, sizeof second, file) &&
                 namesAnEncoding(first) && isEntryHead(second);
    std::fclose(file);
    return looks;
}
