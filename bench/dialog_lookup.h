// The calls the thesaurus dialog makes for a word typed in it, shared by the
// benchmarks that time them.
#pragma once

#include "lexova.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

// What the thesaurus dialog does for a word typed in it (dialogs/thesaurus.cpp,
// LookUpWord and ShowSynonyms, with antonyms shown): LEXOVA_FINDFORM for the form
// to show, LEXOVA_GETFIRSTCATEGORY / GETNEXTCATEGORY of that form,
// LEXOVA_ORDERCATEGORIES32 into reading order, LEXOVA_GETCATEGORYANTONYM of each
// category in that order, then LEXOVA_GETFIRSTSYNONYM / GETNEXTSYNONYM of the first
// category, the one the dialog selects. How many names it was given.
inline int DialogLookUpOurs(int16_t sid, const std::string &word)
{
    char form[32], category[32], synonym[32], antonym[32];
    if (LEXOVA_FINDFORM(sid, word.c_str(), 0, form, 32) <= 0)
        return 0;
    std::vector<std::array<char, 32>> names;
    std::array<char, 32> name;
    for (int16_t r = LEXOVA_GETFIRSTCATEGORY(sid, form, name.data(), 32); r > 0;
         r = LEXOVA_GETNEXTCATEGORY(sid, name.data(), 32))
        names.push_back(name);
    std::vector<const char *> pointers;
    for (const auto &each : names)
        pointers.push_back(each.data());
    std::vector<int32_t> order(names.size());
    if (names.empty() || LEXOVA_ORDERCATEGORIES32(form, pointers.data(), int32_t(names.size()), order.data()) < 0)
        return 0;
    int found = int(names.size());
    for (int32_t index : order)
        found += LEXOVA_GETCATEGORYANTONYM(sid, pointers[size_t(index)], antonym, 32) == 1;
    std::strcpy(category, pointers[size_t(order[0])]);
    for (int16_t r = LEXOVA_GETFIRSTSYNONYM(sid, category, synonym, 32); r > 0;
         r = LEXOVA_GETNEXTSYNONYM(sid, synonym, 32))
        ++found;
    return found;
}

