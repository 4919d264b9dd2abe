// The text store: a text thesaurus read whole into memory by TThes_Open and written
// back whole by TThes::Save. Lookups by category name are bisections of the ordered
// category list; a word lookup searches the word list of every category.
//
// Each category is kept as a record (name, antonym, its own word list) in one
// unbounded sorted list, so a thesaurus holds as many categories and words as
// memory allows. Text that a thesaurus file could not hold unchanged is refused
// where it enters, so whatever is saved reads back as it was.
#include "text/textstore.h"

#include "base/suggestion.h"
#include "base/alloc.h"
#include "base/log.h"
#include "base/names.h"
#include "base/owners.h"
#include "include/lexova.h"
#include "text/thesfile.h"
#include "platform/checksum.h"
#include "platform/files.h"
#include "platform/replacefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char temporaryName[] = "AALEXOVA.TMP";

struct StoredCategory {
    char name[NameRecordSize];
    char antonym[NameRecordSize]; // "" when none
    SortedList *words;            // owned by the store
    char *comments;               // the comment lines before its category line, owned; nullptr when none
};

SortedList *wordsOf(const StoredCategory *category) { return category->words; }

StoredCategory *categoryAt(const TThes *thes, uint32_t index)
{
    return reinterpret_cast<StoredCategory *>(SortedList_At(thes->categories, index));
}

// A 32-byte record holding text cut to 31 characters.
struct NameRecord {
    char text[NameRecordSize];
    explicit NameRecord(const char *source) { CopyToBuffer(text, NameRecordSize, source); }
};

StoredCategory *findCategory(TThes *thes, const char *name)
{
    return static_cast<StoredCategory *>(SortedList_Find(thes->categories, name));
}

// A name a category line can carry unchanged: the reader trims trailing white space
// from names and antonyms, so a trailing blank would not read back.
bool fitsCategoryLine(const char *name)
{
    size_t length = std::strlen(name);
    return FitsTextCatName(name) && (length == 0 || name[length - 1] != ' ');
}

// A new empty store for fileName, or nullptr when memory runs out.
TThes *newStore(const char *fileName)
{
    Owned<TThes> thes(Lexova_New<TThes>());
    if (!thes)
        return nullptr;
    CopyToBuffer(thes->fileName, sizeof thes->fileName, fileName);
    thes->categories = SortedList_CreateUnbounded(sizeof(StoredCategory), CompareByName);
    if (!thes->categories)
        return nullptr;
    return thes.release();
}

// A new empty word list of the size memory allows, or nullptr.
SortedList *newWordList() { return SortedList_CreateUnbounded(NameRecordSize, CompareByName); }

// Adds a category of the given name (not yet in the store) that takes over words
// and comments (nullptr for none): 0, or -1 when memory runs out (both then stay
// the caller's).
int addCategory(TThes *thes, const char *name, const char *antonym, SortedList *words, char *comments)
{
    StoredCategory record = {};
    CopyToBuffer(record.name, NameRecordSize, name);
    CopyToBuffer(record.antonym, NameRecordSize, antonym);
    record.words = words;
    record.comments = comments;
    return SortedList_Insert(thes->categories, &record) ? 0 : -1;
}

// first followed by second (either may be nullptr) in a new block of the
// allocation layer; *joined nullptr when both are. False when memory runs out.
bool joinLines(const char *first, const char *second, char **joined)
{
    *joined = nullptr;
    size_t firstLength = first ? std::strlen(first) : 0, secondLength = second ? std::strlen(second) : 0;
    if (firstLength + secondLength == 0)
        return true;
    *joined = static_cast<char *>(Lexova_Alloc(firstLength + secondLength + 1));
    if (!*joined)
        return false;
    std::memcpy(*joined, first ? first : "", firstLength);
    std::memcpy(*joined + firstLength, second ? second : "", secondLength + 1);
    return true;
}

