// A NULL pointer at the interface is an error code or nothing written, never a
// crash: every export that takes a pointer is called with NULL in its place.
#include "lexova.h"

#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Calls the exports with NULL for one or more pointers and compares each result with a fixed code.
// The fixture opens a session on a thesaurus of one category, happy.adj, with the one word glad,
// so the results of calls that still succeed are known. The test holds the calls in a table of
// lambdas and runs them from top to bottom on that one session. The order matters: the next calls
// continue the walks begun by the rows above them, and the compression rows rely on the failed
// start before them. Afterwards an ordinary lookup shows that the session still works.
struct NullArguments : ::testing::Test {
    Sandbox sandbox;
    // Members are initialised in the order they are declared, and text needs both sandbox and sid,
    // so these three must keep their order.
    int16_t sid = LEXOVA_OPENSESSION();
    // The id of the open thesaurus, or a negative code if opening failed. The rows that add or
    // delete words and set antonyms pass it on, so that the NULL is the only thing wrong with
    // them.
    int16_t text = LEXOVA_OPENTHESAURUS(sid, sandbox.write("t.txt", ":happy.adj\nglad\n").c_str());
    // The body runs before the members are destroyed, so the session is closed while sandbox still
    // exists.
    ~NullArguments() override { LEXOVA_CLOSESESSION(sid); }
};

