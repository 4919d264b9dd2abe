// The text format's category block writer and its binary-data test: the one place
// that knows how word lines are filled, shared by the library's writer
// (text/thesfile.cpp), the importers and the lexova command.
#include "text/textformat.h"

#include "platform/files.h"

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
