// lexova suggest, driven as a program: the library's ranked suggestions and the
// spelling dictionary's after them.
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs lexova suggest as a separate command and compares its exit status and exact output. Both
// tests stop early unless english.tth exists, since the suggestions expected from runs without -t
// depend on the English thesaurus. The spelling test takes a plain run as its baseline and
// examines only what --spelling adds to it.
TEST(LexovaSuggest, SpellingSuggestionsFollowTheLibrarysAndAreMarked)
{
    Sandbox box;
    ASSERT_TRUE(Sandbox::exists(BinFolder() + "/english.tth")) << "the build makes bin/english.tth";
    Outcome plain = Lexova(box, {"suggest", "accross"});
    Outcome spelling = Lexova(box, {"suggest", "accross", "--spelling"});
    ASSERT_EQ(spelling.status, 0) << spelling.err;
    // The library's list first and unchanged, then the dictionary's words that the
    // thesaurus knows and the library did not give.
    ASSERT_EQ(spelling.out.substr(0, plain.out.size()), plain.out);
    // The check above proved that plain.out is a prefix, so cutting off its length leaves only the
    // added text.
    std::vector<std::string> added = Headings(spelling.out.substr(plain.out.size()));
    ASSERT_FALSE(added.empty()) << spelling.out;
    for (const std::string &line : added) {
        // The mark " (spelling)" is 11 characters long; requiring more than that leaves a
        // non-empty word and keeps the unsigned size() - 11 from wrapping.
        ASSERT_GT(line.size(), 11u);
        EXPECT_EQ(line.substr(line.size() - 11), " (spelling)") << line;
        std::string word = line.substr(0, line.size() - 11);
        EXPECT_EQ(plain.out.find(word + "\n"), std::string::npos) << word;
        EXPECT_EQ(Lexova(box, {"lookup", word, "--exact"}).status, 0) << word;
    }
    Outcome json = Lexova(box, {"suggest", "accross", "--spelling", "--json"});
    // In JSON the added words stand in an array of their own, without the mark.
    EXPECT_NE(json.out.find("], \"spelling\": [\"" + added[0].substr(0, added[0].size() - 11) + "\""),
              std::string::npos)
        << json.out;
}

TEST(LexovaSuggest, CloseWordsClosestFirstOnTheEnglishThesaurus)
{
    Sandbox box;
    ASSERT_TRUE(Sandbox::exists(BinFolder() + "/english.tth")) << "the build makes bin/english.tth";
    const char *const firsts[][2] = {
        {"recieve", "receive"}, {"accross", "across"}, {"definately", "definitely"}, {"hapy", "happy"},
    };
    for (const auto &pair : firsts) {
        Outcome found = Lexova(box, {"suggest", pair[0]});
        EXPECT_EQ(found.status, 0) << pair[0];
        EXPECT_EQ(found.out.substr(0, found.out.find('\n')), pair[1]) << found.out;
    }
    Outcome far = Lexova(box, {"suggest", "qqqqqqqqqqqqqqqq"});
    EXPECT_EQ(far.status, 1);
    EXPECT_EQ(far.out, "(no suggestions for qqqqqqqqqqqqqqqq)\n");
    // The file holds école but no ecole, so the one suggestion expected has to be matched across
    // the accent.
    std::string accents = box.write("accents.txt", ":Rede.n\nRede, Ärger, être, école\n");
    Outcome forgiven = Lexova(box, {"suggest", "ecole", "-t", accents, "--json"});
    EXPECT_EQ(forgiven.out, "{\"word\": \"ecole\", \"suggestions\": [\"école\"]}\n") << forgiven.err;
}

} // namespace
