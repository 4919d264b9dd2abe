// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// The own-meanings-first order of a word's categories (its export is in
// engine/wordforms.cpp).
#include "forms/meanings.h"

#include "base/alloc.h"
#include "base/names.h"
#include "include/lexova.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Where one category goes: own categories by class rank and sense, the others by
// name (then by their place in the input, which keeps the sort stable).
struct Placing {
    int32_t index;
    int sense;          // 0 for a category that only contains the word
    uint32_t wordClass; // of an own category
    int classRank;      // own senses of other classes that come first
};

bool IsDigits(const char *text)
{
    if (!*text)
        return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

// Class order among own categories: the class with more own senses first, then by
// class letters. counts holds one (class, senses) pair per class met.
struct ClassCount {
    uint32_t wordClass;
    int senses;
};

bool ClassBefore(const ClassCount &a, const ClassCount &b)
{
    return a.senses != b.senses ? a.senses > b.senses : a.wordClass < b.wordClass;
}

// The sense number of a category whose name before its full stop is named (see
// Meanings_OwnSense), for word of length bytes.
int OwnSenseOfNamed(const char *named, const char *word, size_t length)
{
    if (std::strcmp(named, word) == 0)
        return 1;
    if (std::strncmp(named, word, length) != 0 || named[length] != ' ')
        return 0;
    const char *number = named + length + 1;
    if (std::strlen(number) > 4 || !IsDigits(number))
        return 0;
    return std::atoi(number);
}

} // namespace

int Meanings_OwnSense(const char *catName, const char *word)
{
    char named[32];
    uint32_t wordClass = 0;
    CategoryName_Split(catName, named, int16_t(sizeof named), &wordClass);
    return OwnSenseOfNamed(named, word, std::strlen(word));
}

int32_t Meanings_Order(const char *word, const char *const *catNames, int32_t count, int32_t *order)
{
    if (count <= 0)
        return 0;
    Placing *placings = static_cast<Placing *>(Lexova_Alloc(sizeof(Placing) * size_t(count)));
    ClassCount *classes = static_cast<ClassCount *>(Lexova_Alloc(sizeof(ClassCount) * size_t(count)));
    if (!placings || !classes) {
        Lexova_Release(placings);
        Lexova_Release(classes);
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    int32_t classCount = 0;
    size_t wordLength = std::strlen(word);
    // Names given in ascending order (as GetFirst/NextCategory give them) are
    // ordered by their places, with no name compared again.
    bool ascending = true;
    for (int32_t i = 0; i < count; ++i) {
        Placing &placing = placings[i];
        char named[32];
        placing = {i, 0, 0, 0};
        CategoryName_Split(catNames[i], named, int16_t(sizeof named), &placing.wordClass);
        placing.sense = OwnSenseOfNamed(named, word, wordLength);
        ascending = ascending && (i == 0 || std::strcmp(catNames[i - 1], catNames[i]) <= 0);
        if (placing.sense == 0)
            continue;
        int32_t k = 0;
        while (k < classCount && classes[k].wordClass != placing.wordClass)
            ++k;
        if (k == classCount)
            classes[classCount++] = {placing.wordClass, 0};
        ++classes[k].senses;
    }
    std::sort(classes, classes + classCount, ClassBefore);
    for (int32_t i = 0; i < count; ++i)
        for (int32_t k = 0; k < classCount; ++k)
            if (placings[i].sense > 0 && classes[k].wordClass == placings[i].wordClass)
                placings[i].classRank = k;
    std::stable_sort(placings, placings + count, [catNames, ascending](const Placing &a, const Placing &b) {
        if ((a.sense > 0) != (b.sense > 0))
            return a.sense > 0;
        if (a.sense > 0)
            return a.classRank != b.classRank ? a.classRank < b.classRank : a.sense < b.sense;
        return ascending ? a.index < b.index : std::strcmp(catNames[a.index], catNames[b.index]) < 0;
    });
    int32_t own = 0;
    for (int32_t i = 0; i < count; ++i) {
        order[i] = placings[i].index;
        own += placings[i].sense > 0 ? 1 : 0;
    }
    Lexova_Release(placings);
    Lexova_Release(classes);
    return own;
}
