// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// The order in which a person reads the categories of a word: the word's own
// categories first (those named after it, or in which texts use it), then those
// that merely contain it. The library's GetFirst/GetNextCategory keep name order
// for hosts; the dialogs, the lexova command, the language server and the Python
// package show this order with the use counts of the meanings files
// (LEXOVA_ORDERMEANINGS, engine/meanings.cpp), and LEXOVA_ORDERCATEGORIES32 (and
// LEXOVA_ORDERCATEGORIES for up to 32,767 names, engine/wordforms.cpp) without.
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

// What a meanings file (forms/meaningnotes.h) says of one category for a word.
struct MeaningUse {
    long uses;  // how often the texts use the word in it; 0 when not said
    long place; // its place among its entry's meanings, 1 first; 0 when not said
};

// Meanings_Order where uses[i] (nullptr: none known) tells of catNames[i]: a
// category in which the texts use the word counts as its own, named after it or
// not (bank's money sense, "banking concern"). Own categories come a class at a
// time, the class the texts use the word in most first (then as above); within a
// class the most used first, then those with a place by place, then by sense
// number. Where no category is counted but some have a place, the places alone
// order the own categories (a MyThes file's order). Returns the number of own
// categories, or -2.
int32_t Meanings_OrderByUse(const char *word, const char *const *catNames, const MeaningUse *uses, int32_t count,
                            int32_t *order);

// A form whose categories are ordered as the word's own: the word or a base form
// of it offered beside it, with the class letters the word is its form in ("" any:
// geese is goose "n", so goose's verb senses come after its noun's).
struct MeaningForm {
    const char *word;
    const char *wordClass;
    // How many forms share the uses counted for word, when the word as typed is
    // another of them: a base form's uses cover all its forms, so felt is taken to
    // have a verb's fourth of feel's (base, -s, past, -ing), a noun's half, an
    // adjective's or adverb's third; 1 for the word itself.
    int share;
};

// Meanings_OrderByUse for a word offered through several forms (forms[0] the one
// that answers it, then the base forms offered beside it: felt, feel): a category
// named after any of them is own, its uses divided by its form's share; own
// categories of a form in a class it is not the word's form in come after the
// other own ones. uses[i] tells of catNames[i] for the form it is named after.
int32_t Meanings_OrderForForms(const MeaningForm *forms, int32_t formCount, const char *const *catNames,
                               const MeaningUse *uses, int32_t count, int32_t *order);
