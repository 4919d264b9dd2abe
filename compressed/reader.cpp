// The compressed thesaurus reader. Each scan function is a sequential scan from
// the first category record, taking each record whole from one window of the file
// (128 KiB, so the longest record always fits) and decoding its words in place;
// the sorted order of names and words lets the category and antonym lookups stop
// early. Lengths read from the file are checked against the window before use.
// These scans are the reference answers; the handle's lookups go to the file's
// index instead whenever CThes_CurrentIndex gives one, and to the scans otherwise.
#include "compressed/reader.h"

#include "base/alloc.h"
#include "base/log.h"
#include "base/owners.h"
#include "include/lexova.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The scan reads the file through one window large enough for the longest record
// (a 4-byte length and a body of at most 65535 bytes); bodies are used in place.
const uint32_t windowSize = 2 * 65536;

// A window over the records: the unread bytes are bytes[start, filled), with the
// inversion already undone.
struct RecordWindow {
    FILE *stream;
    uint8_t *bytes;
    uint32_t start = 0;
    uint32_t filled = 0;

    // Makes count unread bytes available at bytes + start, moving what is left to
    // the front and reading on; false when the file ends (or fails) first.
    bool ensure(uint32_t count)
    {
        if (filled - start >= count)
            return true;
        std::memmove(bytes, bytes + start, filled - start);
        filled -= start;
        start = 0;
        while (filled < windowSize) {
            uint16_t want = uint16_t(std::min<uint32_t>(windowSize - filled, 65535));
            uint16_t got = CThes_ReadBytes(stream, bytes + filled, want);
            filled += got;
            if (got < want)
                break;
        }
        return filled >= count;
    }
    const uint8_t *take(uint32_t count)
    {
        const uint8_t *at = bytes + start;
        start += count;
        return at;
    }
};

// Reads the four tables from the stream's position, in file order: false when
// one comes short (errno says why, 0 at the end of the file).
bool readTables(FILE *stream, CThesTables *tables)
{
    struct Part {
        void *to;
        uint16_t size;
    } parts[] = {{tables->primaryPrefix, sizeof tables->primaryPrefix},
                 {tables->extendedPrefix, sizeof tables->extendedPrefix},
                 {tables->primarySuffix, sizeof tables->primarySuffix},
                 {tables->extendedSuffix, sizeof tables->extendedSuffix}};
    for (const Part &part : parts) {
        errno = 0;
        if (CThes_ReadBytes(stream, part.to, part.size) != part.size)
            return false;
    }
    return true;
}

} // namespace

