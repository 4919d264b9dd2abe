// The display form of category names in the dialogs' lists ("glad (adj.)" for
// glad.adj).
#pragma once

#include <cstdint>

// The display form of category: its word, a blank and the class label in
// parentheses, or the word alone for a class without a label; at most size-1
// characters, always terminated.
void FormatCategory(const char *category, char *out, int size);

// The category name of a shown line: the text before its first "(", trailing
// white space dropped, joined with code by LEXOVA_MAKECATEGORYNAME.
void ParseCategory(const char *text, uint32_t code, char *out, int size);
