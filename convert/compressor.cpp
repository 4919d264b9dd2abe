// The compressor: turns text thesauri into one compressed thesaurus in a single
// pass per text file. Words are encoded against prefix and suffix tables read
// from two plain text files; output goes to a temporary file "AATHESSQ.XXX.<random>"
// in the output's folder (platform/replacefile.h), renamed over the output only once
// it was written, synced and closed without error, so a failed or abandoned
// compression never touches the old output file.
#include "convert/compressor.h"

#include "base/log.h"
#include "base/names.h"
#include "base/owners.h"
#include "base/sortedlist.h"
#include "include/lexova.h"
#include "platform/replacefile.h"
#include "text/textformat.h"
#include "text/thesfile.h"
#include "platform/files.h"

#include <cerrno>
#include <cstring>

namespace {

const char *const tempFileName = "AATHESSQ.XXX";
const char *const identification = "Lexova Thesaurus Database: compressed thesaurus, format 4.0";
const int tableLineSize = 128;

// The length of an entry's text: up to its zero byte, never more than 6 bytes.
size_t entryLength(const char *entry)
{
    size_t length = 0;
    while (length < CThesEntryMaxText && entry[length])
        ++length;
    return length;
}

bool beginsWith(const char *text, const char *entry)
{
    if (text[0] != entry[0])
        return false; // the common case, decided without measuring the entry
    size_t length = entryLength(entry);
    return std::strncmp(text, entry, length) == 0;
}

// True when some byte of word is below 32: the format cannot hold it, since such
// a byte inside an encoded word would be read as its tail.
bool holdsControlByte(const char *word)
{
    for (const unsigned char *at = reinterpret_cast<const unsigned char *>(word); *at; ++at)
        if (*at < 32)
            return true;
    return false;
}

// Reads one table line of at most 128 characters into line, without its line end
// (LF or CR LF): false at the end of the file. A longer line comes in pieces.
bool readTableLine(FILE *file, char *line)
{
    if (!std::fgets(line, tableLineSize + 1, file))
        return false;
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
        line[--length] = '\0';
    } else if (length == size_t(tableLineSize)) {
        // A line of exactly 128 characters still ends here, not as an empty piece.
        int next = std::fgetc(file);
        if (next == '\r') {
            int after = std::fgetc(file);
            if (after != '\n') {
                if (after != EOF)
                    std::ungetc(after, file);
                // A lone CR stays a character of the next piece.
                std::ungetc('\r', file);
            }
        } else if (next != '\n' && next != EOF) {
            std::ungetc(next, file);
        }
    }
    if (length > 0 && line[length - 1] == '\r')
        line[--length] = '\0';
    return true;
}

void storeEntry(char *entry, const char *line)
{
    std::memset(entry, 0, CThesEntrySize);
    size_t length = std::strlen(line);
    std::memcpy(entry, line, length < CThesEntryMaxText ? length : CThesEntryMaxText);
}

const int extendedCode = 256; // matcher codes at or above it name extended entries
const uint32_t suffixSlots = sizeof(ThesSqMatcher::suffixKeys) / sizeof(uint64_t);

// A text of 1..6 bytes packed with its length: never 0.
uint64_t suffixKey(const char *text, size_t length)
{
    uint64_t key = uint64_t(length) << 56;
    std::memcpy(&key, text, length); // the low bytes, on this little-endian machine
    return key | uint64_t(length) << 56;
}

uint32_t suffixSlot(uint64_t key)
{
    return uint32_t((key * 0x9E3779B97F4A7C15ull) >> 54) % suffixSlots;
}

