// The layout of the in-memory index of a compressed thesaurus, shared by its build
// (compressed/indexbuild.cpp) and its answers (compressed/index.cpp):
//   records: each category in file order as [head][stem][literal][antonym]
//            [count]: head a byte with the literal's length and flags (see
//            CThesIndexRecordHead); stem, where the name begins with one of the
//            record's own words longer than a place in words, that word's place
//            (wordRefSize bytes), the name being its text and then the literal;
//            else no stem, and the literal is the whole name; antonym, where the
//            record has one, [length][text]; count a varint. Most names are one
//            of their words with a short tail (" 2.n"), so this halves them,
//            and the literal after a stem, where it is one of the index's most
//            frequent tails (see tails), is that tail's number in the head;
//   refs:    the words of every record in turn, in file order, each an offset into
//            words of wordRefSize bytes (3 where the build can tell that words
//            stays within 16 MiB, else 4);
//   words:   each distinct word once, in the order the suggestion scan first offers
//            it, as [length][text\0][postings size][postings], the postings being
//            the varint deltas of the offsets of the records that hold the word,
//            the first from the offset of its block's first record (the words a
//            block offers first follow one another: see blockWords);
//   slots:   open addressing from a word's text to its offset in words, in one
//            region per partition of the hash (the top bits), each slot with as
//            many more bits of the hash as the offsets leave free.
// Every 16th record's offset, where its refs start and the first 8 bytes of its
// name are kept for the binary search over names.
#pragma once

#include "base/foldedkeys.h"
#include "compressed/format.h"
#include "compressed/index.h"

#include <cstdint>
#include <cstring>
#include <mutex>

const uint32_t CThesIndexRecordsPerBlock = 16;
const int CThesIndexPartitionBits = 4;
const int CThesIndexPartitions = 1 << CThesIndexPartitionBits;

// Where a block of records starts: the first 8 bytes of its first record's name
// (see CThesIndex_NameKey), that record's offset in records and the place of its
// first word in refs.
struct CThesIndexBlock {
    uint64_t key;
    uint32_t record;
    uint32_t ref;
};

// The first 8 bytes of a name of length bytes, zero-padded, as a big-endian number:
// names whose keys differ are in the order of their keys (names hold no zero byte).
inline uint64_t CThesIndex_NameKey(const char *name, uint32_t length)
{
    uint64_t key = 0;
    for (uint32_t at = 0; at < 8; ++at)
        key = key << 8 | (at < length ? uint8_t(name[at]) : 0);
    return key;
}

// The most frequent literals that follow a stem (".n", " 2.v"), of 8 bytes at most.
const uint32_t CThesIndexTails = 32;
const uint32_t CThesIndexMaxTail = 8;
struct CThesIndexTail {
    uint8_t length;
    char text[CThesIndexMaxTail];
};

// The sections of an index's storage, in the order they lie in it (and in a
// stored index, compressed/indexstore.h), each at a multiple of 64 bytes.
// FoldedKeys is a stored index's copy of the table of words by their folded
// letters (base/foldedkeys.h), optional and after the index's own six.
enum class CThesIndexSection : uint32_t { Records = 1, Blocks, BlockWords, Refs, Words, Slots, FoldedKeys };
const int CThesIndexSections = 6;
const uint64_t CThesIndexSectionAlignment = 64;

// An array of an index, pointing into its storage. The build writes through it;
// a stored index's arrays point into a read-only mapping and are only read.
template <typename T> struct CThesIndexArray {
    T *start = nullptr;
    T *get() const { return start; }
};

// The one block that holds an index's arrays: the heap block its build filled, or
// a stored index mapped read-only (shared with every process mapping it).
struct CThesIndexStorage {
    uint8_t *base = nullptr;
    uint64_t bytes = 0;
    bool mapped = false;
    CThesIndexStorage() = default;
    CThesIndexStorage(const CThesIndexStorage &) = delete;
    CThesIndexStorage &operator=(const CThesIndexStorage &) = delete;
    ~CThesIndexStorage(); // frees the block or unmaps it
};

struct CThesIndex {
    CThesFileStamp stamp;
    uint32_t firstRecord = 0;
    CThesTables tables = {};
    int references = 0;         // guarded by the cache's lock (compressed/indexcache.cpp)
    CThesIndex *next = nullptr; // the cache's list of shared indexes, likewise