// A NULL input gives an error code in most rows, but a NULL output buffer often leaves the result
// as it would be: LEXOVA_GETFIRSTCATEGORY for "glad" still returns 1 and LEXOVA_FINDFORM still
// returns LEXOVA_FORM_AS_TYPED.
TEST_F(NullArguments, GiveTheirCodesAndWriteNothing)
{
    // Stops here if the file did not open as thesaurus 0, since the expected results below depend
    // on its content.
    ASSERT_EQ(text, 0);
    char buf[32];
    // Shared by the LEXOVA_SPLITCATEGORYNAME rows and read again after the loop.
    uint32_t wordClass = 7;
    // A new row must fit the state left by those above it. With one category and one word in the
    // file, a first call returns 1 and the next call 0; a row put between them that starts another
    // walk could change that. Likewise LEXOVA_COMPRESSFILE and LEXOVA_COMPRESSEND give
    // LEXOVA_FN_SEQUENCE_ERR because LEXOVA_COMPRESSINIT has just failed for want of a path.
    struct Case {
        // Shown when the row fails; it names the export and, where several pointers could be
        // meant, the argument that is NULL.
        const char *call;
        // Captures by reference, so each call sees buf and wordClass as the rows before it left
        // them. Exports that return a pointer are turned into a comparison, 1 for the expected
        // pointer; the LEXOVA_SPLITCATEGORYNAME rows return a fixed 0 and so prove only that the
        // call comes back.
        std::function<int()> run;
        int expected;
    } cases[] = {
        {"GETFIRSTCATEGORY word", [&] { return LEXOVA_GETFIRSTCATEGORY(sid, nullptr, buf, 32); }, LEXOVA_BAD_WORD_ERR},
        {"GETFIRSTCATEGORY buf", [&] { return LEXOVA_GETFIRSTCATEGORY(sid, "glad", nullptr, 32); }, 1},
        {"GETNEXTCATEGORY buf", [&] { return LEXOVA_GETNEXTCATEGORY(sid, nullptr, 32); }, 0},
        {"GETFIRSTSYNONYM catName", [&] { return LEXOVA_GETFIRSTSYNONYM(sid, nullptr, buf, 32); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"GETFIRSTSYNONYM buf", [&] { return LEXOVA_GETFIRSTSYNONYM(sid, "happy.adj", nullptr, 32); }, 1},
        {"GETNEXTSYNONYM buf", [&] { return LEXOVA_GETNEXTSYNONYM(sid, nullptr, 32); }, 0},
        {"GETCATEGORYANTONYM catName", [&] { return LEXOVA_GETCATEGORYANTONYM(sid, nullptr, buf, 32); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"GETCATEGORYANTONYM buf", [&] { return LEXOVA_GETCATEGORYANTONYM(sid, "happy.adj", nullptr, 32); }, 0},
        {"GETFIRSTSUGGESTION word", [&] { return LEXOVA_GETFIRSTSUGGESTION(sid, nullptr, buf, 32); },
         LEXOVA_BAD_WORD_ERR},
        {"GETFIRSTSUGGESTION buf", [&] { return LEXOVA_GETFIRSTSUGGESTION(sid, "glda", nullptr, 32); }, 1},
        {"GETNEXTSUGGESTION buf", [&] { return LEXOVA_GETNEXTSUGGESTION(sid, nullptr, 32); }, 0},
        {"ORDERCATEGORIES word", [&] { return LEXOVA_ORDERCATEGORIES(nullptr, nullptr, 0, nullptr); },
         LEXOVA_BAD_WORD_ERR},
        {"ORDERCATEGORIES list", [&] { return LEXOVA_ORDERCATEGORIES("glad", nullptr, 2, nullptr); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"ORDERCATEGORIES32 word", [&] { return int16_t(LEXOVA_ORDERCATEGORIES32(nullptr, nullptr, 0, nullptr)); },
         LEXOVA_BAD_WORD_ERR},
        {"ORDERCATEGORIES32 list", [&] { return int16_t(LEXOVA_ORDERCATEGORIES32("glad", nullptr, 2, nullptr)); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"ORDERMEANINGS word", [&] { return int16_t(LEXOVA_ORDERMEANINGS(sid, nullptr, nullptr, 0, nullptr)); },
         LEXOVA_BAD_WORD_ERR},
        {"ORDERMEANINGS list", [&] { return int16_t(LEXOVA_ORDERMEANINGS(sid, "glad", nullptr, 2, nullptr)); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"GETMEANINGNOTE catName", [&] { return LEXOVA_GETMEANINGNOTE(sid, nullptr, 1, 0, buf, 32); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"GETMEANINGNOTE buf", [&] { return LEXOVA_GETMEANINGNOTE(sid, "happy.adj", 1, 0, nullptr, 32); }, 0},
        {"GETWORDMARK catName", [&] { return LEXOVA_GETWORDMARK(sid, nullptr, "glad", buf, 32); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"GETWORDMARK word", [&] { return LEXOVA_GETWORDMARK(sid, "happy.adj", nullptr, buf, 32); },
         LEXOVA_BAD_WORD_ERR},
        {"ORDERWORDS catName", [&] { return int16_t(LEXOVA_ORDERWORDS(sid, nullptr, nullptr, nullptr, 0, nullptr)); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"ORDERWORDS list", [&] { return int16_t(LEXOVA_ORDERWORDS(sid, "happy.adj", nullptr, nullptr, 1, nullptr)); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"FINDFORM word", [&] { return LEXOVA_FINDFORM(sid, nullptr, 0, buf, 32); }, LEXOVA_BAD_WORD_ERR},
        {"FINDFORM buf", [&] { return LEXOVA_FINDFORM(sid, "glad", 0, nullptr, 32); }, LEXOVA_FORM_AS_TYPED},
        {"SETFORMLANGUAGE language", [&] { return LEXOVA_SETFORMLANGUAGE(sid, nullptr); }, 0},
        {"REPLACEMENTFORM word", [&] { return LEXOVA_REPLACEMENTFORM(sid, nullptr, nullptr, "glad", buf, 32); },
         LEXOVA_BAD_WORD_ERR},
        {"REPLACEMENTFORM synonym", [&] { return LEXOVA_REPLACEMENTFORM(sid, "happy", nullptr, nullptr, buf, 32); },
         LEXOVA_BAD_WORD_ERR},
        {"REPLACEMENTFORM buf", [&] { return LEXOVA_REPLACEMENTFORM(sid, "happy", "happy.adj", "glad", nullptr, 32); },
         0},
        {"OPENTHESAURUS path", [&] { return LEXOVA_OPENTHESAURUS(sid, nullptr); }, LEXOVA_FILE_OPEN_ERR},
        {"ADDWORD catName", [&] { return LEXOVA_ADDWORD(sid, text, nullptr, "x"); }, LEXOVA_BAD_CAT_NAME_ERR},
        {"ADDWORD word", [&] { return LEXOVA_ADDWORD(sid, text, "a.n", nullptr); }, LEXOVA_BAD_WORD_ERR},
        {"DELWORD catName", [&] { return LEXOVA_DELWORD(sid, text, nullptr, "glad"); }, LEXOVA_BAD_CAT_NAME_ERR},
        {"DELWORD word", [&] { return LEXOVA_DELWORD(sid, text, "happy.adj", nullptr); }, LEXOVA_BAD_WORD_ERR},
        {"SETCATEGORYANTONYM catName", [&] { return LEXOVA_SETCATEGORYANTONYM(sid, text, nullptr, "x.n"); },
         LEXOVA_BAD_CAT_NAME_ERR},
        {"COMPRESSINIT outPath", [&] { return LEXOVA_COMPRESSINIT(sid, nullptr, nullptr, nullptr); },
         LEXOVA_FILE_OPEN_ERR},
        {"COMPRESSFILE textPath", [&] { return LEXOVA_COMPRESSFILE(sid, nullptr, nullptr, 32, nullptr, 32); },
         LEXOVA_FN_SEQUENCE_ERR},
        {"COMPRESSEND buf", [&] { return LEXOVA_COMPRESSEND(sid, nullptr, 32); }, LEXOVA_FN_SEQUENCE_ERR},
        {"VERSION buf", [&] { return LEXOVA_VERSION(nullptr, 32) == nullptr ? 0 : 1; }, 0},
        {"MAKECATEGORYNAME word", [&] { return LEXOVA_MAKECATEGORYNAME(nullptr, LEXOVA_NOUN, buf, 32) == buf; }, 1},
        {"MAKECATEGORYNAME buf", [&] { return LEXOVA_MAKECATEGORYNAME("glad", LEXOVA_NOUN, nullptr, 32) == nullptr; },
         1},
        {"SPLITCATEGORYNAME catName", [&] { LEXOVA_SPLITCATEGORYNAME(nullptr, buf, 32, &wordClass); return 0; }, 0},
        {"SPLITCATEGORYNAME buf", [&] { LEXOVA_SPLITCATEGORYNAME("glad.adj", nullptr, 32, &wordClass); return 0; },
         0},
        {"SPLITCATEGORYNAME wordClass", [&] { LEXOVA_SPLITCATEGORYNAME("glad.adj", buf, 32, nullptr); return 0; }, 0},
        {"GETHELPBTNVISIBLE", [&] { return LEXOVA_GETHELPBTNVISIBLE(nullptr); }, 0},
        {"GETINCLUDEANTONYMS", [&] { return LEXOVA_GETINCLUDEANTONYMS(nullptr); }, 0},
        {"GETHELPFILE", [&] { return LEXOVA_GETHELPFILE(nullptr, 32); }, 0},
        {"GETINIFILE", [&] { return LEXOVA_GETINIFILE(nullptr, 32); }, 0},
        {"GETMAINTHESPATH", [&] { return LEXOVA_GETMAINTHESPATH(nullptr, 32); }, 0},
        {"GETUSERTHESPATH", [&] { return LEXOVA_GETUSERTHESPATH(nullptr, 32); }, 0},
        {"GETMAINTHESFILES", [&] { return LEXOVA_GETMAINTHESFILES(nullptr, 32); }, 0},
        {"GETUSERTHESFILES", [&] { return LEXOVA_GETUSERTHESFILES(nullptr, 32); }, 0},
        {"GETKEYWORD", [&] { return LEXOVA_GETKEYWORD(nullptr, 32); }, 0},
        {"GETSELECTEDWORD", [&] { return LEXOVA_GETSELECTEDWORD(nullptr, 32); }, 0},
        {"SETKEYWORD", [&] { return LEXOVA_SETKEYWORD(nullptr); }, 0},
    };
    // The calls happen here, not while the table is built. EXPECT rather than ASSERT lets the rows
    // after a failed one run too.
    for (const Case &c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.call;
    // Nothing NULL was followed, and the session still answers.
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(sid, "glad", buf, 32), 1);
    // Earlier rows wrote to buf as well, so the text is checked and not just the result. It also
    // shows that the refused deletions left glad in its category.
    EXPECT_STREQ(buf, "happy.adj");
    // The last row to pass wordClass splits "glad.adj" with a NULL name buffer, so the class must
    // be written even when the name has nowhere to go.
    EXPECT_EQ(wordClass, LEXOVA_ADJECTIVE);
}

} // namespace
