// Editing text thesauri through a session: the order of the checks and their log
// lines, the modified flag, write-back at close, and reading categories back.
#include "engine/editing.h"
#include "lexova.h"
#include "platform/debugger.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// Members are initialised in the order they are declared, and the tests rely on that: the folder
// exists before a file is written into it, the session before a thesaurus is opened in it, and
// text is opened before compressed, which gives them thesIds 0 and 1. Moving a member changes
// those numbers. The log is declared last, so it is set up after both opens.
struct Editing : ::testing::Test {
    Sandbox sandbox;
    int16_t sid = LEXOVA_OPENSESSION();
    // Two categories are defined here. sad.adj is named as an antonym but has no entry of its own,
    // so it does not show up among the category names.
    std::string textPath = sandbox.write("user.txt", ":happy.adj /sad.adj\nglad, joyful\n:house.n\nhome\n");
    int16_t text = LEXOVA_OPENTHESAURUS(sid, textPath.c_str());
    int16_t compressed = openEmptyCompressed();
    DebuggerCapture log;

    // A destructor's body runs before the members are destroyed, so the session closes, and may
    // still write user.txt, while the sandbox exists. A test that closes the session itself has to
    // put an open one in sid first.
    ~Editing() override { LEXOVA_CLOSESESSION(sid); }

    int16_t openEmptyCompressed()
    {
        std::string bytes(4147, '\0');
        // The length 8 is passed explicitly because the literal contains zero bytes; without it
        // the string would end after \x04. Eight bytes replace eight, so the size stays 4147.
        bytes.replace(128, 8, std::string("sehT\x04\0\0\0", 8));
        return LEXOVA_OPENTHESAURUS(sid, sandbox.write("empty.tth", bytes).c_str());
    }

    // Reads the slot held in text, so a test that reopens the file must store the new thesId there
    // first. The loop stops at any result but 1, so an error looks like the end of the list.
    std::vector<std::string> categoryNames()
    {
        std::vector<std::string> names;
        char buf[32];
        for (int16_t more = Lexova_ReadFirstCategoryName(sid, text, buf, 32); more == 1;
             more = Lexova_ReadNextCategoryName(sid, buf, 32))
            names.push_back(buf);
        return names;
    }

    std::vector<std::string> wordsOf(const char *catName)
    {
        std::vector<std::string> words;
        char buf[32];
        // The first call picks the thesaurus and category; the next call takes neither and goes on
        // from what the session holds. Another first call in between would therefore disturb the
        // loop.
        for (int16_t more = Lexova_ReadFirstCategoryWord(sid, text, catName, buf, 32); more == 1;
             more = Lexova_ReadNextCategoryWord(sid, buf, 32))
            words.push_back(buf);
        return words;
    }
};

using Names = std::vector<std::string>;