    CThesIndexStorage storage; // every array below is in it
    CThesIndexTail tails[CThesIndexTails] = {}; // those the records' heads number
    CThesIndexArray<uint8_t> records; // recordBytes bytes, and 1 byte of padding
    uint32_t recordBytes = 0;
    uint32_t recordCount = 0;
    uint32_t lastRecord = 0; // offset of the last record (when there is one)
    CThesIndexArray<CThesIndexBlock> blocks; // of records 0, 16, 32, ...
    CThesIndexArray<uint32_t> blockWords;    // where in words the words each block offers first begin
    uint32_t blockCount = 0;

    CThesIndexArray<uint8_t> refs; // refCount * wordRefSize bytes, and 1 byte of padding
    uint32_t refCount = 0;
    uint32_t wordRefSize = 3;

    CThesIndexArray<uint8_t> words;
    uint32_t wordBytes = 0;
    uint32_t wordCount = 0;
    CThesIndexArray<uint8_t> slots; // slotCount * slotSize bytes and 1 of padding; see CThesIndex_SlotEntry
    uint32_t slotCount = 0;
    uint32_t slotSize = 4;        // 3 where the offsets leave at least 2 bits of the hash
    uint32_t slotOffsetBits = 24; // the low bits of a slot: an offset into words plus one
    uint32_t partitionSlots[CThesIndexPartitions + 1] = {}; // where each partition's slots start

    // The words by their folded letters, each a place in words: made from words
    // when first asked for (CThesIndex_FoldedKeys), so that a file whose words are
    // only looked up as typed never pays for them. A stored index that holds the
    // table gives it instead (storedFoldedKeys, its section in the mapping, whose
    // checksum and shape are checked then).
    mutable std::once_flag foldedKeysOnce;
    mutable FoldedKeys foldedKeys;
    mutable bool foldedKeysMade = false;
    const uint8_t *storedFoldedKeys = nullptr;
    uint64_t storedFoldedKeysBytes = 0;
    uint64_t storedFoldedKeysChecksum = 0;
};

// The bytes of each section of index as its counts give them, in section order.
void CThesIndex_SectionSizes(const CThesIndex &index, uint64_t sizes[CThesIndexSections]);

// Where each section starts in storage laid out from its start, each at the next
// multiple of CThesIndexSectionAlignment; the storage's size.
uint64_t CThesIndex_SectionOffsets(const uint64_t sizes[CThesIndexSections], uint64_t offsets[CThesIndexSections]);

// Points index's arrays at their sections, starts[n] being where section n + 1
// begins.
void CThesIndex_PointSections(CThesIndex &index, uint8_t *const starts[CThesIndexSections]);

// A record's head byte: the length of the name's literal part in the low bits
// (or, with TailCoded, the number of the tail it is), and whether a stem and an
// antonym follow.
enum CThesIndexRecordHead : uint8_t {
    CThesIndexLiteralLength = 0x1F,
    CThesIndexHasStem = 0x20,
    CThesIndexHasAntonym = 0x40,
    CThesIndexTailCoded = 0x80,
};

inline uint32_t CThesIndex_VarintSize(uint32_t value)
{
    uint32_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

inline uint8_t *CThesIndex_PutVarint(uint8_t *at, uint32_t value)
{
    for (; value >= 0x80; value >>= 7)
        *at++ = uint8_t(value | 0x80);
    *at++ = uint8_t(value);
    return at;
}

inline const uint8_t *CThesIndex_GetVarint(const uint8_t *at, uint32_t *value)
{
    uint32_t result = 0;
    int shift = 0;
    for (; *at & 0x80; shift += 7)
        result |= uint32_t(*at++ & 0x7F) << shift;
    *value = result | uint32_t(*at++) << shift;
    return at;
}

// A word's place in the words stream, as refs and the records' stems hold it:
// little-endian, of the index's wordRefSize bytes, 3 where the words stream
// cannot pass 16 MiB (wordBytesBound bounds it). The refs and records streams are
// padded by one byte, so that a 3-byte place is read as four bytes and masked.
inline uint32_t CThesIndex_WordRefSizeFor(uint64_t wordBytesBound)
{
    return wordBytesBound <= (uint64_t(1) << 24) ? 3 : 4;
}

inline uint32_t CThesIndex_GetWordRef(const uint8_t *at, uint32_t size)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return size == 4 ? value : value & 0xFFFFFFu;
}