// Arranges the loaded tables for ThesSq_EncodeWord.
void arrangeTables(ThesSqState *state)
{
    const CThesTables &tables = state->tables;
    ThesSqMatcher &matcher = state->matcher;
    std::memset(&matcher, 0, sizeof matcher);
    // The prefixes as the encoder tries them: primary entries, then extended ones,
    // each table up to its first empty entry.
    int codes[CThesPrimaryPrefixes + CThesExtendedEntries];
    int count = 0;
    for (int entry = 0; entry < CThesPrimaryPrefixes && tables.primaryPrefix[entry][0]; ++entry)
        codes[count++] = entry;
    for (int entry = 0; entry < CThesExtendedEntries && tables.extendedPrefix[entry][0]; ++entry)
        codes[count++] = extendedCode + entry;
    auto prefixText = [&](int code) {
        return code < extendedCode ? tables.primaryPrefix[code] : tables.extendedPrefix[code - extendedCode];
    };
    uint16_t placed = 0;
    for (int lead = 0; lead < 256; ++lead) {
        matcher.prefixStart[lead] = placed;
        for (int at = 0; at < count; ++at)
            if (uint8_t(prefixText(codes[at])[0]) == lead)
                matcher.prefixCodes[placed++] = uint16_t(codes[at]);
    }
    matcher.prefixStart[256] = placed;
    // The suffixes by text: the first entry of each text, primary ones first.
    auto addSuffix = [&](const char *entry, int code) {
        uint64_t key = suffixKey(entry, entryLength(entry));
        uint32_t slot = suffixSlot(key);
        while (matcher.suffixKeys[slot] != 0 && matcher.suffixKeys[slot] != key)
            slot = (slot + 1) % suffixSlots;
        if (matcher.suffixKeys[slot] == 0) {
            matcher.suffixKeys[slot] = key;
            matcher.suffixCodes[slot] = uint16_t(code);
        }
    };
    for (int entry = 1; entry < CThesPrimarySuffixes && tables.primarySuffix[entry][0]; ++entry)
        addSuffix(tables.primarySuffix[entry], entry);
    for (int entry = 0; entry < CThesExtendedEntries && tables.extendedSuffix[entry][0]; ++entry)
        addSuffix(tables.extendedSuffix[entry], extendedCode + entry);
}

// The code of the first prefix entry that text begins with, or -1.
int matchPrefix(const ThesSqState *state, const char *text)
{
    const ThesSqMatcher &matcher = state->matcher;
    uint8_t lead = uint8_t(text[0]);
    for (int at = matcher.prefixStart[lead]; at < matcher.prefixStart[lead + 1]; ++at) {
        int code = matcher.prefixCodes[at];
        const char *entry = code < extendedCode ? state->tables.primaryPrefix[code]
                                                : state->tables.extendedPrefix[code - extendedCode];
        if (beginsWith(text, entry))
            return code;
    }
    return -1;
}

// The code of the first suffix entry whose text is text (length bytes), or -1.
int matchSuffix(const ThesSqState *state, const char *text, size_t length)
{
    if (length == 0 || length > CThesEntryMaxText)
        return -1;
    const ThesSqMatcher &matcher = state->matcher;
    uint64_t key = suffixKey(text, length);
    for (uint32_t slot = suffixSlot(key); matcher.suffixKeys[slot] != 0; slot = (slot + 1) % suffixSlots)
        if (matcher.suffixKeys[slot] == key)
            return matcher.suffixCodes[slot];
    return -1;
}

bool writeLength(FILE *output, uint32_t length)
{
    uint8_t bytes[4];
    CThes_PutU32(bytes, length);
    return ThesSq_WriteBytes(output, bytes, 4) == 4;
}

} // namespace

uint16_t ThesSq_WriteBytes(FILE *stream, const void *buffer, uint16_t count)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(buffer);
    uint16_t written = 0;
    while (written < count && std::fputc(255 - bytes[written], stream) != EOF)
        ++written;
    return written;
}

namespace {

// Reads the table file at path into the entries to (count of them, each
// CThesEntrySize bytes; rows from two tables' storage, primary then extended):
// the number of lines stored, or -10 (not opened), -13 (a read error), -19 (not a
// table: binary data, a byte below 32, or a text thesaurus's category line), each
// logged. Lines past count are neither read nor checked.
int readTable(const char *path, char (*const *rows)[CThesEntrySize], const int *rowCounts, int tablesCount)
{
    if (ThesFile_HoldsBinaryData(path)) {
        DebugLog("loadPreSufTbls: %s is not a table: binary data", path);
        return LEXOVA_UNSUPPORTED_ACTION_ERR;
    }
    OwnedStream file(OpenRegularFile(path));
    if (!file) {
        DebugLog("loadPreSufTbls: can't open %s; errno=%ld", path, long(errno));
        return LEXOVA_FILE_OPEN_ERR;
    }
    char line[tableLineSize + 1];
    int stored = 0, table = 0, row = 0;
    for (long lineNumber = 1; table < tablesCount && readTableLine(file.get(), line); ++lineNumber) {
        if (holdsControlByte(line) || line[0] == ':') {
            DebugLog("loadPreSufTbls: %s is not a table: line %ld %s", path, lineNumber,
                     line[0] == ':' ? "is a thesaurus's category line" : "holds a control character");
            return LEXOVA_UNSUPPORTED_ACTION_ERR;
        }
        storeEntry(rows[table][row], line);
        ++stored;
        if (++row == rowCounts[table]) {
            ++table;
            row = 0;
        }
    }
    if (std::ferror(file.get())) {
        DebugLog("loadPreSufTbls: can't read %s; errno=%ld", path, long(errno));
        return LEXOVA_FILE_READ_ERR;
    }
    return stored;
}

} // namespace

