// Lookups, suggestions and slots as a host sees them: several thesauri of both
// kinds merged, ordered and cut to the caller's buffer.
#include "lexova.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <string>
#include <thread>
#include <vector>

namespace {

// A session with thesauri written into a sandbox.
struct EngineSession : ::testing::Test {
    // The sandbox is declared before sid, and the destructor body runs before members are
    // destroyed, so the session is closed while the sandbox object still exists.
    Sandbox sandbox;
    int16_t sid = LEXOVA_OPENSESSION();
    ~EngineSession() override { LEXOVA_CLOSESESSION(sid); }

    // The result is the slot the thesaurus took, counted from 0, or an error code; tests compare
    // it with the slot they expect, so the order of the open calls matters.
    int16_t openText(const std::string &name, const std::string &content)
    {
        return LEXOVA_OPENTHESAURUS(sid, sandbox.write(name, content).c_str());
    }

    // An empty compressed thesaurus: header and tables only (4147 bytes).
    int16_t openEmptyCompressed(const std::string &name)
    {
        // The file is all zeros but for the eight bytes at offset 128: four signature letters and
        // version 4 with its low byte first. The version test below changes that 4 to 5 and is
        // refused.
        std::string bytes(4147, '\0');
        const unsigned char magicAndVersion[8] = {'s', 'e', 'h', 'T', 4, 0, 0, 0};
        bytes.replace(128, 8, reinterpret_cast<const char *>(magicAndVersion), 8);
        return LEXOVA_OPENTHESAURUS(sid, sandbox.write(name, bytes).c_str());
    }

    // The 32-byte buffer cuts names to 31 bytes. An error code gives an empty list just as an
    // unknown word does, so tests that care about the code call the library directly.
    std::vector<std::string> categories(const std::string &word)
    {
        return walk([&](char *buf) { return LEXOVA_GETFIRSTCATEGORY(sid, word.c_str(), buf, 32); },
                    [&](char *buf) { return LEXOVA_GETNEXTCATEGORY(sid, buf, 32); });
    }
    std::vector<std::string> synonyms(const std::string &catName)
    {
        return walk([&](char *buf) { return LEXOVA_GETFIRSTSYNONYM(sid, catName.c_str(), buf, 32); },
                    [&](char *buf) { return LEXOVA_GETNEXTSYNONYM(sid, buf, 32); });
    }
    std::vector<std::string> suggestions(const std::string &word)
    {
        return walk([&](char *buf) { return LEXOVA_GETFIRSTSUGGESTION(sid, word.c_str(), buf, 32); },
                    [&](char *buf) { return LEXOVA_GETNEXTSUGGESTION(sid, buf, 32); });
    }

    std::vector<std::string> ranked(const std::string &word)
    {
        return walk([&](char *buf) { return LEXOVA_GETFIRSTRANKEDSUGGESTION(sid, word.c_str(), buf, 32); },
                    [&](char *buf) { return LEXOVA_GETNEXTRANKEDSUGGESTION(sid, buf, 32); });
    }

