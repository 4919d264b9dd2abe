// Only regular files open as thesauri: a folder, a FIFO or a device fails at once
// with -10, and no slot is taken.
#include "lexova.h"

#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

TEST(Opening, OnlyRegularFilesOpen)
{
    Sandbox sandbox;
    std::string fifo = sandbox.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        int16_t expected;
    } cases[] = {
        {sandbox.folder(), LEXOVA_FILE_OPEN_ERR},
        {fifo, LEXOVA_FILE_OPEN_ERR}, // would block an open that waits for a writer
        {"/dev/zero", LEXOVA_FILE_OPEN_ERR}, // would be read for ever
    };
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_GE(sid, 0);
    for (const Case &c : cases)
        EXPECT_EQ(LEXOVA_OPENTHESAURUS(sid, c.path.c_str()), c.expected) << c.path;
    char buf[32];
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(sid, "glad", buf, sizeof buf), 0); // no slot was taken
    EXPECT_EQ(LEXOVA_CLOSETHESAURUS(sid, 0), LEXOVA_BAD_THES_ID_ERR);
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
}

} // namespace
