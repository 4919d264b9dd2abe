// Accent and case folding by utf8proc: case folded, compatibility decomposed,
// marks stripped. Plain ASCII, most of the words of an English thesaurus, takes a
// short path of its own that gives the same letters without calling the library.
#include "base/accents.h"

#include <utf8proc.h>

#include <cstring>

namespace {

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
    int kept = int(count) < capacity ? int(count) : capacity;
    for (int i = 0; i < kept; ++i)
        letters[i] = char32_t(folded[i]);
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
