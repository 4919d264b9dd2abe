// The compressed thesaurus reader: opens a compressed thesaurus and answers the
// three lookups by sequential scans over its category records, one whole record
// at a time from a window of the file. The scans are the reference: an open
// handle answers from the shared in-memory index of its file (compressed/index.h)
// when the file is well-formed and unchanged since the index was built, and from
// the scans otherwise, with the same results either way.
#pragma once

#include "base/sortedlist.h"
#include "base/store.h"
#include "include/lexova.h"
#include "compressed/format.h"
#include "compressed/index.h"

#include <cstdint>
#include <cstdio>

// An open compressed thesaurus, owned by its thesaurus slot. Made by CThes_Open,
// released by CThes_Close; as a ReadOnlyStore it answers the lookups from its
// file's index when it has a valid one, else through the CThes_ scan functions, and
// refuses editing (-8) and reading back (-19).
struct CThesHandle final : ReadOnlyStore {
    FILE *stream = nullptr;
    CThesTables tables = {};
    uint32_t firstRecord = 0;       // file offset of the first category record (4147)
    char *path = nullptr;           // as opened, for the log
    CThesIndex *index = nullptr;    // the shared index it holds a reference to, if any
    CThesStampWatch watch;          // the file as its last check found it
    CThesFileStamp tablesStamp;     // the file as it was when tables were read
    bool tablesLost = false;        // the file changed and its header or tables cannot be read again
    int tablesError = 0;            // errno then
    CThesFileStamp unindexable;     // the file as it was when its build gave no index
    CThesMemoryLimits unindexableLimits; // the limits then, when memory ran out (else none)
    bool checksPerSequence = false; // told of lookup sequences: the file is checked once in each
    bool checkedInSequence = false; // this sequence's check is made; index holds its verdict

    ~CThesHandle() override;

    int32_t GetCategories(const char *word, SortedList *result) override;
    int32_t GetSynonyms(const char *catName, SortedList *result) override;
    int32_t HasCategories(const char *word) override;
    int16_t GetAntonym(const char *catName, char *buf, int16_t size) override;
    int16_t GetSuggestions(const char *word, SuggestionTable *table) override;
    int16_t VisitWords(WordVisitor visit, void *context) override;
    const FoldedKeys *FoldedKeyTable() override;
    void StartLookupSequence() override
    {
        checksPerSequence = true;
        checkedInSequence = false;
    }
};

// Opens the compressed thesaurus at path: 0 and *handle, or -2, -10, -13, -14
// (each logged).
int16_t CThes_Open(const char *path, CThesHandle **handle);

// Checks the file against what the handle read from it (handle->watch): after a
// change in place (another stamp) reads its header and tables again, so that the
// words of the new bytes decode with the new tables. False when the file cannot
// be examined, or changed into something whose header or tables cannot be read
// (cut below them, another version: logged once); then tablesLost holds, and
// every scan fails with -13 until a later change makes the file readable again.
bool CThes_Examine(CThesHandle *handle);

// Inserts into result (32-byte names) the name of every category holding
// keyword: the number of such categories, or -2 / -13.
int32_t CThes_GetCategories(CThesHandle *handle, const char *keyword, SortedList *result);

// Inserts the words of category catName into result (32-byte words): result's
// count after the call, or -2 / -13.
int32_t CThes_GetSynonyms(CThesHandle *handle, const char *catName, SortedList *result);

// 1 and the antonym of catName in buf (cut to size - 1) when the category is
// found with a non-empty antonym; 0 otherwise (buf then unspecified); or -2 / -13.
int16_t CThes_GetAntonym(CThesHandle *handle, const char *catName, char *buf, int16_t size);

// 1 when keyword is among the encoded words from position up to end, else 0.
int16_t CThes_WordInRecord(CThesHandle *handle, const uint8_t *position, const uint8_t *end, const char *keyword);

// Decodes every word from position up to end into list (a failed insertion leaves
// that word out); returns the position reached.
const uint8_t *CThes_DecodeAllWords(CThesHandle *handle, const uint8_t *position, const uint8_t *end, SortedList *list);

// Closes the stream and releases the handle (nullptr is ignored): 0.
int16_t CThes_Close(CThesHandle *handle);

// The record scan shared by the lookups and the suggestion scan.

// One record in hand during a scan.
struct CThesRecord {
    char name[32];
    char *antonym;         // the scan's 32-byte antonym, or the caller's buffer
    bool hasAntonym;       // the stored antonym is not empty (whatever the copy holds)
    const uint8_t *words;  // first encoded word
    const uint8_t *end;    // end of the body
};
// What a scan does with a record: 1 to go on, 0 to end the scan, negative to fail
// with that code (the step has logged it).
using CThesRecordStep = int (*)(CThesRecord *record, void *context);

// Why a scan failed by itself (not through its step); the scanning function logs it
// under its own name.
struct CThesScanFailure {
    enum Kind { None, OutOfMemory, BodyTooLong, BodyCut } kind = None;
    uint32_t bodyLength = 0; // BodyTooLong: the length read
    int error = 0;           // BodyCut: errno when the body ran short
};

// Walks the records from the first one, calling step for each: 0 when the scan
// ended normally, or a negative code: the step's, or -2 (no memory for the window,
// or a body longer than 65535 bytes) or -13 (a record cut short, in its body or in
// its length, a read error, or tables lost: see CThes_Examine) with *failure
// saying which. The scan itself logs nothing. antonymBuffer/antonymSize: where the
// antonyms go (nullptr: a 32-byte buffer of the scan).
int CThes_Scan(CThesHandle *handle, CThesRecordStep step, void *context, CThesScanFailure *failure,
               char *antonymBuffer = nullptr, uint32_t antonymSize = 32);

// Logs a scan failure the way most scanning functions do: "<operation>: out of
// memory", "<operation>: catLen <length> > 65535" or "<operation>: read error;
// errno=<error>"; nothing for None.
void CThes_LogScanFailure(const char *operation, const CThesScanFailure &failure);
