// The shared library exports exactly the names of the export list.
#include "tests/child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// Compares two sets of names: those the export list expands to and those nm finds defined in the
// library's dynamic symbol table. Comparing whole sets catches a missing export as well as a stray
// one.
std::set<std::string> listedExports()
{
    std::set<std::string> names;
// Every entry of the included list becomes one insert of its name as a string; the other arguments
// are dropped.
#define LEXOVA_EXPORT(name, ordinal, ...) names.insert(#name);
#include "engine/exports.inc"
#undef LEXOVA_EXPORT
    return names;
}

std::set<std::string> definedDynamicSymbols(const std::string &library)
{
    std::set<std::string> names;
    std::string listing;
    ChildProgram nm;
    nm.arguments = {"nm", "-D", "--defined-only", "--extern-only", library};
    nm.captured = &listing;
    EXPECT_EQ(RunProgram(nm), 0);
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        char address[64], type[8], name[400];
        if (std::sscanf(line.c_str(), "%63s %7s %399s", address, type, name) == 3)
            names.insert(name);
    }
    return names;
}

TEST(Exports, LibraryExportsExactlyTheListedNames)
{
    std::set<std::string> listed = listedExports();
    // Pins the size as well, because a name listed twice would vanish in the set.
    EXPECT_EQ(listed.size(), 63u);
    EXPECT_EQ(definedDynamicSymbols(LEXOVA_LIBRARY_PATH), listed);
}

} // namespace