TEST_F(Editing, ChecksComeInOrderWithTheirLogLines)
{
    ASSERT_EQ(text, 0);
    ASSERT_EQ(compressed, 1);
    // Rows overlap on purpose to pin the order of the checks. The fourth has a category name that
    // the fifth shows to be bad, yet thesId 1 is answered as read only, so that check comes before
    // the names. The long word has 32 characters, which with its terminator would not fit a
    // 32-byte buffer.
    struct Case {
        int16_t sid, thesId;
        const char *catName, *word;
        int16_t expected;
        const char *line;
    } cases[] = {
        {-1, 0, "1st.n", "x", LEXOVA_BAD_SESSION_ID_ERR, "Lexova_AddWord: invalid sid: -1"},
        {sid, 16, "1st.n", "x", LEXOVA_BAD_THES_ID_ERR, "Lexova_AddWord: invalid thesId: 16"},
        {sid, 5, "a.n", "x", LEXOVA_BAD_THES_ID_ERR, "Lexova_AddWord: invalid thesId: 5"},
        {sid, 1, "1st.n", "1st", LEXOVA_READ_ONLY_THES_ERR, "Lexova_AddWord: thesId 1 read only"},
        {sid, 0, "1st.n", "1st", LEXOVA_BAD_CAT_NAME_ERR, "Lexova_AddWord: invalid cat name: 1st.n"},
        {sid, 0, "either/or.n", "x", LEXOVA_BAD_CAT_NAME_ERR,
         "Lexova_AddWord: invalid cat name: either/or.n"},
        {sid, 0, "glad.adj", "abcdefghijklmnopqrstuvwxyzabcdef", LEXOVA_BAD_WORD_ERR,
         "Lexova_AddWord: invalid word: abcdefghijklmnopqrstuvwxyzabcdef"},
        {sid, 0, "glad.adj", "salt, pepper", LEXOVA_BAD_WORD_ERR,
         "Lexova_AddWord: invalid word: salt, pepper"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LEXOVA_ADDWORD(c.sid, c.thesId, c.catName, c.word), c.expected) << c.line;
        EXPECT_TRUE(log.hasLine(c.line)) << c.line << "\n" << log.text();
    }
    EXPECT_EQ(LEXOVA_DELWORD(sid, 1, "x", "y"), LEXOVA_READ_ONLY_THES_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_DelWord: thesId 1 read only"));
    EXPECT_EQ(LEXOVA_SETCATEGORYANTONYM(sid, 1, "x", "y"), LEXOVA_READ_ONLY_THES_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_SetCategoryAntonym: thesId 1 read only"));
    // The antonym's name is checked like the category's own: happy.adj is fine here, and the slash
    // in the second name gets the call refused.
    EXPECT_EQ(LEXOVA_SETCATEGORYANTONYM(sid, 0, "happy.adj", "up/down.adj"), LEXOVA_BAD_CAT_NAME_ERR);

    char buf[32];
    // Reading back needs a text thesaurus, so the compressed one gives an unsupported action, not
    // the read-only error that edits get.
    EXPECT_EQ(Lexova_ReadFirstCategoryName(sid, 1, buf, 32), LEXOVA_UNSUPPORTED_ACTION_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_ReadFirstCategoryName: thesId 1 not text"));
    EXPECT_EQ(Lexova_ReadFirstCategoryWord(sid, 1, "x", buf, 32), LEXOVA_UNSUPPORTED_ACTION_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_ReadFirstCategoryWord: thesId 1 not text"));

    // None of the refused calls reached the store, so closing writes nothing.
    std::string before = Sandbox::read(textPath);
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, 0), 0);
    EXPECT_EQ(Sandbox::read(textPath), before);
}

TEST_F(Editing, EditsReachTheFileOnlyAtClose)
{
    std::string before = Sandbox::read(textPath);
    EXPECT_EQ(LEXOVA_ADDWORD(sid, text, "happy.adj", "cheerful"), 0);
    // Adding a word that is already filed succeeds and files it once, as the list read below
    // shows.
    EXPECT_EQ(LEXOVA_ADDWORD(sid, text, "happy.adj", "cheerful"), 0);
    // tree.n does not exist yet; adding its first word creates it.
    EXPECT_EQ(LEXOVA_ADDWORD(sid, text, "tree.n", "oak"), 0);
    EXPECT_EQ(wordsOf("happy.adj"), (Names{"cheerful", "glad", "joyful"}));
    EXPECT_EQ(Sandbox::read(textPath), before);
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, text), 0);

    int16_t again = LEXOVA_OPENTHESAURUS(sid, textPath.c_str());
    ASSERT_GE(again, 0);
    text = again;
    EXPECT_EQ(categoryNames(), (Names{"happy.adj", "house.n", "tree.n"}));
    char buf[32];
    // The antonym survives the save although sad.adj is still no category in the file.
    EXPECT_EQ(LEXOVA_GETCATEGORYANTONYM(sid, "happy.adj", buf, 32), 1);
    EXPECT_STREQ(buf, "sad.adj");
}

