// The shared library exports exactly the names of the export list.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

std::set<std::string> listedExports()
{
    std::set<std::string> names;
#define LEXOVA_EXPORT(name, ordinal) names.insert(#name);
#include "engine/exports.inc"
#undef LEXOVA_EXPORT
    return names;
}

std::set<std::string> definedDynamicSymbols(const std::string &library)
{
    std::set<std::string> names;
    std::string command = "nm -D --defined-only --extern-only '" + std::string(library) + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char address[64], type[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3)
            names.insert(name);
    }
    pclose(pipe);
    return names;
}

TEST(Exports, LibraryExportsExactlyTheListedNames)
{
    std::set<std::string> listed = listedExports();
    EXPECT_EQ(listed.size(), 46u);
    EXPECT_EQ(definedDynamicSymbols(LEXOVA_LIBRARY_PATH), listed);
}

} // namespace