int16_t loadPreSufTbls(ThesSqState *state, const char *prefixPath, const char *suffixPath)
{
    CThesTables &tables = state->tables;
    std::memset(&tables, 0, sizeof tables);
    char(*const prefixRows[])[CThesEntrySize] = {tables.primaryPrefix, tables.extendedPrefix};
    const int prefixCounts[] = {CThesPrimaryPrefixes, CThesExtendedEntries};
    int prefixes = readTable(prefixPath, prefixRows, prefixCounts, 2);
    // the suffixes' entry 0 stays empty
    char(*const suffixRows[])[CThesEntrySize] = {tables.primarySuffix + 1, tables.extendedSuffix};
    const int suffixCounts[] = {CThesPrimarySuffixes - 1, CThesExtendedEntries};
    int suffixes = prefixes < 0 ? 0 : readTable(suffixPath, suffixRows, suffixCounts, 2);
    arrangeTables(state);
    if (prefixes < 0 || suffixes < 0)
        return int16_t(prefixes < 0 ? prefixes : suffixes);
    return int16_t(suffixes + 1);
}

int ThesSq_EncodeWord(const ThesSqState *state, const char *word, uint8_t *out, int capacity)
{
    const CThesTables &tables = state->tables;
    if (holdsControlByte(word))
        return 0;
    const char *rest = word;
    int n = 0;
    bool prefixWritten = false;
    // The first entry the word begins with, primary ones first; a match without
    // room for its code leaves the word without a prefix.
    int prefix = matchPrefix(state, rest);
    if (prefix >= 0 && prefix < extendedCode) {
        if (n < capacity) {
            out[n++] = uint8_t(prefix);
            rest += entryLength(tables.primaryPrefix[prefix]);
            prefixWritten = true;
        }
    } else if (prefix >= extendedCode) {
        if (n + 1 < capacity) {
            out[n++] = CThesEscape;
            out[n++] = uint8_t(prefix - extendedCode);
            rest += entryLength(tables.extendedPrefix[prefix - extendedCode]);
            prefixWritten = true;
        }
    }
    // Without a prefix the first byte is always a literal, so an encoded word never
    // begins with a suffix code.
    if (!prefixWritten && *rest && n < capacity)
        out[n++] = uint8_t(*rest++);
    bool suffixMatched = false;
    size_t restLength = std::strlen(rest);
    while (*rest && !suffixMatched && n < capacity) {
        // The first entry whose text is the rest of the word, primary ones first.
        int suffix = matchSuffix(state, rest, restLength);
        if (suffix >= 0) {
            suffixMatched = true;
            if (suffix < extendedCode) {
                out[n++] = uint8_t(suffix);
                rest += restLength;
            } else if (n + 1 < capacity) {
                out[n++] = CThesEscape;
                out[n++] = uint8_t(suffix - extendedCode);
                rest += restLength;
            }
        } else {
            out[n++] = uint8_t(*rest++);
            --restLength;
        }
    }
    if (!suffixMatched && n < capacity)
        out[n++] = 0;
    return n;
}

void ThesSq_Abort(ThesSqState *state)
{
    if (!state->output)
        return; // nothing under way: never touch a temporary file another run may own
    ReplaceFile_Abandon(&state->replacement, state->output);
    state->output = nullptr;
    DebugLog("ThesSq_Abort: Removed %s", state->replacement.temporaryPath);
}