// Only an edit that changed the store marks the slot: failed edits, a word filed
// again and an antonym set to what it was leave the file as it is (not even
// rewritten); one edit that changes something saves it all.
TEST_F(Editing, OnlyAnEditThatChangedTheStoreMarksTheThesaurusForSaving)
{
    // Gives sad.adj an entry of its own, since setting an antonym to a name without one is refused
    // further down. Closing and reopening then starts the test from a saved file and a slot
    // without edits.
    ASSERT_EQ(LEXOVA_ADDWORD(sid, text, "sad.adj", "gloomy"), 0);
    ASSERT_EQ(LEXOVA_CLOSETHESAURUS(sid, text), 0);
    text = LEXOVA_OPENTHESAURUS(sid, textPath.c_str());
    ASSERT_GE(text, 0);
    std::string before = Sandbox::read(textPath);
    struct stat read{}, closed{};
    ASSERT_EQ(stat(textPath.c_str(), &read), 0);
    // The edits run here, while the array is initialised, and a braced list is evaluated from left
    // to right. The loop below merely compares the results that were kept.
    struct {
        int16_t result, expected;
    } const unchanged[] = {
        {LEXOVA_DELWORD(sid, text, "happy.adj", "absent"), LEXOVA_UNKNOWN_WORD_ERR},
        {LEXOVA_DELWORD(sid, text, "absent.n", "glad"), LEXOVA_UNKNOWN_CAT_ERR},
        {LEXOVA_SETCATEGORYANTONYM(sid, text, "absent.n", "sad.adj"), LEXOVA_UNKNOWN_CAT_ERR},
        {LEXOVA_SETCATEGORYANTONYM(sid, text, "happy.adj", "absent.n"), LEXOVA_UNKNOWN_CAT_ERR},
        {LEXOVA_SETCATEGORYANTONYM(sid, text, "happy.adj", "happy.adj"), LEXOVA_BAD_CAT_NAME_ERR},
        {LEXOVA_SETCATEGORYANTONYM(sid, text, "happy.adj", "sad.adj"), 0},
        {LEXOVA_ADDWORD(sid, text, "happy.adj", "glad"), 0},
        {LEXOVA_ADDWORD(sid, text, "happy.adj", "bad word,"), LEXOVA_BAD_WORD_ERR},
    };
    for (const auto &edit : unchanged)
        EXPECT_EQ(edit.result, edit.expected);
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, text), 0);
    ASSERT_EQ(stat(textPath.c_str(), &closed), 0);
    // Equal text would not reveal a rewrite with the same content. A save makes a new temporary
    // file, so an unchanged inode shows that none took place.
    EXPECT_EQ(closed.st_ino, read.st_ino);
    EXPECT_EQ(Sandbox::read(textPath), before);

    // An antonym may be cleared, or name another category; then the file is saved.
    text = LEXOVA_OPENTHESAURUS(sid, textPath.c_str());
    ASSERT_GE(text, 0);
    EXPECT_EQ(LEXOVA_SETCATEGORYANTONYM(sid, text, "happy.adj", ""), 0);
    EXPECT_EQ(LEXOVA_SETCATEGORYANTONYM(sid, text, "sad.adj", "happy.adj"), 0);
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, text), 0);
    // The line break straight after the name proves that the antonym is gone. It also shows that
    // an antonym goes one way: naming happy.adj as the opposite of sad.adj sets nothing on
    // happy.adj.
    EXPECT_NE(Sandbox::read(textPath).find(":happy.adj\n"), std::string::npos);
    EXPECT_NE(Sandbox::read(textPath).find(":sad.adj /happy.adj\n"), std::string::npos);
}

