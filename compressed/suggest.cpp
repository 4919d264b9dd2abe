// The suggestion scan of a compressed thesaurus: decodes and offers every word of
// every record to the suggestion table, or hands every word to a visitor (the
// ranked suggestions). It is the reference for the index's suggestions and word
// visits (compressed/index.cpp), which the handle uses when it can.
#include "compressed/suggest.h"

#include "base/alloc.h"
#include "base/log.h"
#include "base/names.h"
#include "base/owners.h"
#include "include/lexova.h"

#include <cstring>

namespace {

struct SuggestionContext {
    const char *word;
    Suggestion *table;
    uint16_t capacity;
    uint16_t *count;
    uint16_t *lowest;
    CThesHandle *handle;
    SortedList *words;
};

int suggestionStep(CThesRecord *record, void *context)
{
    SuggestionContext *scan = static_cast<SuggestionContext *>(context);
    SortedList_Clear(scan->words);
    CThes_DecodeAllWords(scan->handle, record->words, record->end, scan->words);
    char candidate[NameRecordSize];
    for (int more = SortedList_First(scan->words, candidate); more; more = SortedList_Next(scan->words, candidate))
        Sugg_Offer(candidate, Sugg_Score(scan->word, candidate), scan->table, scan->capacity, scan->count,
                   scan->lowest);
    return 1;
}

struct VisitContext {
    WordVisitor visit;
    void *context;
    CThesHandle *handle;
    SortedList *words;
};

int visitStep(CThesRecord *record, void *context)
{
    VisitContext *scan = static_cast<VisitContext *>(context);
    SortedList_Clear(scan->words);
    CThes_DecodeAllWords(scan->handle, record->words, record->end, scan->words);
    char word[NameRecordSize];
    for (int more = SortedList_First(scan->words, word); more; more = SortedList_Next(scan->words, word))
        scan->visit(word, scan->context);
    return 1;
}

} // namespace

int16_t CThes_GetSuggestions(CThesHandle *handle, const char *word, Suggestion *table, uint16_t capacity,
                             uint16_t *count, uint16_t *lowest)
{
    // The temporary list is made before the scan's record window here; both exist
    // for the whole scan and both go on every exit.
    OwnedList words(SortedList_Create(NameRecordSize, CompareByName));
    if (!words) {
        DebugLog("CThes_GetSuggestions: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    SuggestionContext scan = {word, table, capacity, count, lowest, handle, words.get()};
    CThesScanFailure failure;
    int scanned = CThes_Scan(handle, suggestionStep, &scan, &failure);
    CThes_LogScanFailure("CThes_GetSuggestions", failure);
    return int16_t(scanned < 0 ? scanned : 0);
}

int16_t CThesHandle::GetSuggestions(const char *word, SuggestionTable *table)
{
    if (const CThesIndex *current = CThes_CurrentIndex(this))
        return CThesIndex_GetSuggestions(current, word, table->entries, table->capacity, &table->count,
                                         &table->lowest);
    return CThes_GetSuggestions(this, word, table->entries, table->capacity, &table->count, &table->lowest);
}

int16_t CThes_VisitWords(CThesHandle *handle, WordVisitor visit, void *context)
{
    OwnedList words(SortedList_Create(NameRecordSize, CompareByName));
    if (!words) {
        DebugLog("CThes_VisitWords: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    VisitContext scan = {visit, context, handle, words.get()};
    CThesScanFailure failure;
    int scanned = CThes_Scan(handle, visitStep, &scan, &failure);
    CThes_LogScanFailure("CThes_VisitWords", failure);
    return int16_t(scanned < 0 ? scanned : 0);
}

int16_t CThesHandle::VisitWords(WordVisitor visit, void *context)
{
    if (const CThesIndex *current = CThes_CurrentIndex(this))
        return CThesIndex_VisitWords(current, visit, context);
    return CThes_VisitWords(this, visit, context);
}

const FoldedKeys *CThesHandle::FoldedKeyTable()
{
    const CThesIndex *current = CThes_CurrentIndex(this);
    return current ? CThesIndex_FoldedKeys(current) : nullptr;
}
