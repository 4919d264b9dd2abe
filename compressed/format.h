// Layer: compressed/ is the compressed store (format primitives, reader, index and
// suggestion scan); it stands on base/ and platform/ and knows neither the text store nor
// sessions and the exports.
//
// The compressed thesaurus file: a plain 136-byte header, four prefix and suffix
// tables, then one category record per category in ascending order of name, all
// bytes after the header stored inverted. These primitives are the only code that
// touches the stored bytes: reading with the inversion undone, splitting a
// record's head and decoding one encoded word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Header and table layout.
const uint32_t CThesIdentSize = 128;
const uint32_t CThesMagicOffset = 128;
const uint32_t CThesVersionOffset = 132;
const uint32_t CThesHeaderSize = 136;
const uint32_t CThesMagic = 0x54686573;
const uint32_t CThesVersion = 4;
const uint32_t CThesEntrySize = 7;     // 1..6 bytes of text and a zero byte
const uint32_t CThesEntryMaxText = 6;
const int CThesPrimaryPrefixes = 31;   // head bytes 0..30
const int CThesExtendedEntries = 256;  // escape 31, then an index byte
const int CThesPrimarySuffixes = 30;   // tail bytes 0..29, entry 0 always empty
const uint8_t CThesEscape = 31;
const uint32_t CThesPrimaryPrefixOffset = 136;
const uint32_t CThesExtendedPrefixOffset = 353;
const uint32_t CThesPrimarySuffixOffset = 2145;
const uint32_t CThesExtendedSuffixOffset = 2355;
const uint32_t CThesFirstRecordOffset = 4147;
const uint32_t CThesMaxBodyLength = 65535;

// The four tables, held with the inversion undone, in file order.
struct CThesTables {
    char primaryPrefix[CThesPrimaryPrefixes][CThesEntrySize];
    char extendedPrefix[CThesExtendedEntries][CThesEntrySize];
    char primarySuffix[CThesPrimarySuffixes][CThesEntrySize];
    char extendedSuffix[CThesExtendedEntries][CThesEntrySize];
};
static_assert(sizeof(CThesTables) == CThesFirstRecordOffset - CThesHeaderSize);

// Reads up to count bytes from the stream's position and complements each one
// read. A result below count means end of file or a read error.
uint16_t CThes_ReadBytes(FILE *stream, void *buffer, uint16_t count);

// Undoes (or applies) the inversion of the stored bytes in place, eight at a time:
// this runs over every byte a lookup or an index build reads.
void CThes_InvertBytes(uint8_t *bytes, size_t count);

// Splits the head of a record body of bodyLength bytes: copies the category name
// and the antonym (each cut to size - 1 bytes, zero-filled up to and including
// the last byte of its buffer) and returns the position just behind the
// antonym's terminator. A head that runs past the body (no terminator) gives end.
const uint8_t *CThes_RecordHead(const uint8_t *body, uint32_t bodyLength, char *nameBuffer,
                                uint32_t nameSize, char *antonymBuffer, uint32_t antonymSize);

// A record head split in place: the name and the antonym (not terminated in these
// views: each holds its length) and where the encoded words begin.
struct CThesSoundHead {
    const char *name;
    uint32_t nameLength;
    const char *antonym;
    uint32_t antonymLength;
    const uint8_t *words;
};

// Splits the head of a record body of bodyLength bytes when it is sound: name and
// antonym both zero-terminated inside the body and at most 31 bytes long (so every
// copy of them is whole). False for any other head, *head then unspecified.
bool CThes_SplitSoundHead(const uint8_t *body, uint32_t bodyLength, CThesSoundHead *head);

// Decodes the encoded word at position (never reading at or past end) into
// outBuffer as a zero-terminated string of at most outSize - 1 bytes, and returns
// the position of the next encoded word (at most end). Damaged words (tail 30, a
// word cut by end, text over 31 bytes) decode cut short; nothing outside the
// buffers is touched.
const uint8_t *CThes_DecodeWord(const CThesTables *tables, const uint8_t *position, const uint8_t *end,
                                char *outBuffer, uint32_t outSize);

// Decodes as CThes_DecodeWord does and sets *sound to whether the word is sound:
// its tail names a suffix (it is neither 30 nor cut off by end, and an escape has
// its index byte) and its text, uncut, is 1 to 31 bytes long.
const uint8_t *CThes_DecodeWordChecked(const CThesTables *tables, const uint8_t *position, const uint8_t *end,
                                       char *outBuffer, uint32_t outSize, bool *sound);

// The four tables made ready for decoding many words fast: each entry's text
// (what CThes_DecodeWord would copy of it: at most 6 bytes, up to its first zero)
// zero-padded to 8 bytes, and its length.
struct CThesCodeEntry {
    char text[8];
    uint32_t length;
};
struct CThesCodeBook {
    CThesCodeEntry primaryPrefix[CThesPrimaryPrefixes];
    CThesCodeEntry extendedPrefix[CThesExtendedEntries];
    CThesCodeEntry primarySuffix[CThesPrimarySuffixes];
    CThesCodeEntry extendedSuffix[CThesExtendedEntries];
};
void CThes_PrepareCodeBook(const CThesTables *tables, CThesCodeBook *book);

// Room a padded decoding needs: the word, the zeros behind it and the spill of its
// whole-piece copies (at most 40 bytes are written).
const uint32_t CThesPaddedWordSize = 48;

// Decodes the encoded word at position exactly as CThes_DecodeWord does with a
// 32-byte buffer, into word (CThesPaddedWordSize bytes): the text, then 8 zero
// bytes, so that it reads as whole 8-byte blocks up to the next multiple of 8.
// Returns the position of the next encoded word; *length is the text's length
// (at most 31).
const uint8_t *CThes_DecodeWordPadded(const CThesCodeBook *book, const uint8_t *position, const uint8_t *end,
                                      char *word, uint32_t *length);

// Compares keyword with the encoded word at position, as CompareByName would
// compare it with the decoded word, without decoding it: *order < 0, 0 or > 0.
// Returns the position just behind the word, as CThes_DecodeWord does.
const uint8_t *CThes_CompareWord(const CThesTables *tables, const uint8_t *position, const uint8_t *end,
                                 const char *keyword, int *order);

// True exactly when the file is a regular file that opens, holds at least 136
// bytes, and bytes 128..131 hold the magic (little-endian), whatever its version
// (which goes to *version unless that is nullptr): a compressed file of another
// version is refused by the reader (-14), never read as text. The file is opened
// as the stores open theirs (platform/files.h): a FIFO or a device is no
// compressed file, and the test never waits on one.
bool IsCompressedFile(const char *path, uint32_t *version = nullptr);

// Little-endian helpers of the format.
inline uint32_t CThes_GetU32(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}
inline void CThes_PutU32(uint8_t *bytes, uint32_t value)
{
    for (int place = 0; place < 4; ++place)
        bytes[place] = uint8_t(value >> (8 * place));
}
