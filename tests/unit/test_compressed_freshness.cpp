// What is on disk is what a compressed thesaurus answers, through the exports,
// with indexes and with the scan alone: a same-size rewrite within one second on a
// file system of whole-second times, a rewrite with other prefix and suffix
// tables, a record cut inside its length, a file truncated under an open session.
#include "compressed/index.h"
#include "include/lexova.h"
#include "tests/sandbox.h"
#include "tests/secondtimes.h"
#include "tests/unit/compressed_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Category {
    std::string name;
    std::vector<std::string> encodedWords;
};

std::string fileWith(const fixture::Tables &tables, const std::vector<Category> &categories)
{
    std::string records;
    for (const Category &category : categories)
        records += fixture::record(category.name, "", category.encodedWords);
    return fixture::file(tables, records);
}

// Writes content over path in place: the same inode, as `cp new old` does.
void rewriteInPlace(const std::string &path, const std::string &content)
{
    FILE *file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(ftruncate(fileno(file), 0), 0);
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
    ASSERT_EQ(std::fclose(file), 0);
}

// The categories of word, or the code of the first call when it fails.
std::string categoriesOf(int16_t sid, const char *word)
{
    char name[32];
    int16_t more = LEXOVA_GETFIRSTCATEGORY(sid, word, name, sizeof name);
    if (more < 0)
        return "code " + std::to_string(more);
    std::string all;
    for (; more == 1; more = LEXOVA_GETNEXTCATEGORY(sid, name, sizeof name))
        all += std::string(name) + " ";
    return all;
}

std::string wordsOf(int16_t sid, const char *category)
{
    char word[32];
    int16_t more = LEXOVA_GETFIRSTSYNONYM(sid, category, word, sizeof word);
    if (more < 0)
        return "code " + std::to_string(more);
    std::string all;
    for (; more == 1; more = LEXOVA_GETNEXTSYNONYM(sid, word, sizeof word))
        all += std::string(word) + " ";
    return all;
}

struct OnDisk : ::testing::TestWithParam<bool> {
    Sandbox box;

    OnDisk() { CThesIndex_Allow(GetParam()); }
    ~OnDisk() override { CThesIndex_Allow(true); }

    int16_t sessionOn(const std::string &path)
    {
        int16_t sid = LEXOVA_OPENSESSION();
        EXPECT_GE(sid, 0);
        EXPECT_EQ(LEXOVA_OPENTHESAURUS(sid, path.c_str()), 0) << path;
        return sid;
    }
};

// Two files of the same size, one word apart, written within one second on whole
// seconds: the stamp's sample of the records tells them apart, for the session
// that had the first open and for one opened afterwards (no index of the first
// answers for the second).
TEST_P(OnDisk, ASameSizeRewriteWithinTheSecondIsSeen)
{
    SecondTimesFolder disk(box);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    fixture::Tables tables;
    std::string before = fileWith(tables, {{"a.n", {fixture::literal("apple")}}, {"b.n", {fixture::literal("plum")}}});
    std::string after = fileWith(tables, {{"a.n", {fixture::literal("grape")}}, {"b.n", {fixture::literal("plum")}}});
    ASSERT_EQ(before.size(), after.size());
    std::string path = disk.path("same.tth");
    // Until both writes and the first session's lookups fall within one second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_EQ(box.write("second-times/same.tth", before), path);
        struct stat written, rewritten;
        ASSERT_EQ(stat(path.c_str(), &written), 0);
        int16_t first = sessionOn(path);
        EXPECT_EQ(categoriesOf(first, "apple"), "a.n ");
        rewriteInPlace(path, after);
        ASSERT_EQ(stat(path.c_str(), &rewritten), 0);
        bool sameStatus = written.st_ino == rewritten.st_ino && written.st_size == rewritten.st_size &&
                          written.st_mtim.tv_sec == rewritten.st_mtim.tv_sec &&
                          written.st_mtim.tv_nsec == rewritten.st_mtim.tv_nsec &&
                          written.st_ctim.tv_sec == rewritten.st_ctim.tv_sec &&
                          written.st_ctim.tv_nsec == rewritten.st_ctim.tv_nsec;
        if (!sameStatus) { // the second ticked over: try again
            LEXOVA_CLOSESESSION(first);
            continue;
        }
        EXPECT_EQ(categoriesOf(first, "apple"), "");
        EXPECT_EQ(categoriesOf(first, "grape"), "a.n ");
        int16_t later = sessionOn(path);
        EXPECT_EQ(categoriesOf(later, "apple"), "");
        EXPECT_EQ(wordsOf(later, "a.n"), "grape ");
        LEXOVA_CLOSESESSION(later);
        LEXOVA_CLOSESESSION(first);
        return;
    }
    FAIL() << "no two writes fell within one second in 5 attempts";
}

