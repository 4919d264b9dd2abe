// Building and splitting category names through the public header.
#include "lexova.h"

#include <gtest/gtest.h>

namespace {

// Tables of cases check that a word and a class code join into a category name and split back,
// including names cut to a short buffer.
TEST(CategoryNames, MakeCutsToTheBuffer)
{
    struct Case {
        const char *word;
        uint32_t code;
        // Counts the terminator: 7 leaves six characters, "glad.a", and 3 leaves "gl".
        int16_t len;
        const char *expected;
    } cases[] = {
        {"glad", LEXOVA_ADJECTIVE, 32, "glad.adj"}, {"glad", 0, 32, "glad."},
        {"glad", LEXOVA_ADJECTIVE, 7, "glad.a"},    {"glad", LEXOVA_ADJECTIVE, 6, "glad."},
        {"glad", LEXOVA_ADJECTIVE, 3, "gl"},        {"run", LEXOVA_VERB, 32, "run.v"},
        {"well", LEXOVA_ADVERB, 32, "well.adv"},    {"dog", LEXOVA_NOUN, 32, "dog.n"},
        {"odd", 0x00616200u, 32, "odd."},           {"x", 0x61646A65u, 32, "x.adje"},
    };
    for (const Case &c : cases) {
        char buf[32];
        EXPECT_EQ(LEXOVA_MAKECATEGORYNAME(c.word, c.code, buf, c.len), buf);
        EXPECT_STREQ(buf, c.expected) << c.word << " len " << c.len;
    }
}

// The length limits only the word: "glad.adj" with 3 gives "gl" but the full code. The first dot
// separates, so "a.b.c" leaves "b.c" as the code, and at most four characters of a class are kept.
TEST(CategoryNames, SplitGivesWordAndClassCode)
{
    struct Case {
        const char *catName;
        int16_t len;
        const char *word;
        uint32_t code;
    } cases[] = {
        {"glad.adj", 32, "glad", LEXOVA_ADJECTIVE}, {"run.v", 32, "run", LEXOVA_VERB},
        {"over.adjective", 32, "over", 0x61646A65u}, {"glad.", 32, "glad", 0},
        {"glad", 32, "glad", 0},                     {"glad.adj", 3, "gl", LEXOVA_ADJECTIVE},
        {"happy", 32, "happy", 0},                   {"a.b.c", 32, "a", 0x622E6300u},
    };
    for (const Case &c : cases) {
        char buf[32];
        // Starts as a value no case expects, so an expected 0 proves that the call wrote it.
        uint32_t code = 0xFFFFFFFFu;
        LEXOVA_SPLITCATEGORYNAME(c.catName, buf, c.len, &code);
        EXPECT_STREQ(buf, c.word) << c.catName;
        EXPECT_EQ(code, c.code) << c.catName;
    }
}

} // namespace
