// The build of the in-memory index (layout: compressed/indexlayout.h), spread over
// a team of threads. The file's records are read into memory once and cut at
// record boundaries into chunks (several per member); the words are divided by
// their hash into partitions. The stages, each run by every member at once, the
// members taking the parts in turn:
//   read:    each member reads and un-inverts a share of the file's bytes;
//            then the record lengths are walked once to cut the chunks;
//   decode:  each chunk's records are checked (heads, names ascending, words
//            ascending) and their words decoded, hashed and listed by partition;
//   gather:  each partition makes its words distinct, through the chunks in file
//            order, counts their postings and collects their records;
//   place:   each chunk places the words it offers first, in its order, in its
//            share of the words stream;
//   write:   each chunk writes its share of the records, of their refs and of the
//            words (with their postings); each partition writes its slots.
// No two parts write one cache line, and what each writes follows from file
// order and the hash alone, so the index is the same for any number of members.
// The workload is decoding and hashing: about ten bytes of text per word, a
// quarter of a million words in the English thesaurus.
#include "compressed/indexlayout.h"

#include "base/alloc.h"
#include "base/owners.h"
#include "base/names.h"
#include "base/sortedlist.h"
#include "base/workerteam.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <cerrno>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The suggestion scan gathers a record's words in a sorted list of 32-byte
// records, which holds at most this many (its storage grows by 16 and stays
// within 65,535 bytes); a record with more would lose words there.
const uint32_t maxRecordWords = SortedListMaxBytes / NameRecordSize / 16 * 16;
// Larger files are left to the scan: every offset of the index fits 32 bits.
const int64_t maxIndexedBytes = int64_t(UINT32_MAX) - 1;
// A word's key in its chunk's occurrence list: its number in its partition and
// the partition, with the top bit set where the chunk offers it first.
const uint32_t firstOffer = 0x80000000u;
const uint32_t maxPartitionWords = 1u << (31 - CThesIndexPartitionBits);
const int chunksPerMember = 4;
// The scratch a build is likely to need at most, per byte of the file.
const uint64_t expectedScratchPerByte = 5;

// The build's working arrays are scratch of the build's own pool (base/alloc.h),
// whose pages go back to the system when the build ends.
struct ScratchReleaser {
    ScratchPool *pool = nullptr;
    void operator()(void *block) const { pool->Release(block); }
};
template <typename T> using ScratchBlock = std::unique_ptr<T, ScratchReleaser>;

// An array of count items, zero-filled where asked.
template <typename T> ScratchBlock<T> allocateScratch(ScratchPool &pool, uint64_t count, bool zeroed = false)
{
    uint64_t bytes = std::max<uint64_t>(count, 1) * sizeof(T);
    void *block = bytes > SIZE_MAX / 4 ? nullptr : zeroed ? pool.AllocateZero(size_t(bytes)) : pool.Allocate(size_t(bytes));
    return ScratchBlock<T>(static_cast<T *>(block), {&pool});
}

// A scratch array that grows by doubling, into the whole of each block it gets.
template <typename T> struct Growing {
    ScratchBlock<T> block;
    uint32_t size = 0;
    uint32_t capacity = 0;

    // Room for extra more items: false when memory runs out.
    bool reserve(ScratchPool &pool, uint64_t extra)
    {
        if (size + extra <= capacity)
            return true;
        uint64_t wanted = std::max<uint64_t>({uint64_t(capacity) * 2, size + extra, 64});
        if (wanted * sizeof(T) > uint64_t(maxIndexedBytes) * 4 || wanted > UINT32_MAX)
            return false;
        size_t usable = 0;
        ScratchBlock<T> grown(static_cast<T *>(pool.Allocate(size_t(wanted * sizeof(T)), &usable)), {&pool});
        if (!grown)
            return false;
        if (size)
            std::memcpy(grown.get(), block.get(), size_t(size) * sizeof(T));
        block = std::move(grown);
        capacity = uint32_t(std::min<uint64_t>(usable / sizeof(T), UINT32_MAX));
        return true;
    }
    bool push(ScratchPool &pool, const T &item)
    {
        if (!reserve(pool, 1))
            return false;
        block.get()[size++] = item;
        return true;
    }
    T &operator[](uint32_t at) { return block.get()[at]; }
    const T &operator[](uint32_t at) const { return block.get()[at]; }
};

// One word of one record, as its chunk found it. text is where [length][text]
// stands in the chunk's arena until gather makes it the word's key.
struct Occurrence {
    uint32_t hash;
    uint32_t text;
    uint32_t number; // its place among the chunk's words
    uint32_t record; // its record's place among the chunk's records
};

struct ChunkRecord {
    uint32_t offset; // in the chunk's share of the records stream (set once sized)
    uint16_t wordCount;
    uint8_t nameLength;
    uint8_t antonymLength;
    uint16_t stemWord;  // the place among its words of the longest that begins its name
    uint8_t stemLength; // that word's length; 0 where none does
    uint8_t tailCode;   // the number of its tail among the index's, or noTail
    uint8_t tail[8];    // the rest of the name behind the stem, where 1 to 8 bytes; else zeros
};

uint64_t tailOf(const ChunkRecord &record)
{
    uint64_t tail;
    std::memcpy(&tail, record.tail, sizeof tail);
    return tail;
}

const uint8_t noTail = 0xFF;

