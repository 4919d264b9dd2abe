// Lists of 32-byte names as the tests use them: a new list with its owner, and
// the records of a list walked from its first.
#pragma once

#include "base/names.h"
#include "base/owners.h"
#include "base/sortedlist.h"

#include <string>
#include <vector>

// An empty list of NameRecordSize names in byte order, freed with its owner.
inline OwnedList NewNameList() { return OwnedList(SortedList_Create(NameRecordSize, CompareByName)); }

// The records of a list of 32-byte names, walked from its first.
inline std::vector<std::string> NamesIn(SortedList *list)
{
    std::vector<std::string> names;
    char name[NameRecordSize];
    for (int more = SortedList_First(list, name); more; more = SortedList_Next(list, name))
        names.push_back(name);
    return names;
}