int16_t ThesSq_Init(ThesSqState *state, const char *outPath, const char *prefixPath, const char *suffixPath)
{
    // A second Init in the same session abandons the first compression, so its
    // stream is closed and its temporary file goes.
    ThesSq_Abort(state);
    int16_t loaded = loadPreSufTbls(state, prefixPath, suffixPath);
    if (loaded < 0)
        return loaded;

    // A path is never cut: a cut one could name another file.
    if (std::strlen(outPath) >= sizeof state->outputName) {
        DebugLog("ThesSq_Init: can't open %s; errno=%ld", outPath, long(ENAMETOOLONG));
        return LEXOVA_FILE_CREATION_ERR;
    }
    std::strcpy(state->outputName, outPath);
    FILE *output = nullptr;
    ReplaceStep step = ReplaceFile_Begin(&state->replacement, outPath, tempFileName, nullptr, &output);
    if (step == ReplaceNotWritable) {
        DebugLog("ThesSq_Init: %s is not writable", outPath);
        return LEXOVA_FILE_WRITE_ERR;
    }
    if (step == ReplaceNotRegularFile) {
        DebugLog("ThesSq_Init: %s is not a regular file", outPath);
        return LEXOVA_FILE_CREATION_ERR;
    }
    if (step != ReplaceDone) {
        DebugLog("ThesSq_Init: can't open %s; errno=%ld", state->replacement.temporaryPath, long(errno));
        return LEXOVA_FILE_CREATION_ERR;
    }
    state->output = output;

    uint8_t header[CThesHeaderSize] = {};
    std::memcpy(header, identification, std::strlen(identification));
    std::memcpy(header + std::strlen(identification), "\r\n\x1a", 3);
    CThes_PutU32(header + CThesMagicOffset, CThesMagic);
    CThes_PutU32(header + CThesVersionOffset, CThesVersion);
    const CThesTables &tables = state->tables;
    bool written = std::fwrite(header, 1, sizeof header, output) == sizeof header &&
                   ThesSq_WriteBytes(output, tables.primaryPrefix, sizeof tables.primaryPrefix) ==
                       sizeof tables.primaryPrefix &&
                   ThesSq_WriteBytes(output, tables.extendedPrefix, sizeof tables.extendedPrefix) ==
                       sizeof tables.extendedPrefix &&
                   ThesSq_WriteBytes(output, tables.primarySuffix, sizeof tables.primarySuffix) ==
                       sizeof tables.primarySuffix &&
                   ThesSq_WriteBytes(output, tables.extendedSuffix, sizeof tables.extendedSuffix) ==
                       sizeof tables.extendedSuffix;
    if (!written) {
        DebugLog("ThesSq_Init: write error; errno=%ld", long(errno));
        ThesSq_Abort(state); // an output without its header is of no use to anyone
        return LEXOVA_FILE_WRITE_ERR;
    }
    return 0;
}

