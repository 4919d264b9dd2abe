// Opening a thesaurus file as the store that answers for it: one table of the
// kinds of file, each with the test that recognises it and its open function (a
// store's, or a refusal that says what the file is). A new kind of store is its
// own folder and one line of this table.
#include "engine/stores.h"

#include "compressed/format.h"
#include "compressed/reader.h"
#include "base/log.h"
#include "include/lexova.h"
#include "text/textformat.h"
#include "text/textstore.h"

#include <iterator>

namespace {

// A kind's open function as the table holds it: Open's store handed out as a
// ThesStore.
template <typename Store, int16_t (*Open)(const char *, Store **)>
int16_t openAs(const char *path, ThesStore **store)
{
    Store *opened = nullptr;
    int16_t result = Open(path, &opened);
    *store = opened;
    return result;
}

// The open function of a kind of file that is no thesaurus: refused with -19,
// logged with what the file looks like and what to do with it.
template <const char *const *Refusal>
int16_t refuse(const char *path, ThesStore **)
{
    DebugLog("Lexova_OpenThesaurus: %s %s", path, *Refusal);
    return LEXOVA_UNSUPPORTED_ACTION_ERR;
}

const char *const myThesRefusal = "looks like MyThes data: import it with `lexova import mythes`";
const char *const binaryRefusal = "is binary data (a NUL byte), not a thesaurus";

struct StoreKind {
    const char *name;
    bool (*probe)(const char *path); // whether the file is of this kind
    int16_t (*open)(const char *path, ThesStore **store);
};

// Tried in order: the first kind whose test takes the file opens it. Text takes
// any file, so it comes last: a file of no other kind is read as text.
const StoreKind storeKinds[] = {
    {"compressed", [](const char *path) { return IsCompressedFile(path); }, openAs<CThesHandle, CThes_Open>},
    {"MyThes data", ThesFile_LooksLikeMyThes, refuse<&myThesRefusal>},
    {"binary data", ThesFile_HoldsBinaryData, refuse<&binaryRefusal>},
    {"text", [](const char *) { return true; }, openAs<TThes, TThes_Open>},
};

const StoreKind &kindOf(const char *path)
{
    for (const StoreKind &kind : storeKinds)
        if (kind.probe(path))
            return kind;
    return storeKinds[std::size(storeKinds) - 1];
}

} // namespace

const char *Store_KindOf(const char *path)
{
    return kindOf(path).name;
}

int16_t Store_Open(const char *path, ThesStore **store)
{
    *store = nullptr;
    return kindOf(path).open(path, store);
}

int16_t Store_CreateText(const char *path, ThesStore **store)
{
    *store = nullptr;
    return openAs<TThes, TThes_Create>(path, store);
}
