// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// The order in which a person reads the categories of a word: the word's own
// categories first (those named after it), then those that merely contain it.
// The library's GetFirst/GetNextCategory keep name order for hosts; the dialogs,
// the lexova command and the Python package show this order
// (LEXOVA_ORDERCATEGORIES32, and LEXOVA_ORDERCATEGORIES for up to 32,767 names;
// their entries are in engine/wordforms.cpp).
#pragma once

#include <cstdint>

// The sense number of a category named after word ("run.v" 1, "run 2.v" 2), or 0
// for a category that only contains it. Bytes compare exactly (letter case counts).
int Meanings_OwnSense(const char *catName, const char *word);

// Fills order[0..count-1] with the indices of catNames in reading order for word:
// the own categories first, a word class at a time (the class with the most own
// senses first, then by class letters), each class by sense number; then the other
// categories by name, bytes compared unsigned. Equal names keep their order, so the
// same category from two thesauri stays in the order given. The number of own
// categories (they come first), or -2 (no memory).
int32_t Meanings_Order(const char *word, const char *const *catNames, int32_t count, int32_t *order);
