// Writes the table of base/accents.cpp, at build time: how ICU's Latin-ASCII
// transliteration writes each code point of Latin-1 to Latin Extended-B and of
// Latin Extended Additional in ASCII letters (folded to lower case), one line of
// C++ initializer each. A code point that ICU keeps, writes as more than
// LatinSpellingMost letters or as anything but letters gets an empty spelling.
// Made here rather than when the library loads, so that no program of the
// project links ICU or pays for loading it.
#include "base/latinspellings.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string spell(const icu::Transliterator &toAscii, char32_t letter)
{
    icu::UnicodeString text{UChar32(letter)};
    toAscii.transliterate(text);
    if (text.length() > LatinSpellingMost)
        return "";
    std::string spelling;
    for (int at = 0; at < text.length(); ++at) {
        char16_t unit = text.charAt(at);
        bool asciiLetter = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
        if (!asciiLetter)
            return "";
        spelling += char(unit >= 'A' && unit <= 'Z' ? unit - 'A' + 'a' : unit);
    }
    return spelling;
}

void writeBlock(const icu::Transliterator &toAscii, char32_t first, char32_t end)
{
    for (char32_t letter = first; letter < end; ++letter) {
        std::string spelling = spell(toAscii, letter);
        std::printf("{{");
        for (char c : spelling)
            std::printf("'%c',", c);
        std::printf("}, %zu}, // U+%04X\n", spelling.size(), unsigned(letter));
    }
}

} // namespace

int main()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toAscii(
        icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !toAscii) {
        std::fprintf(stderr, "makelatinspellings: ICU has no Latin-ASCII transliteration\n");
        return 1;
    }
    writeBlock(*toAscii, LatinFirst, LatinEnd);
    writeBlock(*toAscii, AdditionalFirst, AdditionalEnd);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