// Removes the emptied category at index. Its comment lines stay where they were in
// the file: before the category that now follows, or after the last one. False
// when memory runs out, the store then unchanged.
bool removeCategory(TThes *thes, uint32_t index)
{
    StoredCategory *category = categoryAt(thes, index);
    bool last = index + 1 == SortedList_Count(thes->categories);
    char **heir = last ? &thes->trailer : &categoryAt(thes, index + 1)->comments;
    if (category->comments) {
        char *joined = nullptr;
        if (!joinLines(category->comments, *heir, &joined))
            return false;
        Lexova_Release(*heir);
        *heir = joined;
        Lexova_Release(category->comments);
    }
    SortedList_Free(category->words);
    char name[NameRecordSize];
    std::memcpy(name, category->name, NameRecordSize);
    SortedList_Delete(thes->categories, name);
    return true;
}

// Hands every word of catName over to result; the log line names operation.
int32_t handOverWords(TThes *thes, const char *catName, SortedList *result, const char *operation)
{
    StoredCategory *category = findCategory(thes, catName);
    if (!category)
        return 0;
    SortedList *words = wordsOf(category);
    int32_t handed = 0;
    for (uint32_t index = 0; index < SortedList_Count(words); ++index) {
        if (!SortedList_Insert(result, SortedList_At(words, index))) {
            DebugLog("%s: out of memory", operation);
            return LEXOVA_OUT_OF_MEMORY_ERR;
        }
        ++handed;
    }
    return handed;
}

// Reads what the reader left (the bytes after a Ctrl-Z) so that the sum covers the
// whole file, and records the sum in identity: false at a read error.
bool sumTheRest(FILE *file, FileChecksum *checksum, FileIdentity *identity)
{
    char rest[4096];
    while (std::fread(rest, 1, sizeof rest, file) == sizeof rest) {
    }
    if (std::ferror(file))
        return false;
    identity->summed = identity->known;
    identity->sum = FileChecksum_End(checksum);
    return true;
}

