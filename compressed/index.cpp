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
#include "compressed/reader.h"
#include "include/lexova.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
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

CThesIndex *buildIndex(void *context, CThesIndexOutcome *outcome)
{
    const BuildRequest &request = *static_cast<const BuildRequest *>(context);
    const CThesFileStamp &stamp = *request.stamp;
    int workers = buildWorkers;
    if (workers <= 0)
        workers = WorkerTeam_MembersFor(uint64_t(std::max<int64_t>(stamp.size, 0)), bytesPerWorker, maxWorkers);
    return CThesIndex_Build(fileno(request.handle->stream), stamp, request.handle->firstRecord,
                            request.handle->tables, workers, outcome);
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
    DebugLog("CThes_Index: %s (%lld bytes) not indexed: %s; its lookups scan the file", handle->path,
             (long long)stamp.size, outcome == CThesIndexOutcome::OutOfMemory ? "out of memory" : "too large");
}

} // namespace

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
    CThesFileStamp stamp;
    if (!indexesAllowed)
        return nullptr;
    if (!handle->stream || !CThesIndex_ReadStamp(fileno(handle->stream), &stamp)) {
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
    return sizeof *index + index->recordBytes + uint64_t(index->blockCount) * sizeof(CThesIndexBlock) +
           uint64_t(index->refCount) * index->wordRefSize + 1 + index->wordBytes + uint64_t(index->slotCount) * 4;
}

namespace {

// A record of the records stream: its name, its antonym and where its words are.
struct IndexedRecord {
    uint32_t offset;   // where it starts in records
    const char *name;  // nullptr past the last record
    const char *antonym;
    uint32_t wordCount;
    uint32_t firstRef; // its first word's place in refs
    uint32_t next;     // offset of the record behind it
};

IndexedRecord recordAt(const CThesIndex *index, uint32_t offset, uint32_t firstRef)
{
    const uint8_t *base = index->records.get();
    IndexedRecord record;
    record.offset = offset;
    record.name = reinterpret_cast<const char *>(base + offset);
    record.antonym = record.name + std::strlen(record.name) + 1;
    const uint8_t *count = reinterpret_cast<const uint8_t *>(record.antonym) + std::strlen(record.antonym) + 1;
    record.next = uint32_t(CThesIndex_GetVarint(count, &record.wordCount) - base);
    record.firstRef = firstRef;
    return record;
}

// The first record whose name is not below catName; one without a name, at
// recordBytes, when there is none.
IndexedRecord lowerBound(const CThesIndex *index, const char *catName)
{
    // The last block whose first name is below catName holds the place, or else
    // the first block does.
    uint32_t low = 0, high = index->blockCount;
    const CThesIndexBlock *blocks = index->blocks.get();
    while (high - low > 1) {
        uint32_t middle = low + (high - low) / 2;
        if (CompareByName(index->records.get() + blocks[middle].record, catName) < 0)
            low = middle;
        else
            high = middle;
    }
    uint32_t offset = index->blockCount ? blocks[low].record : 0;
    uint32_t firstRef = index->blockCount ? blocks[low].ref : 0;
    for (; offset < index->recordBytes;) {
        IndexedRecord record = recordAt(index, offset, firstRef);
        if (CompareByName(record.name, catName) >= 0)
            return record;
        offset = record.next;
        firstRef += record.wordCount;
    }
    IndexedRecord none = {};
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
        uint32_t entry = index->slots.get()[slot];
        if (entry == 0)
            return nullptr;
        if (!CThesIndex_SlotTagMatches(entry, hash, index->slotOffsetBits))
            continue;
        const uint8_t *word = index->words.get() + CThesIndex_SlotOffset(entry, index->slotOffsetBits);
        if (word[0] == length && std::memcmp(word + 1, keyword, length) == 0)
            return word;
    }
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
    int32_t count = 0;
    char name[NameRecordSize];
    for (uint32_t offset = 0; posting < end; ++count) {
        uint32_t delta;
        posting = CThesIndex_GetVarint(posting, &delta);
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
    IndexedRecord record = lowerBound(index, catName);
    if (!record.name || CompareByName(record.name, catName) != 0)
        return SortedList_Count(result);
    char word[NameRecordSize];
    for (uint32_t at = 0; at < record.wordCount; ++at) {
        copyWord(index, CThesIndex_WordRef(*index, record.firstRef + at), word);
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
    IndexedRecord record = lowerBound(index, catName);
    uint32_t offset = record.offset;
    int16_t found = 0;
    if (!record.name) {
        offset = index->lastRecord;
    } else if (CompareByName(record.name, catName) == 0) {
        if (record.antonym[0])
            found = 1;
        else if (record.next < index->recordBytes)
            offset = record.next;
    }
    CopyToBuffer(buf, size, recordAt(index, offset, 0).antonym);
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
        entry = CThesIndex_GetVarint(entry + candidateLength + 2, &postingsSize);
        entry += postingsSize;
        // A full table takes only a score above its last one: any other offer
        // would leave table, count and lowest as they are.
        bool full = capacity > 0 && *count >= capacity;
        long last = full ? long(table[*count - 1].score) : 0;
        if (full && 6 * std::min(wordLength, candidateLength) - std::abs(wordLength - candidateLength) <= last)
            continue;
        uint16_t score = Sugg_Score(word, candidate);
        if (full && score <= last)
            continue;
        Sugg_Offer(candidate, score, table, capacity, count, lowest);
    }
    return 0;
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