// A tail and how many records of a chunk (or of all) have it, in open addressing.
struct TailCount {
    uint64_t tail; // 0: none
    uint32_t count;
};

// Chunks and partitions are each written by one member at a time; the padding
// behind each keeps another's fields off its cache lines.
const size_t cacheLine = 64;

struct Chunk {
    const uint8_t *begin = nullptr; // its records in the file's bytes
    const uint8_t *end = nullptr;
    const char *previousName = nullptr; // of the record before begin, if any
    Growing<uint8_t> arena;            // [length][text] of each word, in file order
    Growing<Occurrence> byPartition[CThesIndexPartitions];
    Growing<ChunkRecord> records;
    ScratchBlock<TailCount> tails; // tailSlots of them
    uint32_t tailSlots = 0;
    ScratchBlock<uint32_t> wordKeys; // of each word, in file order (see firstOffer)
    uint32_t wordCount = 0;
    uint32_t recordBytes = 0;   // its share of the records stream, once sized
    uint32_t recordsBase = 0;   // where its share of the records stream starts
    uint32_t recordsBefore = 0; // records of the chunks before it
    uint32_t refsBefore = 0;    // words of the records of the chunks before it
    uint32_t wordsBase = 0;     // where its share of the words stream starts
    uint32_t wordBytes = 0;
    CThesIndexOutcome outcome = CThesIndexOutcome::Built;
    char padding[cacheLine];
};

// A distinct word of a partition, as gather and the postings need it (compact,
// so that a partition's words stay in the processor's cache).
struct GatheredWord {
    uint32_t hash;
    uint32_t postingsBase; // the offset of the first record of its first record's block
    uint32_t text;         // its [length][text] in the partition's texts
    uint32_t postingsSize; // bytes of its postings
    uint32_t lastRecord;   // the last record offset counted, then the records filled in
    uint32_t records;      // how many records hold it, then where they start in records
};

// Where a distinct word's entry goes: the chunk that offers it first and the
// place in that chunk's share of the words stream.
struct PlacedWord {
    uint32_t chunk;
    uint32_t offset;
};

struct Partition {
    Growing<GatheredWord> words;
    Growing<PlacedWord> places; // one per word
    Growing<uint8_t> texts;
    Growing<uint32_t> records; // the record offsets of each word in turn, ascending
    CThesIndexOutcome outcome = CThesIndexOutcome::Built;
    char padding[cacheLine];
};

// The partition and the number in it of the word a key names.
inline int keyPartition(uint32_t key)
{
    return int(key & (CThesIndexPartitions - 1));
}
inline uint32_t keyWord(uint32_t key)
{
    return (key & ~firstOffer) >> CThesIndexPartitionBits;
}

const uint8_t *arenaText(const Chunk &chunk, uint32_t text)
{
    return chunk.arena.block.get() + text;
}

// The order of two decoded words held zero-padded, as CompareByName orders them:
// words hold no zero byte, so the padding sorts a shorter word first.
int comparePaddedWords(const char *left, uint32_t leftLength, const char *right, uint32_t rightLength)
{
    uint32_t length = std::max(leftLength, rightLength);
    for (uint32_t at = 0; at < length; at += 8) {
        uint64_t leftBlock, rightBlock;
        std::memcpy(&leftBlock, left + at, 8);
        std::memcpy(&rightBlock, right + at, 8);
        if (leftBlock != rightBlock)
            return __builtin_bswap64(leftBlock) < __builtin_bswap64(rightBlock) ? -1 : 1;
    }
    return 0;
}

class Build {
public:
    Build(const CThesTables &tables, int members, ScratchPool &pool) : pool_(pool), team_(members, &pool)
    {
        CThes_PrepareCodeBook(&tables, &book_);
    }

    CThesIndexOutcome run(int descriptor, uint64_t offset, uint64_t end, CThesIndex *index);

private:
    CThesIndexOutcome read(int descriptor, uint64_t offset, uint64_t end);
    CThesIndexOutcome cutChunks();
    void decode(Chunk &chunk);
    CThesIndexOutcome decodeRecord(Chunk &chunk, const CThesSoundHead &head, const uint8_t *end);
    bool usesStem(const ChunkRecord &record) const;
    void countTails(Chunk &chunk);
    CThesIndexOutcome chooseTails();
    uint8_t tailCodeOf(const ChunkRecord &record) const;
    void sizeRecords(Chunk &chunk);
    void gather(int partition);
    void place(int chunk);
    uint32_t wordOffset(uint32_t key) const;
    uint32_t blockStartOf(const Chunk &chunk, uint32_t record) const;
    void writeChunk(const Chunk &chunk);
    void writeWord(uint32_t key, const uint8_t *text, uint8_t *out) const;
    void collectRecords(Partition &partition);
    void writeSlots(int partition);
    CThesIndexOutcome layOut();

    // Runs stage(part) for every part of count (chunks or partitions), each
    // member taking the next part not taken yet, so that a member slowed down
    // by the machine holds nobody up.
    template <typename Stage> void each(int count, Stage stage)
    {
        std::atomic<int> next{0};
        team_.Run([&](int) {
            for (int part; (part = next++) < count;)
                stage(part);
        });
    }
    template <typename Parts> static CThesIndexOutcome combined(const Parts &parts)
    {
        // A file that is not well-formed stays so; running out of memory or
        // finding the file too large are the other reasons, in that order.
        CThesIndexOutcome worst = CThesIndexOutcome::Built;
        for (const auto &part : parts)
            if (part.outcome != CThesIndexOutcome::Built &&
                (worst == CThesIndexOutcome::Built || part.outcome == CThesIndexOutcome::NotWellFormed))
                worst = part.outcome;
        return worst;
    }