// Opens path's text and fills thes from it: 0 or a negative code (logged).
int16_t readThesaurus(TThes *thes, const char *path)
{
    OwnedStream opened(OpenRegularFile(path));
    if (!opened) {
        DebugLog("TThes_Open: can't open %s; errno=%ld", path, long(errno));
        return LEXOVA_FILE_OPEN_ERR;
    }
    thes->readIdentity = FileIdentity_OfDescriptor(fileno(opened.get())); // before reading: a later change shows
    // Every byte read is summed on its way to the reader, so a save can tell that
    // the file still holds them when its size and times cannot.
    FileChecksum checksum;
    FileChecksum_Begin(&checksum);
    OwnedStream file(FileChecksum_ReadThrough(opened.get(), &checksum));
    if (!file) {
        DebugLog("TThes_Open: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    opened.release(); // closed with file
    OwnedList words(newWordList());
    if (!words) {
        DebugLog("TThes_Open: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    TextCategory working = {};
    working.words = words.get();
    ThesFileReader reader;
    ThesFile_InitReader(&reader, file.get());
    reader.keepComments = true; // a save writes them back
    int16_t result;
    while ((result = ThesFile_ReadCat(&reader, &working)) == 1) {
        if (!IsValidCatName(working.name)) {
            DebugLog("TThes_Open: invalid category name: %s", working.name);
            return LEXOVA_BAD_CAT_NAME_ERR;
        }
        if (findCategory(thes, working.name)) { // the first category of a name wins
            ThesFile_NoteLoss(&reader, "a second category named %s in line %ld", working.name,
                              reader.categoryLineNumber);
        } else {
            // The list read goes to the store as it is and the next category gets a
            // new one: a copy would take the storage of the largest category read
            // so far for every category after it.
            char *comments = ThesLines_Take(&reader.categoryComments);
            if (addCategory(thes, working.name, working.antonym, words.get(), comments) != 0) {
                Lexova_Release(comments);
                DebugLog("TThes_Open: out of memory");
                return LEXOVA_OUT_OF_MEMORY_ERR;
            }
            words.release(); // the store owns it now
            words.reset(newWordList());
            if (!words) {
                DebugLog("TThes_Open: out of memory");
                return LEXOVA_OUT_OF_MEMORY_ERR;
            }
            working.words = words.get();
        }
        SortedList_Clear(working.words);
    }
    thes->header = ThesLines_Take(&reader.header);
    thes->trailer = ThesLines_Take(&reader.comments);
    if (result == 0 && !sumTheRest(file.get(), &checksum, &thes->readIdentity)) {
        DebugLog("TThes_Open: read error; errno=%ld", long(errno));
        return LEXOVA_FILE_READ_ERR;
    }
    if (result == 0 && reader.loss[0]) {
        CopyToBuffer(thes->readOnlyReason, sizeof thes->readOnlyReason, reader.loss);
        DebugLog("TThes_Open: %s is read only: %s", path, thes->readOnlyReason);
    }
    return result;
}

// Refuses an edit of a read-only store: 0 when it may be edited, else -8 (logged).
int16_t refuseReadOnly(const TThes *thes, const char *operation)
{
    if (!thes->readOnlyReason[0])
        return 0;
    DebugLog("%s: read only: %s", operation, thes->readOnlyReason);
    return LEXOVA_READ_ONLY_THES_ERR;
}

// Writes every category of thes to file, each after its comment lines, between
// the lines that came before the first category and those after the last: 0, or
// -1 when a write fails.
int writeCategories(TThes *thes, FILE *file)
{
    if (thes->header && std::fputs(thes->header, file) < 0)
        return -1;
    for (uint32_t index = 0; index < SortedList_Count(thes->categories); ++index) {
        const StoredCategory *stored = categoryAt(thes, index);
        TextCategory category;
        std::memcpy(category.name, stored->name, NameRecordSize);
        std::memcpy(category.antonym, stored->antonym, NameRecordSize);
        category.words = wordsOf(stored);
        category.comments = stored->comments;
        if (ThesFile_WriteCat(file, &category) != 0)
            return -1;
    }
    return thes->trailer && std::fputs(thes->trailer, file) < 0 ? -1 : 0;
}

} // namespace

TThes::~TThes()
{
    for (uint32_t index = 0; categories && index < SortedList_Count(categories); ++index) {
        SortedList_Free(wordsOf(categoryAt(this, index)));
        Lexova_Release(categoryAt(this, index)->comments);
    }
    SortedList_Free(categories);
    Lexova_Release(header);
    Lexova_Release(trailer);
}

int16_t TThes_Open(const char *path, TThes **thes)
{
    *thes = nullptr;
    if (!path)
        path = "";
    Owned<TThes> store(newStore(path));
    if (!store) {
        DebugLog("TThes_Open: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    int16_t result = readThesaurus(store.get(), path);
    if (result < 0)
        return result;
    *thes = store.release();
    return 0;
}

int16_t TThes_Create(const char *path, TThes **thes)
{
    *thes = nullptr;
    FileIdentity created{}; // no file: nothing to check at a save
    if (path && path[0]) {
        if (FILE *existing = std::fopen(path, "rb")) {
            std::fclose(existing);
            DebugLog("TThes_Create: %s exists", path);
            return LEXOVA_THES_EXISTS_ERR;
        }
        // O_EXCL: a file that exists but cannot be read is never truncated.
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                DebugLog("TThes_Create: %s exists", path);
                return LEXOVA_THES_EXISTS_ERR;
            }
            DebugLog("TThes_Create: can't open %s; errno=%ld", path, long(errno));
            return LEXOVA_FILE_CREATION_ERR;
        }
        created = FileIdentity_OfDescriptor(fd);
        created.summed = created.known && FileChecksum_OfFile(fd, &created.sum); // of no bytes
        close(fd);
    }
    TThes *store = newStore(path ? path : "");
    if (!store) {
        DebugLog("TThes_Create: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    store->readIdentity = created;
    *thes = store;
    return 0;
}

int16_t TThes::AddWord(const char *catName, const char *word)
{
    if (int16_t refused = refuseReadOnly(this, "TThes_AddWord"))
        return refused;
    NameRecord name(catName);
    if (!IsValidCatName(name.text) || !fitsCategoryLine(name.text)) {
        DebugLog("TThes_AddWord: invalid category name: %s", catName);
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    if (!IsWellFormedWord(word) || !FitsTextWord(word)) {
        DebugLog("TThes_AddWord: invalid word: %s", word);
        return LEXOVA_BAD_WORD_ERR;
    }
    NameRecord wordRecord(word);
    if (StoredCategory *category = findCategory(this, name.text)) {
        SortedList *words = wordsOf(category);
        uint32_t before = SortedList_Count(words);
        if (!SortedList_Insert(words, wordRecord.text)) {
            DebugLog("TThes_AddWord: out of memory");
            return LEXOVA_OUT_OF_MEMORY_ERR;
        }
        changes += SortedList_Count(words) != before;
        return 0;
    }
    // A category a person makes is found by its own name: the name's word goes in
    // with the first word, when it is one a thesaurus can hold. A new list has room
    // for both, so the category is never left half made.
    NameRecord nameWord("");
    CategoryName_Split(name.text, nameWord.text, NameRecordSize, nullptr);
    bool fileNameWord = IsWellFormedWord(nameWord.text) && FitsTextWord(nameWord.text);
    SortedList *words = newWordList();
    if (!words || !SortedList_Insert(words, wordRecord.text) ||
        (fileNameWord && !SortedList_Insert(words, nameWord.text)) ||
        addCategory(this, name.text, "", words, nullptr) != 0) {
        SortedList_Free(words);
        DebugLog("TThes_AddWord: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    ++changes;
    return 0;
}

int16_t TThes::DelWord(const char *catName, const char *word)
{
    if (int16_t refused = refuseReadOnly(this, "TThes_DelWord"))
        return refused;
    NameRecord name(catName);
    StoredCategory *category = findCategory(this, name.text);
    if (!category) {
        DebugLog("TThes_DelWord: unknown category: %s", catName);
        return LEXOVA_UNKNOWN_CAT_ERR;
    }
    SortedList *words = wordsOf(category);
    if (!SortedList_Find(words, word)) {
        DebugLog("TThes_DelWord: unknown word: %s", word);
        return LEXOVA_UNKNOWN_WORD_ERR;
    }
    if (SortedList_Count(words) > 1) {
        SortedList_Delete(words, word);
    } else if (!removeCategory(this, uint32_t(category - categoryAt(this, 0)))) {
        DebugLog("TThes_DelWord: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    ++changes;
    return 0;
}

int16_t TThes::SetAntonym(const char *catName, const char *antonym)
{
    if (int16_t refused = refuseReadOnly(this, "TThes_SetAntonym"))
        return refused;
    StoredCategory *category = findCategory(this, catName);
    if (!category) {
        DebugLog("TThes_SetAntonym: unknown category: %s", catName);
        return LEXOVA_UNKNOWN_CAT_ERR;
    }
    NameRecord opposite(antonym);
    if (!fitsCategoryLine(opposite.text) || std::strcmp(opposite.text, category->name) == 0) {
        DebugLog("TThes_SetAntonym: invalid antonym: %s", antonym);
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    if (opposite.text[0] && !findCategory(this, opposite.text)) {
        DebugLog("TThes_SetAntonym: unknown antonym category: %s", antonym);
        return LEXOVA_UNKNOWN_CAT_ERR;
    }
    if (std::strcmp(category->antonym, opposite.text) != 0) {
        std::memcpy(category->antonym, opposite.text, NameRecordSize);
        ++changes;
    }
    return 0;
}

int32_t TThes::GetCategories(const char *word, SortedList *result)
{
    int32_t found = 0;
    for (uint32_t index = 0; index < SortedList_Count(categories); ++index) {
        StoredCategory *category = categoryAt(this, index);
        if (SortedList_Find(wordsOf(category), word)) {
            // A name left out would be a meaning lost without notice: fail instead.
            if (!SortedList_Insert(result, category->name)) {
                DebugLog("TThes_GetCategories: out of memory");
                return LEXOVA_OUT_OF_MEMORY_ERR;
            }
            ++found;
        }
    }
    return found;
}

int32_t TThes::GetSynonyms(const char *catName, SortedList *result)
{
    return handOverWords(this, catName, result, "TThes_GetSynonyms");
}

int32_t TThes::ReadCatWords(const char *catName, SortedList *result)
{
    return handOverWords(this, catName, result, "TThes_ReadCatWords");
}

int16_t TThes::GetAntonym(const char *catName, char *buf, int16_t size)
{
    StoredCategory *category = findCategory(this, catName);
    if (!category || !category->antonym[0])
        return 0;
    CopyToBuffer(buf, size, category->antonym);
    return 1;
}

int32_t TThes::ReadCatNames(SortedList *result)
{
    int32_t handed = 0;
    for (uint32_t index = 0; index < SortedList_Count(categories); ++index) {
        if (!SortedList_Insert(result, SortedList_At(categories, index))) {
            DebugLog("TThes_ReadCatNames: out of memory");
            return LEXOVA_OUT_OF_MEMORY_ERR;
        }
        ++handed;
    }
    return handed;
}

int16_t TThes::Save()
{
    if (int16_t refused = refuseReadOnly(this, "TThes_Save"))
        return refused;
    if (!fileName[0]) {
        DebugLog("TThes_Save: no file name");
        return LEXOVA_FILE_OPEN_ERR;
    }
    FileReplacement replacement;
    FILE *file = nullptr;
    ReplaceStep step = ReplaceFile_Begin(&replacement, fileName, temporaryName, &readIdentity, &file);
    if (step == ReplaceDone && writeCategories(this, file) != 0) {
        ReplaceFile_Abandon(&replacement, file);
        step = ReplaceWriteFailed;
    } else if (step == ReplaceDone) {
        // Nothing replaces the thesaurus file unless every byte reached the disk.
        step = ReplaceFile_Commit(&replacement, file, AfterFailedRename::RemoveTemporary);
    }
    switch (step) {
    case ReplaceDone:
        readIdentity = replacement.written; // the file on disk is now this store's
        return 0;
    case ReplaceNoTemporary:
        DebugLog("TThes_Save: can't open %s; errno=%ld", replacement.temporaryPath, long(errno));
        return LEXOVA_FILE_OPEN_ERR;
    case ReplaceWriteFailed:
        DebugLog("TThes_Save: can't write %s; errno=%ld", replacement.temporaryPath, long(errno));
        return LEXOVA_FILE_WRITE_ERR;
    case ReplaceRenameFailed:
        DebugLog("TThes_Save: can't rename %s to %s; errno=%ld", replacement.temporaryPath,
                 replacement.targetPath, long(errno));
        return LEXOVA_FILE_WRITE_ERR;
    case ReplaceNotWritable:
        DebugLog("TThes_Save: %s is not writable", fileName);
        return LEXOVA_FILE_WRITE_ERR;
    case ReplaceNotRegularFile:
        DebugLog("TThes_Save: %s is not a regular file", fileName);
        return LEXOVA_FILE_WRITE_ERR;
    case ReplaceChangedSinceRead:
        DebugLog("TThes_Save: %s changed since it was read", fileName);
        return LEXOVA_FILE_WRITE_ERR;
    }
    return LEXOVA_FILE_WRITE_ERR;
}

int16_t TThes_Close(TThes *thes)
{
    Lexova_Delete(thes);
    return 0;
}

int16_t TThes::GetSuggestions(const char *word, SuggestionTable *table)
{
    StoredCategory category;
    for (int more = SortedList_First(categories, &category); more;
         more = SortedList_Next(categories, &category)) {
        SortedList *words = wordsOf(&category);
        char candidate[NameRecordSize];
        for (int next = SortedList_First(words, candidate); next; next = SortedList_Next(words, candidate))
            Sugg_Offer(candidate, Sugg_Score(word, candidate), table->entries, table->capacity, &table->count,
                       &table->lowest);
    }
    return 0;
}

int16_t TThes::VisitWords(WordVisitor visit, void *context)
{
    StoredCategory category;
    for (int more = SortedList_First(categories, &category); more;
         more = SortedList_Next(categories, &category)) {
        SortedList *words = wordsOf(&category);
        char word[NameRecordSize];
        for (int next = SortedList_First(words, word); next; next = SortedList_Next(words, word))
            visit(word, context);
    }
    return 0;
}
