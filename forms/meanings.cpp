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

// Where one category goes: the word's own categories (named after it, or in
// which the texts use it) by class rank, use, place and sense; the others by name
// (then by their place in the input, which keeps the sort stable).
struct Placing {
    int32_t index;
    int sense;          // 0 for a category not named after the word
    long uses;          // how often the texts use the word in it; 0 when not said
    long place;         // among its entry's meanings, 1 first; 0 when not said
    uint32_t wordClass; // of an own category
    bool offClass;      // named after a form in a class the word is not its form in
    int formIndex;      // of the form it is named after
    int classRank;      // own classes that come first
    bool Own() const { return sense > 0 || uses > 0; }
};

bool isDigits(const char *text)
{
    if (!*text)
        return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

// Class order among own categories: the class the texts use the word in most
// first, then the class with more own senses, then by class letters; without use
// counts and with places (a MyThes file's order) every class ranks alike, so the
// places alone decide.
struct ClassCount {
    uint32_t wordClass;
    bool offClass;
    int senses;
    long uses;
};

bool classBefore(const ClassCount &a, const ClassCount &b)
{
    if (a.offClass != b.offClass)
        return b.offClass;
    if (a.uses != b.uses)
        return a.uses > b.uses;
    return a.senses != b.senses ? a.senses > b.senses : a.wordClass < b.wordClass;
}

// Own categories of one class rank: counted ones the most used first, then those
// with a place by place, then by sense number.
bool ownBefore(const Placing &a, const Placing &b)
{
    if (a.classRank != b.classRank)
        return a.classRank < b.classRank;
    if (a.uses != b.uses)
        return a.uses > b.uses;
    if ((a.place > 0) != (b.place > 0))
        return a.place > 0;
    if (a.place != b.place)
        return a.place < b.place;
    return a.sense < b.sense;
}

// The sense number of a category whose name before its full stop is named (see
// Meanings_OwnSense), for word of length bytes.
int ownSenseOfNamed(const char *named, const char *word, size_t length)
{
    if (std::strcmp(named, word) == 0)
        return 1;
    if (std::strncmp(named, word, length) != 0 || named[length] != ' ')
        return 0;
    const char *number = named + length + 1;
    if (std::strlen(number) > 4 || !isDigits(number))
        return 0;
    return std::atoi(number);
}

} // namespace

int Meanings_OwnSense(const char *catName, const char *word)
{
    char named[32];
    uint32_t wordClass = 0;
    CategoryName_Split(catName, named, int16_t(sizeof named), &wordClass);
    return ownSenseOfNamed(named, word, std::strlen(word));
}

int32_t Meanings_Order(const char *word, const char *const *catNames, int32_t count, int32_t *order)
{
    return Meanings_OrderByUse(word, catNames, nullptr, count, order);
}

int32_t Meanings_OrderByUse(const char *word, const char *const *catNames, const MeaningUse *uses, int32_t count,
                            int32_t *order)
{
    MeaningForm form = {word, "", 1};
    return Meanings_OrderForForms(&form, 1, catNames, uses, count, order);
}

namespace {

// The code of class letters ("n": that of "x.n"), 0 for none.
uint32_t classCode(const char *letters)
{
    if (!letters || !*letters)
        return 0;
    char name[16] = "x.";
    std::strncat(name, letters, sizeof name - 3);
    uint32_t code = 0;
    CategoryName_Split(name, nullptr, 0, &code);
    return code;
}

// Where catName goes among its own fellows for forms: its sense number after the
// first form it is named after (0 for none), and whether that form is the word's in
// another class.
void placeAmongForms(const MeaningForm *forms, int32_t formCount, const char *named, Placing &placing)
{
    for (int32_t f = 0; f < formCount; ++f) {
        placing.sense = ownSenseOfNamed(named, forms[f].word, std::strlen(forms[f].word));
        if (placing.sense > 0) {
            uint32_t code = classCode(forms[f].wordClass);
            placing.offClass = code != 0 && code != placing.wordClass;
            placing.formIndex = f;
            if (placing.uses > 0 && forms[f].share > 1)
                placing.uses = std::max(1L, placing.uses / forms[f].share);
            return;
        }
    }
}

// The class rank of an own category where only places order them (a MyThes
// file's): the first form's meanings, then each offered form's, those of a form
// in another class after.
int placedRank(const Placing &placing) { return placing.formIndex * 2 + (placing.offClass ? 1 : 0); }

} // namespace

int32_t Meanings_OrderForForms(const MeaningForm *forms, int32_t formCount, const char *const *catNames,
                               const MeaningUse *uses, int32_t count, int32_t *order)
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
    int classCount = 0;
    bool counted = false, placed = false;
    // Names given in ascending order (as GetFirst/NextCategory give them) are
    // ordered by their places, with no name compared again.
    bool ascending = true;
    for (int32_t i = 0; i < count; ++i) {
        Placing &placing = placings[i];
        char named[32];
        placing = {i, 0, uses ? uses[i].uses : 0, uses ? uses[i].place : 0, 0, false, 0, 0};
        CategoryName_Split(catNames[i], named, int16_t(sizeof named), &placing.wordClass);
        placeAmongForms(forms, formCount, named, placing);
        ascending = ascending && (i == 0 || std::strcmp(catNames[i - 1], catNames[i]) <= 0);
        if (!placing.Own())
            continue;
        counted = counted || placing.uses > 0;
        placed = placed || placing.place > 0;
        int k = 0;
        while (k < classCount && (classes[k].wordClass != placing.wordClass || classes[k].offClass != placing.offClass))
            ++k;
        if (k == classCount)
            classes[classCount++] = {placing.wordClass, placing.offClass, 0, 0};
        ++classes[k].senses;
        classes[k].uses += placing.uses;
    }
    std::sort(classes, classes + classCount, classBefore);
    for (int32_t i = 0; i < count; ++i)
        for (int k = 0; k < classCount; ++k)
            if (placings[i].Own() && classes[k].wordClass == placings[i].wordClass &&
                classes[k].offClass == placings[i].offClass)
                placings[i].classRank = placed && !counted ? placedRank(placings[i]) : k;
    std::stable_sort(placings, placings + count, [catNames, ascending](const Placing &a, const Placing &b) {
        if (a.Own() != b.Own())
            return a.Own();
        if (a.Own())
            return ownBefore(a, b);
        return ascending ? a.index < b.index : std::strcmp(catNames[a.index], catNames[b.index]) < 0;
    });
    int32_t own = 0;
    for (int32_t i = 0; i < count; ++i) {
        order[i] = placings[i].index;
        own += placings[i].Own() ? 1 : 0;
    }
    Lexova_Release(placings);
    Lexova_Release(classes);
    return own;
}
