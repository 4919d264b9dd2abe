// Layer: text/ is the text store (file reader and writer, the editable store); it
// stands on base/ and platform/ (regular files, file replacement) and knows
// neither the compressed store nor sessions and the exports.
//
// The text store: one open text thesaurus held whole in memory. Lookups and edits
// work on memory only; Save writes the file back through a temporary file
// in the same folder that replaces the old file when it is complete.
#pragma once

#include "base/store.h"
#include "base/suggestion.h"
#include "base/sortedlist.h"
#include "platform/replacefile.h"
#include "text/textformat.h"

#include <cstdint>

// An open text thesaurus, of as many categories and words as memory holds. Its
// categories are kept by name; each category's words are a list of their own,
// owned by the store. Made by TThes_Open or TThes_Create,
// released by TThes_Close. Its operations are those of the store interface
// (base/store.h); each logs under "TThes_<operation>".
struct TThes final : ThesStore {
    char fileName[PATH_MAX] = "";       // the path opened or created with; "" when none
    FileIdentity readIdentity{};        // the file as read (or created, or last saved)
    SortedList *categories = nullptr;   // category records by name (see textstore.cpp)
    uint64_t changes = 0;               // edits that changed the store since it was read
    // The lines before the first category (comments and blank lines) and the comment
    // lines after the last, which a save writes back where they were; each
    // category keeps the comment lines before it. nullptr when none.
    char *header = nullptr;
    char *trailer = nullptr;
    // What reading the file left out that a save would lose, "" when nothing; a
    // thesaurus with a loss is read only, so no save can drop what was not read.
    char readOnlyReason[160] = "";

    ~TThes() override;

    // Inserts into result (32-byte names) the name of every category holding word:
    // how many hold it, or LEXOVA_OUT_OF_MEMORY_ERR (logged) when a name could not
    // be inserted (the names inserted so far stay).
    int32_t GetCategories(const char *word, SortedList *result) override;
    // Inserts every word of catName into result: how many, 0 for an unknown
    // category, or LEXOVA_OUT_OF_MEMORY_ERR (logged; words inserted so far stay).
    int32_t GetSynonyms(const char *catName, SortedList *result) override;
    // Copies the antonym of catName into buf (size bytes, terminator included): 1,
    // or 0 when the category is unknown or has no antonym.
    int16_t GetAntonym(const char *catName, char *buf, int16_t size) override;
    // Offers every word of every category, in list order, to table, scored against
    // word: always 0.
    int16_t GetSuggestions(const char *word, SuggestionTable *table) override;
    // Calls visit with every word of every category, in list order, and context:
    // always 0.
    int16_t VisitWords(WordVisitor visit, void *context) override;

    const char *ReadOnlyReason() const override { return readOnlyReason[0] ? readOnlyReason : nullptr; }
    bool ListsCategories() const override { return true; }

    // The three edits refuse a read-only store: LEXOVA_READ_ONLY_THES_ERR (-8),
    // logged with the reason.

    // Files word under catName (cut to 31 characters), creating the category, into
    // which the word of its name (the text before the first ".") goes too when it
    // is a word a thesaurus can hold, so the category is found by its name: 0;
    // LEXOVA_BAD_CAT_NAME_ERR / LEXOVA_BAD_WORD_ERR for text a thesaurus file cannot
    // hold; LEXOVA_OUT_OF_MEMORY_ERR, the store then unchanged.
    int16_t AddWord(const char *catName, const char *word) override;
    // Removes word from catName (cut to 31); an emptied category goes too, its
    // comment lines staying before the category that follows it: 0,
    // LEXOVA_UNKNOWN_CAT_ERR (-17), LEXOVA_UNKNOWN_WORD_ERR (-18) or
    // LEXOVA_OUT_OF_MEMORY_ERR (-2), the store then unchanged.
    int16_t DelWord(const char *catName, const char *word) override;
    // Sets the antonym of catName (matched exactly) to antonym cut to 31
    // characters; "" removes it. The antonym must be another category of the
    // store: 0; LEXOVA_UNKNOWN_CAT_ERR (-17) when catName or the antonym is no
    // category of it; LEXOVA_BAD_CAT_NAME_ERR (-20) for catName itself, or for an
    // antonym a thesaurus file cannot hold.
    int16_t SetAntonym(const char *catName, const char *antonym) override;
    uint64_t ChangeCount() const override { return changes; }

    // Inserts every category name into result: how many, or LEXOVA_OUT_OF_MEMORY_ERR.
    int32_t ReadCatNames(SortedList *result) override;
    // As GetSynonyms, for the word reader of the editing functions.
    int32_t ReadCatWords(const char *catName, SortedList *result) override;

    // Writes the store back to its file through a temporary "AALEXOVA.TMP.<random>"
    // beside it (platform/replacefile.h): 0; LEXOVA_READ_ONLY_THES_ERR (-8, logged)
    // for a read-only store; LEXOVA_FILE_OPEN_ERR (-10) when the temporary file
    // cannot be made (or the store has no file name); LEXOVA_FILE_WRITE_ERR (-11)
    // when writing, syncing or renaming fails, when the file is not writable, or
    // when it is no longer the file that was read (another program changed or
    // replaced it). On failure the thesaurus file is left as it was and no
    // temporary remains.
    int16_t Save() override;
};

// Reads the text thesaurus at path into a new store: 0 and *thes (read only, with
// its reason and a log line, when the reading left something out: a repeated
// category, a name or antonym cut to 31 bytes, a NUL byte, text after a Ctrl-Z,
// words before the first category); or
// LEXOVA_FILE_OPEN_ERR (-10), LEXOVA_FILE_READ_ERR (-13), LEXOVA_BAD_CAT_NAME_ERR
// (-20), LEXOVA_BAD_WORD_ERR (-21), LEXOVA_OUT_OF_MEMORY_ERR (-2, memory only),
// with *thes nullptr and nothing left allocated.
int16_t TThes_Open(const char *path, TThes **thes);

// Creates an empty thesaurus file at path (nullptr or "" for none) and an empty
// store for it: 0 and *thes; or LEXOVA_THES_EXISTS_ERR (-5), LEXOVA_FILE_CREATION_ERR
// (-6), LEXOVA_OUT_OF_MEMORY_ERR (-2), with *thes nullptr.
int16_t TThes_Create(const char *path, TThes **thes);

// Releases the store and everything it holds without writing; nullptr is ignored: 0.
int16_t TThes_Close(TThes *thes);