    ScratchPool &pool_; // the build's scratch, this object's own memory included
    WorkerTeam team_;
    CThesCodeBook book_;
    CThesIndex *index_ = nullptr;
    uint32_t refSize_ = 3; // bytes of a word's place (see CThesIndex_WordRefSizeFor)
    uint64_t tails_[CThesIndexTails] = {}; // the tails the index numbers, as ChunkRecord holds them
    uint32_t tailCount_ = 0;
    ScratchBlock<uint8_t> bytes_; // the records, inversion undone
    uint32_t byteCount_ = 0;
    Chunk chunks_[WorkerTeam::MaxMembers * chunksPerMember];
    int chunkCount_ = 1;
    std::span<Chunk> chunks() { return {chunks_, size_t(chunkCount_)}; }
    std::span<const Chunk> chunks() const { return {chunks_, size_t(chunkCount_)}; }
    Partition partitions_[CThesIndexPartitions];
    ScratchBlock<uint32_t> blockStarts_; // the offset of each block's first record
    ScratchBlock<uint32_t> blockWords_;  // where each block's first offers begin in its chunk's share
};

CThesIndexOutcome Build::read(int descriptor, uint64_t offset, uint64_t end)
{
    byteCount_ = uint32_t(end - offset);
    bytes_ = allocateScratch<uint8_t>(pool_, byteCount_);
    if (!bytes_)
        return CThesIndexOutcome::OutOfMemory;
    std::atomic<bool> unreadable{false};
    int shares = team_.Size();
    team_.Run([&](int member) {
        uint32_t from = uint32_t(uint64_t(byteCount_) * member / shares);
        uint32_t to = uint32_t(uint64_t(byteCount_) * (member + 1) / shares);
        for (uint32_t done = from; done < to;) {
            ssize_t got = ::pread(descriptor, bytes_.get() + done, to - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                unreadable = true;
                return;
            }
            done += uint32_t(got);
        }
        CThes_InvertBytes(bytes_.get() + from, to - from);
    });
    return unreadable ? CThesIndexOutcome::Unreadable : CThesIndexOutcome::Built;
}

CThesIndexOutcome Build::cutChunks()
{
    // The lengths are walked as the scan walks them: a length past the limit
    // breaks the file, a record cut short at the end too, in its body or in its
    // length.
    const uint8_t *bytes = bytes_.get();
    // Several chunks per member, so that the members that finish first take more.
    int count = team_.Size() == 1 ? 1 : team_.Size() * chunksPerMember;
    chunkCount_ = count;
    const char *previousName = nullptr;
    uint32_t at = 0;
    for (int cut = 0; cut < count; ++cut) {
        Chunk &chunk = chunks_[size_t(cut)];
        chunk.begin = bytes + at;
        chunk.previousName = previousName;
        uint64_t target = uint64_t(byteCount_) * (cut + 1) / count;
        while (at < target && byteCount_ - at >= 4) {
            uint32_t length = CThes_GetU32(bytes + at);
            if (length > CThesMaxBodyLength || length > byteCount_ - at - 4)
                return CThesIndexOutcome::NotWellFormed;
            previousName = reinterpret_cast<const char *>(bytes + at + 4);
            at += 4 + length;
        }
        chunk.end = bytes + at;
    }
    // 1 to 3 bytes left: a length cut short, which the scan fails on.
    return at == byteCount_ ? CThesIndexOutcome::Built : CThesIndexOutcome::NotWellFormed;
}

void Build::decode(Chunk &chunk)
{
    uint32_t share = uint32_t(chunk.end - chunk.begin);
    // Room for what such a share usually holds, so that the arrays seldom grow.
    if (!chunk.arena.reserve(pool_, share) || !chunk.records.reserve(pool_, share / 32 + 1)) {
        chunk.outcome = CThesIndexOutcome::OutOfMemory;
        return;
    }
    for (Growing<Occurrence> &list : chunk.byPartition)
        if (!list.reserve(pool_, share / 16 / CThesIndexPartitions + 1)) {
            chunk.outcome = CThesIndexOutcome::OutOfMemory;
            return;
        }
    for (const uint8_t *at = chunk.begin; at < chunk.end;) {
        uint32_t length = CThes_GetU32(at);
        CThesSoundHead head;
        if (!CThes_SplitSoundHead(at + 4, length, &head) ||
            (chunk.previousName && CompareByName(head.name, chunk.previousName) <= 0)) {
            chunk.outcome = CThesIndexOutcome::NotWellFormed;
            return;
        }
        chunk.outcome = decodeRecord(chunk, head, at + 4 + length);
        if (chunk.outcome != CThesIndexOutcome::Built)
            return;
        chunk.previousName = head.name;
        at += 4 + length;
    }
}

