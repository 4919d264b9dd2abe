// The calls the thesaurus dialog makes for a word typed in it, shared by the
// benchmarks that time them.
#pragma once

#include "base/wordanswer.h"
#include "lexova.h"

#include <string>
#include <vector>

// What the thesaurus dialog does for a word typed in it (dialogs/thesaurus.cpp,
// LookUpWord and ShowSynonyms, with antonyms shown): one LEXOVA_LOOKUPWORDS call
// for the word (the form, the categories in reading order with their antonyms,
// the words, marks and notes of the first), into a buffer grown when the answer
// needs more, and the answer read (base/wordanswer.h). How many names the lists show: the
// categories, their antonyms and the first category's words.
inline int DialogLookUpOurs(int16_t sid, const std::string &word)
{
    std::vector<char> bytes(1 << 14);
    const char *words[] = {word.c_str()};
    int32_t used = 0, r;
    while ((r = LEXOVA_LOOKUPWORDS(sid, words, 1, LEXOVA_LOOKUP_FIRST_WORDS, bytes.data(), int32_t(bytes.size()), &used)) == 0 &&
           size_t(used) > bytes.size())
        bytes.resize(size_t(used));
    WordAnswer answer;
    if (r <= 0)
        return 0;
    WordAnswer_Read(bytes.data(), size_t(used), 0, answer);
    if (answer.categories.empty())
        return 0;
    int found = int(answer.categories.size() + answer.categories[0].words.size());
    for (const AnsweredCategory &category : answer.categories)
        found += !category.antonym.empty();
    return found;
}
