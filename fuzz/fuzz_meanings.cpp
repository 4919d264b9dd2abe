// Fuzz target of the meanings file reader: arbitrary bytes after the first line
// as the meanings file beside a thesaurus, then a category name and a word asked
// of it. Every line found and every value read lies inside the mapping, and a
// category found is the one asked for.
// Input: the category name, the word, then the file's lines, joined by "\n====\n".
#include "forms/meaningnotes.h"
#include "fuzz/fuzz_common.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void checkInside(const MeaningsFile &file, const char *text, size_t length)
{
    if (text < file.data || text + length > file.data + file.size)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string pieces[3];
    fuzzing::SplitInput(data, size, pieces, 3);
    std::string catName = pieces[0].c_str(), word = pieces[1].c_str();
    std::string content = "# Lexova meanings 1\n" + pieces[2];
    std::string path = fuzzing::WriteScratch("t.txt.meanings", content.data(), content.size());
    std::string thesaurus = path.substr(0, path.size() - std::strlen(".meanings"));
    MeaningsFile file;
    if (!MeaningNotes_Map(thesaurus.c_str(), &file))
        std::abort(); // its first line is right, so it maps
    MeaningLine line;
    if (MeaningNotes_Find(&file, catName.c_str(), &line)) {
        checkInside(file, line.begin, size_t(line.end - line.begin));
        if (size_t(line.begin - file.data) < catName.size() ||
            std::memcmp(line.begin - catName.size(), catName.data(), catName.size()) != 0)
            std::abort();
        for (const char *key : {"gloss", "example", "label", "words", "broader"})
            for (int nth = 0; nth < 3; ++nth) {
                const char *value = nullptr;
                size_t length = 0;
                if (MeaningNotes_Field(line, key, nth, &value, &length))
                    checkInside(file, value, length);
            }
        MeaningNotes_Uses(line, word.c_str());
        MeaningNotes_Place(line);
        long position = 0;
        const char *marks = nullptr;
        size_t marksLength = 0;
        if (MeaningNotes_WordPlace(line, word.c_str(), &position, &marks, &marksLength) && marksLength > 0)
            checkInside(file, marks, marksLength);
    }
    MeaningNotes_Unmap(&file);
    return 0;
}
