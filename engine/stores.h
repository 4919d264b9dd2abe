// Opening a thesaurus file as the store that answers for it. This is the one place
// of the engine that knows the kinds of store (a table of them, engine/stores.cpp);
// everything else holds a ThesStore.
#pragma once

#include "base/store.h"

#include <cstdint>

// The name of the kind of file path is ("compressed", "MyThes data", "binary
// data", "text"): the first kind of the table whose test takes the file; text
// takes any other.
const char *Store_KindOf(const char *path);

// Opens path as the store of its kind (Store_KindOf): 0 and *store, or the
// store's negative code (logged), *store nullptr. A kind that is no thesaurus
// (MyThes data, binary data) is refused with -19, its log line saying what it is.
int16_t Store_Open(const char *path, ThesStore **store);

// Creates an empty text thesaurus at path (nullptr or "" for none): 0 and *store,
// or the text store's negative code (logged), *store nullptr.
int16_t Store_CreateText(const char *path, ThesStore **store);
