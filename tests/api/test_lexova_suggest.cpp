// lexova suggest, driven as a program: the library's suggestions and the spelling
// dictionary's after them.
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(LexovaSuggest, SpellingSuggestionsFollowTheLibrarysAndAreMarked)
{
    Sandbox box;
    ASSERT_TRUE(Sandbox::exists(BinFolder() + "/english.tth")) << "the build makes bin/english.tth";
    Outcome plain = Lexova(box, {"suggest", "hapy"});
    Outcome spelling = Lexova(box, {"suggest", "hapy", "--spelling"});
    ASSERT_EQ(spelling.status, 0) << spelling.err;
    // The library's list first and unchanged, then the dictionary's words that the
    // thesaurus knows and the library did not give.
    ASSERT_EQ(spelling.out.substr(0, plain.out.size()), plain.out);
    std::vector<std::string> added = Headings(spelling.out.substr(plain.out.size()));
    ASSERT_FALSE(added.empty()) << spelling.out;
    for (const std::string &line : added) {
        ASSERT_GT(line.size(), 11u);
        EXPECT_EQ(line.substr(line.size() - 11), " (spelling)") << line;
        std::string word = line.substr(0, line.size() - 11);
        EXPECT_EQ(plain.out.find(word + "\n"), std::string::npos) << word;
        EXPECT_EQ(Lexova(box, {"lookup", word, "--exact"}).status, 0) << word;
    }
    Outcome json = Lexova(box, {"suggest", "hapy", "--spelling", "--json"});
    EXPECT_NE(json.out.find("], \"spelling\": [\"" + added[0].substr(0, added[0].size() - 11) + "\""),
              std::string::npos)
        << json.out;
}

} // namespace
