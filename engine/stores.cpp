// Opening a thesaurus file as the store that answers for it: the file's header
// decides compressed or text.
#include "engine/stores.h"

#include "compressed/format.h"
#include "compressed/reader.h"
#include "text/textstore.h"

int16_t Store_Open(const char *path, ThesStore **store)
{
    *store = nullptr;
    int16_t result;
    if (IsCompressedFile(path)) {
        CThesHandle *handle = nullptr;
        result = CThes_Open(path, &handle);
        *store = handle;
    } else {
        TThes *thes = nullptr;
        result = TThes_Open(path, &thes);
        *store = thes;
    }
    return result;
}

int16_t Store_CreateText(const char *path, ThesStore **store)
{
    TThes *thes = nullptr;
    int16_t result = TThes_Create(path, &thes);
    *store = thes;
    return result;
}
