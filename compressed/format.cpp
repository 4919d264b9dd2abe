// The primitives of the compressed thesaurus format: reading with the bit
// inversion undone, splitting a record's head, decoding one encoded word, and
// the header test that tells a compressed thesaurus from a text one. A static
// library of its own (lexova_cthesformat): the library and the lexova command's
// dump and checks link this one description of the format. Decoding is
// the hot path of every scan and of the index's build; it is bounded by the
// record's end and the output buffer, so a damaged record can only decode to a
// cut word.
#include "compressed/format.h"

#include "base/names.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <utility>

uint16_t CThes_ReadBytes(FILE *stream, void *buffer, uint16_t count)
{
    // A stream belongs to one handle, whose calls come one at a time under its
    // session's lock: the stream needs no locking of its own.
    size_t got = fread_unlocked(buffer, 1, count, stream);
    CThes_InvertBytes(static_cast<uint8_t *>(buffer), got);
    return uint16_t(got);
}

void CThes_InvertBytes(uint8_t *bytes, size_t count)
{
    size_t at = 0;
    for (; at + 8 <= count; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        word = ~word;
        std::memcpy(bytes + at, &word, 8);
    }
    for (; at < count; ++at)
        bytes[at] = uint8_t(~bytes[at]);
}

namespace {

// Copies the zero-terminated string at from (never reading at or past end) into
// a buffer of size bytes, zero-filled to its last byte; returns the position
// just behind the stored terminator, or end when there is none.
const uint8_t *copyHeadString(const uint8_t *from, const uint8_t *end, char *buffer, uint32_t size)
{
    const uint8_t *stop = from < end ? static_cast<const uint8_t *>(std::memchr(from, 0, size_t(end - from)))
                                     : nullptr;
    if (!stop)
        stop = end;
    if (buffer && size > 0) {
        size_t length = size_t(stop - from);
        if (length > size - 1)
            length = size - 1;
        std::memcpy(buffer, from, length);
        std::memset(buffer + length, 0, size - length);
    }
    return stop < end ? stop + 1 : end;
}

// Appends the text of a table entry (at most 6 bytes, whatever the file holds
// behind it) to out, keeping within limit bytes of text. Bytes past the limit all
// land on out[limit], which the terminator overwrites: no branch per byte.
inline void appendEntry(const char *entry, char *out, uint32_t &length, uint32_t limit)
{
    for (uint32_t at = 0; at < CThesEntryMaxText && entry[at]; ++at) {
        out[length] = entry[at];
        length += length < limit;
    }
}

} // namespace

const uint8_t *CThes_RecordHead(const uint8_t *body, uint32_t bodyLength, char *nameBuffer,
                                uint32_t nameSize, char *antonymBuffer, uint32_t antonymSize)
{
    const uint8_t *end = body + bodyLength;
    const uint8_t *antonym = copyHeadString(body, end, nameBuffer, nameSize);
    return copyHeadString(antonym, end, antonymBuffer, antonymSize);
}

bool CThes_SplitSoundHead(const uint8_t *body, uint32_t bodyLength, CThesSoundHead *head)
{
    const uint8_t *end = body + bodyLength;
    const uint8_t *nameEnd = static_cast<const uint8_t *>(std::memchr(body, 0, bodyLength));
    if (!nameEnd || nameEnd - body > MaxNameLength)
        return false;
    const uint8_t *antonym = nameEnd + 1;
    const uint8_t *antonymEnd =
        antonym < end ? static_cast<const uint8_t *>(std::memchr(antonym, 0, size_t(end - antonym))) : nullptr;
    if (!antonymEnd || antonymEnd - antonym > MaxNameLength)
        return false;
    head->name = reinterpret_cast<const char *>(body);
    head->nameLength = uint32_t(nameEnd - body);
    head->antonym = reinterpret_cast<const char *>(antonym);
    head->antonymLength = uint32_t(antonymEnd - antonym);
    head->words = antonymEnd + 1;
    return true;
}

