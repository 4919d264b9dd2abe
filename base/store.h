// Layer: base/ is what the stores and the engine stand on (allocation with fault
// injection, the log, the sorted list, names, the suggestion table and scoring,
// owners, and this interface); it knows no store and includes only platform/.
//
// The store interface: what every kind of open thesaurus answers. The engine holds
// each open thesaurus as a ThesStore and calls only these; each kind of store
// implements it with one class (the text store directly, the compressed reader as
// a ReadOnlyStore), and engine/stores.cpp's table of kinds picks the kind that
// opens a file, so nothing switches on kinds.
//
// Counts and codes are those of the library's C interface: a count >= 0 or a
// negative LEXOVA_*_ERR code, logged by the store where it fails.
//
// Names and argument order, one rule for every store, the compressed file's index
// and the scans behind them, so that a call reads the same whichever answers it:
// - One name per operation: GetCategories, GetSynonyms, GetAntonym, GetSuggestions,
//   AddWord, DelWord, SetAntonym, ReadCatNames, ReadCatWords, Save. A store has
//   them as its methods (the interface below); a free function that does the same
//   operation carries its module's prefix and the same name: CThes_GetCategories
//   (the compressed file's scan), CThesIndex_GetCategories (its index).
// - Object first: a function takes the object it works on first (the store or
//   handle, the index, the tables, the list, the stream, the reader or writer, the
//   compressor's state), then what it reads, then where its results go (a result
//   list, a buffer and its size, a suggestion table and its counters), as a
//   method does with its object implied.
// - Log lines keep the names hosts have always seen: the compressed category
//   lookup still logs as "CThes_FindKeyWord".
#pragma once

#include "base/alloc.h"
#include "base/names.h"
#include "base/sortedlist.h"
#include "base/suggestion.h"
#include "include/lexova.h"

#include <cstdint>

// What a store calls for each of its words when asked to visit them.
typedef void (*WordVisitor)(const char *word, void *context);

struct FoldedKeys;

// A store is made by its kind's open function and released with Lexova_Delete.
class ThesStore {
public:
    virtual ~ThesStore() = default;

    // Lookups. Each inserts into result (a list of 32-byte names) and returns how
    // many it found, or a negative code.
    virtual int32_t GetCategories(const char *word, SortedList *result) = 0;
    virtual int32_t GetSynonyms(const char *catName, SortedList *result) = 0;
    // 1 when word is filed under a category, 0 when it is not, or GetCategories's
    // negative code. By default from GetCategories; a store may know it cheaper.
    virtual int32_t HasCategories(const char *word)
    {
        SortedList *names = SortedList_CreateUnbounded(NameRecordSize, CompareByName);
        if (!names)
            return LEXOVA_OUT_OF_MEMORY_ERR;
        int32_t r = GetCategories(word, names);
        r = r < 0 ? r : SortedList_Count(names) > 0 ? 1 : 0;
        SortedList_Free(names);
        return r;
    }
    // 1 and the antonym of catName in buf (size bytes), 0 when there is none, or a
    // negative code.
    virtual int16_t GetAntonym(const char *catName, char *buf, int16_t size) = 0;
    // Offers every word of the thesaurus to table: 0 or a negative code.
    virtual int16_t GetSuggestions(const char *word, SuggestionTable *table) = 0;
    // Calls visit with every word of the thesaurus (a word may come more than once)
    // and context: 0 or a negative code; the words visited before a failure stay.
    virtual int16_t VisitWords(WordVisitor visit, void *context) = 0;
    // The store's distinct words by their folded letters (base/foldedkeys.h), held
    // until the next call on the store; nullptr for a store that keeps no such
    // table, whose words are then visited instead.
    virtual const FoldedKeys *FoldedKeyTable() { return nullptr; }
    // The engine's lookups come in sequences (a word's categories, then the words
    // and antonyms of those categories): this tells a store that a new one begins.
    // A store that checks its file for changes may then check it at the first
    // lookup of the sequence and rely on that for the rest of it; a store never
    // told checks at every lookup.
    virtual void StartLookupSequence() {}

    // Editing and reading back, for thesauri that allow them. The engine asks
    // first and refuses with its own code and log line; a store that does not
    // allow an operation also refuses it itself (edits -8, reading back -19).
    // ReadOnlyReason: nullptr when the thesaurus may be edited; else why not, ""
    // for a kind of thesaurus that is never edited.
    virtual const char *ReadOnlyReason() const = 0;
    virtual bool ListsCategories() const = 0;
    virtual int16_t AddWord(const char *catName, const char *word) = 0;
    virtual int16_t DelWord(const char *catName, const char *word) = 0;
    virtual int16_t SetAntonym(const char *catName, const char *antonym) = 0;
    // How many edits have changed the store since it was opened: an edit that
    // fails, or finds the store as it asked (a word already filed), leaves it as
    // it was, so the engine saves only a store that changed.
    virtual uint64_t ChangeCount() const = 0;
    virtual int32_t ReadCatNames(SortedList *result) = 0;
    virtual int32_t ReadCatWords(const char *catName, SortedList *result) = 0;
    // Writes the edited thesaurus back to its file: 0 or a negative code.
    virtual int16_t Save() = 0;
};

// A kind of thesaurus that is never edited: it answers the lookups and refuses
// every edit (-8) and reading back (-19), so a read-only store implements only
// the four lookups.
class ReadOnlyStore : public ThesStore {
public:
    const char *ReadOnlyReason() const override { return ""; }
    bool ListsCategories() const override { return false; }
    int16_t AddWord(const char *, const char *) override { return LEXOVA_READ_ONLY_THES_ERR; }
    int16_t DelWord(const char *, const char *) override { return LEXOVA_READ_ONLY_THES_ERR; }
    int16_t SetAntonym(const char *, const char *) override { return LEXOVA_READ_ONLY_THES_ERR; }
    uint64_t ChangeCount() const override { return 0; }
    int32_t ReadCatNames(SortedList *) override { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
    int32_t ReadCatWords(const char *, SortedList *) override { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
    int16_t Save() override { return LEXOVA_READ_ONLY_THES_ERR; }
};