    // Runs first once and then next until the answer is something other than 1; 0 and error codes
    // both end the loop. The next calls take no word: the session remembers the position, so a
    // lookup of the same kind must not be started in the middle of a walk.
    template <typename First, typename Next> std::vector<std::string> walk(First first, Next next)
    {
        std::vector<std::string> seen;
        char buf[32];
        for (int16_t more = first(buf); more == 1; more = next(buf))
            seen.push_back(buf);
        return seen;
    }
};

using Names = std::vector<std::string>;

// Both files define glad.adj and the name comes back once, with the words of both definitions
// joined. The empty compressed thesaurus takes slot 2 and adds nothing. Lookup respects letter
// case, so "Glad" finds no category although "glad" finds two.
TEST_F(EngineSession, CategoriesMergeOverThesauriOnceEachInByteOrder)
{
    ASSERT_EQ(openText("a.txt", ":glad.adj\nglad, pleased\n"), 0);
    ASSERT_EQ(openText("b.txt", ":happy.adj\nglad, happy\n:glad.adj\nglad\n"), 1);
    ASSERT_EQ(openEmptyCompressed("empty.tth"), 2);
    EXPECT_EQ(categories("glad"), (Names{"glad.adj", "happy.adj"}));
    EXPECT_EQ(synonyms("glad.adj"), (Names{"glad", "pleased"}));
    EXPECT_EQ(synonyms("happy.adj"), (Names{"glad", "happy"}));
    EXPECT_EQ(categories("Glad"), Names{});
}

// A word in more categories than 64 KiB of names hold (2,047) is answered whole.
TEST_F(EngineSession, AWordInThousandsOfCategoriesIsAnsweredWhole)
{
    // Each file holds 900 categories, fewer than 2,047; only the merge of the three, 2,700 names,
    // goes beyond that number.
    Names expected;
    for (int file = 0; file < 3; ++file) {
        std::string content;
        for (int category = 0; category < 900; ++category) {
            // The numbers have six digits throughout, from c100000.n to c102899.n, so byte order
            // equals numeric order and expected can be filled in the order of creation without
            // sorting.
            std::string name = "c" + std::to_string(100000 + file * 1000 + category) + ".n";
            content += ":" + name + "\ncommon, c" + std::to_string(category) + "\n";
            expected.push_back(name);
        }
        ASSERT_EQ(openText("many" + std::to_string(file) + ".txt", content), file);
    }
    Names found = categories("common");
    EXPECT_EQ(found.size(), 2700u);
    EXPECT_EQ(found, expected);
    // The forms' lists hold as many: "Common" is answered by its lower case.
    char form[32];
    EXPECT_EQ(LEXOVA_FINDFORM(sid, "Common", 0, form, 32), LEXOVA_FORM_LOWER_CASE);
    EXPECT_STREQ(form, "common");
    std::vector<const char *> names;
    // The pointers refer to the strings inside found, which must stay unchanged until the ordering
    // call has returned.
    for (const std::string &name : found)
        names.push_back(name.c_str());
    // The vector starts as zeros, so 2699 in its last place shows that the call filled it to the
    // end and that the last name kept its position.
    std::vector<int32_t> order(names.size());
    EXPECT_EQ(LEXOVA_ORDERCATEGORIES32("common", names.data(), int32_t(names.size()), order.data()), 0);
    EXPECT_EQ(order.back(), 2699);
}

// Some literals are split after a hex escape because the next letter is itself a hex digit: the b
// of "bung" would otherwise be read as part of the escape.
TEST_F(EngineSession, WordsOfAnyScriptAreFoundAndAdded)
{
    // UTF-8 words beginning with letters beyond ASCII (Übung, être, дом) beside a
    // Latin-1 one (é as the byte 0xE9): the first byte of each is 0xC0 or above.
    const std::string uebung = "\xc3\x9c" "bung", etre = "\xc3\xaatre", dom = "\xd0\xb4\xd0\xbe\xd0\xbc";
    // The trailing ", " before the line end makes no empty word, as the exact lists below show.
    ASSERT_EQ(openText("de.txt", ":" + uebung + ".n\nProbe, Training, " + uebung + ", \n"), 0);
    ASSERT_EQ(openText("mixed.txt", ":" + dom + ".n\n" + dom + ", " + etre + ", \xe9t\xe9, \n"), 1);
    EXPECT_EQ(categories(uebung), Names{uebung + ".n"});
    EXPECT_EQ(categories(etre), Names{dom + ".n"});
    EXPECT_EQ(categories("\xe9t\xe9"), Names{dom + ".n"});
    // The order is that of the first bytes, 0xC3, 0xD0 and 0xE9, whatever the encoding of each
    // word.
    EXPECT_EQ(synonyms(dom + ".n"), (Names{etre, dom, "\xe9t\xe9"}));
    EXPECT_EQ(LEXOVA_ADDWORD(sid, 0, (uebung + ".n").c_str(), "\xc3\xa9tude"), 0);
    // Bytes compare as unsigned: P (0x50) and T (0x54) come before 0xC3, and between the last two
    // words the second byte decides, 0x9C before 0xC3's other partner 0xA9. Signed bytes would put
    // the accented words first.
    EXPECT_EQ(synonyms(uebung + ".n"), (Names{"Probe", "Training", uebung, "\xc3\xa9tude"}));
    // A byte below 0xC0 is no letter: a UTF-8 continuation byte, or a Latin-1 sign.
    EXPECT_EQ(LEXOVA_ADDWORD(sid, 0, (uebung + ".n").c_str(), "\xa1hola"), LEXOVA_BAD_WORD_ERR);
    // This is the valid category name without its lead byte 0xC3. A bad category name has its own
    // error code, different from that of a bad word.
    EXPECT_EQ(LEXOVA_ADDWORD(sid, 0, "\x9c" "bung.n", "x"), LEXOVA_BAD_CAT_NAME_ERR);
}

TEST_F(EngineSession, NothingOpenFindsNothing)
{
    // The buffer starts with old text, so the empty string checked below proves that a lookup
    // without a result clears it.
    char buf[32] = "stale";
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(sid, "happy", buf, 32), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LEXOVA_GETCATEGORYANTONYM(sid, "happy.adj", buf, 32), 0);
    EXPECT_EQ(LEXOVA_GETFIRSTSUGGESTION(sid, "happy", buf, 32), 0);
    EXPECT_EQ(LEXOVA_GETNEXTSUGGESTION(sid, buf, 32), 0);
}

