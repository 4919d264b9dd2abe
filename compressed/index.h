// The in-memory index of a compressed thesaurus: the three lookups and the
// suggestion offers answered without reading the file, with exactly the scan's
// lists, return values, buffer contents and log lines. An index is made only for
// a file its build found well-formed (every record whole, names strictly
// ascending, the words of every record strictly ascending, names and antonyms
// of at most 31 bytes) whose index memory allows (every stream of it within
// 4 GiB); the scan answers every other file. One index is shared
// by every handle open on the same bytes (device, inode, size, modification time,
// the tables read at open); it goes with the last of them.
#pragma once

#include "base/sortedlist.h"
#include "base/store.h"
#include "base/suggestion.h"
#include "compressed/stamp.h"

#include <cstdint>

struct CThesHandle;
struct CThesIndex;


// The process's memory limits (address space and data, as getrlimit gives them),
// under which a build ran out of memory; none where it did not.
struct CThesMemoryLimits {
    uint64_t addressSpace = 0;
    uint64_t data = 0;
    bool none = true;
    bool operator==(const CThesMemoryLimits &other) const = default;
};
CThesMemoryLimits CThesIndex_CurrentLimits();

// The index that answers for handle's file as it is now, or nullptr when the scan
// must answer: the file cannot be examined or read (CThes_Examine), is not
// well-formed, or the index cannot be built. A file that is well-formed but gets no index (out of memory,
// or a stream of the index past 4 GiB) says so in the log, once; its build is
// tried again only when the file or the memory limits change. A file changed
// since the handle's index was built gets a new one. A handle told of lookup
// sequences (StartLookupSequence) examines its file once in each and gives that
// verdict for the rest of it. The handle holds a reference to what this returns
// until its next call or its close.
CThesIndex *CThes_CurrentIndex(CThesHandle *handle);

// Drops a reference taken by CThes_CurrentIndex; the last one frees the index.
// nullptr is ignored. Safe from any thread (compressed/indexcache.cpp).
void CThesIndex_Release(CThesIndex *index);

// The index's answers, each exactly what the scan function of the same name
// gives on the indexed file (CThes_GetCategories, CThes_GetSynonyms,
// CThes_GetAntonym, CThes_GetSuggestions), including its log lines when a result
// list cannot grow. The suggestion table must hold only offers scored for the same
// word (as the engine's table, filled slot after slot, does): the index offers
// each distinct word once, which is the same only then.
// 1 when keyword is among the indexed words (each is in a record), else 0: as
// CThes_GetCategories finding a category or none.
int32_t CThesIndex_HasCategories(const CThesIndex *index, const char *keyword);
int32_t CThesIndex_GetCategories(const CThesIndex *index, const char *keyword, SortedList *result);
int32_t CThesIndex_GetSynonyms(const CThesIndex *index, const char *catName, SortedList *result);
int16_t CThesIndex_GetAntonym(const CThesIndex *index, const char *catName, char *buf, int16_t size);
int16_t CThesIndex_GetSuggestions(const CThesIndex *index, const char *word, Suggestion *table,
                                  uint16_t capacity, uint16_t *count, uint16_t *lowest);

// Calls visit with each distinct word of the indexed file once, and context: 0.
int16_t CThesIndex_VisitWords(const CThesIndex *index, WordVisitor visit, void *context);

// The indexed file's distinct words by their folded letters (base/foldedkeys.h),
// made at the first call and held as long as index; nullptr when memory ran out
// for them (the words are then visited). Safe from any thread.
const FoldedKeys *CThesIndex_FoldedKeys(const CThesIndex *index);

// Whether handles may answer from indexes (they may unless turned off): tests turn
// it off to have the scan answer through the engine, for comparison.
void CThesIndex_Allow(bool allowed);

// How many threads an index build uses: 0 (the default) for one per 256 KiB of
// the file, at most eight and the processors; tests set a number to have small
// files built in several chunks.
void CThesIndex_SetBuildWorkers(int workers);

// Bytes held by the index (its tables and arrays), and how many indexes exist.
uint64_t CThesIndex_Bytes(const CThesIndex *index);
int CThesIndex_Count();
