// SortedList: the one container of the engine. A growable array of fixed-size
// records kept ascending and duplicate-free under its compare routine, with a
// cursor for First/Next walks. A record's place is found by bisection; a run of
// records that is already sorted is merged in at once. A list is bounded (its
// storage at most SortedListMaxBytes, grown 16 records at a time: the limits a
// compressed thesaurus's categories are made of) or unbounded (a lookup's merged
// answer, a text thesaurus's categories and words, which hold however many names
// memory allows: grown by doubling).
#pragma once

#include <cstddef>
#include <cstdint>

// Orders records: called as compare(key, record); < 0, 0 or > 0.
using SortedListCompare = int (*)(const void *key, const void *record);

struct SortedList {
    uint32_t capacity; // records the storage holds: 16, then grown
    uint32_t count;    // records stored
    uint32_t cursor;   // index of the record the next SortedList_Next hands out
    uint16_t width;    // bytes per record
    bool bounded;      // storage at most SortedListMaxBytes
    char *data;        // capacity * width bytes, records 0..count-1 ascending
    SortedListCompare compare;
};

// A bounded list's storage block never exceeds this many bytes.
const uint32_t SortedListMaxBytes = 65535;

// Compares the leading NUL-terminated strings of key and record byte by byte as
// unsigned values: -1, 0 or 1. A string sorts before every longer one it begins.
int CompareByName(const void *key, const void *record);

// A new empty bounded list (capacity 16), or nullptr when memory runs out.
SortedList *SortedList_Create(uint16_t width, SortedListCompare compare);
// A new empty unbounded list (capacity 16), or nullptr when memory runs out.
SortedList *SortedList_CreateUnbounded(uint16_t width, SortedListCompare compare);
// Releases storage and list; nullptr is ignored.
void SortedList_Free(SortedList *list);
// The stored record equal to key (binary search), or nullptr.
void *SortedList_Find(SortedList *list, const void *key);
// Inserts a copy of record: the stored record equal to it (new or already there),
// or nullptr when the list could not grow (a bounded one past 65,535 bytes, or out
// of memory), the list then unchanged.
void *SortedList_Insert(SortedList *list, const void *record);
// Inserts count records (count * width bytes, ascending and distinct under the
// list's order) exactly as count SortedList_Insert calls in their order would:
// the same records stored, the storage grown in the same steps. 0, or -2 when the
// list could not grow: then the records of run that fitted are stored, as the
// calls before the failing one leave them.
int SortedList_InsertRun(SortedList *list, const void *run, uint32_t count);
// Whether list holds as many records as its limit allows (a bounded list at
// 65,535 bytes, an unbounded one at 2^32 - 1 records), so that an insert fails
// for the limit and not for memory.
bool SortedList_Full(const SortedList *list);
// Removes the record equal to key: 0, or -1 when there is none.
int SortedList_Delete(SortedList *list, const void *key);
// Sets the cursor to 0, then as SortedList_Next.
int SortedList_First(SortedList *list, void *out);
// 1 and a copy of the record at the cursor (cursor then + 1); 0 when the cursor is
// past the end, out untouched.
int SortedList_Next(SortedList *list, void *out);
// The record at the cursor, in the list's own storage (cursor then + 1), or
// nullptr when the cursor is past the end: SortedList_Next without the copy.
const void *SortedList_NextRecord(SortedList *list);
// An independent copy with the same cursor, or nullptr when memory runs out.
SortedList *SortedList_Clone(const SortedList *list);
// Empties the list (its storage is kept) and rewinds the cursor.
void SortedList_Clear(SortedList *list);
// The record at index (0 .. count - 1), in ascending order.
inline char *SortedList_At(const SortedList *list, uint32_t index)
{
    return list->data + size_t(index) * list->width;
}
inline uint32_t SortedList_Count(const SortedList *list) { return list->count; }
// Adds room for more records (a bounded list 16, an unbounded one as many again as
// it holds): 0, or -2 when memory runs out or a bounded list's storage would pass
// 65,535 bytes; the old storage is kept on failure.
int SortedList_Grow(SortedList *list);
