// Accent and case folding by utf8proc: case folded, compatibility decomposed,
// marks stripped; then the Latin letters that do not decompose (ł, ø, œ, æ, þ, đ)
// as ICU's Latin-ASCII transliteration writes them, from a table made at build
// time (base/makelatinspellings.cpp). Plain ASCII, most of the words of an
// English thesaurus, takes a short path of its own that gives the same letters
// without calling utf8proc.
#include "base/accents.h"

#include "base/latinspellings.h"
#include "base/names.h"

#include <utf8proc.h>

#include <cstring>

namespace {

// What a Latin letter is written as in ASCII (none where ICU keeps it or gives
// more than LatinSpellingMost letters).
struct Spelling {
    char letters[LatinSpellingMost];
    uint8_t length;
};

// The spellings of every code point of both blocks, in order.
constexpr Spelling latinSpellings[] = {
#include "base/latinspellings.inc" // made at build time: base/makelatinspellings.cpp
};
static_assert(sizeof latinSpellings / sizeof latinSpellings[0] ==
                  (LatinEnd - LatinFirst) + (AdditionalEnd - AdditionalFirst),
              "one spelling for every code point of both blocks");

// How letter is written in ASCII, or nullptr where it stays as it is.
const Spelling *spellingOf(char32_t letter)
{
    const Spelling *spelling = nullptr;
    if (letter >= LatinFirst && letter < LatinEnd)
        spelling = &latinSpellings[letter - LatinFirst];
    else if (letter >= AdditionalFirst && letter < AdditionalEnd)
        spelling = &latinSpellings[(LatinEnd - LatinFirst) + (letter - AdditionalFirst)];
    return spelling && spelling->length ? spelling : nullptr;
}

const utf8proc_option_t FoldOptions =
    utf8proc_option_t(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK);

char32_t asciiLower(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? char32_t(byte - 'A' + 'a') : char32_t(byte);
}

// Byte by byte, for ASCII and for words that are not UTF-8.
int foldBytes(const unsigned char *bytes, size_t length, char32_t *letters, int capacity)
{
    int count = 0;
    for (size_t i = 0; i < length && count < capacity; ++i)
        letters[count++] = asciiLower(bytes[i]);
    return count;
}

} // namespace

int Accents_Fold(const char *word, char32_t *letters, int capacity)
{
    if (!word || capacity <= 0)
        return 0;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(word);
    size_t length = std::strlen(word);
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = bytes[i] < 0x80;
    if (ascii)
        return foldBytes(bytes, length, letters, capacity);
    // Room for any word of the thesaurus (31 bytes, at most 18 letters per code point
    // once decomposed); longer text that does not fit is folded byte by byte.
    utf8proc_int32_t folded[576];
    const utf8proc_ssize_t room = sizeof folded / sizeof folded[0];
    utf8proc_ssize_t count = utf8proc_decompose(bytes, utf8proc_ssize_t(length), folded, room, FoldOptions);
    if (count < 0 || count > room)
        return foldBytes(bytes, length, letters, capacity);
    int kept = 0;
    for (utf8proc_ssize_t i = 0; i < count && kept < capacity; ++i) {
        char32_t letter = char32_t(folded[i]);
        const Spelling *spelling = letter < 0x80 ? nullptr : spellingOf(letter);
        if (!spelling) {
            letters[kept++] = letter;
            continue;
        }
        for (int at = 0; at < spelling->length && kept < capacity; ++at)
            letters[kept++] = char32_t(static_cast<unsigned char>(spelling->letters[at]));
    }
    return kept;
}

bool Accents_SameFolded(const char *word, const char *other)
{
    char32_t a[MaxFoldedLetters];
    char32_t b[MaxFoldedLetters];
    int lengthA = Accents_Fold(word, a, MaxFoldedLetters);
    int lengthB = Accents_Fold(other, b, MaxFoldedLetters);
    return lengthA == lengthB && std::memcmp(a, b, sizeof a[0] * size_t(lengthA)) == 0;
}