CThesIndexOutcome Build::decodeRecord(Chunk &chunk, const CThesSoundHead &head, const uint8_t *end)
{
    char words[2][CThesPaddedWordSize];
    uint32_t lengths[2] = {0, 0};
    uint32_t count = 0;
    ChunkRecord record = {0, 0, uint8_t(head.nameLength), uint8_t(head.antonymLength), 0, 0, noTail, {}};
    for (const uint8_t *position = head.words; position < end; ++count) {
        char *word = words[count % 2];
        uint32_t &length = lengths[count % 2];
        position = CThes_DecodeWordPadded(&book_, position, end, word, &length);
        if (count == maxRecordWords ||
            (count > 0 && comparePaddedWords(word, length, words[(count + 1) % 2], lengths[(count + 1) % 2]) <= 0))
            return CThesIndexOutcome::NotWellFormed;
        if (length <= head.nameLength && length > record.stemLength && std::memcmp(word, head.name, length) == 0) {
            record.stemWord = uint16_t(count);
            record.stemLength = uint8_t(length);
        }
        uint32_t hash = CThesIndex_HashWord(word, length);
        if (!chunk.arena.reserve(pool_, length + 1))
            return CThesIndexOutcome::OutOfMemory;
        Occurrence occurrence = {hash, chunk.arena.size, chunk.wordCount, chunk.records.size};
        chunk.arena[chunk.arena.size] = uint8_t(length);
        std::memcpy(&chunk.arena[chunk.arena.size + 1], word, length);
        chunk.arena.size += length + 1;
        if (!chunk.byPartition[CThesIndex_Partition(hash)].push(pool_, occurrence))
            return CThesIndexOutcome::OutOfMemory;
        ++chunk.wordCount;
    }
    record.wordCount = uint16_t(count);
    uint32_t tailLength = head.nameLength - record.stemLength;
    if (record.stemLength && tailLength >= 1 && tailLength <= CThesIndexMaxTail)
        std::memcpy(record.tail, head.name + record.stemLength, tailLength);
    if (!chunk.records.push(pool_, record))
        return CThesIndexOutcome::OutOfMemory;
    return CThesIndexOutcome::Built;
}

bool Build::usesStem(const ChunkRecord &record) const
{
    return record.stemLength > refSize_;
}

// The slot of tail in a table of slots slots (a power of two): its own, or the
// empty one where it would go.
TailCount &tailSlot(TailCount *table, uint32_t slots, uint64_t tail)
{
    uint32_t slot = uint32_t((tail * 0x9E3779B97F4A7C15ull) >> 40) & (slots - 1);
    while (table[slot].tail != 0 && table[slot].tail != tail)
        slot = (slot + 1) & (slots - 1);
    return table[slot];
}

uint32_t tailSlotsFor(uint64_t tails)
{
    uint32_t slots = 16;
    while (slots < tails * 2)
        slots *= 2;
    return slots;
}

void Build::countTails(Chunk &chunk)
{
    // A table that doubles when half full: files have few distinct tails.
    uint32_t used = 0;
    chunk.tailSlots = tailSlotsFor(0);
    chunk.tails = allocateScratch<TailCount>(pool_, chunk.tailSlots, true);
    for (uint32_t at = 0; at < chunk.records.size && chunk.tails; ++at) {
        const ChunkRecord &record = chunk.records[at];
        uint64_t tail = tailOf(record);
        if (!tail || !usesStem(record))
            continue;
        TailCount &counted = tailSlot(chunk.tails.get(), chunk.tailSlots, tail);
        if (counted.tail == 0 && ++used > chunk.tailSlots / 2) {
            uint32_t slots = chunk.tailSlots * 2;
            ScratchBlock<TailCount> grown = allocateScratch<TailCount>(pool_, slots, true);
            if (!grown) {
                chunk.tails.reset();
                break;
            }
            for (uint32_t slot = 0; slot < chunk.tailSlots; ++slot)
                if (chunk.tails.get()[slot].tail)
                    tailSlot(grown.get(), slots, chunk.tails.get()[slot].tail) = chunk.tails.get()[slot];
            chunk.tails = std::move(grown);
            chunk.tailSlots = slots;
        }
        TailCount &slot = tailSlot(chunk.tails.get(), chunk.tailSlots, tail);
        slot.tail = tail;
        ++slot.count;
    }
    if (!chunk.tails) {
        chunk.tailSlots = 0;
        chunk.outcome = CThesIndexOutcome::OutOfMemory;
    }
}

CThesIndexOutcome Build::chooseTails()
{
    // The chunks' counts summed, then the most frequent tails (the smaller one
    // first among equals, so that every division into chunks chooses the same).
    uint64_t listed = 0;
    for (const Chunk &chunk : chunks())
        for (uint32_t slot = 0; slot < chunk.tailSlots; ++slot)
            listed += chunk.tails.get()[slot].tail != 0;
    uint32_t slots = tailSlotsFor(listed);
    ScratchBlock<TailCount> all = allocateScratch<TailCount>(pool_, slots, true);
    if (!all)
        return CThesIndexOutcome::OutOfMemory;
    for (const Chunk &chunk : chunks())
        for (uint32_t slot = 0; slot < chunk.tailSlots; ++slot) {
            const TailCount &counted = chunk.tails.get()[slot];
            if (counted.tail) {
                TailCount &sum = tailSlot(all.get(), slots, counted.tail);
                sum.tail = counted.tail;
                sum.count += counted.count;
            }
        }
    TailCount *end = std::remove_if(all.get(), all.get() + slots, [](const TailCount &each) { return each.count < 2; });
    TailCount *chosen = all.get() + std::min<ptrdiff_t>(end - all.get(), CThesIndexTails);
    std::partial_sort(all.get(), chosen, end, [](const TailCount &a, const TailCount &b) {
        return a.count != b.count ? a.count > b.count : a.tail < b.tail;
    });
    tailCount_ = uint32_t(chosen - all.get());
    for (uint32_t code = 0; code < tailCount_; ++code) {
        tails_[code] = all.get()[code].tail;
        CThesIndexTail &tail = index_->tails[code];
        std::memcpy(tail.text, &tails_[code], CThesIndexMaxTail);
        tail.length = uint8_t(strnlen(tail.text, CThesIndexMaxTail));
    }
    return CThesIndexOutcome::Built;
}

