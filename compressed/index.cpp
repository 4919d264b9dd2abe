// The in-memory index of a compressed thesaurus. The build reads the records once
// (through the handle's descriptor, so it sees what the scan would see), checks
// that the file is well-formed, and lays out two byte streams and a hash:
//   records: each category in file order as [name\0][antonym\0][count][count x word]
//            where count is a varint and each word a 3-byte offset into words;
//   words:   each distinct word once, in the order the suggestion scan first offers
//            it, as [length][text\0][postings size][postings], the postings being
//            the varint deltas of the offsets of the records that hold the word;
//   slots:   open addressing from a word's text to its offset in words, each slot
//            with 8 more bits of the hash.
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
    OwnedBlock<uint32_t> slots; // tag | word offset + 1 (see slotEntry), 0 where none
    uint32_t slotCount = 0;
};

namespace {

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

// A word's place in the words stream, as the records stream holds it: 3 bytes.
const uint32_t wordRefSize = 3;
const uint32_t maxWordRef = (1u << 24) - 1;

uint32_t getWordRef(const uint8_t *at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16;
}

void putWordRef(uint8_t *at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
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

// A hash slot holds an offset (below 2^24 - 1) plus one, and in its top byte 8
// other bits of the word's hash, so that most slots of other words are passed
// over without reading their text.
const uint32_t slotTagMask = 0xFF000000u;
uint32_t slotEntry(uint32_t hash, uint32_t offset)
{
    return hash << 24 | (offset + 1);
}
bool slotTagMatches(uint32_t entry, uint32_t hash)
{
    return (entry & slotTagMask) == hash << 24;
}
uint32_t slotOffset(uint32_t entry)
{
    return (entry & ~slotTagMask) - 1;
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
bool readRecordBytes(int descriptor, uint8_t *bytes, uint32_t count, uint64_t offset)
{
    for (uint32_t done = 0; done < count;) {
        ssize_t got = ::pread(descriptor, bytes + done, count - done, off_t(offset) + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += uint32_t(got);
    }
    CThes_InvertBytes(bytes, count);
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

// Walks the whole records at the start of bytes[0, count) as the scan reads them,
// calling visit(head, end) for each: the bytes walked. *broken when a length is
// past the limit, a head is not well-formed or visit returned false; a record
// that count cuts short is left for the caller, who reads on or has a cut file.
template <typename Visit> uint32_t walkRecords(const uint8_t *bytes, uint32_t count, bool *broken, Visit visit)
{
    *broken = false;
    uint32_t at = 0;
    while (count - at >= 4) {
        uint32_t length = CThes_GetU32(bytes + at);
        if (length > CThesMaxBodyLength) {
            *broken = true;
            return at;
        }
        if (length > count - at - 4)
            return at;
        RecordHead head;
        if (!splitHead(bytes + at + 4, length, &head) || !visit(head, bytes + at + 4 + length)) {
            *broken = true;
            return at;
        }
        at += 4 + length;
    }
    return at;
}

// A block of the allocation layer that grows by doubling as bytes are added.
struct GrowingBytes {
    OwnedBlock<uint8_t> block;
    uint32_t size = 0;
    uint32_t capacity = 0;

    // Room for extra more bytes: false when memory runs out.
    bool reserve(uint32_t extra)
    {
        if (uint64_t(size) + extra <= capacity)
            return true;
        uint64_t wanted = std::max<uint64_t>({uint64_t(capacity) * 2, uint64_t(size) + extra, 4096});
        if (wanted > maxIndexedBytes * 4)
            return false;
        OwnedBlock<uint8_t> grown(static_cast<uint8_t *>(Lexova_Alloc(size_t(wanted))));
        if (!grown)
            return false;
        if (size)
            std::memcpy(grown.get(), block.get(), size);
        block = std::move(grown);
        capacity = uint32_t(wanted);
        return true;
    }
    uint8_t *at(uint32_t offset) { return block.get() + offset; }
    // The bytes in a block of their own size.
    OwnedBlock<uint8_t> exact() const
    {
        OwnedBlock<uint8_t> copy(static_cast<uint8_t *>(Lexova_Alloc(std::max<uint32_t>(size, 1))));
        if (copy && size)
            std::memcpy(copy.get(), block.get(), size);
        return copy;
    }
};

// What the build keeps of a distinct word, ahead of its length and text in the
// build's word pool.
struct PoolHeader {
    uint32_t postingsSize; // bytes of its postings; then where the next one goes
    uint32_t lastRecord;   // the last record offset counted or written
    uint32_t wordOffset;   // its offset in the words stream
    uint32_t hash;         // of its text
};

// TooLarge: more distinct words than the 3-byte word places reach (about 16 MiB
// of them); the scan answers such a file.
enum class BuildOutcome { Built, NotWellFormed, TooLarge, OutOfMemory, Unreadable };

// The build: one pass over the file's records checks them, writes the records
// stream with pool offsets where word offsets go, and gathers the distinct words
// in the pool; then the words stream is laid out and the two are linked.
struct Builder {
    const CThesTables *tables = nullptr;
    CThesIndex *index = nullptr;
    GrowingBytes records;
    GrowingBytes blockStarts;
    GrowingBytes pool;               // [PoolHeader][length][text\0] per distinct word
    OwnedBlock<uint32_t> poolSlots;  // slotEntry of pool offsets; 0 where none
    uint32_t poolSlotBits = 0;
    uint32_t poolWords = 0;
    char previousName[NameRecordSize] = "";

    PoolHeader header(uint32_t offset)
    {
        PoolHeader read;
        std::memcpy(&read, pool.at(offset), sizeof read);
        return read;
    }
    void setHeader(uint32_t offset, const PoolHeader &written)
    {
        std::memcpy(pool.at(offset), &written, sizeof written);
    }

    // Makes the build's hash larger (first: room for a word per 32 bytes of the
    // file, which a sound file rarely outgrows; a small table is a fast one).
    bool growPoolSlots(uint32_t total = 0)
    {
        uint32_t bits = poolSlotBits + 1;
        if (!poolSlotBits)
            for (bits = 12; bits < 28 && (1u << bits) < total / 32 * 2; ++bits) {
            }
        OwnedBlock<uint32_t> grown(static_cast<uint32_t *>(Lexova_AllocZero(sizeof(uint32_t) << bits)));
        if (!grown)
            return false;
        for (uint32_t slot = 0; poolSlotBits && slot < (1u << poolSlotBits); ++slot) {
            uint32_t entry = poolSlots.get()[slot];
            if (!entry)
                continue;
            uint32_t mask = (1u << bits) - 1;
            uint32_t place = header(slotOffset(entry)).hash >> (32 - bits);
            while (grown.get()[place])
                place = (place + 1) & mask;
            grown.get()[place] = entry;
        }
        poolSlots = std::move(grown);
        poolSlotBits = bits;
        return true;
    }

    // The pool offset of word (length bytes), added when new: Built, or TooLarge
    // or OutOfMemory.
    BuildOutcome poolOffsetOf(const char *word, uint32_t length, uint32_t *offset)
    {
        if (4 * (poolWords + 1) > 3 * (1u << poolSlotBits) && !growPoolSlots())
            return BuildOutcome::OutOfMemory;
        uint32_t hash = hashWord(word, length);
        uint32_t mask = (1u << poolSlotBits) - 1;
        uint32_t slot = hash >> (32 - poolSlotBits);
        for (;; slot = (slot + 1) & mask) {
            uint32_t entry = poolSlots.get()[slot];
            if (entry == 0)
                break;
            if (!slotTagMatches(entry, hash))
                continue;
            const uint8_t *text = pool.at(slotOffset(entry)) + sizeof(PoolHeader);
            if (text[0] == length && std::memcmp(text + 1, word, length) == 0) {
                *offset = slotOffset(entry);
                return BuildOutcome::Built;
            }
        }
        uint32_t size = sizeof(PoolHeader) + length + 2;
        if (pool.size + size >= maxWordRef)
            return BuildOutcome::TooLarge;
        if (!pool.reserve(size))
            return BuildOutcome::OutOfMemory;
        *offset = pool.size;
        setHeader(pool.size, {0, 0, 0, hash});
        uint8_t *text = pool.at(pool.size + sizeof(PoolHeader));
        text[0] = uint8_t(length);
        std::memcpy(text + 1, word, length + 1);
        pool.size += size;
        poolSlots.get()[slot] = slotEntry(hash, *offset);
        ++poolWords;
        return BuildOutcome::Built;
    }

    // Checks one record and adds it: Built to go on, or why not.
    BuildOutcome addRecord(const RecordHead &head, const uint8_t *end)
    {
        if (index->recordCount > 0 && CompareByName(head.name, previousName) <= 0)
            return BuildOutcome::NotWellFormed;
        std::memcpy(previousName, head.name, head.nameLength + 1);
        uint32_t offset = records.size;
        if (index->recordCount % recordsPerBlock == 0) {
            if (!blockStarts.reserve(4))
                return BuildOutcome::OutOfMemory;
            std::memcpy(blockStarts.at(blockStarts.size), &offset, 4);
            blockStarts.size += 4;
        }
        uint32_t recordWords[maxRecordWords];
        uint32_t count = 0;
        char words[2][NameRecordSize];
        for (const uint8_t *position = head.words; position < end; ++count) {
            char *word = words[count % 2];
            position = CThes_DecodeWord(tables, position, end, word, NameRecordSize);
            if (count == maxRecordWords || (count > 0 && CompareByName(word, words[(count + 1) % 2]) <= 0))
                return BuildOutcome::NotWellFormed;
            uint32_t poolOffset;
            BuildOutcome added = poolOffsetOf(word, uint32_t(std::strlen(word)), &poolOffset);
            if (added != BuildOutcome::Built)
                return added;
            PoolHeader counted = header(poolOffset);
            counted.postingsSize += varintSize(offset - counted.lastRecord);
            counted.lastRecord = offset;
            setHeader(poolOffset, counted);
            recordWords[count] = poolOffset;
        }
        if (!records.reserve(head.nameLength + head.antonymLength + 2 + varintSize(count) + wordRefSize * count))
            return BuildOutcome::OutOfMemory;
        uint8_t *out = records.at(records.size);
        std::memcpy(out, head.name, head.nameLength + 1);
        out += head.nameLength + 1;
        std::memcpy(out, head.antonym, head.antonymLength + 1);
        out += head.antonymLength + 1;
        out = putVarint(out, count);
        for (uint32_t at = 0; at < count; ++at, out += wordRefSize)
            putWordRef(out, recordWords[at]);
        records.size = uint32_t(out - records.at(0));
        index->lastRecord = offset;
        ++index->recordCount;
        return BuildOutcome::Built;
    }

    // Reads the records from the file a window at a time (the window holds the
    // longest record many times over) and adds them.
    BuildOutcome addRecords(int descriptor, uint64_t offset, uint64_t end)
    {
        const uint32_t windowSize = 1 << 20;
        uint32_t total = uint32_t(end - offset);
        // Room for what a file of this size usually needs, so that the blocks
        // seldom grow: pages never touched cost nothing.
        OwnedBlock<uint8_t> window(static_cast<uint8_t *>(Lexova_Alloc(windowSize)));
        if (!window || !growPoolSlots(total) || !records.reserve(std::max<uint32_t>(total, 1)) ||
            !pool.reserve(std::max<uint32_t>(total, 1)))
            return BuildOutcome::OutOfMemory;
        BuildOutcome outcome = BuildOutcome::Built;
        for (uint32_t filled = 0;;) {
            uint32_t want = uint32_t(std::min<uint64_t>(windowSize - filled, end - offset));
            if (!readRecordBytes(descriptor, window.get() + filled, want, offset))
                return BuildOutcome::Unreadable;
            filled += want;
            offset += want;
            bool broken;
            auto add = [&](const RecordHead &head, const uint8_t *body) {
                outcome = addRecord(head, body);
                return outcome == BuildOutcome::Built;
            };
            uint32_t walked = walkRecords(window.get(), filled, &broken, add);
            if (outcome != BuildOutcome::Built)
                return outcome;
            if (broken)
                return BuildOutcome::NotWellFormed;
            uint32_t left = filled - walked;
            if (offset == end) // fewer than 4 bytes left end the records, as in the scan
                return left >= 4 ? BuildOutcome::NotWellFormed : BuildOutcome::Built;
            std::memmove(window.get(), window.get() + walked, left);
            filled = left;
        }
    }

    // Lays out the words stream from the pool: each word's length, text and
    // postings size, with room for its postings.
    BuildOutcome layOutWords()
    {
        uint64_t bytes = 0;
        for (uint32_t at = 0; at < pool.size;) {
            PoolHeader word = header(at);
            uint32_t length = pool.at(at + sizeof(PoolHeader))[0];
            bytes += length + 2 + varintSize(word.postingsSize) + word.postingsSize;
            at += sizeof(PoolHeader) + length + 2;
        }
        if (bytes > maxWordRef)
            return BuildOutcome::TooLarge;
        index->words = OwnedBlock<uint8_t>(static_cast<uint8_t *>(Lexova_Alloc(size_t(std::max<uint64_t>(bytes, 1)))));
        if (!index->words)
            return BuildOutcome::OutOfMemory;
        index->wordBytes = uint32_t(bytes);
        index->wordCount = poolWords;
        uint8_t *out = index->words.get();
        for (uint32_t at = 0; at < pool.size;) {
            PoolHeader word = header(at);
            const uint8_t *text = pool.at(at + sizeof(PoolHeader));
            word.wordOffset = uint32_t(out - index->words.get());
            std::memcpy(out, text, text[0] + 2u);
            out = putVarint(out + text[0] + 2, word.postingsSize);
            uint32_t postings = word.postingsSize;
            word.postingsSize = uint32_t(out - index->words.get()); // where its postings go
            word.lastRecord = 0;
            setHeader(at, word);
            out += postings;
            at += sizeof(PoolHeader) + text[0] + 2;
        }
        return BuildOutcome::Built;
    }

    // Writes the postings and turns the records' pool offsets into word offsets.
    void linkRecordsAndWords()
    {
        uint8_t *base = index->records.get();
        const uint8_t *end = base + index->recordBytes;
        for (uint8_t *at = base; at < end;) {
            uint32_t offset = uint32_t(at - base);
            at += std::strlen(reinterpret_cast<char *>(at)) + 1;
            at += std::strlen(reinterpret_cast<char *>(at)) + 1;
            uint32_t count;
            at = const_cast<uint8_t *>(getVarint(at, &count));
            for (uint32_t word = 0; word < count; ++word, at += wordRefSize) {
                uint32_t poolOffset = getWordRef(at);
                PoolHeader posted = header(poolOffset);
                uint8_t *next = putVarint(index->words.get() + posted.postingsSize, offset - posted.lastRecord);
                posted.postingsSize = uint32_t(next - index->words.get());
                posted.lastRecord = offset;
                setHeader(poolOffset, posted);
                putWordRef(at, posted.wordOffset);
            }
        }
    }

    bool fillSlots()
    {
        index->slotCount = index->wordCount + index->wordCount / 3 + 1;
        index->slots = OwnedBlock<uint32_t>(static_cast<uint32_t *>(Lexova_Alloc(sizeof(uint32_t) * index->slotCount)));
        if (!index->slots)
            return false;
        std::fill_n(index->slots.get(), index->slotCount, 0);
        for (uint32_t at = 0; at < pool.size;) {
            PoolHeader word = header(at);
            uint32_t slot = firstSlot(word.hash, index->slotCount);
            while (index->slots.get()[slot] != 0)
                slot = slot + 1 == index->slotCount ? 0 : slot + 1;
            index->slots.get()[slot] = slotEntry(word.hash, word.wordOffset);
            at += sizeof(PoolHeader) + pool.at(at + sizeof(PoolHeader))[0] + 2;
        }
        return true;
    }
};

// Builds the index of the records the handle's file holds now (stamp): the index,
// or nullptr with *outcome saying why not.
CThesIndex *buildIndex(CThesHandle *handle, const CThesFileStamp &stamp, BuildOutcome *outcome)
{
    *outcome = BuildOutcome::Unreadable;
    int descriptor = fileno(handle->stream);
    if (stamp.size > maxIndexedBytes)
        return nullptr;
    *outcome = BuildOutcome::OutOfMemory;
    Owned<CThesIndex> index(Lexova_New<CThesIndex>());
    if (!index)
        return nullptr;
    index->stamp = stamp;
    index->firstRecord = handle->firstRecord;
    index->tables = handle->tables;
    Builder builder;
    builder.tables = &handle->tables;
    builder.index = index.get();
    uint64_t end = std::max<uint64_t>(uint64_t(stamp.size), handle->firstRecord);
    *outcome = builder.addRecords(descriptor, handle->firstRecord, end);
    CThesFileStamp after;
    if (*outcome == BuildOutcome::Built && (!readStamp(descriptor, &after) || !(after == stamp)))
        *outcome = BuildOutcome::Unreadable; // changed under the build: the next call tries again
    if (*outcome != BuildOutcome::Built)
        return nullptr;
    *outcome = BuildOutcome::OutOfMemory;
    builder.poolSlots.reset();
    index->recordBytes = builder.records.size;
    index->records = std::move(builder.records.block); // the untouched rest is never resident
    index->blockStarts = OwnedBlock<uint32_t>(reinterpret_cast<uint32_t *>(builder.blockStarts.exact().release()));
    index->blockCount = builder.blockStarts.size / 4;
    if (!index->records || !index->blockStarts)
        return nullptr;
    builder.blockStarts = GrowingBytes();
    *outcome = builder.layOutWords();
    if (*outcome != BuildOutcome::Built)
        return nullptr;
    *outcome = BuildOutcome::OutOfMemory;
    builder.linkRecordsAndWords();
    if (!builder.fillSlots())
        return nullptr;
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
            if (outcome == BuildOutcome::NotWellFormed || outcome == BuildOutcome::TooLarge)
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
    const uint8_t *words; // wordCount 3-byte offsets into the words stream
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
    record.next = uint32_t(at - base) + wordRefSize * record.wordCount;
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
    uint32_t hash = hashWord(keyword, length);
    uint32_t slot = firstSlot(hash, index->slotCount);
    for (;; slot = slot + 1 == index->slotCount ? 0 : slot + 1) {
        uint32_t entry = index->slots.get()[slot];
        if (entry == 0)
            return nullptr;
        if (!slotTagMatches(entry, hash))
            continue;
        const uint8_t *word = index->words.get() + slotOffset(entry);
        if (word[0] == length && std::memcmp(word + 1, keyword, length) == 0)
            return word;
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
        copyWord(index, getWordRef(record.words + wordRefSize * at), word);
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
