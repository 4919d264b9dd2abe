// The project's UTF-8 codec: the cells a text takes on a terminal, which the
// command's line wrapping and the window layer's grid both count by.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Columns, WideLettersTwoCombiningMarksNoneBadBytesOne)
{
    struct Case {
        std::string text;
        size_t columns;
    } cases[] = {
        {"", 0},
        {"glad", 4},
        {"\xd1\x80\xd0\xb0\xd0\xb4", 3},             // рад: two bytes, one cell each
        {"\xe5\xac\x89\xe3\x81\x97\xe3\x81\x84", 6}, // 嬉しい: wide, two cells each
        {"e\xcc\x81", 1},                            // e and a combining acute
        {"A\xc1\x81", 3},                            // an overlong form: two bad bytes
        {"a\xe2\x82", 3},                            // a sequence cut short
        {"\xf0\x9f\x98\x80", 2},                     // an emoji
    };
    for (const Case &c : cases)
        EXPECT_EQ(Utf8_TextColumns(c.text), c.columns) << c.text;
}

} // namespace
