// The compressed thesaurus reader: opens a compressed thesaurus and answers the
// three lookups by sequential scans over its category records, one whole record
// at a time from a window of the file. There is no index and nothing is cached.
#pragma once

#include "base/sortedlist.h"
#include "compressed/format.h"

#include <cstdint>
#include <cstdio>

// An open compressed thesaurus, owned by its thesaurus slot.
struct CThesHandle {
    FILE *stream;
    CThesTables tables;
    uint32_t firstRecord; // file offset of the first category record (4147)
};

// Opens the compressed thesaurus at path: 0 and *handle, or -2, -10, -13, -14
// (each logged).
int16_t CThes_Open(const char *path, CThesHandle **handle);

// Inserts into result (32-byte names) the name of every category holding
// keyword: the number of such categories, or -2 / -13.
int32_t CThes_FindKeyWord(const char *keyword, SortedList *result, CThesHandle *handle);

// Inserts the words of category catName into result (32-byte words): result's
// count after the call, or -2 / -13.
int32_t CThes_GetSynonyms(const char *catName, SortedList *result, CThesHandle *handle);

// 1 and the antonym of catName in buf (cut to size - 1) when the category is
// found with a non-empty antonym; 0 otherwise (buf then unspecified); or -2 / -13.
int16_t CThes_GetAntonym(const char *catName, char *buf, int16_t size, CThesHandle *handle);

// 1 when keyword is among the encoded words from position up to end, else 0.
int16_t CThes_WordInRecord(const uint8_t *position, const uint8_t *end, CThesHandle *handle,
                           const char *keyword);

// Decodes every word from position up to end into list (a failed insertion leaves
// that word out); returns the position reached.
const uint8_t *CThes_DecodeAllWords(const uint8_t *position, const uint8_t *end, CThesHandle *handle,
                                    SortedList *list);

// Closes the stream and releases the handle (nullptr is ignored): 0.
int16_t CThes_Close(CThesHandle *handle);

// The record scan shared by the lookups and the suggestion scan. The log lines of
// the scanning function that uses it; nullptr for a line it does not log.
struct CThesScanMessages {
    const char *outOfMemory; // no format arguments
    const char *bodyTooLong; // given the body length and 65535 (%ld %ld)
    const char *bodyCut;     // given errno (%ld)
};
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

// Walks the records from the first one, calling step for each: 0 when the scan
// ended normally, or a negative code. antonymBuffer/antonymSize: where the
// antonyms go (nullptr: a 32-byte buffer of the scan).
int CThes_Scan(CThesHandle *handle, const CThesScanMessages &messages, CThesRecordStep step,
               void *context, char *antonymBuffer = nullptr, uint32_t antonymSize = 32);