uint8_t Build::tailCodeOf(const ChunkRecord &record) const
{
    uint64_t tail = tailOf(record);
    if (tail && usesStem(record))
        for (uint32_t code = 0; code < tailCount_; ++code)
            if (tails_[code] == tail)
                return uint8_t(code);
    return noTail;
}

void Build::sizeRecords(Chunk &chunk)
{
    uint64_t bytes = 0;
    for (uint32_t at = 0; at < chunk.records.size; ++at) {
        ChunkRecord &record = chunk.records[at];
        record.offset = uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
        record.tailCode = tailCodeOf(record);
        uint32_t literal = usesStem(record) ? record.nameLength - record.stemLength : record.nameLength;
        bytes += 1 + CThesIndex_VarintSize(record.wordCount) + (usesStem(record) ? refSize_ : 0) +
                 (record.tailCode == noTail ? literal : 0);
        if (record.antonymLength)
            bytes += 1 + record.antonymLength;
    }
    if (bytes > UINT32_MAX)
        chunk.outcome = CThesIndexOutcome::TooLarge;
    chunk.recordBytes = uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
}

void Build::gather(int number)
{
    // Open addressing over the partition's distinct words: their number plus one.
    Partition &partition = partitions_[number];
    uint64_t listed = 0;
    for (const Chunk &chunk : chunks())
        listed += chunk.byPartition[number].size;
    // More slots than listed words, so the table never fills; about half of
    // them used in a sound file.
    uint64_t slots = listed + listed / 4 + 1;
    if (slots > UINT32_MAX) {
        partition.outcome = CThesIndexOutcome::TooLarge;
        return;
    }
    ScratchBlock<uint32_t> table = allocateScratch<uint32_t>(pool_, slots, true);
    // Room for the words a sound file usually has (two in three are distinct).
    if (!table || !partition.words.reserve(pool_, listed * 3 / 4 + 1) || !partition.texts.reserve(pool_, listed * 10 + 1)) {
        partition.outcome = CThesIndexOutcome::OutOfMemory;
        return;
    }
    for (uint32_t chunkNumber = 0; chunkNumber < chunks().size(); ++chunkNumber) {
        Chunk &chunk = chunks_[chunkNumber];
        Growing<Occurrence> &list = chunk.byPartition[number];
        for (uint32_t at = 0; at < list.size; ++at) {
            Occurrence &occurrence = list[at];
            const uint8_t *text = arenaText(chunk, occurrence.text);
            uint32_t slot = CThesIndex_FirstSlot(occurrence.hash, 0, uint32_t(slots));
            uint32_t word;
            for (;; slot = slot + 1 == slots ? 0 : slot + 1) {
                uint32_t entry = table.get()[slot];
                if (entry == 0) {
                    word = partition.words.size;
                    if (word == maxPartitionWords) {
                        partition.outcome = CThesIndexOutcome::TooLarge;
                        return;
                    }
                    // Its postings count from its first record's block (see postingsBase).
                    uint32_t base = blockStartOf(chunk, occurrence.record);
                    if (!partition.texts.reserve(pool_, text[0] + 1u) ||
                        !partition.words.push(pool_, {occurrence.hash, base, partition.texts.size, 0, base, 0})) {
                        partition.outcome = CThesIndexOutcome::OutOfMemory;
                        return;
                    }
                    std::memcpy(&partition.texts[partition.texts.size], text, text[0] + 1u);
                    partition.texts.size += text[0] + 1u;
                    table.get()[slot] = word + 1;
                    occurrence.text = firstOffer | word << CThesIndexPartitionBits | number;
                    break;
                }
                const GatheredWord &known = partition.words[entry - 1];
                if (known.hash != occurrence.hash)
                    continue;
                const uint8_t *knownText = &partition.texts[known.text];
                if (knownText[0] == text[0] && std::memcmp(knownText + 1, text + 1, text[0]) == 0) {
                    word = entry - 1;
                    occurrence.text = word << CThesIndexPartitionBits | number;
                    break;
                }
            }
            GatheredWord &counted = partition.words[word];
            uint32_t record = chunk.recordsBase + chunk.records[occurrence.record].offset;
            counted.postingsSize += CThesIndex_VarintSize(record - counted.lastRecord);
            counted.lastRecord = record;
            ++counted.records;
        }
    }
    if (!partition.places.reserve(pool_, partition.words.size) || !partition.records.reserve(pool_, listed)) {
        partition.outcome = CThesIndexOutcome::OutOfMemory;
        return;
    }
    partition.places.size = partition.words.size; // each filled in by place
    collectRecords(partition);
}

