// The one table of result codes against the public header: the same constants
// with the same values both ways, and the lookups by value.
#include "base/codes.h"
#include "include/lexova.h"
#include "tests/unit/header_constants.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Every constant of the table has the value the header gives it.
#define LEXOVA_CODE(name, value, text) static_assert(name == (value), #name " differs from the header");
#include "base/codes.inc"
#undef LEXOVA_CODE

// The result codes the header defines: every "#define LEXOVA_..._ERR (value)".
bool isCodeName(const std::string &name)
{
    return name.rfind("LEXOVA_", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, "_ERR") == 0;
}

TEST(ResultCodes, TableAndHeaderHoldTheSameCodes)
{
    std::map<std::string, int> table;
    for (const ResultCode &code : ResultCodes)
        EXPECT_TRUE(table.emplace(code.name, code.value).second) << code.name << " is in the table twice";
    std::map<std::string, int> header = HeaderConstants(isCodeName);
    EXPECT_EQ(table, header);
}

// The dialogs' string table keeps the texts at ids counted from -1 down.
TEST(ResultCodes, ValuesRunWithoutGapsDownToTheLowest)
{
    EXPECT_EQ(LowestResultCode, LEXOVA_TOO_LARGE_ERR);
    EXPECT_EQ(ResultCodeCount, size_t(-LowestResultCode));
    for (int code = -1; code >= LowestResultCode; --code) {
        ASSERT_NE(ResultCode_Find(code), nullptr) << code;
        EXPECT_STRNE(ResultCode_Text(code), "") << code;
    }
}

TEST(ResultCodes, LookupByValue)
{
    struct Case {
        int code;
        const char *name; // nullptr: no code of the table
        const char *text;
    };
    const Case cases[] = {
        {LEXOVA_TOO_MANY_SESSIONS_ERR, "LEXOVA_TOO_MANY_SESSIONS_ERR", "Too many Lexova sessions"},
        {LEXOVA_OUT_OF_MEMORY_ERR, "LEXOVA_OUT_OF_MEMORY_ERR", "Out of memory"},
        {LEXOVA_FN_SEQUENCE_ERR, "LEXOVA_FN_SEQUENCE_ERR", "Lexova functions called in wrong order"},
        {LEXOVA_BAD_WORD_ERR, "LEXOVA_BAD_WORD_ERR", "Invalid word"},
        {LEXOVA_TOO_LARGE_ERR, "LEXOVA_TOO_LARGE_ERR", "Category too large for a compressed thesaurus"},
        {LEXOVA_OK, nullptr, nullptr},
        {1, nullptr, nullptr},
        {-23, nullptr, nullptr},
        {-1000, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        if (!c.name) {
            EXPECT_EQ(ResultCode_Name(c.code), nullptr) << c.code;
            EXPECT_EQ(ResultCode_Text(c.code), nullptr) << c.code;
            continue;
        }
        EXPECT_STREQ(ResultCode_Name(c.code), c.name) << c.code;
        EXPECT_STREQ(ResultCode_Text(c.code), c.text) << c.code;
    }
}

} // namespace
