// The in-memory index of a compressed thesaurus. The build reads the records once
// (through the handle's descriptor, so it sees what the scan would see), checks
// that the file is well-formed, and lays out two byte streams and a hash:
//   records: each category in file order as [name\0][antonym\0][count][count x word]
//            where count is a varint and each word a 4-byte offset into words;
//   words:   each distinct word once, in the order the suggestion scan first offers
//            it, as [length][text\0][postings size][postings], the postings being
//            the varint deltas of the offsets of the records that hold the word;
//   slots:   open addressing from a word's text to its offset in words.
// Every 16th record's offset is kept for the binary search over names. The
// answers follow the scan's rules, which on a well-formed file reduce to plain
// membership, a binary search and one pass over the distinct words.
#include "compressed/index.h"

#include "base/alloc.h"
#include "base/log.h"
#include "base/names.h"
#include "base/owners.h"
#include "compressed/format.h"
#include "compressed/reader.h"
#include "include/lexova.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

struct CThesIndex {
    CThesFileStamp stamp;
    uint32_t firstRecord = 0;
    CThesTables tables = {};
    int references = 0;
    CThesIndex *next = nullptr; // the list of shared indexes

    OwnedBlock<uint8_t> records;
    uint32_t recordBytes = 0;
    uint32_t recordCount = 0;
    uint32_t lastRecord = 0; // offset of the last record (when there is one)
    OwnedBlock<uint32_t> blockStarts; // offsets of records 0, 16, 32, ...
    uint32_t blockCount = 0;

    OwnedBlock<uint8_t> words;
    uint32_t wordBytes = 0;
    uint32_t wordCount = 0;
    OwnedBlock<uint32_t> slots; // word offsets, emptySlot where none
    uint32_t slotCount = 0;
};

