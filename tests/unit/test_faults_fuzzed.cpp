// Inputs the fuzz targets found faults with, kept as regression tests: each runs
// through the same checks as in its fuzz target.
#include "base/names.h"
#include "base/sortedlist.h"
#include "include/lexova.h"
#include "text/textstore.h"
#include "tests/sandbox.h"
#include "tests/unit/name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every category of the store as ":name/antonym" followed by its words.
std::vector<std::string> contents(TThes *thes)
{
    std::vector<std::string> all;
    OwnedList names = NewNameList();
    EXPECT_GE(thes->ReadCatNames(names.get()), 0);
    for (const std::string &name : NamesIn(names.get())) {
        char antonym[NameRecordSize] = "";
        thes->GetAntonym(name.c_str(), antonym, sizeof antonym);
        all.push_back(":" + name + "/" + antonym);
        OwnedList words = NewNameList();
        EXPECT_GE(thes->GetSynonyms(name.c_str(), words.get()), 0);
        for (const std::string &word : NamesIn(words.get()))
            all.push_back(word);
    }
    return all;
}

// A text thesaurus saved and read back holds what it held: names and antonyms cut
// to 31 characters used to keep the blanks before the cut, which the next read
// trimmed, so the category turned into another (or merged with one) after a save.
// A cut name (like the NUL bytes of these inputs) is now a loss of the reading: the thesaurus opens read only, its save
// is refused and the file keeps every byte; the names read still end in no blank.
TEST(FuzzedInputs, TextThesauriReadBackAsSaved)
{
    const char *fixtures[] = {"text-cut-name-blanks.txt", "text-cut-antonym-blank.txt"};
    for (const char *fixture : fixtures) {
        SCOPED_TRACE(fixture);
        Sandbox sandbox;
        std::string path = sandbox.copyFixture(std::string("tests/fixtures/reliability/fuzzed/") + fixture, "thes.txt");
        std::string original = Sandbox::read(path);
        TThes *thes = nullptr;
        ASSERT_EQ(TThes_Open(path.c_str(), &thes), 0);
        std::vector<std::string> before = contents(thes);
        for (const std::string &line : before) {
            if (line[0] == ':') {
                EXPECT_NE(line[line.find('/') - 1], ' ') << "a name ends in a blank: " << line;
            }
        }
        ASSERT_NE(thes->ReadOnlyReason(), nullptr); // a cut name, or a NUL byte before it
        EXPECT_EQ(thes->Save(), LEXOVA_READ_ONLY_THES_ERR);
        TThes_Close(thes);
        EXPECT_EQ(Sandbox::read(path), original);
    }
}

} // namespace