// The same records stored with other prefix and suffix tables: the words decode
// with the tables the file holds now, not those read at the open.
TEST_P(OnDisk, ARewriteWithOtherTablesDecodesWithThem)
{
    fixture::Tables bravo, salvo;
    bravo.primaryPrefix[0] = "bra";
    bravo.primarySuffix[1] = "ing";
    salvo.primaryPrefix[0] = "sal";
    salvo.primarySuffix[1] = "age";
    std::vector<Category> records = {{"x.n", {std::string("\x00v\x01", 3), std::string("\x00vo\x00", 4)}}};
    std::string path = box.write("tables.tth", fileWith(bravo, records));
    int16_t sid = sessionOn(path);
    EXPECT_EQ(wordsOf(sid, "x.n"), "braving bravo ");
    rewriteInPlace(path, fileWith(salvo, records));
    EXPECT_EQ(wordsOf(sid, "x.n"), "salvage salvo ");
    EXPECT_EQ(categoriesOf(sid, "salvo"), "x.n ");
    EXPECT_EQ(categoriesOf(sid, "bravo"), "");
    LEXOVA_CLOSESESSION(sid);
}

// A record cut at any point of its 4-byte length is a record cut short: every
// lookup that reaches it fails with the read error.
TEST_P(OnDisk, ALengthCutShortIsAReadError)
{
    fixture::Tables tables;
    std::string first = fixture::record("a.n", "", {fixture::literal("apple")});
    std::string second = fixture::record("b.n", "", {fixture::literal("bee")});
    for (size_t kept = 1; kept < 4; ++kept) {
        std::string path = box.write("cut.tth", fixture::file(tables, first + second.substr(0, kept)));
        int16_t sid = sessionOn(path);
        EXPECT_EQ(categoriesOf(sid, "apple"), "code -13") << kept << " bytes of the length kept";
        EXPECT_EQ(wordsOf(sid, "a.n"), "apple ") << kept; // this lookup ends before the cut
        LEXOVA_CLOSESESSION(sid);
    }
}

// A file truncated under an open session, to nothing or into its tables, gives
// the read error, not "not found"; written whole again, it answers again.
TEST_P(OnDisk, AFileTruncatedUnderAnOpenSessionIsAReadError)
{
    fixture::Tables tables;
    std::string whole = fileWith(tables, {{"a.n", {fixture::literal("apple")}}});
    std::string path = box.write("truncated.tth", whole);
    int16_t sid = sessionOn(path);
    EXPECT_EQ(categoriesOf(sid, "apple"), "a.n ");
    for (size_t kept : {size_t(0), size_t(100), size_t(2000), size_t(4146)}) {
        ASSERT_EQ(truncate(path.c_str(), off_t(kept)), 0);
        EXPECT_EQ(categoriesOf(sid, "apple"), "code -13") << kept << " bytes kept";
        EXPECT_EQ(wordsOf(sid, "a.n"), "code -13") << kept << " bytes kept";
        char antonym[32];
        EXPECT_EQ(LEXOVA_GETCATEGORYANTONYM(sid, "a.n", antonym, sizeof antonym), -13) << kept << " bytes kept";
    }
    rewriteInPlace(path, whole);
    EXPECT_EQ(categoriesOf(sid, "apple"), "a.n ");
    LEXOVA_CLOSESESSION(sid);
}

INSTANTIATE_TEST_SUITE_P(IndexedAndScanned, OnDisk, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "Indexed" : "Scanned";
                         });

} // namespace
