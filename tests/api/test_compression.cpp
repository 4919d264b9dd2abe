// Compression through the public header: text thesauri compressed by a host,
// then opened and looked up like any thesaurus, and the codes a host sees.
#include "lexova.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets its own sandbox and session, writes small text thesauri, and takes them through
// the compression calls in order: init, one call per file, end. One test then opens the result in
// the same session and looks words up; the other checks the codes for wrong order and bad paths.
// The sandbox is declared first because the output path is built from it, and the session is
// closed before the sandbox goes away.
struct Compression : ::testing::Test {
    Sandbox box;
    int16_t sid = LEXOVA_OPENSESSION();
    std::string prefixes = SourceDir() + "/data/english.prefix";
    std::string suffixes = SourceDir() + "/data/english.suffix";
    std::string output = box.path("made.tth");
    ~Compression() override { LEXOVA_CLOSESESSION(sid); }
};

// The first call starts the walk and the next calls continue it in the session, so two walks must
// not be mixed. Any result but 1 ends the loop, so an error looks like the end of the list.
std::vector<std::string> categoriesOf(int16_t sid, const char *word)
{
    std::vector<std::string> all;
    char buf[32];
    for (int16_t more = LEXOVA_GETFIRSTCATEGORY(sid, word, buf, sizeof buf); more == 1;
         more = LEXOVA_GETNEXTCATEGORY(sid, buf, sizeof buf))
        all.push_back(buf);
    return all;
}

std::vector<std::string> wordsOf(int16_t sid, const char *catName)
{
    std::vector<std::string> all;
    char buf[32];
    for (int16_t more = LEXOVA_GETFIRSTSYNONYM(sid, catName, buf, sizeof buf); more == 1;
         more = LEXOVA_GETNEXTSYNONYM(sid, buf, sizeof buf))
        all.push_back(buf);
    return all;
}

// "happy" stands in both files, so finding all three categories shows that the second file was
// added to the first and did not replace it.
TEST_F(Compression, CompressedFileAnswersLikeItsText)
{
    ASSERT_GE(sid, 0);
    std::string first = box.write("a.ths", ":glad.adj /sad.adj\ncheerful, happy, joyful\n:happy.adj\nglad, happy\n");
    std::string second = box.write("b.ths", ":house.n\nbuilding, home, happy\n");
    char category[32];
    char word[32];
    ASSERT_EQ(LEXOVA_COMPRESSINIT(sid, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    ASSERT_EQ(LEXOVA_COMPRESSFILE(sid, first.c_str(), category, 32, word, 32), 0);
    EXPECT_STREQ(category, "happy.adj"); // the last category and word written
    EXPECT_STREQ(word, "happy");
    ASSERT_EQ(LEXOVA_COMPRESSFILE(sid, second.c_str(), category, 32, word, 32), 0);
    // Filled beforehand so that the empty string expected below must come from the call.
    char buf[32] = "x";
    ASSERT_EQ(LEXOVA_COMPRESSEND(sid, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");

    ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, output.c_str()), 0);
    EXPECT_EQ(categoriesOf(sid, "happy"), (std::vector<std::string>{"glad.adj", "happy.adj", "house.n"}));
    EXPECT_EQ(wordsOf(sid, "glad.adj"), (std::vector<std::string>{"cheerful", "happy", "joyful"}));
    char antonym[32];
    EXPECT_EQ(LEXOVA_GETCATEGORYANTONYM(sid, "glad.adj", antonym, sizeof antonym), 1);
    EXPECT_STREQ(antonym, "sad.adj");
    EXPECT_EQ(LEXOVA_GETCATEGORYANTONYM(sid, "house.n", antonym, sizeof antonym), 0);
    // A compressed thesaurus is read-only.
    EXPECT_EQ(LEXOVA_ADDWORD(sid, 0, "house.n", "hut"), LEXOVA_READ_ONLY_THES_ERR);
}

TEST_F(Compression, CodesAHostSees)
{
    ASSERT_GE(sid, 0);
    char buf[32];
    // No compression has been started yet, so both calls are out of sequence.
    EXPECT_EQ(LEXOVA_COMPRESSFILE(sid, "x.ths", buf, 32, buf, 32), LEXOVA_FN_SEQUENCE_ERR);
    EXPECT_EQ(LEXOVA_COMPRESSEND(sid, buf, 32), LEXOVA_FN_SEQUENCE_ERR);
    EXPECT_EQ(LEXOVA_COMPRESSINIT(sid, output.c_str(), box.path("none").c_str(), suffixes.c_str()),
              LEXOVA_FILE_OPEN_ERR);
    EXPECT_EQ(LEXOVA_COMPRESSINIT(sid, box.path("no/such/folder.tth").c_str(), prefixes.c_str(), suffixes.c_str()),
              LEXOVA_FILE_CREATION_ERR);
    EXPECT_EQ(LEXOVA_COMPRESSINIT(int16_t(sid + 16), output.c_str(), prefixes.c_str(), suffixes.c_str()),
              LEXOVA_BAD_SESSION_ID_ERR);
    // Succeeds after the failed attempts above, which shows that they left no compression open in
    // the session.
    ASSERT_EQ(LEXOVA_COMPRESSINIT(sid, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    // b.n comes before a.n, which breaks the required order; the category handed back is the one
    // that came too late.
    std::string unordered = box.write("u.ths", ":b.n\nbee\n:a.n\nant\n");
    char category[32];
    EXPECT_EQ(LEXOVA_COMPRESSFILE(sid, unordered.c_str(), category, 32, buf, 32), LEXOVA_CAT_SEQUENCE_ERR);
    EXPECT_STREQ(category, "a.n");
    EXPECT_EQ(LEXOVA_COMPRESSFILE(sid, box.path("missing.ths").c_str(), category, 32, buf, 32),
              LEXOVA_FILE_OPEN_ERR);
    // Neither failed file ended the compression, so it can still be closed normally, and no file
    // with the name prefix checked next may remain.
    EXPECT_EQ(LEXOVA_COMPRESSEND(sid, buf, 32), 0);
    EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), "AATHESSQ.XXX"), std::vector<std::string>{});
}

} // namespace