namespace {

// The pieces of one encoded word: a prefix entry (or none), the literal bytes and a
// suffix entry (or none), as the head and tail bytes name them. Entry is a table
// entry of the file (CThesTables) or of a code book (CThesCodeBook).
template <typename Entry> struct WordParts {
    const Entry *prefix = nullptr;
    const uint8_t *literal = nullptr;
    const uint8_t *literalEnd = nullptr;
    const Entry *suffix = nullptr;
};

// Splits the encoded word at position (never reading at or past end) into its
// pieces, naming the entries of tables; returns the position just behind it.
template <typename Tables, typename Entry>
inline const uint8_t *splitWord(const Tables *tables, const uint8_t *position, const uint8_t *end,
                                WordParts<Entry> &parts)
{
    if (position < end && *position < CThesEscape) {
        parts.prefix = &tables->primaryPrefix[*position];
        ++position;
    } else if (position < end && *position == CThesEscape) {
        ++position;
        if (position < end) {
            parts.prefix = &tables->extendedPrefix[*position];
            ++position;
        }
    }
    parts.literal = position;
    while (position < end && *position >= 32)
        ++position;
    parts.literalEnd = position;
    if (position < end) {
        uint8_t tail = *position++;
        if (tail < CThesPrimarySuffixes) {
            parts.suffix = &tables->primarySuffix[tail];
        } else if (tail == CThesEscape && position < end) {
            parts.suffix = &tables->extendedSuffix[*position];
            ++position;
        }
        // Tail 30 never occurs in a sound file: it ends the word without a suffix.
    }
    return position;
}

// An entry of the file's tables, as CThesTables holds it.
using FileEntry = char[CThesEntrySize];

// Compares a keyword with the word of parts, byte by byte as unsigned values, as
// the word would decode (cut at 31 bytes), without building it: < 0, 0 or > 0.
int compareWithParts(const char *keyword, const WordParts<FileEntry> &parts)
{
    const unsigned char *key = reinterpret_cast<const unsigned char *>(keyword);
    uint32_t length = 0;
    auto against = [&](const unsigned char *from, const unsigned char *to) {
        for (; from < to && length < 31; ++from, ++length, ++key) {
            if (*key != *from)
                return *key < *from ? -1 : 1; // a keyword that ends here sorts first
        }
        return 0;
    };
    auto entry = [](const char *text) {
        const unsigned char *start = reinterpret_cast<const unsigned char *>(text);
        uint32_t length = 0;
        while (text && length < CThesEntryMaxText && text[length])
            ++length;
        return std::make_pair(start, start + length);
    };
    auto [prefixStart, prefixEnd] = entry(parts.prefix ? *parts.prefix : nullptr);
    auto [suffixStart, suffixEnd] = entry(parts.suffix ? *parts.suffix : nullptr);
    int order = against(prefixStart, prefixEnd);
    if (order == 0)
        order = against(parts.literal, parts.literalEnd);
    if (order == 0)
        order = against(suffixStart, suffixEnd);
    if (order == 0 && *key)
        order = 1; // the keyword goes on past the word
    return order;
}

} // namespace

const uint8_t *CThes_DecodeWord(const CThesTables *tables, const uint8_t *position, const uint8_t *end,
                                char *outBuffer, uint32_t outSize)
{
    // Words hold at most 31 bytes; a damaged word is cut there and at the buffer.
    char scratch[1];
    if (outSize == 0) {
        outBuffer = scratch;
        outSize = 1;
    }
    uint32_t limit = outSize - 1;
    if (limit > 31)
        limit = 31;
    WordParts<FileEntry> parts;
    position = splitWord(tables, position, end, parts);
    uint32_t length = 0;
    if (parts.prefix)
        appendEntry(*parts.prefix, outBuffer, length, limit);
    for (const uint8_t *at = parts.literal; at < parts.literalEnd; ++at) {
        outBuffer[length] = char(*at);
        length += length < limit;
    }
    if (parts.suffix)
        appendEntry(*parts.suffix, outBuffer, length, limit);
    outBuffer[length] = '\0';
    return position;
}