bool Accents_HasUpperCase(const char *word)
{
    if (!word)
        return false;
    const utf8proc_uint8_t *bytes = reinterpret_cast<const utf8proc_uint8_t *>(word);
    bool ascii = true;
    for (const unsigned char *byte = bytes; *byte; ++byte) {
        if (*byte >= 'A' && *byte <= 'Z')
            return true;
        ascii = ascii && *byte < 0x80;
    }
    if (ascii)
        return false;
    utf8proc_ssize_t left = utf8proc_ssize_t(std::strlen(word));
    for (utf8proc_ssize_t at = 0; at < left;) {
        utf8proc_int32_t letter;
        utf8proc_ssize_t size = utf8proc_iterate(bytes + at, left - at, &letter);
        if (size <= 0)
            break;
        if (utf8proc_isupper(letter) || utf8proc_category(letter) == UTF8PROC_CATEGORY_LT)
            return true;
        at += size;
    }
    // Not UTF-8 from here on: its ASCII letters, asked above, are all there is to
    // go by.
    return false;
}

namespace {

// Calls letter(code point, byte count) for each letter of word: its code points
// when it is UTF-8, else its bytes.
template <typename Visit> void eachLetter(const char *word, Visit letter)
{
    const utf8proc_uint8_t *bytes = reinterpret_cast<const utf8proc_uint8_t *>(word);
    utf8proc_ssize_t left = utf8proc_ssize_t(std::strlen(word));
    bool utf8 = true;
    for (utf8proc_ssize_t at = 0; at < left && utf8;) {
        utf8proc_int32_t c;
        utf8proc_ssize_t size = utf8proc_iterate(bytes + at, left - at, &c);
        utf8 = size > 0;
        at += utf8 ? size : 0;
    }
    for (utf8proc_ssize_t at = 0; at < left;) {
        utf8proc_int32_t c = bytes[at];
        utf8proc_ssize_t size = utf8 ? utf8proc_iterate(bytes + at, left - at, &c) : 1;
        if (!utf8 && c >= 0x80)
            c = -1; // a byte of another encoding: no case of its own
        letter(c, size);
        at += size;
    }
}

} // namespace

LetterCase Accents_CaseOf(const char *word)
{
    if (!word)
        return LetterCase::AsIs;
    int upper = 0, lower = 0;
    bool firstUpper = false, first = true;
    eachLetter(word, [&](utf8proc_int32_t c, utf8proc_ssize_t) {
        bool isUpper = c >= 0 && (utf8proc_isupper(c) || utf8proc_category(c) == UTF8PROC_CATEGORY_LT);
        bool isLower = c >= 0 && utf8proc_islower(c);
        if (first)
            firstUpper = isUpper;
        first = false;
        upper += isUpper;
        lower += isLower;
    });
    if (upper >= 2 && lower == 0)
        return LetterCase::Upper;
    return firstUpper && lower > 0 ? LetterCase::Capitalized : LetterCase::AsIs;
}

void Accents_ToCase(const char *word, LetterCase letterCase, char *out, int size)
{
    CopyToBuffer(out, size, word ? word : "");
    // Upper case takes at most twice the bytes of any letter a word of the
    // thesaurus (31 bytes at most) holds.
    char cased[64];
    if (!word || letterCase == LetterCase::AsIs || size <= 0 || std::strlen(word) >= sizeof cased / 2)
        return;
    size_t length = 0;
    bool first = true;
    const char *at = word;
    eachLetter(word, [&](utf8proc_int32_t c, utf8proc_ssize_t bytes) {
        bool change = c >= 0 && (first || letterCase == LetterCase::Upper);
        first = false;
        utf8proc_uint8_t encoded[4];
        utf8proc_ssize_t encodedBytes = change ? utf8proc_encode_char(utf8proc_toupper(c), encoded) : 0;
        if (change && encodedBytes > 0 && length + size_t(encodedBytes) < sizeof cased) {
            std::memcpy(cased + length, encoded, size_t(encodedBytes));
            length += size_t(encodedBytes);
        } else if (length + size_t(bytes) < sizeof cased) {
            std::memcpy(cased + length, at, size_t(bytes));
            length += size_t(bytes);
        }
        at += bytes;
    });
    cased[length] = '\0';
    if (length < size_t(size))
        CopyToBuffer(out, size, cased);
}