// Categories and synonyms report a sequence error when no first call came before, while both kinds
// of suggestions just answer 0. A first call that finds nothing still counts as the start: the
// next call then gives 0, not the error.
TEST_F(EngineSession, GetNextBeforeGetFirstIsOutOfOrder)
{
    char buf[32];
    EXPECT_EQ(LEXOVA_GETNEXTCATEGORY(sid, buf, 32), LEXOVA_FN_SEQUENCE_ERR);
    EXPECT_EQ(LEXOVA_GETNEXTSYNONYM(sid, buf, 32), LEXOVA_FN_SEQUENCE_ERR);
    EXPECT_EQ(LEXOVA_GETNEXTSUGGESTION(sid, buf, 32), 0);
    EXPECT_EQ(LEXOVA_GETNEXTRANKEDSUGGESTION(sid, buf, 32), 0);
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(sid, "nothing", buf, 32), 0);
    EXPECT_EQ(LEXOVA_GETNEXTCATEGORY(sid, buf, 32), 0);
    // The session id is checked before the lookup state: GETNEXTSUGGESTION answers 0 for an open
    // session without a search, but an error for these ids.
    for (int16_t bad : {int16_t(-1), int16_t(16)}) {
        EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(bad, "x", buf, 32), LEXOVA_BAD_SESSION_ID_ERR);
        EXPECT_EQ(LEXOVA_GETNEXTSYNONYM(bad, buf, 32), LEXOVA_BAD_SESSION_ID_ERR);
        EXPECT_EQ(LEXOVA_GETCATEGORYANTONYM(bad, "x", buf, 32), LEXOVA_BAD_SESSION_ID_ERR);
        EXPECT_EQ(LEXOVA_GETFIRSTSUGGESTION(bad, "x", buf, 32), LEXOVA_BAD_SESSION_ID_ERR);
        EXPECT_EQ(LEXOVA_GETNEXTSUGGESTION(bad, buf, 32), LEXOVA_BAD_SESSION_ID_ERR);
    }
}

TEST_F(EngineSession, ResultsAreCutToTheBuffer)
{
    ASSERT_EQ(openText("a.txt", ":happy.adj\nglad, Zoo, apple\n"), 0);
    char buf[8];
    // The size counts the terminating zero: 5 bytes leave room for four letters. A cut result is
    // still reported as 1.
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(sid, "glad", buf, 5), 1);
    EXPECT_STREQ(buf, "happ");
    // Zoo comes first although the file lists glad first, since Z (0x5A) sorts before the
    // lower-case letters.
    EXPECT_EQ(LEXOVA_GETFIRSTSYNONYM(sid, "happy.adj", buf, 8), 1);
    EXPECT_STREQ(buf, "Zoo");
    EXPECT_EQ(LEXOVA_GETNEXTSYNONYM(sid, buf, 8), 1);
    EXPECT_STREQ(buf, "apple");
}