int16_t CThes_Open(const char *path, CThesHandle **handle)
{
    Owned<CThesHandle> opened(Lexova_New<CThesHandle>());
    if (!opened) {
        DebugLog("CThes_Open: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    opened->path = static_cast<char *>(Lexova_Alloc(std::strlen(path) + 1));
    if (!opened->path) {
        DebugLog("CThes_Open: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    std::memcpy(opened->path, path, std::strlen(path) + 1);
    opened->stream = OpenRegularFile(path);
    if (!opened->stream) {
        DebugLog("CThes_Open: can't open %s; errno=%ld", path, long(errno));
        return LEXOVA_FILE_OPEN_ERR;
    }
    // Unbuffered: every read is of the file as it is then (the scans read whole
    // windows, so nothing is lost), never of bytes a buffer kept from before an
    // in-place rewrite.
    std::setvbuf(opened->stream, nullptr, _IONBF, 0);
    // The stamp is read before the header and tables: a change after it is a
    // change the next check sees.
    uint8_t header[CThesHeaderSize];
    errno = 0;
    if (!CThes_ReadStamp(fileno(opened->stream), &opened->tablesStamp) ||
        std::fread(header, 1, sizeof header, opened->stream) != sizeof header) {
        DebugLog("CThes_Open: read error; errno=%ld", long(errno));
        return LEXOVA_FILE_READ_ERR;
    }
    uint32_t version = CThes_GetU32(header + CThesVersionOffset);
    if (version != CThesVersion) {
        DebugLog("CThes_Open: header version=%lx expected %lx", (unsigned long)version,
                 (unsigned long)CThesVersion);
        return LEXOVA_THES_VERSION_ERR;
    }
    if (!readTables(opened->stream, &opened->tables)) {
        DebugLog("CThes_Open: read error; errno=%ld", long(errno));
        return LEXOVA_FILE_READ_ERR;
    }
    long position = std::ftell(opened->stream);
    opened->firstRecord = position < 0 ? CThesFirstRecordOffset : uint32_t(position);
    *handle = opened.release();
    return 0;
}

bool CThes_Examine(CThesHandle *handle)
{
    if (!handle->stream || !CThes_WatchStamp(fileno(handle->stream), &handle->watch))
        return false;
    if (handle->watch.stamp == handle->tablesStamp)
        return !handle->tablesLost;
    handle->tablesStamp = handle->watch.stamp;
    uint8_t header[CThesHeaderSize];
    CThesTables tables;
    errno = 0;
    std::rewind(handle->stream); // every scan seeks to its first record anyway
    bool whole = std::fread(header, 1, sizeof header, handle->stream) == sizeof header;
    uint32_t version = whole ? CThes_GetU32(header + CThesVersionOffset) : 0;
    if (whole && version != CThesVersion)
        DebugLog("CThes_Examine: %s changed; header version=%lx expected %lx", handle->path,
                 (unsigned long)version, (unsigned long)CThesVersion);
    else if (!whole || !readTables(handle->stream, &tables))
        DebugLog("CThes_Examine: %s changed and cannot be read; errno=%ld", handle->path, long(errno));
    else {
        handle->tables = tables;
        handle->tablesLost = false;
        return true;
    }
    handle->tablesLost = true;
    handle->tablesError = errno;
    return false;
}

CThesHandle::~CThesHandle()
{
    CThesIndex_Release(index);
    if (stream)
        std::fclose(stream);
    Lexova_Release(path);
}

int16_t CThes_Close(CThesHandle *handle)
{
    Lexova_Delete(handle);
    return 0;
}

int32_t CThesHandle::GetCategories(const char *word, SortedList *result)
{
    if (const CThesIndex *current = CThes_CurrentIndex(this))
        return CThesIndex_GetCategories(current, word, result);
    return CThes_GetCategories(this, word, result);
}

int32_t CThesHandle::HasCategories(const char *word)
{
    if (const CThesIndex *current = CThes_CurrentIndex(this))
        return CThesIndex_HasCategories(current, word);
    return ReadOnlyStore::HasCategories(word);
}

int32_t CThesHandle::GetSynonyms(const char *catName, SortedList *result)
{
    if (const CThesIndex *current = CThes_CurrentIndex(this))
        return CThesIndex_GetSynonyms(current, catName, result);
    return CThes_GetSynonyms(this, catName, result);
}

int16_t CThesHandle::GetAntonym(const char *catName, char *buf, int16_t size)
{
    if (const CThesIndex *current = CThes_CurrentIndex(this))
        return CThesIndex_GetAntonym(current, catName, buf, size);
    return CThes_GetAntonym(this, catName, buf, size);
}

int CThes_Scan(CThesHandle *handle, CThesRecordStep step, void *context, CThesScanFailure *failure,
               char *antonymBuffer, uint32_t antonymSize)
{
    *failure = CThesScanFailure();
    OwnedBlock<uint8_t> windowBytes(static_cast<uint8_t *>(Lexova_Alloc(windowSize)));
    if (!windowBytes) {
        failure->kind = CThesScanFailure::OutOfMemory;
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    RecordWindow window{handle->stream, windowBytes.get()};
    char scanAntonym[32];
    CThesRecord record;
    record.antonym = antonymBuffer ? antonymBuffer : scanAntonym;
    if (!antonymBuffer)
        antonymSize = sizeof scanAntonym;
    if (handle->tablesLost) {
        failure->kind = CThesScanFailure::BodyCut;
        failure->error = handle->tablesError;
        return LEXOVA_FILE_READ_ERR;
    }
    std::clearerr(handle->stream);
    std::fseek(handle->stream, long(handle->firstRecord), SEEK_SET);
    for (;;) {
        errno = 0;
        if (!window.ensure(4)) {
            if (window.filled == window.start && !std::ferror(handle->stream))
                return 0; // the records are exhausted
            // A length cut short is a record cut short.
            failure->kind = CThesScanFailure::BodyCut;
            failure->error = errno;
            return LEXOVA_FILE_READ_ERR;
        }
        uint32_t bodyLength = CThes_GetU32(window.take(4));
        if (bodyLength > CThesMaxBodyLength) {
            failure->kind = CThesScanFailure::BodyTooLong;
            failure->bodyLength = bodyLength;
            return LEXOVA_TOO_LARGE_ERR;
        }
        if (!window.ensure(bodyLength)) {
            failure->kind = CThesScanFailure::BodyCut;
            failure->error = errno;
            return LEXOVA_FILE_READ_ERR;
        }
        const uint8_t *body = window.take(bodyLength);
        record.end = body + bodyLength;
        const uint8_t *nameEnd = static_cast<const uint8_t *>(std::memchr(body, 0, bodyLength));
        record.hasAntonym = nameEnd && nameEnd + 1 < record.end && nameEnd[1] != 0;
        record.words = CThes_RecordHead(body, bodyLength, record.name, sizeof record.name, record.antonym,
                                        antonymSize);
        int going = step(&record, context);
        if (going <= 0)
            return going;
    }
}

void CThes_LogScanFailure(const char *operation, const CThesScanFailure &failure)
{
    switch (failure.kind) {
    case CThesScanFailure::None:
        break;
    case CThesScanFailure::OutOfMemory:
        DebugLog("%s: out of memory", operation);
        break;
    case CThesScanFailure::BodyTooLong:
        DebugLog("%s: catLen %ld > %ld", operation, long(failure.bodyLength), long(CThesMaxBodyLength));
        break;
    case CThesScanFailure::BodyCut:
        DebugLog("%s: read error; errno=%ld", operation, long(failure.error));
        break;
    }
}

int16_t CThes_WordInRecord(CThesHandle *handle, const uint8_t *position, const uint8_t *end, const char *keyword)
{
    while (position < end) {
        int order;
        position = CThes_CompareWord(&handle->tables, position, end, keyword, &order);
        if (order == 0)
            return 1;
        if (order < 0)
            return 0;
    }
    return 0;
}

const uint8_t *CThes_DecodeAllWords(CThesHandle *handle, const uint8_t *position, const uint8_t *end, SortedList *list)
{
    char word[32];
    while (position < end) {
        position = CThes_DecodeWord(&handle->tables, position, end, word, sizeof word);
        SortedList_Insert(list, word);
    }
    return position;
}

namespace {

// A keyword or name longer than 31 bytes matches nothing.
bool fitsName(const char *text)
{
    return std::strlen(text) <= 31;
}

struct FindContext {
    const char *keyword;
    SortedList *result;
    CThesHandle *handle;
    int32_t count;
};

int findStep(CThesRecord *record, void *context)
{
    FindContext *find = static_cast<FindContext *>(context);
    if (!CThes_WordInRecord(find->handle, record->words, record->end, find->keyword))
        return 1;
    if (!SortedList_Insert(find->result, record->name)) {
        DebugLog("CThes_FindKeyWord: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    ++find->count;
    return 1;
}

struct SynonymContext {
    const char *catName;
    SortedList *result;
    CThesHandle *handle;
};

int synonymStep(CThesRecord *record, void *context)
{
    SynonymContext *synonyms = static_cast<SynonymContext *>(context);
    int order = CompareByName(record->name, synonyms->catName);
    if (order > 0)
        return 0;
    if (order == 0) {
        // Unlike the suggestion scan, a lookup must not lose a word without notice:
        // a word that cannot be stored fails the lookup (the words so far stay).
        char word[32];
        for (const uint8_t *position = record->words; position < record->end;) {
            position = CThes_DecodeWord(&synonyms->handle->tables, position, record->end, word, sizeof word);
            if (!SortedList_Insert(synonyms->result, word)) {
                DebugLog("CThes_GetSynonyms: out of memory");
                return LEXOVA_OUT_OF_MEMORY_ERR;
            }
        }
        return 0;
    }
    return 1;
}

struct AntonymContext {
    const char *catName;
    int16_t found;
};

int antonymStep(CThesRecord *record, void *context)
{
    AntonymContext *antonym = static_cast<AntonymContext *>(context);
    int order = CompareByName(record->name, antonym->catName);
    if (order > 0)
        return 0;
    if (order == 0 && record->hasAntonym) {
        antonym->found = 1;
        return 0;
    }
    return 1;
}

} // namespace

int32_t CThes_GetCategories(CThesHandle *handle, const char *keyword, SortedList *result)
{
    FindContext find = {keyword, result, handle, 0};
    if (!fitsName(keyword))
        return 0;
    CThesScanFailure failure;
    int scanned = CThes_Scan(handle, findStep, &find, &failure);
    CThes_LogScanFailure("CThes_FindKeyWord", failure);
    return scanned < 0 ? scanned : find.count;
}

int32_t CThes_GetSynonyms(CThesHandle *handle, const char *catName, SortedList *result)
{
    SynonymContext synonyms = {catName, result, handle};
    if (!fitsName(catName))
        return SortedList_Count(result);
    CThesScanFailure failure;
    int scanned = CThes_Scan(handle, synonymStep, &synonyms, &failure);
    if (failure.kind != CThesScanFailure::BodyCut) // a cut body fails the lookup unlogged
        CThes_LogScanFailure("CThes_GetSynonyms", failure);
    return scanned < 0 ? scanned : SortedList_Count(result);
}

int16_t CThes_GetAntonym(CThesHandle *handle, const char *catName, char *buf, int16_t size)
{
    if (!buf || size < 1)
        return 0;
    AntonymContext antonym = {catName, 0};
    if (!fitsName(catName))
        return 0;
    CThesScanFailure failure;
    int scanned = CThes_Scan(handle, antonymStep, &antonym, &failure, buf, uint32_t(size));
    // The antonym lookup words a read error in its own way.
    if (failure.kind == CThesScanFailure::BodyCut)
        DebugLog("CThes_GetAntonym: file read error; errno=%ld", long(failure.error));
    else
        CThes_LogScanFailure("CThes_GetAntonym", failure);
    return scanned < 0 ? int16_t(scanned) : antonym.found;
}
