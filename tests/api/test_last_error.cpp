// Why a call failed, as LEXOVA_GETLASTERROR hands it out: the first line the
// library logged during the session's (or, for calls without one, the thread's)
// last failed call, where in its source that was, and errno then.
#include "lexova.h"

#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Provokes failing calls and reads back what the library recorded about each, gathering the
// outputs of LEXOVA_GETLASTERROR in one struct. The first test works on an open session and the
// second on calls that have none, whose record is read with sid -1. Both tests depend on their
// order: a record stays until another failure in the same session or thread replaces it, and later
// checks rely on that.
struct LastError {
    int16_t code;
    std::string message, file;
    int16_t line, systemError;
};

LastError lastError(int16_t sid)
{
    // The presets are values no check expects, so an output the library fails to write shows up as
    // "?" or -1.
    char message[256] = "?", file[64] = "?";
    int16_t line = -1, systemError = -1;
    int16_t code = LEXOVA_GETLASTERROR(sid, message, sizeof message, file, sizeof file, &line, &systemError);
    return {code, message, file, line, systemError};
}

TEST(LastError, NamesTheFirstCauseOfTheSessionsLastFailedCall)
{
    Sandbox sandbox;
    std::string text = sandbox.write("t.txt", ":glad.adj\nhappy\n");
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_GE(sid, 0);
    LastError none = lastError(sid);
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.message, "");
    EXPECT_EQ(none.file, "");
    EXPECT_EQ(none.line, 0);

    struct Case {
        const char *what;
        int16_t (*call)(int16_t sid, const std::string &path);
        int16_t code;
        std::string message, file;
        int16_t systemError;
    } cases[] = {
        {"a missing file",
         [](int16_t s, const std::string &folder) { return LEXOVA_OPENTHESAURUS(s, (folder + "/none.txt").c_str()); },
         LEXOVA_FILE_OPEN_ERR, "TThes_Open: can't open ", "text/textstore.cpp", ENOENT},
        {"a slot not open (errno from before the call not taken for the cause)",
         [](int16_t s, const std::string &) {
             // Plants a stale errno: the call fails on a bad slot number, not in the system, so
             // the record must say 0 and not EACCES.
             errno = EACCES;
             return LEXOVA_ADDWORD(s, 9, "glad.adj", "merry");
         },
         LEXOVA_BAD_THES_ID_ERR, "Lexova_AddWord: invalid thesId: 9", "engine/editing.cpp", 0},
        {"a call out of sequence", [](int16_t s, const std::string &) {
             char buf[32];
             return LEXOVA_GETNEXTSYNONYM(s, buf, sizeof buf);
         },
         LEXOVA_FN_SEQUENCE_ERR, "Lexova_GetNextSynonym: Lexova_GetFirstSynonym not called", "engine/session.cpp", 0},
    };
    // All cases share one session, so each record must replace the one before; the last case also
    // sets what the checks after the loop expect.
    for (const Case &c : cases) {
        EXPECT_EQ(c.call(sid, sandbox.folder()), c.code) << c.what;
        LastError got = lastError(sid);
        EXPECT_EQ(got.code, c.code) << c.what;
        // rfind from position 0 tests for a prefix, which leaves the rest of the message, such as
        // a path in the sandbox, free to vary.
        EXPECT_EQ(got.message.rfind(c.message, 0), 0u) << c.what << ": " << got.message;
        EXPECT_EQ(got.file, c.file) << c.what;
        EXPECT_GT(got.line, 0) << c.what;
        EXPECT_EQ(got.systemError, c.systemError) << c.what;
    }

    // A call that succeeds leaves the last failure, and the caller's errno, as they were.
    errno = EINTR;
    ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, text.c_str()), 0);
    EXPECT_EQ(errno, EINTR);
    // Still the code of the last case in the table, although opening the thesaurus has just
    // succeeded.
    EXPECT_EQ(lastError(sid).code, LEXOVA_FN_SEQUENCE_ERR);
    // Every output may be NULL.
    EXPECT_EQ(LEXOVA_GETLASTERROR(sid, nullptr, 0, nullptr, 0, nullptr, nullptr), LEXOVA_FN_SEQUENCE_ERR);
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
    // The closed session's record is gone with it: the answer is now that the sid itself is
    // invalid.
    EXPECT_EQ(lastError(sid).code, LEXOVA_BAD_SESSION_ID_ERR);
}

TEST(LastError, CallsWithoutASessionAreTheThreadsOwn)
{
    // No session 99 exists to hold the failure, so it is kept for the calling thread.
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(99, "glad", nullptr, 0), LEXOVA_BAD_SESSION_ID_ERR);
    LastError bad = lastError(-1);
    EXPECT_EQ(bad.code, LEXOVA_BAD_SESSION_ID_ERR);
    EXPECT_EQ(bad.message, "Lexova_GetFirstCategory: invalid sid: 99");
    EXPECT_EQ(bad.file, "engine/session.cpp");

    EXPECT_EQ(LEXOVA_SETMAINTHESPATH("a\nb"), LEXOVA_FILE_OPEN_ERR);
    LastError refused = lastError(-1);
    EXPECT_EQ(refused.code, LEXOVA_FILE_OPEN_ERR);
    EXPECT_EQ(refused.message, "Lexova_SetMainThesPath: refused a value with a line break or over 254 bytes");

    // A failure of a session's call is that session's, not the thread's.
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_GE(sid, 0);
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, 3), LEXOVA_BAD_THES_ID_ERR);
    // The thread still holds the refused path from above, while the bad slot number 3 is found
    // only under the session's sid.
    EXPECT_EQ(lastError(-1).code, LEXOVA_FILE_OPEN_ERR);
    EXPECT_EQ(lastError(sid).message, "Lexova_CloseThesaurus: invalid thesId: 3");
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
}

} // namespace