// Slot 0 has the category but names no antonym, so the search goes on to slot 1 and stops there;
// slot 2 is not asked for its different answer.
TEST_F(EngineSession, AntonymOfTheLowestSlotWins)
{
    ASSERT_EQ(openText("a.txt", ":happy.adj\nglad\n"), 0);
    ASSERT_EQ(openText("b.txt", ":happy.adj /sad.adj\nglad\n"), 1);
    ASSERT_EQ(openText("c.txt", ":happy.adj /unhappy.adj\nglad\n"), 2);
    char buf[32];
    EXPECT_EQ(LEXOVA_GETCATEGORYANTONYM(sid, "happy.adj", buf, 32), 1);
    EXPECT_STREQ(buf, "sad.adj");
    EXPECT_EQ(LEXOVA_GETCATEGORYANTONYM(sid, "house.n", buf, 32), 0);
}

TEST_F(EngineSession, SuggestionsAreTheBestSixteenOverAllThesauri)
{
    std::string many = ":many.n\n";
    // Twenty words, worda to wordt, so four must be dropped to keep sixteen. The exact match has
    // to come first.
    for (int i = 0; i < 20; ++i)
        many += "word" + std::string(1, char('a' + i)) + ", ";
    ASSERT_EQ(openText("many.txt", many + "\n"), 0);
    Names found = suggestions("worda");
    ASSERT_EQ(found.size(), 16u);
    EXPECT_EQ(found[0], "worda");
    char buf[32];
    // The walk above has already received its closing 0; asking again past the end gives 0 once
    // more and an empty buffer.
    EXPECT_EQ(LEXOVA_GETNEXTSUGGESTION(sid, buf, 32), 0);
    EXPECT_STREQ(buf, "");
}

// Both words differ from cat in one letter. By spelling, cot would come before cut, so this order
// can only come from the slots.
TEST_F(EngineSession, EqualScoresGoToTheLowerSlot)
{
    ASSERT_EQ(openText("a.txt", ":x.n\ncut\n"), 0);
    ASSERT_EQ(openText("b.txt", ":y.n\ncot\n"), 1);
    Names found = suggestions("cat");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "cut");
    EXPECT_EQ(found[1], "cot");
}

TEST_F(EngineSession, SuggestionsAreCutToTheBuffer)
{
    ASSERT_EQ(openText("a.txt", ":happy.adj\nhappy\n"), 0);
    char buf[8];
    EXPECT_EQ(LEXOVA_GETFIRSTSUGGESTION(sid, "hapy", buf, 4), 1);
    EXPECT_STREQ(buf, "hap");
}

TEST_F(EngineSession, RankedSuggestionsAreTheCloseWordsOfEveryThesaurusClosestFirst)
{
    ASSERT_EQ(openText("a.txt", ":Rede.n\nRede, Ärger, être, chair, Percy Bysshe Shelley\n"), 0);
    // chair stands in both files, so the ten entries make nine different words. That is the 9
    // expected from the library's own suggestions below, and the ranked list likewise offers chair
    // once.
    ASSERT_EQ(openText("b.txt", ":seat.n\nchair, chairs, cheer, stool, über\n"), 1);
    struct Case {
        const char *word;
        Names expected;
    };
    // Ranked suggestions leave out distant words: stool is not offered for chiar, and the row of
    // q's gets an empty list. arger reaches its word across both an accent and a capital.
    const Case cases[] = {
        {"chiar", {"chair", "cheer", "chairs"}},
        {"arger", {"Ärger"}},
        {"etre", {"être"}},
        {"uber", {"über"}},
        {"qqqqqqqqqqqqqqqq", {}},
    };
    for (const Case &one : cases)
        EXPECT_EQ(ranked(one.word), one.expected) << one.word;
    // The library's own pair keeps its scoring: every word resembles a little.
    EXPECT_EQ(suggestions("qqqqqqqqqqqqqqqq").size(), 9u);

    char buf[4] = "xyz";
    EXPECT_EQ(LEXOVA_GETFIRSTRANKEDSUGGESTION(sid, "chiar", buf, 4), 1);
    EXPECT_STREQ(buf, "cha");
    // The search for chiar still had cheer and chairs to give. A new first call without a result
    // discards them, so the next call answers 0 instead of going on with the old list.
    EXPECT_EQ(LEXOVA_GETFIRSTRANKEDSUGGESTION(sid, "qqqq", buf, 4), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LEXOVA_GETNEXTRANKEDSUGGESTION(sid, buf, 4), 0);
    EXPECT_EQ(LEXOVA_GETFIRSTRANKEDSUGGESTION(sid, nullptr, buf, 4), LEXOVA_BAD_WORD_ERR);
    for (int16_t bad : {int16_t(-1), int16_t(16)}) {
        EXPECT_EQ(LEXOVA_GETFIRSTRANKEDSUGGESTION(bad, "x", buf, 4), LEXOVA_BAD_SESSION_ID_ERR);
        EXPECT_EQ(LEXOVA_GETNEXTRANKEDSUGGESTION(bad, buf, 4), LEXOVA_BAD_SESSION_ID_ERR);
    }
}

