#include "base/names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Names, ValidityRule)
{
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"apple", true},  {"A", true},   {"", false},         {"1st", false},
        {" lead", false}, {"\xe9t\xe9", false}, {std::string(31, 'a'), true},
        {std::string(32, 'a'), false}, {"glad.adj", true}, {"a b.c 2", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsValidWord(c.text.c_str()), c.valid) << c.text;
        EXPECT_EQ(IsValidCatName(c.text.c_str()), c.valid) << c.text;
    }
}

TEST(Names, WhatATextFileCanHold)
{
    EXPECT_TRUE(FitsTextWord("ice cream"));
    EXPECT_TRUE(FitsTextWord("and/or"));
    EXPECT_FALSE(FitsTextWord("salt, pepper"));
    EXPECT_FALSE(FitsTextWord("tab\there"));
    EXPECT_TRUE(FitsTextCatName("glad, happy.adj"));
    EXPECT_FALSE(FitsTextCatName("either/or.n"));
    EXPECT_FALSE(FitsTextCatName("line\nbreak.n"));
    EXPECT_FALSE(FitsTextCatName("trailing.n "));
    EXPECT_TRUE(FitsTextCatName(" leading.n"));
}

TEST(Names, CopyToBufferCutsAndPadsWithNuls)
{
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    CopyToBuffer(buf, 6, "ab");
    EXPECT_EQ(std::string(buf, 6), std::string("ab\0\0\0\0", 6));
    EXPECT_EQ(buf[6], 'x');
    CopyToBuffer(buf, 4, "happy");
    EXPECT_STREQ(buf, "hap");
    CopyToBuffer(buf, 1, "happy");
    EXPECT_STREQ(buf, "");
}

} // namespace
