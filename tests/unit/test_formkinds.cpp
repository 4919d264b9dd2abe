// The one table of form kinds against the public header: the same constants with
// the same values both ways, and the words shown for each.
#include "base/formkinds.h"
#include "include/lexova.h"
#include "tests/unit/header_constants.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Every kind of the table has the value the header and the library's FormKind give it.
#define LEXOVA_FORM_KIND(name, kind, value, text)                                                                      \
    static_assert(LEXOVA_FORM_##name == (value), "LEXOVA_FORM_" #name " differs from the header");                   \
    static_assert(kind == (value), #kind " differs from the table");
#include "base/formkinds.inc"
#undef LEXOVA_FORM_KIND

// The kinds the header defines: every "#define LEXOVA_FORM_<name> <value>".
bool isKindName(const std::string &name)
{
    return name.rfind("LEXOVA_FORM_", 0) == 0;
}

TEST(FormKinds, TableAndHeaderHoldTheSameKinds)
{
    std::map<std::string, int> table;
#define LEXOVA_FORM_KIND(name, kind, value, text)                                                                      \
    EXPECT_TRUE(table.emplace("LEXOVA_FORM_" #name, value).second) << #name " is in the table twice";
#include "base/formkinds.inc"
#undef LEXOVA_FORM_KIND
    EXPECT_EQ(table, HeaderConstants(isKindName));
}

TEST(FormKinds, TextByValue)
{
    struct Case {
        int kind;
        const char *text; // nullptr: no kind
    };
    const Case cases[] = {
        {LEXOVA_FORM_AS_TYPED, "as typed"},
        {LEXOVA_FORM_BASE, "base form"},
        {LEXOVA_FORM_ACCENTS, "other accents"},
        {LEXOVA_FORM_OFFERED, "offered beside it"},
        {0, nullptr},
        {7, nullptr},
        {-1, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(FormKind_Text(c.kind), c.text) << c.kind;
}

} // namespace