TEST_F(EngineSession, RankedSuggestionsKeepTheTypedCaseAndFoldLettersThatDoNotDecompose)
{
    const std::string lodz = "\xc5\x82\xc3\xb3""d\xc5\xba", Lodz = "\xc5\x81\xc3\xb3""d\xc5\xba",
                      latwy = "\xc5\x82""atwy", oeil = "\xc5\x93""il", coeur = "c\xc5\x93""ur";
    ASSERT_EQ(openText("a.txt", ":happy.adj\nhappy, harpy, Harpy, receive, view, " + lodz + ", " + Lodz + ", " +
                                    latwy + ", " + oeil + ", " + coeur + "\n"),
              0);
    struct Case {
        const char *word;
        std::string first;
    };
    // The answer takes the typed word's case: HAPY gives HAPPY, which no thesaurus holds in that
    // form. The letters \xc5\x82 and \xc5\x93 have no Unicode decomposition, so removing combining
    // marks alone would not match them with l and oe.
    const Case cases[] = {
        {"Recieve", "Receive"}, {"HAPY", "HAPPY"}, {"wiew", "view"},   {"Lodz", Lodz},
        {"LODZ", "\xc5\x81\xc3\x93""D\xc5\xb9"}, {"latwy", latwy}, {"oeil", oeil}, {"coeur", coeur},
    };
    for (const Case &one : cases) {
        Names found = ranked(one.word);
        // An empty list is compared as an empty string, so a missing suggestion fails the check
        // instead of reading the front of an empty vector.
        EXPECT_EQ(found.empty() ? "" : found.front(), one.first) << one.word;
    }
    Names lower = ranked("lodz");
    // The two spellings differ only in the case of the first letter, and their order is left open
    // by comparing sets. The min keeps the range valid if fewer than two words come back.
    EXPECT_EQ(std::set<std::string>(lower.begin(), lower.begin() + std::min<size_t>(2, lower.size())),
              (std::set<std::string>{lodz, Lodz}));
    // Harpy and harpy read the same in upper case: offered once.
    Names upper = ranked("HAPY");
    EXPECT_EQ(std::count(upper.begin(), upper.end(), "HARPY"), 1) << upper.size();
    EXPECT_EQ(std::count(upper.begin(), upper.end(), "Harpy"), 0);
    char form[32];
    EXPECT_EQ(LEXOVA_FINDFORM(sid, "coeur", 0, form, 32), LEXOVA_FORM_ACCENTS);
    EXPECT_EQ(form, coeur);
}

