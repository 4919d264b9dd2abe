// Opening a thesaurus file as the store that answers for it. This is the one place
// of the engine that knows the kinds of store; everything else holds a ThesStore.
#pragma once

#include "base/store.h"

#include <cstdint>

// Opens path as a compressed thesaurus when its header says so, else as a text
// thesaurus: 0 and *store, or the store's negative code (logged), *store nullptr.
int16_t Store_Open(const char *path, ThesStore **store);

// Creates an empty text thesaurus at path (nullptr or "" for none): 0 and *store,
// or the text store's negative code (logged), *store nullptr.
int16_t Store_CreateText(const char *path, ThesStore **store);
