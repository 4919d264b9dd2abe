// The in-memory index of a compressed thesaurus: the check that the file is still
// what was indexed, and the answers. The sharing between handles is in
// compressed/indexcache.cpp, the layout in compressed/indexlayout.h and the build
// in compressed/indexbuild.cpp. The
// answers follow the scan's rules, which on a well-formed file reduce to plain
// membership, a binary search and one pass over the distinct words.
#include "compressed/index.h"

#include "base/alloc.h"
#include "base/log.h"
#include "base/names.h"
#include "base/workerteam.h"
#include "compressed/indexcache.h"
#include "compressed/indexlayout.h"
#include "compressed/indexstore.h"
#include "compressed/reader.h"
#include "include/lexova.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

// Test switches, read by every session's lookups.
std::atomic<bool> indexesAllowed{true};
std::atomic<int> buildWorkers{0}; // 0: as many as the file and the processors warrant

// A build is spread over one thread per this many bytes of the file, at most eight.
const unsigned long long bytesPerWorker = 256 * 1024;
const int maxWorkers = 8;

// What the cache hands to buildIndex: the handle whose lookup asked, and the stamp
// it read.
struct BuildRequest {
    CThesHandle *handle;
    const CThesFileStamp *stamp;
};

// The index the cache asked for: the stored one when one may be used, else one
// built in memory, which is then kept in the user's cache for the next process.
CThesIndex *buildIndex(void *context, CThesIndexOutcome *outcome)
{
    const BuildRequest &request = *static_cast<const BuildRequest *>(context);
    CThesHandle *handle = request.handle;
    int descriptor = fileno(handle->stream);
    char realPath[PATH_MAX];
    if (CThesIndex *stored = CThesStore_Find(descriptor, handle->path, *request.stamp, handle->firstRecord,
                                             handle->tables, realPath)) {
        *outcome = CThesIndexOutcome::Built;
        return stored;
    }
    CThesIndex *built = CThes_BuildIndex(handle, *request.stamp, outcome);
    if (built)
        CThesStore_Keep(*built, descriptor, realPath);
    return built;
}

// Remembers that the file as stamp describes gets no index, so that its lookups
// scan without trying again, and says why in the log where the file is sound. A
// file that changed under its build is tried again at the next call.
void noteUnindexable(CThesHandle *handle, const CThesFileStamp &stamp, CThesIndexOutcome outcome)
{
    if (outcome == CThesIndexOutcome::Unreadable)
        return;
    handle->unindexable = stamp;
    handle->unindexableLimits = CThesMemoryLimits();
    if (outcome == CThesIndexOutcome::NotWellFormed)
        return; // the scan answers it, with its own log lines where it fails
    if (outcome == CThesIndexOutcome::OutOfMemory)
        handle->unindexableLimits = CThesIndex_CurrentLimits();
    DebugLogAside("CThes_Index: %s (%lld bytes) not indexed: %s; its lookups scan the file", handle->path,
                  (long long)stamp.size, outcome == CThesIndexOutcome::OutOfMemory ? "out of memory" : "too large");
}

} // namespace

CThesIndex *CThes_BuildIndex(CThesHandle *handle, const CThesFileStamp &stamp, CThesIndexOutcome *outcome)
{
    int workers = buildWorkers;
    if (workers <= 0)
        workers = WorkerTeam_MembersFor(uint64_t(std::max<int64_t>(stamp.size, 0)), bytesPerWorker, maxWorkers);
    return CThesIndex_Build(fileno(handle->stream), stamp, handle->firstRecord, handle->tables, workers, outcome);
}

CThesMemoryLimits CThesIndex_CurrentLimits()
{
    CThesMemoryLimits limits;
    struct rlimit limit;
    limits.none = false;
    limits.addressSpace = getrlimit(RLIMIT_AS, &limit) == 0 ? uint64_t(limit.rlim_cur) : 0;
    limits.data = getrlimit(RLIMIT_DATA, &limit) == 0 ? uint64_t(limit.rlim_cur) : 0;
    return limits;
}

CThesIndex *CThes_CurrentIndex(CThesHandle *handle)
{
    if (handle->checksPerSequence) {
        if (handle->checkedInSequence)
            return handle->index;
        handle->checkedInSequence = true;
    }
    // The file is examined (and its tables read again after a change) whether
    // or not indexes may answer, so that the scan reads what is on disk too.
    if (!CThes_Examine(handle) || !indexesAllowed) {
        CThesIndex_Release(handle->index);
        handle->index = nullptr;
        return nullptr;
    }
    const CThesFileStamp &stamp = handle->watch.stamp;
    if (handle->index) {
        if (handle->index->stamp == stamp)
            return handle->index;
        CThesIndex_Release(handle->index); // the file changed in place
        handle->index = nullptr;
    }
    if (handle->unindexable == stamp &&
        (handle->unindexableLimits.none || handle->unindexableLimits == CThesIndex_CurrentLimits()))
        return nullptr;
    BuildRequest request = {handle, &stamp};
    CThesIndexOutcome outcome;
    CThesIndex *index =
        CThesIndexCache_Acquire(stamp, handle->firstRecord, handle->tables, buildIndex, &request, &outcome);
    if (!index) {
        noteUnindexable(handle, stamp, outcome);
        return nullptr;
    }
    handle->index = index;
    return index;
}