int16_t ThesSq_File(ThesSqState *state, const char *textPath, char *catBuf, int16_t catSize, char *wordBuf,
                    int16_t wordSize)
{
    CopyToBuffer(catBuf, catSize, "");
    CopyToBuffer(wordBuf, wordSize, "");
    if (!state->output) {
        DebugLog("ThesSq_File: not initialized");
        return LEXOVA_FN_SEQUENCE_ERR;
    }
    if (!textPath) {
        DebugLog("ThesSq_File: no file name");
        return LEXOVA_FILE_OPEN_ERR;
    }
    if (ThesFile_HoldsBinaryData(textPath)) { // no text thesaurus holds a NUL byte
        DebugLog("ThesSq_File: %s is binary data (a NUL byte), not a text thesaurus", textPath);
        return LEXOVA_UNSUPPORTED_ACTION_ERR;
    }
    OwnedStream input(OpenRegularFile(textPath));
    if (!input) {
        DebugLog("ThesSq_File: can't open %s; errno=%ld", textPath, long(errno));
        return LEXOVA_FILE_OPEN_ERR;
    }
    ThesFileReader reader;
    ThesFile_InitReader(&reader, input.get());
    OwnedList words(SortedList_Create(NameRecordSize, CompareByName));
    if (!words) {
        DebugLog("ThesSq_File: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    TextCategory category = {};
    category.words = words.get();
    FILE *output = state->output;
    char previous[NameRecordSize] = "";
    int16_t result = 0;
    for (;;) {
        int16_t read = ThesFile_ReadCat(&reader, &category);
        if (read <= 0) {
            result = read;
            break;
        }
        CopyToBuffer(catBuf, catSize, category.name);
        CopyToBuffer(wordBuf, wordSize, "");
        if (CompareByName(category.name, previous) <= 0) {
            DebugLog("ThesSq_File: %s <= %s", category.name, previous);
            result = LEXOVA_CAT_SEQUENCE_ERR;
            break;
        }
        // Words the format cannot hold are refused before the record is begun, so
        // no half-written record is left behind.
        char word[NameRecordSize];
        bool refused = false;
        for (int more = SortedList_First(category.words, word); more && !refused;
             more = SortedList_Next(category.words, word)) {
            if (holdsControlByte(word)) {
                CopyToBuffer(wordBuf, wordSize, word);
                DebugLog("ThesSq_File: invalid word: %s", word);
                refused = true;
            }
        }
        if (refused) {
            result = LEXOVA_BAD_WORD_ERR;
            break;
        }

        // The record's length goes first: the words are encoded once to measure it,
        // so the stream is only ever written forward.
        uint16_t nameBytes = uint16_t(std::strlen(category.name) + 1);
        uint16_t antonymBytes = uint16_t(std::strlen(category.antonym) + 1);
        uint32_t bodyLength = uint32_t(nameBytes) + antonymBytes;
        for (int more = SortedList_First(category.words, word); more; more = SortedList_Next(category.words, word)) {
            uint8_t encoded[ThesSqMaxEncodedWord];
            bodyLength += uint32_t(ThesSq_EncodeWord(state, word, encoded, sizeof encoded));
        }
        bool written = writeLength(output, bodyLength) &&
                       ThesSq_WriteBytes(output, category.name, nameBytes) == nameBytes &&
                       ThesSq_WriteBytes(output, category.antonym, antonymBytes) == antonymBytes;
        for (int more = SortedList_First(category.words, word); more && written;
             more = SortedList_Next(category.words, word)) {
            uint8_t encoded[ThesSqMaxEncodedWord];
            int length = ThesSq_EncodeWord(state, word, encoded, sizeof encoded);
            CopyToBuffer(wordBuf, wordSize, word);
            written = ThesSq_WriteBytes(output, encoded, uint16_t(length)) == length;
        }
        if (!written) {
            DebugLog("ThesSq_File: write error; errno=%ld", long(errno));
            result = LEXOVA_FILE_WRITE_ERR;
            break;
        }
        SortedList_Clear(category.words);
        CopyToBuffer(previous, sizeof previous, category.name);
    }
    return result;
}

int16_t ThesSq_End(ThesSqState *state, char *buf, int16_t size)
{
    CopyToBuffer(buf, size, "");
    if (!state->output) {
        DebugLog("ThesSq_End: not initialized");
        return LEXOVA_FN_SEQUENCE_ERR;
    }
    FILE *output = state->output;
    state->output = nullptr;
    // The output is put in place only when every byte reached the disk: a write
    // that failed earlier or a flush or sync that fails now keeps the old output.
    ReplaceStep step = ReplaceFile_Commit(&state->replacement, output, AfterFailedRename::KeepTemporary);
    const char *temporary = state->replacement.temporaryPath;
    switch (step) {
    case ReplaceDone:
        DebugLog("ThesSq_End: Renamed %s to %s", temporary, state->outputName);
        return 0;
    case ReplaceRenameFailed:
        // The old output is intact, and the complete temporary file is the only copy
        // of the new one: it stays where the log line says.
        DebugLog("ThesSq_End: error renaming %s to %s; errno=%ld", temporary, state->outputName, long(errno));
        return LEXOVA_FILE_RENAME_ERR;
    case ReplaceNotWritable:
        DebugLog("ThesSq_End: %s is not writable", state->outputName);
        return LEXOVA_FILE_WRITE_ERR;
    case ReplaceNotRegularFile:
        DebugLog("ThesSq_End: %s is not a regular file", state->outputName);
        return LEXOVA_FILE_WRITE_ERR;
    case ReplaceNoTemporary:
    case ReplaceWriteFailed:
    case ReplaceChangedSinceRead: // not checked: the compressor reads no old output
        break;
    }
    DebugLog("ThesSq_End: write error; errno=%ld", long(errno));
    return LEXOVA_FILE_WRITE_ERR;
}