namespace {

const uint32_t emptySlot = UINT32_MAX;
const uint32_t recordsPerBlock = 16;
// The suggestion scan gathers a record's words in a sorted list of 32-byte
// records, which holds at most this many (its storage grows by 16 and stays
// within 65,535 bytes); a record with more would lose words there.
const uint32_t maxRecordWords = SortedListMaxBytes / NameRecordSize / 16 * 16;
// Larger files are left to the scan: every offset of the index fits 32 bits.
const int64_t maxIndexedBytes = int64_t(1) << 30;

CThesIndex *sharedIndexes = nullptr;
bool indexesAllowed = true;

uint32_t varintSize(uint32_t value)
{
    uint32_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

uint8_t *putVarint(uint8_t *at, uint32_t value)
{
    for (; value >= 0x80; value >>= 7)
        *at++ = uint8_t(value | 0x80);
    *at++ = uint8_t(value);
    return at;
}

const uint8_t *getVarint(const uint8_t *at, uint32_t *value)
{
    uint32_t result = 0;
    int shift = 0;
    for (; *at & 0x80; shift += 7)
        result |= uint32_t(*at++ & 0x7F) << shift;
    *value = result | uint32_t(*at++) << shift;
    return at;
}

uint32_t getU32(const uint8_t *at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

uint32_t hashWord(const char *text, uint32_t length)
{
    uint32_t hash = 2166136261u;
    for (uint32_t at = 0; at < length; ++at)
        hash = (hash ^ uint8_t(text[at])) * 16777619u;
    hash ^= hash >> 16; // spread into the high bits the slot choice uses
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    return hash;
}

uint32_t firstSlot(uint32_t hash, uint32_t slotCount)
{
    return uint32_t((uint64_t(hash) * slotCount) >> 32);
}

bool readStamp(int descriptor, CThesFileStamp *stamp)
{
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return false;
    stamp->device = uint64_t(info.st_dev);
    stamp->inode = uint64_t(info.st_ino);
    stamp->size = int64_t(info.st_size);
    stamp->modifiedSeconds = int64_t(info.st_mtim.tv_sec);
    stamp->modifiedNanoseconds = int64_t(info.st_mtim.tv_nsec);
    return true;
}

// Reads count bytes at offset with the inversion undone: false when they are not
// all there.
bool readRecordBytes(int descriptor, uint8_t *bytes, uint32_t count, uint32_t offset)
{
    for (uint32_t done = 0; done < count;) {
        ssize_t got = ::pread(descriptor, bytes + done, count - done, off_t(offset) + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += uint32_t(got);
    }
    for (uint32_t at = 0; at < count; ++at)
        bytes[at] = uint8_t(~bytes[at]);
    return true;
}

// The head of one record of a well-formed file.
struct RecordHead {
    const char *name;
    uint32_t nameLength;
    const char *antonym;
    uint32_t antonymLength;
    const uint8_t *words;
};

// Splits the body's head: false unless name and antonym are both terminated
// inside the body and at most 31 bytes long (so the scan's copies are whole).
bool splitHead(const uint8_t *body, uint32_t length, RecordHead *head)
{
    const uint8_t *end = body + length;
    const uint8_t *nameEnd = static_cast<const uint8_t *>(std::memchr(body, 0, length));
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

// Walks the records of bytes[0, total) as the scan does (fewer than 4 bytes left
// end the records); calls visit(head, end) for each, whose false ends the walk.
// False when a record is not whole or its head not well-formed, or visit said so.
template <typename Visit> bool walkRecords(const uint8_t *bytes, uint32_t total, Visit visit)
{
    uint32_t at = 0;
    while (total - at >= 4) {
        uint32_t length = CThes_GetU32(bytes + at);
        at += 4;
        if (length > CThesMaxBodyLength || length > total - at)
            return false;
        RecordHead head;
        if (!splitHead(bytes + at, length, &head) || !visit(head, bytes + at + length))
            return false;
        at += length;
    }
    return true;
}

// What the first pass learns: the counts the build allocates by.
struct Survey {
    uint32_t records = 0;
    uint32_t occurrences = 0; // words over all records
    uint32_t recordBytes = 0; // the records stream
    uint32_t textBytes = 0;   // length + text + terminator over all occurrences
};

// Checks that the records are well-formed (names strictly ascending, every
// record's decoded words strictly ascending and few enough) and counts them.
bool surveyRecords(const CThesTables *tables, const uint8_t *bytes, uint32_t total, Survey *survey)
{
    const char *previousName = nullptr;
    return walkRecords(bytes, total, [&](const RecordHead &head, const uint8_t *end) {
        if (previousName && CompareByName(head.name, previousName) <= 0)
            return false;
        previousName = head.name;
        char word[NameRecordSize], previous[NameRecordSize];
        uint32_t count = 0;
        for (const uint8_t *position = head.words; position < end; ++count) {
            position = CThes_DecodeWord(tables, position, end, word, sizeof word);
            if (count > 0 && CompareByName(word, previous) <= 0)
                return false;
            std::memcpy(previous, word, sizeof word);
            survey->textBytes += uint32_t(std::strlen(word)) + 2;
        }
        if (count > maxRecordWords)
            return false;
        ++survey->records;
        survey->occurrences += count;
        survey->recordBytes += head.nameLength + head.antonymLength + 2 + varintSize(count) + 4 * count;
        return true;
    });
}

// The build's working state for one distinct word, by word number (the order of
// first offer).
struct WordWork {
    uint32_t textOffset;   // into the build's text pool: [length][text\0]
    uint32_t postingsSize; // bytes of its postings
    uint32_t lastRecord;   // the last record offset counted or written
    uint32_t wordOffset;   // its offset in words
    uint32_t cursor;       // where its next posting goes in words
};

struct Builder {
    const CThesTables *tables = nullptr;
    CThesIndex *index = nullptr;
    OwnedBlock<uint8_t> text; // [length][text\0] per distinct word
    uint32_t textBytes = 0;
    OwnedBlock<WordWork> work;
    OwnedBlock<uint32_t> numbers; // the build's hash: word number + 1, 0 where none
    uint32_t numberSlots = 0;

    // The number of word (length bytes), added when new.
    uint32_t numberOf(const char *word, uint32_t length)
    {
        uint32_t slot = firstSlot(hashWord(word, length), numberSlots);
        for (;; slot = slot + 1 == numberSlots ? 0 : slot + 1) {
            uint32_t number = numbers.get()[slot];
            if (number == 0)
                break;
            const uint8_t *entry = text.get() + work.get()[number - 1].textOffset;
            if (entry[0] == length && std::memcmp(entry + 1, word, length) == 0)
                return number - 1;
        }
        uint32_t number = index->wordCount++;
        numbers.get()[slot] = number + 1;
        uint8_t *entry = text.get() + textBytes;
        entry[0] = uint8_t(length);
        std::memcpy(entry + 1, word, length + 1);
        work.get()[number] = {textBytes, 0, 0, 0, 0};
        textBytes += length + 2;
        return number;
    }

    // Lays out the records stream, with word numbers where the word offsets go, and
    // sizes every word's postings.
    void layOutRecords(const uint8_t *bytes, uint32_t total)
    {
        uint8_t *out = index->records.get();
        uint32_t record = 0;
        uint32_t recordWords[maxRecordWords];
        walkRecords(bytes, total, [&](const RecordHead &head, const uint8_t *end) {
            uint32_t offset = uint32_t(out - index->records.get());
            if (record % recordsPerBlock == 0)
                index->blockStarts.get()[record / recordsPerBlock] = offset;
            index->lastRecord = offset;
            ++record;
            uint32_t count = 0;
            char word[NameRecordSize];
            for (const uint8_t *position = head.words; position < end; ++count) {
                position = CThes_DecodeWord(tables, position, end, word, sizeof word);
                uint32_t number = numberOf(word, uint32_t(std::strlen(word)));
                WordWork &entry = work.get()[number];
                entry.postingsSize += varintSize(offset - entry.lastRecord);
                entry.lastRecord = offset;
                recordWords[count] = number;
            }
            std::memcpy(out, head.name, head.nameLength + 1);
            out += head.nameLength + 1;
            std::memcpy(out, head.antonym, head.antonymLength + 1);
            out += head.antonymLength + 1;
            out = putVarint(out, count);
            std::memcpy(out, recordWords, 4 * count);
            out += 4 * count;
            return true;
        });
    }

    // The size of the words stream.
    uint64_t wordsStreamBytes() const
    {
        uint64_t bytes = 0;
        for (uint32_t number = 0; number < index->wordCount; ++number) {
            const WordWork &entry = work.get()[number];
            bytes += text.get()[entry.textOffset] + 2u + varintSize(entry.postingsSize) + entry.postingsSize;
        }
        return bytes;
    }

    // Writes every word's length, text and postings size, leaving room for its
    // postings.
    void layOutWords()
    {
        uint8_t *out = index->words.get();
        for (uint32_t number = 0; number < index->wordCount; ++number) {
            WordWork &entry = work.get()[number];
            const uint8_t *source = text.get() + entry.textOffset;
            entry.wordOffset = uint32_t(out - index->words.get());
            std::memcpy(out, source, source[0] + 2u);
            out = putVarint(out + source[0] + 2, entry.postingsSize);
            entry.cursor = uint32_t(out - index->words.get());
            entry.lastRecord = 0;
            out += entry.postingsSize;
        }
    }

    // Fills the postings and turns the records' word numbers into word offsets.
    void linkRecordsAndWords()
    {
        const uint8_t *end = index->records.get() + index->recordBytes;
        for (uint8_t *at = index->records.get(); at < end;) {
            uint32_t offset = uint32_t(at - index->records.get());
            at += std::strlen(reinterpret_cast<char *>(at)) + 1;
            at += std::strlen(reinterpret_cast<char *>(at)) + 1;
            uint32_t count;
            at = const_cast<uint8_t *>(getVarint(at, &count));
            for (uint32_t word = 0; word < count; ++word, at += 4) {
                WordWork &entry = work.get()[getU32(at)];
                putVarint(index->words.get() + entry.cursor, offset - entry.lastRecord);
                entry.cursor += varintSize(offset - entry.lastRecord);
                entry.lastRecord = offset;
                std::memcpy(at, &entry.wordOffset, 4);
            }
        }
    }

    void fillSlots()
    {
        std::fill_n(index->slots.get(), index->slotCount, emptySlot);
        for (uint32_t number = 0; number < index->wordCount; ++number) {
            const uint8_t *entry = index->words.get() + work.get()[number].wordOffset;
            uint32_t slot = firstSlot(hashWord(reinterpret_cast<const char *>(entry + 1), entry[0]), index->slotCount);
            while (index->slots.get()[slot] != emptySlot)
                slot = slot + 1 == index->slotCount ? 0 : slot + 1;
            index->slots.get()[slot] = work.get()[number].wordOffset;
        }
    }
};

enum class BuildOutcome { Built, NotWellFormed, OutOfMemory, Unreadable };

template <typename T> OwnedBlock<T> allocate(uint64_t count)
{
    if (count * sizeof(T) > uint64_t(UINT32_MAX))
        return OwnedBlock<T>();
    return OwnedBlock<T>(static_cast<T *>(Lexova_Alloc(size_t(std::max<uint64_t>(count, 1) * sizeof(T)))));
}

// Builds the index of the records the handle's file holds now (stamp): the index,
// or nullptr with *outcome saying why not.
CThesIndex *buildIndex(CThesHandle *handle, const CThesFileStamp &stamp, BuildOutcome *outcome)
{
    *outcome = BuildOutcome::Unreadable;
    int descriptor = fileno(handle->stream);
    if (stamp.size > maxIndexedBytes)
        return nullptr;
    uint32_t total = stamp.size > int64_t(handle->firstRecord) ? uint32_t(stamp.size - handle->firstRecord) : 0;
    *outcome = BuildOutcome::OutOfMemory;
    OwnedBlock<uint8_t> bytes = allocate<uint8_t>(total);
    if (!bytes)
        return nullptr;
    CThesFileStamp after;
    if (!readRecordBytes(descriptor, bytes.get(), total, handle->firstRecord) || !readStamp(descriptor, &after) ||
        !(after == stamp)) {
        *outcome = BuildOutcome::Unreadable; // changing under the build: the next call tries again
        return nullptr;
    }
    Survey survey;
    if (!surveyRecords(&handle->tables, bytes.get(), total, &survey)) {
        *outcome = BuildOutcome::NotWellFormed;
        return nullptr;
    }

    Owned<CThesIndex> index(Lexova_New<CThesIndex>());
    if (!index)
        return nullptr;
    index->stamp = stamp;
    index->firstRecord = handle->firstRecord;
    index->tables = handle->tables;
    index->recordCount = survey.records;
    index->recordBytes = survey.recordBytes;
    index->blockCount = (survey.records + recordsPerBlock - 1) / recordsPerBlock;
    index->records = allocate<uint8_t>(survey.recordBytes);
    index->blockStarts = allocate<uint32_t>(index->blockCount);
    Builder builder;
    builder.tables = &handle->tables;
    builder.index = index.get();
    builder.text = allocate<uint8_t>(survey.textBytes);
    builder.work = allocate<WordWork>(survey.occurrences);
    builder.numberSlots = std::max<uint32_t>(16, 2 * survey.occurrences);
    builder.numbers = allocate<uint32_t>(builder.numberSlots);
    if (!index->records || !index->blockStarts || !builder.text || !builder.work || !builder.numbers)
        return nullptr;
    std::memset(builder.numbers.get(), 0, sizeof(uint32_t) * builder.numberSlots);
    builder.layOutRecords(bytes.get(), total);
    bytes.reset();
    builder.numbers.reset();

    uint64_t wordBytes = builder.wordsStreamBytes();
    index->wordBytes = uint32_t(wordBytes);
    index->words = allocate<uint8_t>(wordBytes);
    index->slotCount = index->wordCount + index->wordCount / 3 + 1;
    index->slots = allocate<uint32_t>(index->slotCount);
    if (!index->words || !index->slots)
        return nullptr;
    builder.layOutWords();
    builder.linkRecordsAndWords();
    builder.fillSlots();
    *outcome = BuildOutcome::Built;
    return index.release();
}

CThesIndex *findShared(const CThesFileStamp &stamp, const CThesHandle *handle)
{
    for (CThesIndex *index = sharedIndexes; index; index = index->next)
        if (index->stamp == stamp && index->firstRecord == handle->firstRecord &&
            std::memcmp(&index->tables, &handle->tables, sizeof index->tables) == 0)
            return index;
    return nullptr;
}

} // namespace

CThesIndex *CThes_CurrentIndex(CThesHandle *handle)
{
    CThesFileStamp stamp;
    if (!indexesAllowed)
        return nullptr;
    if (!handle->stream || !readStamp(fileno(handle->stream), &stamp)) {
        CThesIndex_Release(handle->index);
        handle->index = nullptr;
        return nullptr;
    }
    if (handle->index) {
        if (handle->index->stamp == stamp)
            return handle->index;
        CThesIndex_Release(handle->index); // the file changed in place
        handle->index = nullptr;
    }
    if (handle->unindexable == stamp)
        return nullptr;
    CThesIndex *index = findShared(stamp, handle);
    if (!index) {
        BuildOutcome outcome;
        index = buildIndex(handle, stamp, &outcome);
        if (!index) {
            if (outcome == BuildOutcome::NotWellFormed)
                handle->unindexable = stamp;
            return nullptr;
        }
        index->next = sharedIndexes;
        sharedIndexes = index;
    }
    ++index->references;
    handle->index = index;
    return index;
}

void CThesIndex_Release(CThesIndex *index)
{
    if (!index || --index->references > 0)
        return;
    for (CThesIndex **link = &sharedIndexes; *link; link = &(*link)->next) {
        if (*link == index) {
            *link = index->next;
            break;
        }
    }
    Lexova_Delete(index);
}

void CThesIndex_Allow(bool allowed)
{
    indexesAllowed = allowed;
}

uint64_t CThesIndex_Bytes(const CThesIndex *index)
{
    return sizeof *index + index->recordBytes + uint64_t(index->blockCount) * 4 + index->wordBytes +
           uint64_t(index->slotCount) * 4;
}

int CThesIndex_Count()
{
    int count = 0;
    for (const CThesIndex *index = sharedIndexes; index; index = index->next)
        ++count;
    return count;
}

namespace {

// A record of the records stream: its name, its antonym and where its words are.
struct IndexedRecord {
    const char *name;
    const char *antonym;
    uint32_t wordCount;
    const uint8_t *words; // wordCount 4-byte offsets into the words stream
    uint32_t next;        // offset of the record behind it
};

IndexedRecord recordAt(const CThesIndex *index, uint32_t offset)
{
    const uint8_t *base = index->records.get();
    IndexedRecord record;
    record.name = reinterpret_cast<const char *>(base + offset);
    record.antonym = record.name + std::strlen(record.name) + 1;
    const uint8_t *at = getVarint(reinterpret_cast<const uint8_t *>(record.antonym) + std::strlen(record.antonym) + 1,
                                  &record.wordCount);
    record.words = at;
    record.next = uint32_t(at - base) + 4 * record.wordCount;
    return record;
}

// The offset of the first record whose name is not below catName, or recordBytes
// when there is none.
uint32_t lowerBound(const CThesIndex *index, const char *catName)
{
    // The last block whose first name is below catName holds the place, or else
    // the first block does.
    uint32_t low = 0, high = index->blockCount;
    while (high - low > 1) {
        uint32_t middle = low + (high - low) / 2;
        if (CompareByName(index->records.get() + index->blockStarts.get()[middle], catName) < 0)
            low = middle;
        else
            high = middle;
    }
    uint32_t offset = index->blockCount ? index->blockStarts.get()[low] : 0;
    while (offset < index->recordBytes) {
        IndexedRecord record = recordAt(index, offset);
        if (CompareByName(record.name, catName) >= 0)
            break;
        offset = record.next;
    }
    return offset;
}

// The text of the word at offset in the words stream, zero-filled to 32 bytes as
// the scan's record buffers are.
void copyWord(const CThesIndex *index, uint32_t offset, char *word)
{
    const uint8_t *entry = index->words.get() + offset;
    std::memset(word, 0, NameRecordSize);
    std::memcpy(word, entry + 1, entry[0]);
}

const uint8_t *findWord(const CThesIndex *index, const char *keyword)
{
    uint32_t length = uint32_t(std::strlen(keyword));
    uint32_t slot = firstSlot(hashWord(keyword, length), index->slotCount);
    for (;; slot = slot + 1 == index->slotCount ? 0 : slot + 1) {
        uint32_t offset = index->slots.get()[slot];
        if (offset == emptySlot)
            return nullptr;
        const uint8_t *entry = index->words.get() + offset;
        if (entry[0] == length && std::memcmp(entry + 1, keyword, length) == 0)
            return entry;
    }
}

} // namespace

int32_t CThesIndex_FindKeyWord(const CThesIndex *index, const char *keyword, SortedList *result)
{
    if (std::strlen(keyword) > MaxNameLength)
        return 0;
    const uint8_t *entry = findWord(index, keyword);
    if (!entry)
        return 0;
    uint32_t postingsSize;
    const uint8_t *posting = getVarint(entry + entry[0] + 2, &postingsSize);
    const uint8_t *end = posting + postingsSize;
    int32_t count = 0;
    char name[NameRecordSize];
    for (uint32_t offset = 0; posting < end; ++count) {
        uint32_t delta;
        posting = getVarint(posting, &delta);
        offset += delta;
        CopyToBuffer(name, sizeof name, reinterpret_cast<const char *>(index->records.get() + offset));
        if (!SortedList_Insert(result, name)) {
            DebugLog("CThes_FindKeyWord: out of memory");
            return LEXOVA_OUT_OF_MEMORY_ERR;
        }
    }
    return count;
}

int32_t CThesIndex_GetSynonyms(const CThesIndex *index, const char *catName, SortedList *result)
{
    if (std::strlen(catName) > MaxNameLength)
        return SortedList_Count(result);
    uint32_t offset = lowerBound(index, catName);
    if (offset >= index->recordBytes)
        return SortedList_Count(result);
    IndexedRecord record = recordAt(index, offset);
    if (CompareByName(record.name, catName) != 0)
        return SortedList_Count(result);
    char word[NameRecordSize];
    for (uint32_t at = 0; at < record.wordCount; ++at) {
        copyWord(index, getU32(record.words + 4 * at), word);
        if (!SortedList_Insert(result, word)) {
            DebugLog("CThes_GetSynonyms: out of memory");
            return LEXOVA_OUT_OF_MEMORY_ERR;
        }
    }
    return SortedList_Count(result);
}

int16_t CThesIndex_GetAntonym(const CThesIndex *index, const char *catName, char *buf, int16_t size)
{
    if (!buf || size < 1 || std::strlen(catName) > MaxNameLength || index->recordCount == 0)
        return 0;
    // The scan copies the antonym of every record it reads into buf and stops at
    // the first name above catName, or at catName itself when it has an antonym:
    // buf ends with the antonym of the last record read.
    uint32_t offset = lowerBound(index, catName);
    int16_t found = 0;
    if (offset >= index->recordBytes) {
        offset = index->lastRecord;
    } else {
        IndexedRecord record = recordAt(index, offset);
        if (CompareByName(record.name, catName) == 0) {
            if (record.antonym[0])
                found = 1;
            else if (record.next < index->recordBytes)
                offset = record.next;
        }
    }
    CopyToBuffer(buf, size, recordAt(index, offset).antonym);
    return found;
}

int16_t CThesIndex_GetSuggestions(const CThesIndex *index, const char *word, Suggestion *table,
                                  uint16_t capacity, uint16_t *count, uint16_t *lowest)
{
    // A word is offered once, where the scan first offers it: a later offer of it,
    // with the same score, can never change a table that holds only offers for this
    // word. Each step of the score adds at most 6 and takes at least one character of
    // each word; the difference of the lengths is subtracted. A candidate whose
    // bound is not above the lowest score of a full table cannot enter it.
    const long wordLength = long(std::strlen(word));
    const uint8_t *end = index->words.get() + index->wordBytes;
    for (const uint8_t *entry = index->words.get(); entry < end;) {
        long candidateLength = entry[0];
        const char *candidate = reinterpret_cast<const char *>(entry + 1);
        uint32_t postingsSize;
        entry = getVarint(entry + candidateLength + 2, &postingsSize);
        entry += postingsSize;
        if (capacity > 0 && *count >= capacity) {
            long bound = 6 * std::min(wordLength, candidateLength) - std::abs(wordLength - candidateLength);
            if (bound <= long(table[*count - 1].score))
                continue;
        }
        Sugg_Offer(candidate, Sugg_Score(word, candidate), table, capacity, count, lowest);
    }
    return 0;
}