const uint8_t *CThes_DecodeWordChecked(const CThesTables *tables, const uint8_t *position, const uint8_t *end,
                                       char *outBuffer, uint32_t outSize, bool *sound)
{
    WordParts<FileEntry> parts;
    splitWord(tables, position, end, parts);
    auto entryLength = [](const FileEntry *entry) {
        uint32_t length = 0;
        while (entry && length < CThesEntryMaxText && (*entry)[length])
            ++length;
        return length;
    };
    size_t length = entryLength(parts.prefix) + size_t(parts.literalEnd - parts.literal) + entryLength(parts.suffix);
    *sound = parts.suffix && length >= 1 && length <= size_t(MaxNameLength);
    return CThes_DecodeWord(tables, position, end, outBuffer, outSize);
}

void CThes_PrepareCodeBook(const CThesTables *tables, CThesCodeBook *book)
{
    auto prepare = [](const char *entry, CThesCodeEntry &prepared) {
        prepared = {};
        while (prepared.length < CThesEntryMaxText && entry[prepared.length]) {
            prepared.text[prepared.length] = entry[prepared.length];
            ++prepared.length;
        }
    };
    for (int at = 0; at < CThesPrimaryPrefixes; ++at)
        prepare(tables->primaryPrefix[at], book->primaryPrefix[at]);
    for (int at = 0; at < CThesPrimarySuffixes; ++at)
        prepare(tables->primarySuffix[at], book->primarySuffix[at]);
    for (int at = 0; at < CThesExtendedEntries; ++at) {
        prepare(tables->extendedPrefix[at], book->extendedPrefix[at]);
        prepare(tables->extendedSuffix[at], book->extendedSuffix[at]);
    }
}

const uint8_t *CThes_DecodeWordPadded(const CThesCodeBook *book, const uint8_t *position, const uint8_t *end,
                                      char *word, uint32_t *length)
{
    // Every piece is copied whole (an entry as 8 bytes, the literal as up to 32)
    // and the length kept apart: the word's first 31 bytes come out right, and
    // what lies behind them is cleared at the end.
    WordParts<CThesCodeEntry> parts;
    position = splitWord(book, position, end, parts);
    uint32_t size = 0;
    if (parts.prefix) {
        std::memcpy(word, parts.prefix->text, 8);
        size = parts.prefix->length;
    }
    size_t literalLength = size_t(parts.literalEnd - parts.literal);
    std::memcpy(word + size, parts.literal, std::min<size_t>(literalLength, 32));
    size = uint32_t(std::min<size_t>(size + literalLength, 31));
    if (parts.suffix) {
        std::memcpy(word + size, parts.suffix->text, 8);
        size = std::min<uint32_t>(size + parts.suffix->length, 31);
    }
    std::memset(word + size, 0, 8); // reaches the next multiple of 8
    *length = size;
    return position;
}

const uint8_t *CThes_CompareWord(const CThesTables *tables, const uint8_t *position, const uint8_t *end,
                                 const char *keyword, int *order)
{
    WordParts<FileEntry> parts;
    position = splitWord(tables, position, end, parts);
    *order = compareWithParts(keyword, parts);
    return position;
}

bool IsCompressedFile(const char *path, uint32_t *version)
{
    FILE *file = OpenRegularFile(path);
    if (!file)
        return false;
    uint8_t header[CThesHeaderSize];
    size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got != sizeof header || CThes_GetU32(header + CThesMagicOffset) != CThesMagic)
        return false;
    if (version)
        *version = CThes_GetU32(header + CThesVersionOffset);
    return true;
}