void Build::collectRecords(Partition &partition)
{
    // Each word's records, in file order, where the chunk that writes its entry
    // finds them.
    uint32_t start = 0;
    for (uint32_t at = 0; at < partition.words.size; ++at) {
        GatheredWord &word = partition.words[at];
        uint32_t count = word.records;
        word.records = start;
        word.lastRecord = start;
        start += count;
    }
    partition.records.size = start;
    int number = int(&partition - partitions_);
    for (const Chunk &chunk : chunks()) {
        const Growing<Occurrence> &list = chunk.byPartition[number];
        for (uint32_t at = 0; at < list.size; ++at) {
            GatheredWord &word = partition.words[keyWord(list[at].text)];
            partition.records[word.lastRecord++] = chunk.recordsBase + chunk.records[list[at].record].offset;
        }
    }
}

void Build::place(int number)
{
    // The chunk's word keys in file order, from its partition lists.
    Chunk &chunk = chunks_[size_t(number)];
    for (const Growing<Occurrence> &list : chunk.byPartition)
        for (uint32_t at = 0; at < list.size; ++at)
            chunk.wordKeys.get()[list[at].number] = list[at].text;
    uint64_t bytes = 0;
    uint32_t record = 0, recordEnd = 0; // the record of the word at, and where its words end
    for (uint32_t at = 0;; ++at) {
        for (; at == recordEnd && record < chunk.records.size; ++record) {
            uint32_t global = chunk.recordsBefore + record;
            if (global % CThesIndexRecordsPerBlock == 0)
                blockWords_.get()[global / CThesIndexRecordsPerBlock] = uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
            recordEnd += chunk.records[record].wordCount;
        }
        if (at == chunk.wordCount)
            break;
        uint32_t key = chunk.wordKeys.get()[at];
        if (!(key & firstOffer))
            continue;
        Partition &partition = partitions_[keyPartition(key)];
        uint32_t word = keyWord(key);
        partition.places[word] = {uint32_t(number), uint32_t(std::min<uint64_t>(bytes, UINT32_MAX))};
        const GatheredWord &gathered = partition.words[word];
        bytes += partition.texts[gathered.text] + 2u + CThesIndex_VarintSize(gathered.postingsSize) +
                 gathered.postingsSize;
    }
    if (bytes > UINT32_MAX)
        chunk.outcome = CThesIndexOutcome::TooLarge;
    chunk.wordBytes = uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
}

CThesIndexOutcome Build::layOut()
{
    uint64_t wordBytes = 0, wordCount = 0, recordCount = 0;
    for (Chunk &chunk : chunks()) {
        chunk.wordsBase = uint32_t(std::min<uint64_t>(wordBytes, UINT32_MAX));
        wordBytes += chunk.wordBytes;
        recordCount += chunk.records.size;
    }
    if (wordBytes >= UINT32_MAX)
        return CThesIndexOutcome::TooLarge;
    CThesIndex &index = *index_;
    const Chunk &lastChunk = chunks().back();
    index.refCount = lastChunk.refsBefore + lastChunk.wordCount;
    index.wordRefSize = refSize_;
    index.slotOffsetBits = CThesIndex_SlotOffsetBits(wordBytes);
    index.slotSize = CThesIndex_SlotSizeFor(index.slotOffsetBits);
    uint32_t slots = 0;
    for (int number = 0; number < CThesIndexPartitions; ++number) {
        uint32_t words = partitions_[number].words.size;
        index.partitionSlots[number] = slots;
        slots += words + words / 4 + 1; // about 4 in 5 used
        wordCount += words;
    }
    index.partitionSlots[CThesIndexPartitions] = slots;
    index.slotCount = slots;
    index.wordBytes = uint32_t(wordBytes);
    index.wordCount = uint32_t(wordCount);
    index.recordCount = uint32_t(recordCount);
    index.blockCount = uint32_t((recordCount + CThesIndexRecordsPerBlock - 1) / CThesIndexRecordsPerBlock);
    const Chunk &last = chunks().back();
    index.recordBytes = last.recordsBase + last.recordBytes;
    for (auto chunk = chunks().rbegin(); chunk != chunks().rend(); ++chunk)
        if (chunk->records.size) {
            index.lastRecord = chunk->recordsBase + chunk->records[chunk->records.size - 1].offset;
            break;
        }
    // Every array in one block, laid out as a stored index lays them out.
    uint64_t sizes[CThesIndexSections], offsets[CThesIndexSections];
    CThesIndex_SectionSizes(index, sizes);
    uint64_t bytes = CThesIndex_SectionOffsets(sizes, offsets);
    index.storage.base = bytes > SIZE_MAX / 4 ? nullptr : static_cast<uint8_t *>(Lexova_Alloc(size_t(bytes)));
    if (!index.storage.base)
        return CThesIndexOutcome::OutOfMemory;
    index.storage.bytes = bytes;
    uint8_t *starts[CThesIndexSections];
    for (int section = 0; section < CThesIndexSections; ++section)
        starts[section] = index.storage.base + offsets[section];
    CThesIndex_PointSections(index, starts);
    index.refs.get()[uint64_t(index.refCount) * index.wordRefSize] = 0; // the paddings
    index.records.get()[index.recordBytes] = 0;
    index.slots.get()[uint64_t(index.slotCount) * index.slotSize] = 0;
    return CThesIndexOutcome::Built;
}