TEST_F(Editing, DeletingTheLastWordRemovesTheCategory)
{
    EXPECT_EQ(LEXOVA_DELWORD(sid, text, "house.n", "home"), 0);
    EXPECT_EQ(categoryNames(), Names{"happy.adj"});
    EXPECT_EQ(wordsOf("house.n"), Names{});
    char buf[32] = "stale";
    // An absent category is an empty list, not an error: the result is 0 and the old content of
    // the buffer is replaced by an empty string.
    EXPECT_EQ(Lexova_ReadFirstCategoryWord(sid, text, "house.n", buf, 32), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(Editing, ReadersShareTheLookupLists)
{
    char buf[32];
    // These calls must come before any first call in the test, because they depend on a new
    // session that has no list yet.
    EXPECT_EQ(Lexova_ReadNextCategoryWord(sid, buf, 32), LEXOVA_FN_SEQUENCE_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_ReadNextCategoryWord: Lexova_ReadFirstCategoryWord not called"));
    EXPECT_EQ(Lexova_ReadNextCategoryName(sid, buf, 32), LEXOVA_FN_SEQUENCE_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_ReadNextCategoryName: Lexova_ReadFirstCategoryName not called"));
    EXPECT_EQ(Lexova_ReadFirstCategoryName(sid, text, buf, 32), 1);
    EXPECT_STREQ(buf, "happy.adj");
    // The general lookup's next call continues the list that the category reader began, going from
    // happy.adj to house.n.
    EXPECT_EQ(LEXOVA_GETNEXTCATEGORY(sid, buf, 32), 1);
    EXPECT_STREQ(buf, "house.n");
    EXPECT_EQ(Lexova_ReadNextCategoryName(-1, buf, 32), LEXOVA_BAD_SESSION_ID_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_ReadNextCategoryName: invalid sid: -1"));
}

TEST_F(Editing, AFailedSaveIsReportedAndTheOldFileKept)
{
    // The thesaurus's folder is gone by the time it is closed: no temporary file
    // can be made there, so the edit cannot be saved.
    Sandbox elsewhere;
    std::string folder = elsewhere.path("gone");
    std::filesystem::create_directories(folder);
    std::string path = elsewhere.write("gone/user.txt", ":a.n\nb\n");
    int16_t thesId = LEXOVA_OPENTHESAURUS(sid, path.c_str());
    ASSERT_GE(thesId, 0);
    EXPECT_EQ(LEXOVA_ADDWORD(sid, thesId, "a.n", "c"), 0);
    // The folder goes after the edit, so the open and the edit succeed and the close is what
    // fails.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, thesId), LEXOVA_FILE_OPEN_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_CloseThesaurus: error -10 saving thesaurus " +
                            std::to_string(thesId)));
    EXPECT_TRUE(log.hasLine("Lexova_CloseThesaurus: thesaurus " + std::to_string(thesId) + " closed"));
    // The slot is given up even though the save failed, so a second close finds no thesaurus there
    // and the edit cannot be saved by trying again.
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, thesId), LEXOVA_BAD_THES_ID_ERR);
}

TEST_F(Editing, ClosingTheSessionSavesEveryEditedSlotAndGoesOnAfterAFailure)
{
    Sandbox elsewhere;
    std::filesystem::create_directories(elsewhere.path("gone"));
    int16_t doomed = LEXOVA_OPENTHESAURUS(sid, elsewhere.write("gone/x.txt", ":a.n\nb\n").c_str());
    // The fixture holds 0 and 1, so this gets 2 and is closed after the user's text.
    ASSERT_EQ(doomed, 2);
    EXPECT_EQ(LEXOVA_ADDWORD(sid, doomed, "a.n", "c"), 0);
    EXPECT_EQ(LEXOVA_ADDWORD(sid, text, "house.n", "hut"), 0);
    std::filesystem::remove_all(elsewhere.path("gone"));
    // Slots close in thesId order: 0 is saved, 2 fails, and the session still
    // closes, reporting the failed save.
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), LEXOVA_FILE_OPEN_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_CloseSession: Session " + std::to_string(sid) + " closed"));
    EXPECT_TRUE(log.hasLine("Lexova_CloseThesaurus: error -10 saving thesaurus 2"));
    EXPECT_NE(Sandbox::read(textPath).find("hut"), std::string::npos);
    // The old session is closed by now, so a new one is opened for the fixture's destructor to
    // close.
    sid = LEXOVA_OPENSESSION();
}