inline uint32_t CThesIndex_WordRef(const CThesIndex &index, uint32_t number)
{
    return CThesIndex_GetWordRef(index.refs.get() + uint64_t(number) * index.wordRefSize, index.wordRefSize);
}

inline void CThesIndex_PutWordRef(uint8_t *at, uint32_t value, uint32_t size)
{
    for (uint32_t place = 0; place < size; ++place)
        at[place] = uint8_t(value >> (8 * place));
}

// The hash of a word of length bytes held zero-padded (the bytes behind it up to
// the next multiple of 8 are zero): it reads whole 8-byte blocks.
inline uint32_t CThesIndex_HashWord(const char *padded, uint32_t length)
{
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ length;
    for (uint32_t at = 0; at < length; at += 8) {
        uint64_t block;
        std::memcpy(&block, padded + at, 8);
        hash = (hash ^ block) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    hash *= 0xC4CEB9FE1A85EC53ull;
    return uint32_t(hash >> 32);
}

inline int CThesIndex_Partition(uint32_t hash)
{
    return int(hash >> (32 - CThesIndexPartitionBits));
}

// The first slot to try for hash in a region of count slots starting at start.
inline uint32_t CThesIndex_FirstSlot(uint32_t hash, uint32_t start, uint32_t count)
{
    return start + uint32_t((uint64_t(hash << CThesIndexPartitionBits) * count) >> 32);
}

// A slot holds an offset plus one in its low offsetBits bits (as many as the
// size of the words stream needs), and in the bits above them, up to the slot's
// size (3 or 4 bytes, little-endian), as many other bits of the word's hash, so
// that most slots of other words are passed over without reading their text.
inline uint32_t CThesIndex_SlotOffsetBits(uint64_t wordBytes)
{
    uint32_t bits = 1;
    while (bits < 32 && (uint64_t(1) << bits) <= wordBytes)
        ++bits;
    return bits;
}
inline uint32_t CThesIndex_SlotSizeFor(uint32_t offsetBits)
{
    return offsetBits <= 22 ? 3 : 4;
}
inline uint32_t CThesIndex_SlotTag(uint32_t hash, uint32_t offsetBits, uint32_t slotSize)
{
    uint32_t tag = uint32_t(uint64_t(hash) << offsetBits);
    return slotSize == 4 ? tag : tag & 0xFFFFFFu;
}
inline uint32_t CThesIndex_SlotEntry(uint32_t hash, uint32_t offset, uint32_t offsetBits, uint32_t slotSize)
{
    return CThesIndex_SlotTag(hash, offsetBits, slotSize) | (offset + 1);
}
inline bool CThesIndex_SlotTagMatches(uint32_t entry, uint32_t hash, uint32_t offsetBits, uint32_t slotSize)
{
    return uint64_t(entry ^ CThesIndex_SlotTag(hash, offsetBits, slotSize)) >> offsetBits == 0;
}
// The slot's entry, read as four bytes (the stream is padded) and masked.
inline uint32_t CThesIndex_Slot(const CThesIndex &index, uint32_t slot)
{
    return CThesIndex_GetWordRef(index.slots.get() + uint64_t(slot) * index.slotSize, index.slotSize);
}
inline uint32_t CThesIndex_SlotOffset(uint32_t entry, uint32_t offsetBits)
{
    return uint32_t(entry & ((uint64_t(1) << offsetBits) - 1)) - 1;
}

// Why a build gave no index. TooLarge: a stream of the index past 4 GiB (32-bit
// offsets), or a file of 4 GiB or more; the scan answers such a file, as it
// answers one NotWellFormed.
enum class CThesIndexOutcome { Built, NotWellFormed, TooLarge, OutOfMemory, Unreadable };

// Builds the index of the records the file open on descriptor holds now (stamp,
// read before), with the handle's tables and first record, on up to workers
// threads: the index, or nullptr with *outcome saying why not.
CThesIndex *CThesIndex_Build(int descriptor, const CThesFileStamp &stamp, uint32_t firstRecord,
                             const CThesTables &tables, int workers, CThesIndexOutcome *outcome);

// CThesIndex_Build for handle's file as stamp describes it, on as many threads as
// the file warrants (or as CThesIndex_SetBuildWorkers set).
CThesIndex *CThes_BuildIndex(CThesHandle *handle, const CThesFileStamp &stamp, CThesIndexOutcome *outcome);