uint32_t Build::blockStartOf(const Chunk &chunk, uint32_t record) const
{
    return blockStarts_.get()[(chunk.recordsBefore + record) / CThesIndexRecordsPerBlock];
}

uint32_t Build::wordOffset(uint32_t key) const
{
    const PlacedWord &placed = partitions_[keyPartition(key)].places[keyWord(key)];
    return chunks_[placed.chunk].wordsBase + placed.offset;
}

void Build::writeChunk(const Chunk &chunk)
{
    // The entries of the words it offers first: length, text, postings size and
    // postings.
    const uint32_t *keys = chunk.wordKeys.get();
    const uint8_t *text = chunk.arena.block.get();
    for (uint32_t at = 0; at < chunk.wordCount; ++at, text += text[0] + 1)
        if (keys[at] & firstOffer)
            writeWord(keys[at], text, index_->words.get() + wordOffset(keys[at]));
    // Its records, and their words' offsets in refs.
    uint8_t *records = index_->records.get() + chunk.recordsBase;
    const uint32_t refSize = index_->wordRefSize;
    uint8_t *refs = index_->refs.get() + uint64_t(chunk.refsBefore) * refSize;
    const uint8_t *at = chunk.begin;
    for (uint32_t number = 0; number < chunk.records.size; ++number) {
        uint32_t length = CThes_GetU32(at);
        CThesSoundHead head;
        CThes_SplitSoundHead(at + 4, length, &head);
        at += 4 + length;
        const ChunkRecord &record = chunk.records[number];
        uint32_t global = chunk.recordsBefore + number;
        if (global % CThesIndexRecordsPerBlock == 0) {
            index_->blocks.get()[global / CThesIndexRecordsPerBlock] = {
                CThesIndex_NameKey(head.name, head.nameLength), chunk.recordsBase + record.offset,
                chunk.refsBefore + uint32_t(keys - chunk.wordKeys.get())};
            index_->blockWords.get()[global / CThesIndexRecordsPerBlock] =
                chunk.wordsBase + blockWords_.get()[global / CThesIndexRecordsPerBlock];
        }
        uint8_t *out = records + record.offset;
        bool stem = usesStem(record);
        uint32_t literal = stem ? head.nameLength - record.stemLength : head.nameLength;
        bool coded = record.tailCode != noTail;
        *out++ = uint8_t((coded ? record.tailCode | CThesIndexTailCoded : literal) | (stem ? CThesIndexHasStem : 0) |
                         (head.antonymLength ? CThesIndexHasAntonym : 0));
        if (stem) {
            CThesIndex_PutWordRef(out, wordOffset(keys[record.stemWord]), refSize);
            out += refSize;
        }
        if (!coded)
            out = static_cast<uint8_t *>(std::memcpy(out, head.name + head.nameLength - literal, literal)) + literal;
        if (head.antonymLength) {
            *out++ = uint8_t(head.antonymLength);
            out = static_cast<uint8_t *>(std::memcpy(out, head.antonym, head.antonymLength)) + head.antonymLength;
        }
        CThesIndex_PutVarint(out, record.wordCount);
        for (uint32_t word = 0; word < record.wordCount; ++word, refs += refSize)
            CThesIndex_PutWordRef(refs, wordOffset(*keys++), refSize);
    }
}

void Build::writeWord(uint32_t key, const uint8_t *text, uint8_t *out) const
{
    std::memcpy(out, text, text[0] + 1u);
    out[text[0] + 1] = 0;
    const Partition &partition = partitions_[keyPartition(key)];
    const GatheredWord &word = partition.words[keyWord(key)];
    out = CThesIndex_PutVarint(out + text[0] + 2, word.postingsSize);
    uint32_t previous = word.postingsBase;
    for (uint32_t record = word.records; record < word.lastRecord; ++record) {
        out = CThesIndex_PutVarint(out, partition.records[record] - previous);
        previous = partition.records[record];
    }
}

void Build::writeSlots(int number)
{
    const Partition &partition = partitions_[number];
    // Byte by byte: a slot of 3 bytes shares its last 4 with the next partition's.
    const uint32_t size = index_->slotSize;
    uint8_t *slots = index_->slots.get();
    uint32_t start = index_->partitionSlots[number];
    uint32_t count = index_->partitionSlots[number + 1] - start;
    std::fill_n(slots + uint64_t(start) * size, uint64_t(count) * size, 0);
    for (uint32_t at = 0; at < partition.words.size; ++at) {
        const PlacedWord &placed = partition.places[at];
        uint32_t hash = partition.words[at].hash;
        uint32_t slot = CThesIndex_FirstSlot(hash, start, count);
        while (std::any_of(slots + uint64_t(slot) * size, slots + uint64_t(slot + 1) * size,
                           [](uint8_t byte) { return byte != 0; }))
            slot = slot + 1 == start + count ? start : slot + 1;
        CThesIndex_PutWordRef(slots + uint64_t(slot) * size,
                              CThesIndex_SlotEntry(hash, chunks_[placed.chunk].wordsBase + placed.offset,
                                                   index_->slotOffsetBits, size),
                              size);
    }
}

