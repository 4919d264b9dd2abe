// Session frame: limits, id reuse, log lines and the out-of-memory path.
#include "base/alloc.h"
#include "lexova.h"
#include "platform/debugger.h"

#include <gtest/gtest.h>

namespace {

// Each test starts and ends with an empty session table, whatever other tests in
// the same program left open.
struct SessionTable : ::testing::Test {
    // Cleared on the way in as well, because an earlier test without this fixture may have left
    // sessions open.
    SessionTable() { closeAll(); }
    ~SessionTable() override { closeAll(); }
    static void closeAll()
    {
        // Ids 0 to 15 cover the whole table. Closing one that is not open just returns an error,
        // which is ignored here.
        for (int16_t sid = 0; sid < 16; ++sid)
            LEXOVA_CLOSESESSION(sid);
    }
};

TEST_F(SessionTable, SixteenSessionsThenTooMany)
{
    DebuggerCapture capture;
    for (int16_t expected = 0; expected < 16; ++expected)
        EXPECT_EQ(LEXOVA_OPENSESSION(), expected);
    EXPECT_EQ(LEXOVA_OPENSESSION(), LEXOVA_TOO_MANY_SESSIONS_ERR);
    EXPECT_TRUE(capture.hasLine("Lexova_OpenSession: too many sessions"));
    EXPECT_TRUE(capture.hasLine("Lexova_OpenSession: session 15 opened"));

    EXPECT_EQ(LEXOVA_CLOSESESSION(5), 0);
    EXPECT_TRUE(capture.hasLine("Lexova_CloseSession: Session 5 closed"));
    // With the other fifteen still open, 5 is the only free entry.
    EXPECT_EQ(LEXOVA_OPENSESSION(), 5);
}

TEST_F(SessionTable, InvalidSessionIdsAreRefusedAndLoggedAsPassed)
{
    DebuggerCapture capture;
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_EQ(LEXOVA_CLOSESESSION(sid), 0);
    // Two ids outside the range, and one inside it whose session has just been closed.
    for (int16_t bad : {int16_t(16), int16_t(-1), sid})
        EXPECT_EQ(LEXOVA_CLOSESESSION(bad), LEXOVA_BAD_SESSION_ID_ERR) << bad;
    EXPECT_TRUE(capture.hasLine("Lexova_CloseSession: invalid sid: -1"));
    EXPECT_TRUE(capture.hasLine("Lexova_CloseSession: invalid sid: 16"));
}

TEST_F(SessionTable, OutOfMemoryTakesNoEntry)
{
    DebuggerCapture capture;
    // Makes the next allocation fail, once: the second opening succeeds, and it gets id 0, so the
    // failed one held no entry.
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(LEXOVA_OPENSESSION(), LEXOVA_OUT_OF_MEMORY_ERR);
    EXPECT_TRUE(capture.hasLine("Lexova_OpenSession: out of memory"));
    EXPECT_EQ(LEXOVA_OPENSESSION(), 0);
}

} // namespace