void CThesIndex_Allow(bool allowed)
{
    indexesAllowed = allowed;
}

void CThesIndex_SetBuildWorkers(int workers)
{
    buildWorkers = workers;
}

uint64_t CThesIndex_Bytes(const CThesIndex *index)
{
    return sizeof *index + index->storage.bytes;
}

void CThesIndex_SectionSizes(const CThesIndex &index, uint64_t sizes[CThesIndexSections])
{
    // The streams read as four bytes at a time carry a byte of padding.
    sizes[0] = uint64_t(index.recordBytes) + 1;
    sizes[1] = uint64_t(index.blockCount) * sizeof(CThesIndexBlock);
    sizes[2] = uint64_t(index.blockCount) * sizeof(uint32_t);
    sizes[3] = uint64_t(index.refCount) * index.wordRefSize + 1;
    sizes[4] = index.wordBytes;
    sizes[5] = uint64_t(index.slotCount) * index.slotSize + 1;
}

uint64_t CThesIndex_SectionOffsets(const uint64_t sizes[CThesIndexSections], uint64_t offsets[CThesIndexSections])
{
    uint64_t at = 0;
    for (int section = 0; section < CThesIndexSections; ++section) {
        offsets[section] = at;
        at += (sizes[section] + CThesIndexSectionAlignment - 1) / CThesIndexSectionAlignment * CThesIndexSectionAlignment;
    }
    return std::max<uint64_t>(at, CThesIndexSectionAlignment);
}

void CThesIndex_PointSections(CThesIndex &index, uint8_t *const starts[CThesIndexSections])
{
    index.records.start = starts[0];
    index.blocks.start = reinterpret_cast<CThesIndexBlock *>(starts[1]);
    index.blockWords.start = reinterpret_cast<uint32_t *>(starts[2]);
    index.refs.start = starts[3];
    index.words.start = starts[4];
    index.slots.start = starts[5];
}

CThesIndexStorage::~CThesIndexStorage()
{
    if (mapped)
        ::munmap(base, size_t(bytes));
    else
        Lexova_Release(base);
}