TEST_F(EngineSession, SlotsAreLimitedAndReused)
{
    std::string path = sandbox.write("a.txt", ":glad.adj\nglad\n");
    // The same file may be opened repeatedly; each opening takes a slot of its own, 0 to 15.
    for (int16_t expected = 0; expected < 16; ++expected)
        ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, path.c_str()), expected);
    EXPECT_EQ(LEXOVA_OPENTHESAURUS(sid, path.c_str()), LEXOVA_TOO_MANY_THES_ERR);
    // A full session is noticed before the disk is touched, so the refused call must not leave a
    // new file behind.
    EXPECT_EQ(LEXOVA_CREATETHESAURUS(sid, sandbox.path("new.txt").c_str()), LEXOVA_TOO_MANY_THES_ERR);
    EXPECT_FALSE(Sandbox::exists(sandbox.path("new.txt")));
    // Sixteen copies of the category still merge into one name.
    EXPECT_EQ(categories("glad"), Names{"glad.adj"});
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, 3), 0);
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, 3), LEXOVA_BAD_THES_ID_ERR);
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, 16), LEXOVA_BAD_THES_ID_ERR);
    // Slot 3 is the only free one, so the new thesaurus takes it and the other ids stay as they
    // were.
    EXPECT_EQ(LEXOVA_OPENTHESAURUS(sid, path.c_str()), 3);
}

TEST_F(EngineSession, OpenFailuresLeaveTheSlotFree)
{
    EXPECT_EQ(LEXOVA_OPENTHESAURUS(sid, sandbox.path("missing.txt").c_str()), LEXOVA_FILE_OPEN_ERR);
    // A category name or word must not begin with a digit, and the whole file is refused with the
    // code for the part that broke the rule.
    EXPECT_EQ(openText("bad.txt", ":1st.n\nword\n"), LEXOVA_BAD_CAT_NAME_ERR);
    EXPECT_EQ(openText("badword.txt", ":good.n\n2nd\n"), LEXOVA_BAD_WORD_ERR);
    std::string wrongVersion(4147, '\0');
    // The explicit length of 8 is needed: without it the string would end at the first zero byte,
    // after the version's low byte.
    wrongVersion.replace(128, 8, std::string("sehT\x05\0\0\0", 8));
    EXPECT_EQ(openText("v5.tth", wrongVersion), LEXOVA_THES_VERSION_ERR) << "another version is never read as text";
    EXPECT_EQ(LEXOVA_OPENTHESAURUS(int16_t(sid + 1), "x"), LEXOVA_BAD_SESSION_ID_ERR);
    EXPECT_EQ(LEXOVA_CREATETHESAURUS(int16_t(-1), "x"), LEXOVA_BAD_SESSION_ID_ERR);
}

TEST_F(EngineSession, TwoThreadsWithTwoSessionsAgreeWithOneAfterTheOther)
{
    std::string path = sandbox.write("a.txt", ":happy.adj\nglad, happy, joyful\n:glad.adj\nglad\n");
    // Collects categories and suggestions in one list, round after round. Each call opens the
    // thesaurus in the session it is given, so the sessions share the file on disk but not an
    // opened slot.
    auto lookups = [&](int16_t session) {
        Names all;
        LEXOVA_OPENTHESAURUS(session, path.c_str());
        for (int round = 0; round < 200; ++round) {
            char buf[32];
            for (int16_t more = LEXOVA_GETFIRSTCATEGORY(session, "glad", buf, 32); more == 1;
                 more = LEXOVA_GETNEXTCATEGORY(session, buf, 32))
                all.push_back(buf);
            for (int16_t more = LEXOVA_GETFIRSTSUGGESTION(session, "hapy", buf, 32); more == 1;
                 more = LEXOVA_GETNEXTSUGGESTION(session, buf, 32))
                all.push_back(buf);
        }
        return all;
    };
    // This run finishes before the threads start and serves as the reference for both.
    Names alone = lookups(sid);
    int16_t second = LEXOVA_OPENSESSION();
    int16_t third = LEXOVA_OPENSESSION();
    // Each thread writes only its own list, and the lists are read after both joins, so they need
    // no lock.
    Names fromSecond, fromThird;
    std::thread one([&] { fromSecond = lookups(second); });
    std::thread two([&] { fromThird = lookups(third); });
    one.join();
    two.join();
    EXPECT_EQ(fromSecond, alone);
    EXPECT_EQ(fromThird, alone);
    LEXOVA_CLOSESESSION(second);
    LEXOVA_CLOSESESSION(third);
}