CThesIndexOutcome Build::run(int descriptor, uint64_t offset, uint64_t end, CThesIndex *index)
{
    index_ = index;
    if (team_.StackMissing())
        return CThesIndexOutcome::OutOfMemory;
    CThesIndexOutcome outcome = read(descriptor, offset, end);
    if (outcome == CThesIndexOutcome::Built)
        outcome = cutChunks();
    if (outcome != CThesIndexOutcome::Built)
        return outcome;
    each(chunkCount_, [&](int number) { decode(chunks_[size_t(number)]); });
    if ((outcome = combined(chunks())) != CThesIndexOutcome::Built)
        return outcome;
    // A bound on the words stream, known before the words are gathered, decides
    // the size of a word's place, and so the size of the records with a stem: each
    // distinct word's entry is at most its text as the arena holds it, 6 bytes of
    // head and 5 bytes of postings for each time it occurs.
    uint64_t wordBytesBound = 0;
    for (const Chunk &chunk : chunks())
        wordBytesBound += chunk.arena.size + uint64_t(chunk.wordCount) * 11;
    refSize_ = CThesIndex_WordRefSizeFor(wordBytesBound);
    each(chunkCount_, [&](int number) { countTails(chunks_[size_t(number)]); });
    if ((outcome = combined(chunks())) != CThesIndexOutcome::Built || (outcome = chooseTails()) != CThesIndexOutcome::Built)
        return outcome;
    each(chunkCount_, [&](int number) { sizeRecords(chunks_[size_t(number)]); });
    if ((outcome = combined(chunks())) != CThesIndexOutcome::Built)
        return outcome;
    uint64_t recordsBase = 0, recordsBefore = 0, refsBefore = 0;
    for (Chunk &chunk : chunks()) {
        chunk.recordsBase = uint32_t(recordsBase);
        chunk.recordsBefore = uint32_t(recordsBefore);
        chunk.refsBefore = uint32_t(refsBefore);
        recordsBase += chunk.recordBytes;
        recordsBefore += chunk.records.size;
        refsBefore += chunk.wordCount;
        if (recordsBase > UINT32_MAX || refsBefore >= UINT32_MAX)
            return CThesIndexOutcome::TooLarge;
        chunk.wordKeys = allocateScratch<uint32_t>(pool_, chunk.wordCount);
        if (!chunk.wordKeys)
            return CThesIndexOutcome::OutOfMemory;
    }
    uint64_t blocks = (recordsBefore + CThesIndexRecordsPerBlock - 1) / CThesIndexRecordsPerBlock;
    blockStarts_ = allocateScratch<uint32_t>(pool_, blocks);
    blockWords_ = allocateScratch<uint32_t>(pool_, blocks);
    if (!blockStarts_ || !blockWords_)
        return CThesIndexOutcome::OutOfMemory;
    for (const Chunk &chunk : chunks())
        for (uint32_t record = (CThesIndexRecordsPerBlock - chunk.recordsBefore % CThesIndexRecordsPerBlock) %
                               CThesIndexRecordsPerBlock;
             record < chunk.records.size; record += CThesIndexRecordsPerBlock)
            blockStarts_.get()[(chunk.recordsBefore + record) / CThesIndexRecordsPerBlock] =
                chunk.recordsBase + chunk.records[record].offset;
    each(CThesIndexPartitions, [&](int number) { gather(number); });
    if ((outcome = combined(partitions_)) != CThesIndexOutcome::Built)
        return outcome;
    each(chunkCount_, [&](int number) { place(number); });
    if ((outcome = combined(chunks())) != CThesIndexOutcome::Built || (outcome = layOut()) != CThesIndexOutcome::Built)
        return outcome;
    each(chunkCount_ + CThesIndexPartitions, [&](int part) {
        if (part < chunkCount_)
            writeChunk(chunks_[part]);
        else
            writeSlots(part - chunkCount_);
    });
    return CThesIndexOutcome::Built;
}

} // namespace

CThesIndex *CThesIndex_Build(int descriptor, const CThesFileStamp &stamp, uint32_t firstRecord,
                             const CThesTables &tables, int workers, CThesIndexOutcome *outcome)
{
    *outcome = CThesIndexOutcome::TooLarge;
    if (stamp.size > maxIndexedBytes)
        return nullptr;
    *outcome = CThesIndexOutcome::OutOfMemory;
    Owned<CThesIndex> index(Lexova_New<CThesIndex>());
    if (!index)
        return nullptr;
    index->stamp = stamp;
    index->firstRecord = firstRecord;
    index->tables = tables;
    uint64_t end = std::max<uint64_t>(uint64_t(stamp.size), firstRecord);
    {
        // The build's own arrays hold some 40 KB: kept off the caller's stack, and
        // in the pool, whose pages go back whole, rather than in the heap.
        ScratchPool pool(size_t(std::min<uint64_t>((end - firstRecord) * expectedScratchPerByte, SIZE_MAX / 4)));
        static_assert(alignof(Build) <= 64, "the pool's blocks are aligned to 64 bytes");
        void *room = pool.Allocate(sizeof(Build));
        if (!room)
            return nullptr;
        Build *build = new (room) Build(tables, workers, pool);
        *outcome = build->run(descriptor, firstRecord, end, index.get());
        build->~Build(); // its blocks go back to the pool, then the pool goes
    }
    CThesFileStamp after;
    if (*outcome == CThesIndexOutcome::Built && (!CThes_ReadStamp(descriptor, &after) || !(after == stamp)))
        *outcome = CThesIndexOutcome::Unreadable; // changed under the build: the next call tries again
    return *outcome == CThesIndexOutcome::Built ? index.release() : nullptr;
}
