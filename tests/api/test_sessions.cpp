// Sessions and the version through the public header and the shared library.
#include "lexova.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks through the public interface that a closed session's number is given out again, and that
// the version text is cut to the buffer and padded.
TEST(Sessions, OpenCloseAndReuseThroughTheLibrary)
{
    int16_t first = LEXOVA_OPENSESSION();
    int16_t second = LEXOVA_OPENSESSION();
    ASSERT_GE(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(LEXOVA_CLOSESESSION(first), 0);
    // second is still open here, so reuse has to pick the gap below it.
    EXPECT_EQ(LEXOVA_OPENSESSION(), first);
    EXPECT_EQ(LEXOVA_CLOSESESSION(first), 0);
    EXPECT_EQ(LEXOVA_CLOSESESSION(second), 0);
    EXPECT_EQ(LEXOVA_CLOSESESSION(second), LEXOVA_BAD_SESSION_ID_ERR);
}

TEST(Version, CutToTheBuffer)
{
    struct Case {
        int16_t len;
        const char *expected;
    } cases[] = {{20, "3.11"}, {5, "3.11"}, {3, "3."}, {1, ""}};
    for (const Case &c : cases) {
        char buf[32];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(LEXOVA_VERSION(buf, c.len), buf);
        EXPECT_STREQ(buf, c.expected) << c.len;
        // For length 5, "3.11" fills positions 0 to 3, position 4 must be zero and position 5 must
        // keep its x.
        for (int i = int(std::strlen(c.expected)); i < c.len; ++i)
            EXPECT_EQ(buf[i], '\0') << "position " << i;
        EXPECT_EQ(buf[c.len], 'x');
    }
}

} // namespace