// The language of base forms guessed from the thesauri is kept by the session
// until they change: a word added or removed, a thesaurus opened or closed.
TEST_F(EngineSession, TheGuessedFormLanguageFollowsTheThesauri)
{
    // An empty language asks for the guess; the fr_FR set at the end takes its place even though
    // the German thesaurus is still open.
    ASSERT_EQ(LEXOVA_SETFORMLANGUAGE(sid, ""), 0);
    auto language = [&] {
        char buf[64];
        // An error becomes a text that matches no expected language, so the comparison fails
        // visibly.
        return LEXOVA_GETFORMLANGUAGE(sid, buf, sizeof buf) >= 0 ? std::string(buf) : std::string("error");
    };
    ASSERT_EQ(openText("de.txt", ":Haus.n\nHaus, Heim\n:gut.adj\ngut, prima\n:Zeit.n\nZeit\n"), 0);
    // Only the first two letters are compared, which leaves the region after de open; English is
    // expected as exactly en_US.
    EXPECT_EQ(language().substr(0, 2), "de");
    // The file has no category mixed.n; adding the first word creates it. Four English words turn
    // the guess, and removing two of them turns it back.
    for (const char *word : {"good", "house", "make", "time"})
        ASSERT_EQ(LEXOVA_ADDWORD(sid, 0, "mixed.n", word), 0);
    EXPECT_EQ(language(), "en_US");
    for (const char *word : {"good", "house"})
        ASSERT_EQ(LEXOVA_DELWORD(sid, 0, "mixed.n", word), 0);
    EXPECT_EQ(language().substr(0, 2), "de");
    ASSERT_EQ(openText("en.txt", ":good.adj\ngood, fine\n:people.n\npeople\n:world.n\nworld\n"), 1);
    EXPECT_EQ(language(), "en_US");
    ASSERT_EQ(LEXOVA_CLOSETHESAURUS(sid, 1), 0);
    EXPECT_EQ(language().substr(0, 2), "de");
    ASSERT_EQ(LEXOVA_SETFORMLANGUAGE(sid, "fr_FR"), 0);
    EXPECT_EQ(language(), "fr_FR");
}

// A synonym picked for a word answered through its base form comes back in the
// word's form and letter case; a word answered as typed keeps the synonym's form.
TEST_F(EngineSession, TheReplacementTakesTheTypedWordsForm)
{
    ASSERT_EQ(LEXOVA_SETFORMLANGUAGE(sid, "en_US"), 0);
    char language[32];
    // Only 1 means that forms can be made for this language; with another answer the expectations
    // below could not hold, so the test is skipped.
    if (LEXOVA_GETFORMLANGUAGE(sid, language, sizeof language) != 1)
        GTEST_SKIP() << "no English morphology here";
    ASSERT_EQ(openText("en.txt", ":house.n\nabode, house\n:run.v\nhurry, run\n:felt.n\nfelt, fabric\n"), 0);
    char buf[32];
    // Ran is answered through run, so hurry takes the past tense and the initial capital: Hurried.
    // The result 1 tells that the word was inflected.
    EXPECT_EQ(LEXOVA_REPLACEMENTFORM(sid, "Ran", "run.v", "hurry", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "Hurried");
    EXPECT_EQ(LEXOVA_REPLACEMENTFORM(sid, "houses", nullptr, "abode", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "abodes");
    // felt is an entry itself, so fabric is not inflected and the result is 0, but the capitals of
    // the typed word are still applied.
    EXPECT_EQ(LEXOVA_REPLACEMENTFORM(sid, "FELT", "felt.n", "fabric", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "FABRIC");
    EXPECT_EQ(LEXOVA_REPLACEMENTFORM(sid, "houses", "house.n", "abode", buf, 4), 1);
    EXPECT_STREQ(buf, "abo");
    // A null category is accepted, as for houses above, but an empty name is an error.
    EXPECT_EQ(LEXOVA_REPLACEMENTFORM(sid, "houses", "", "abode", buf, sizeof buf), LEXOVA_BAD_CAT_NAME_ERR);
    EXPECT_EQ(LEXOVA_REPLACEMENTFORM(sid + 1, "houses", nullptr, "abode", buf, sizeof buf), LEXOVA_BAD_SESSION_ID_ERR);
}

} // namespace