TEST_F(Editing, AThesaurusNotReadWholeRefusesEditsAndKeepsItsFile)
{
    std::string lossy = ":a.n\nfoo\n:a.n\nbar\n";
    int16_t thesId = LEXOVA_OPENTHESAURUS(sid, sandbox.write("lossy.txt", lossy).c_str());
    ASSERT_EQ(thesId, 2);
    char buf[32];
    // Refusing edits does not stop lookups: foo, read before the repeated heading, is still found.
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(sid, "foo", buf, 32), 1);
    EXPECT_EQ(LEXOVA_ADDWORD(sid, thesId, "a.n", "baz"), LEXOVA_READ_ONLY_THES_ERR);
    EXPECT_TRUE(log.hasLine("Lexova_AddWord: thesId 2 read only: a second category named a.n in line 3"))
        << log.text();
    EXPECT_EQ(LEXOVA_DELWORD(sid, thesId, "a.n", "foo"), LEXOVA_READ_ONLY_THES_ERR);
    // b.n is no category in this file, yet the answer is read only, so that check comes first.
    EXPECT_EQ(LEXOVA_SETCATEGORYANTONYM(sid, thesId, "a.n", "b.n"), LEXOVA_READ_ONLY_THES_ERR);
    EXPECT_EQ(Lexova_ReadFirstCategoryName(sid, thesId, buf, 32), 1); // reading back works
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, thesId), 0);
    EXPECT_EQ(Sandbox::read(sandbox.path("lossy.txt")), lossy);
}

// One word rule for every export that takes a word (LEXOVA_CHECKWORD says it): a
// byte below 32 or a blank at either end is refused with -21 by the edits, the form
// search, the reading order and the ranked suggestions, while the lookups of hosts
// answer such a word as before (nothing is filed under it).
TEST_F(Editing, EveryExportThatTakesAWordKeepsTheOneWordRule)
{
    char buf[32];
    const char *names[] = {"happy.adj"};
    int32_t order[1];
    struct Case {
        const char *word;
        int16_t rule; // LEXOVA_CHECKWORD, ADDWORD, FINDFORM, ORDERCATEGORIES32
        int16_t clean; // DELWORD and the ranked suggestions: the control bytes and blanks
    } const cases[] = {
        {"red ", LEXOVA_BAD_WORD_ERR, LEXOVA_BAD_WORD_ERR},
        {"red\t", LEXOVA_BAD_WORD_ERR, LEXOVA_BAD_WORD_ERR},
        {"re\x01d", LEXOVA_BAD_WORD_ERR, LEXOVA_BAD_WORD_ERR},
        {"glad\n", LEXOVA_BAD_WORD_ERR, LEXOVA_BAD_WORD_ERR},
        {" red", LEXOVA_BAD_WORD_ERR, LEXOVA_BAD_WORD_ERR},
        {"1999", LEXOVA_BAD_WORD_ERR, 0},
        {"ice cream", 0, 0},
    };
    for (const Case &c : cases) {
        // The two flags differ for 1999: it breaks the word rule but has no control byte or blank
        // at its ends. Adding it is refused, while deleting it gets as far as the store and
        // reports an unknown word.
        bool clean = c.clean == 0, valid = c.rule == 0;
        EXPECT_EQ(LEXOVA_CHECKWORD(c.word), c.rule) << c.word;
        EXPECT_EQ(LEXOVA_ADDWORD(sid, text, "happy.adj", c.word), c.rule) << c.word;
        EXPECT_EQ(LEXOVA_FINDFORM(sid, c.word, 0, buf, 32), valid ? LEXOVA_FORM_AS_TYPED : c.rule) << c.word;
        EXPECT_EQ(LEXOVA_ORDERCATEGORIES32(c.word, names, 1, order), valid ? 0 : c.rule) << c.word;
        // Depends on the add above: ice cream was just filed, so deleting it gives 0. The deletion
        // also lets the category lookup at the end of the loop expect nothing for it.
        EXPECT_EQ(LEXOVA_DELWORD(sid, text, "happy.adj", c.word), clean ? (valid ? 0 : LEXOVA_UNKNOWN_WORD_ERR) : c.clean)
            << c.word;
        // For a clean word any result from 0 up will do, as the number found is not the point
        // here. A refused word is held to its exact error below.
        EXPECT_GE(LEXOVA_GETFIRSTRANKEDSUGGESTION(sid, c.word, buf, 32), clean ? 0 : c.clean) << c.word;
        if (!clean) {
            EXPECT_EQ(LEXOVA_GETFIRSTRANKEDSUGGESTION(sid, c.word, buf, 32), c.clean) << c.word;
        }
        EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(sid, c.word, buf, 32), 0) << c.word;
    }
    EXPECT_EQ(LEXOVA_CHECKWORD(nullptr), LEXOVA_BAD_WORD_ERR);
}

} // namespace