namespace {

// A record of the records stream: its name (its stem's text, then its literal
// part), its antonym and where its words are.
struct IndexedRecord {
    uint32_t offset; // where it starts in records
    bool exists;     // false past the last record
    const uint8_t *stem; // the stem's entry in words, or nullptr; read only where the name is
    const char *literal; // not terminated
    uint32_t literalLength;
    const char *antonym; // not terminated
    uint32_t antonymLength;
    uint32_t wordCount;
    uint32_t firstRef; // its first word's place in refs
    uint32_t next;     // offset of the record behind it
};

IndexedRecord recordAt(const CThesIndex *index, uint32_t offset, uint32_t firstRef)
{
    const uint8_t *base = index->records.get();
    const uint8_t *at = base + offset;
    IndexedRecord record;
    record.offset = offset;
    record.exists = true;
    uint8_t head = *at++;
    record.stem = nullptr;
    if (head & CThesIndexHasStem) {
        record.stem = index->words.get() + CThesIndex_GetWordRef(at, index->wordRefSize);
        at += index->wordRefSize;
    }
    if (head & CThesIndexTailCoded) {
        const CThesIndexTail &tail = index->tails[head & CThesIndexLiteralLength];
        record.literalLength = tail.length;
        record.literal = tail.text;
    } else {
        record.literalLength = head & CThesIndexLiteralLength;
        record.literal = reinterpret_cast<const char *>(at);
        at += record.literalLength;
    }
    record.antonymLength = 0;
    record.antonym = "";
    if (head & CThesIndexHasAntonym) {
        record.antonymLength = *at;
        record.antonym = reinterpret_cast<const char *>(at + 1);
        at += 1 + record.antonymLength;
    }
    record.next = uint32_t(CThesIndex_GetVarint(at, &record.wordCount) - base);
    record.firstRef = firstRef;
    return record;
}

// The order of a stored name and a text, as CompareByName orders them (neither
// holds a zero byte).
int compareName(const char *name, uint32_t nameLength, const char *text, uint32_t textLength)
{
    int order = std::memcmp(name, text, std::min(nameLength, textLength));
    if (order != 0)
        return order;
    return nameLength < textLength ? -1 : nameLength > textLength ? 1 : 0;
}

// compareName for a record's name, stem and literal in turn.
int compareName(const IndexedRecord &record, const char *text, uint32_t textLength)
{
    uint32_t stemLength = 0;
    if (record.stem) {
        stemLength = record.stem[0];
        int order = std::memcmp(record.stem + 1, text, std::min(stemLength, textLength));
        if (order != 0 || textLength < stemLength)
            return order != 0 ? order : 1;
    }
    return compareName(record.literal, record.literalLength, text + stemLength, textLength - stemLength);
}

// Copies a stored text (at most 31 bytes) into a 32-byte buffer, zero-filled as
// CopyToBuffer fills it.
void copyName(char *buffer, const char *text, uint32_t length)
{
    std::memset(buffer, 0, NameRecordSize);
    std::memcpy(buffer, text, length);
}

// Copies a record's name (at most 31 bytes) into a 32-byte buffer, zero-filled.
void copyName(char *buffer, const IndexedRecord &record)
{
    std::memset(buffer, 0, NameRecordSize);
    uint32_t stemLength = 0;
    if (record.stem) {
        stemLength = record.stem[0];
        std::memcpy(buffer, record.stem + 1, stemLength);
    }
    std::memcpy(buffer + stemLength, record.literal, record.literalLength);
}

// The first record whose name is not below catName (of length bytes); one without
// a name, at recordBytes, when there is none.
IndexedRecord lowerBound(const CThesIndex *index, const char *catName, uint32_t length)
{
    // The last block whose first name is below catName holds the place, or else
    // the first block does. The blocks' keys decide most steps.
    uint64_t key = CThesIndex_NameKey(catName, length);
    uint32_t low = 0, high = index->blockCount;
    const CThesIndexBlock *blocks = index->blocks.get();
    while (high - low > 1) {
        uint32_t middle = low + (high - low) / 2;
        bool below = blocks[middle].key != key
                         ? blocks[middle].key < key
                         : compareName(recordAt(index, blocks[middle].record, 0), catName, length) < 0;
        if (below)
            low = middle;
        else
            high = middle;
    }
    uint32_t offset = index->blockCount ? blocks[low].record : 0;
    uint32_t firstRef = index->blockCount ? blocks[low].ref : 0;
    for (; offset < index->recordBytes;) {
        IndexedRecord record = recordAt(index, offset, firstRef);
        if (compareName(record, catName, length) >= 0)
            return record;
        offset = record.next;
        firstRef += record.wordCount;
    }
    IndexedRecord none = {};
    none.exists = false;
    none.offset = index->recordBytes;
    return none;
}

// The text of the word at offset in the words stream, zero-filled to 32 bytes as
// the scan's record buffers are.
void copyWord(const CThesIndex *index, uint32_t offset, char *word)
{
    const uint8_t *entry = index->words.get() + offset;
    std::memset(word, 0, NameRecordSize);
    std::memcpy(word, entry + 1, entry[0]);
}

// Up to 64 names, ascending, on their way into a result list together.
class RunBuffer {
public:
    char *next() { return names_[count_++]; }
    bool full() const { return count_ == capacity; }
    // Inserts the names held and empties the buffer: false when the list could
    // not take them all (those that fitted are in it).
    bool flushInto(SortedList *list)
    {
        int inserted = SortedList_InsertRun(list, names_, count_);
        count_ = 0;
        return inserted == 0;
    }

private:
    static const uint32_t capacity = 64;
    char names_[capacity][NameRecordSize];
    uint32_t count_ = 0;
};

// The entry of keyword in the words stream, or nullptr (also for a keyword over
// 31 bytes, which no stored word matches).
const uint8_t *findWord(const CThesIndex *index, const char *keyword)
{
    uint32_t length = uint32_t(std::strlen(keyword));
    if (length > MaxNameLength)
        return nullptr;
    char padded[NameRecordSize + 8] = {};
    std::memcpy(padded, keyword, length);
    uint32_t hash = CThesIndex_HashWord(padded, length);
    int partition = CThesIndex_Partition(hash);
    uint32_t start = index->partitionSlots[partition];
    uint32_t end = index->partitionSlots[partition + 1];
    for (uint32_t slot = CThesIndex_FirstSlot(hash, start, end - start);; slot = slot + 1 == end ? start : slot + 1) {
        uint32_t entry = CThesIndex_Slot(*index, slot);
        if (entry == 0)
            return nullptr;
        if (!CThesIndex_SlotTagMatches(entry, hash, index->slotOffsetBits, index->slotSize))
            continue;
        const uint8_t *word = index->words.get() + CThesIndex_SlotOffset(entry, index->slotOffsetBits);
        if (word[0] == length && std::memcmp(word + 1, keyword, length) == 0)
            return word;
    }
}

// Where the postings of the word at entry count from: the offset of the first
// record of the block that offers it first, the last block whose first offers
// begin at or before it in words.
uint32_t postingsBase(const CThesIndex *index, const uint8_t *entry)
{
    uint32_t offset = uint32_t(entry - index->words.get());
    const uint32_t *blockWords = index->blockWords.get();
    uint32_t block = uint32_t(std::upper_bound(blockWords, blockWords + index->blockCount, offset) - blockWords);
    return index->blocks.get()[block - 1].record;
}

} // namespace

