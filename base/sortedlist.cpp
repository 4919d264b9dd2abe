// SortedList: see sortedlist.h. All storage comes from the allocation layer.
#include "base/sortedlist.h"

#include "base/alloc.h"

#include <algorithm>
#include <cstring>

namespace {

// A new list starts with room for this many records. A bounded list also grows by this many at a
// time, while an unbounded one doubles its capacity.
const uint16_t growthStep = 16;

char *recordAt(const SortedList *list, uint64_t index)
{
    return list->data + index * list->width;
}

// The index of the first record not below key (binary search): where key is, or
// where it would go.
uint32_t lowerBound(const SortedList *list, const void *key)
{
    // The answer lies in low..high throughout, and high starts at count, so a key above every
    // record gives count and an empty list gives 0.
    uint32_t low = 0, high = list->count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (list->compare(key, recordAt(list, middle)) > 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

// The name has to be the first field of the record and NUL-terminated. A whole record can
// therefore serve as the key too, which insertion relies on.
int CompareByName(const void *key, const void *record)
{
    // strcmp compares bytes as unsigned values.
    int order = std::strcmp(static_cast<const char *>(key), static_cast<const char *>(record));
    return (order > 0) - (order < 0);
}

namespace {

SortedList *createList(uint16_t width, SortedListCompare compare, bool bounded)
{
    // The zeroed block gives count and cursor their starting value of 0; only the other fields are
    // set below.
    SortedList *list = static_cast<SortedList *>(Lexova_AllocZero(sizeof(SortedList)));
    if (!list)
        return nullptr;
    list->data = static_cast<char *>(Lexova_Alloc(size_t(growthStep) * width));
    if (!list->data) {
        Lexova_Release(list);
        return nullptr;
    }
    list->capacity = growthStep;
    list->width = width;
    list->bounded = bounded;
    list->compare = compare;
    return list;
}

} // namespace

SortedList *SortedList_Create(uint16_t width, SortedListCompare compare)
{
    return createList(width, compare, true);
}

SortedList *SortedList_CreateUnbounded(uint16_t width, SortedListCompare compare)
{
    return createList(width, compare, false);
}

void SortedList_Free(SortedList *list)
{
    if (!list)
        return;
    // The records go first, because their address is read from the list itself.
    Lexova_Release(list->data);
    Lexova_Release(list);
}

void *SortedList_Find(SortedList *list, const void *key)
{
    // Signed 64-bit bounds let high fall to -1, which ends the loop for an empty list or a key
    // below the first record.
    int64_t low = 0;
    int64_t high = int64_t(list->count) - 1;
    while (low <= high) {
        int64_t middle = (low + high) / 2;
        char *record = recordAt(list, middle);
        int order = list->compare(key, record);
        if (order == 0)
            return record;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

namespace {

// The capacity the next growth of list gives it, or 0 when its limit allows none.
uint64_t grownCapacity(const SortedList *list)
{
    // Computed in 64 bits so that the limit is tested before anything can wrap: an unbounded list
    // at 2147483648 records would double to 4294967296, which exceeds UINT32_MAX and gives 0.
    uint64_t newCapacity = list->bounded ? uint64_t(list->capacity) + growthStep : uint64_t(list->capacity) * 2;
    bool beyond = list->bounded ? newCapacity * list->width > SortedListMaxBytes : newCapacity > UINT32_MAX;
    return beyond ? 0 : newCapacity;
}

} // namespace

bool SortedList_Full(const SortedList *list)
{
    // Tells only of the limit: a list that is not full can still fail to grow when memory runs
    // out.
    return list->count >= list->capacity && grownCapacity(list) == 0;
}

int SortedList_Grow(SortedList *list)
{
    uint64_t newCapacity = grownCapacity(list);
    if (newCapacity == 0)
        return -2;
    // The new block is filled before the old one is released, so a failed growth leaves the list
    // as it was. A successful one invalidates record pointers handed out earlier.
    char *bigger = static_cast<char *>(Lexova_Alloc(size_t(newCapacity) * list->width));
    if (!bigger)
        return -2;
    std::memcpy(bigger, list->data, size_t(list->capacity) * list->width);
    Lexova_Release(list->data);
    list->data = bigger;
    list->capacity = uint32_t(newCapacity);
    return 0;
}

void *SortedList_Insert(SortedList *list, const void *record)
{
    // An equal record already stored wins: its address is returned and the new contents are not
    // copied.
    if (void *present = SortedList_Find(list, record))
        return present;
    if (list->count >= list->capacity && SortedList_Grow(list) != 0)
        return nullptr;
    // The place is worked out after any growth, since growth moves the records to another block.
    uint32_t index = lowerBound(list, record);
    char *place = recordAt(list, index);
    std::memmove(place + list->width, place, size_t(list->count - index) * list->width);
    std::memcpy(place, record, list->width);
    ++list->count;
    return place;
}

// Adds a run in one pass instead of searching and shifting for each record. The run must be
// strictly ascending by the list's compare, as equal neighbours within it would both be stored. On
// -2 the first new records that fit have still been added.
int SortedList_InsertRun(SortedList *list, const void *run, uint32_t count)
{
    const char *records = static_cast<const char *>(run);
    const uint32_t width = list->width;
    auto runAt = [&](uint32_t index) { return records + size_t(index) * width; };
    // The records of run not in the list yet, ascending: all of them when run starts
    // behind the list's last record (the usual case: one store's answer).
    bool behind = list->count == 0 || count == 0 || list->compare(runAt(0), recordAt(list, list->count - 1u)) > 0;
    uint32_t fresh = count;
    if (!behind) {
        fresh = 0;
        // Both sides ascend, so in only moves forward and the count takes one pass over each.
        for (uint32_t at = 0, in = 0; at < count; ++at) {
            while (in < list->count && list->compare(runAt(at), recordAt(list, in)) > 0)
                ++in;
            fresh += in == list->count || list->compare(runAt(at), recordAt(list, in)) != 0;
        }
    }
    // One insertion after another grows the storage each time a new record finds it
    // full, until a growth fails.
    int result = 0;
    // With 10 records, a capacity of 16 and 30 fresh ones, a bounded list grows to 32 and then 48
    // before the 40 fit.
    while (uint32_t(list->count) + fresh > list->capacity) {
        if (SortedList_Grow(list) != 0) {
            result = -2;
            break;
        }
    }
    uint32_t taken = std::min<uint32_t>(fresh, uint32_t(list->capacity) - list->count);
    if (behind) {
        // An empty run may come without records: memcpy must not see a null source.
        if (taken > 0)
            std::memcpy(recordAt(list, list->count), records, size_t(taken) * width);
        list->count += taken;
        return result;
    }
    // The run up to its taken-th new record, merged in from the back.
    uint32_t end = 0;
    // When growth fell short, end stops just past the last new record that fits, so the merge
    // below needs exactly taken free places.
    for (uint32_t newOnes = 0, in = 0; end < count && newOnes < taken; ++end) {
        while (in < list->count && list->compare(runAt(end), recordAt(list, in)) > 0)
            ++in;
        newOnes += in == list->count || list->compare(runAt(end), recordAt(list, in)) != 0;
    }
    long listAt = long(list->count) - 1, runIndex = long(end) - 1;
    uint32_t to = list->count + taken;
    // Filling from the back keeps unread list records from being overwritten. With 2, 5, 9 stored
    // and a run of 3, 5, 7, the places from last to second receive 9, 7, 5 and 3; the 2 is already
    // in place when the run is used up.
    while (runIndex >= 0) {
        int order = listAt >= 0 ? list->compare(runAt(uint32_t(runIndex)), recordAt(list, uint32_t(listAt))) : 1;
        if (order > 0)
            std::memcpy(recordAt(list, --to), runAt(uint32_t(runIndex--)), width);
        else {
            if (order == 0)
                --runIndex; // already stored: the stored record stays
            // Source and target can be the same place once only duplicates remain in the run,
            // which memmove allows.
            std::memmove(recordAt(list, --to), recordAt(list, uint32_t(listAt--)), width);
        }
    }
    list->count += taken;
    return result;
}

int SortedList_Delete(SortedList *list, const void *key)
{
    // lowerBound gives only where key would go, so the record there must still be compared; -1
    // means that it is absent.
    uint32_t index = lowerBound(list, key);
    if (index >= list->count || list->compare(key, recordAt(list, index)) != 0)
        return -1;
    if (index + 1 < list->count) {
        char *place = recordAt(list, index);
        std::memmove(place, place + list->width, size_t(list->count - index - 1) * list->width);
    }
    --list->count;
    return 0;
}

int SortedList_First(SortedList *list, void *out)
{
    // The walk's position is kept in the list, so a list can have only one walk under way at a
    // time.
    list->cursor = 0;
    return SortedList_Next(list, out);
}

int SortedList_Next(SortedList *list, void *out)
{
    // At the end of the list out is left untouched and the result is 0.
    const void *record = SortedList_NextRecord(list);
    if (record)
        std::memcpy(out, record, list->width);
    return record != nullptr;
}

const void *SortedList_NextRecord(SortedList *list)
{
    return list->cursor < list->count ? recordAt(list, list->cursor++) : nullptr;
}

SortedList *SortedList_Clone(const SortedList *list)
{
    SortedList *copy = static_cast<SortedList *>(Lexova_Alloc(sizeof(SortedList)));
    if (!copy)
        return nullptr;
    *copy = *list;
    size_t bytes = size_t(list->capacity) * list->width;
    // The struct copy brought over the original's data pointer; it is replaced here so that each
    // list owns its own block. Count, cursor, limit kind and compare stay as copied.
    copy->data = static_cast<char *>(Lexova_Alloc(bytes));
    if (!copy->data) {
        Lexova_Release(copy);
        return nullptr;
    }
    std::memcpy(copy->data, list->data, bytes);
    return copy;
}

void SortedList_Clear(SortedList *list)
{
    // The storage and capacity are kept, so refilling the list needs no allocation until it
    // outgrows them.
    list->count = 0;
    list->cursor = 0;
}
