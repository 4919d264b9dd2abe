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
        {" lead", false}, {std::string(31, 'a'), true},
        {std::string(32, 'a'), false}, {"glad.adj", true}, {"a b.c 2", true},
        // A first byte of 0xC0 and above is a letter: UTF-8 lead bytes (\xc3 of
        // "\xc3\xa9tre", \xd0 of Cyrillic) and the letters of the 8-bit code pages.
        {"\xc3\xa9tre", true}, {"\xd0\xb4\xd0\xbe\xd0\xbc", true}, {"\xe9t\xe9", true},
        {"\xc0", true}, {"\xff", true},
        // Bytes below 0xC0 are not: UTF-8 continuation bytes, the signs and
        // punctuation of the upper half of the code pages, ASCII signs.
        {"\x80x", false}, {"\xbfx", false}, {"\xa1Hola", false}, {"-", false}, {"'cuppa", false},
        // The limit counts bytes: 31 letters of which one takes two bytes is too long.
        {"Durchf\xc3\xbchrungswahrscheinlichkeit", false},
        {"Durchf\xc3\xbchrungswahrscheinlichkei", true},
        {"\xc3\xa9" + std::string(29, 'a'), true}, {"\xc3\xa9" + std::string(30, 'a'), false},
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