int32_t CThesIndex_GetCategories(const CThesIndex *index, const char *keyword, SortedList *result)
{
    const uint8_t *entry = findWord(index, keyword); // none for a keyword over 31 bytes
    if (!entry)
        return 0;
    uint32_t postingsSize;
    const uint8_t *posting = CThesIndex_GetVarint(entry + entry[0] + 2, &postingsSize);
    const uint8_t *end = posting + postingsSize;
    uint32_t base = postingsBase(index, entry);
    // The records come in file order, so their names ascend: they go into the list
    // in sorted runs.
    int32_t count = 0;
    RunBuffer run;
    for (uint32_t offset = base; posting < end; ++count) {
        uint32_t delta;
        posting = CThesIndex_GetVarint(posting, &delta);
        offset += delta;
        IndexedRecord record = recordAt(index, offset, 0);
        copyName(run.next(), record);
        if ((run.full() || posting == end) && !run.flushInto(result)) {
            DebugLog("CThes_FindKeyWord: out of memory");
            return LEXOVA_OUT_OF_MEMORY_ERR;
        }
    }
    return count;
}

int32_t CThesIndex_HasCategories(const CThesIndex *index, const char *keyword)
{
    return findWord(index, keyword) ? 1 : 0;
}

int32_t CThesIndex_GetSynonyms(const CThesIndex *index, const char *catName, SortedList *result)
{
    uint32_t length = uint32_t(std::strlen(catName));
    if (length > MaxNameLength)
        return SortedList_Count(result);
    IndexedRecord record = lowerBound(index, catName, length);
    if (!record.exists || compareName(record, catName, length) != 0)
        return SortedList_Count(result);
    // A record's words ascend: they go into the list in sorted runs. Their texts
    // lie apart in the words stream: each is asked of the memory some words ahead.
    const uint32_t ahead = 8;
    for (uint32_t at = 0; at < std::min(ahead, record.wordCount); ++at)
        __builtin_prefetch(index->words.get() + CThesIndex_WordRef(*index, record.firstRef + at));
    RunBuffer run;
    for (uint32_t at = 0; at < record.wordCount; ++at) {
        if (at + ahead < record.wordCount)
            __builtin_prefetch(index->words.get() + CThesIndex_WordRef(*index, record.firstRef + at + ahead));
        copyWord(index, CThesIndex_WordRef(*index, record.firstRef + at), run.next());
        if ((run.full() || at + 1 == record.wordCount) && !run.flushInto(result)) {
            DebugLog("CThes_GetSynonyms: out of memory");
            return LEXOVA_OUT_OF_MEMORY_ERR;
        }
    }
    return SortedList_Count(result);
}

int16_t CThesIndex_GetAntonym(const CThesIndex *index, const char *catName, char *buf, int16_t size)
{
    uint32_t length = uint32_t(std::strlen(catName));
    if (!buf || size < 1 || length > MaxNameLength || index->recordCount == 0)
        return 0;
    // The scan copies the antonym of every record it reads into buf and stops at
    // the first name above catName, or at catName itself when it has an antonym:
    // buf ends with the antonym of the last record read.
    IndexedRecord record = lowerBound(index, catName, length);
    uint32_t offset = record.offset;
    int16_t found = 0;
    if (!record.exists) {
        offset = index->lastRecord;
    } else if (compareName(record, catName, length) == 0) {
        if (record.antonymLength)
            found = 1;
        else if (record.next < index->recordBytes)
            offset = record.next;
    }
    IndexedRecord last = recordAt(index, offset, 0);
    char antonym[NameRecordSize];
    copyName(antonym, last.antonym, last.antonymLength);
    CopyToBuffer(buf, size, antonym);
    return found;
}

int16_t CThesIndex_VisitWords(const CThesIndex *index, WordVisitor visit, void *context)
{
    const uint8_t *end = index->words.get() + index->wordBytes;
    for (const uint8_t *entry = index->words.get(); entry < end;) {
        long wordLength = entry[0];
        visit(reinterpret_cast<const char *>(entry + 1), context);
        uint32_t postingsSize;
        entry = CThesIndex_GetVarint(entry + wordLength + 2, &postingsSize);
        entry += postingsSize;
    }
    return 0;
}
