// Suggestion scoring: the worked scores, the bounds a scan passes candidates
// over by, the offer rule's order and tie rules, and the candidate scan of a
// compressed thesaurus.
#include "compressed/suggest.h"
#include "tests/unit/compressed_fixture.h"
#include "base/alloc.h"
#include "platform/debugger.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(SuggScore, WorkedValues)
{
    struct Case {
        const char *word;
        const char *candidate;
        uint16_t score;
    } cases[] = {
        {"teh", "the", 10},         // 6 for t, 4 for the swapped pair
        {"hapy", "happy", 19},      // three matches, 2 for the extra p, minus 1
        {"cat", "cut", 13},         // a and u both in the vowel set
        {"cat", "cet", 12},         // e is outside it
        {"cat", "dog", 3},
        {"recieve", "relieve", 37},
        {"recieve", "receive", 34},
        {"walk", "walking", 21},    // penalised by the length difference
        {"happy", "happy", 30},     // identical: 6 per character
        {"a", "a", 6},
        {"happy", "", 0},           // empty candidate
        {"", "happy", 0},           // empty word asked for
        {"", "", 0},
        {"cAt", "cat", 12},         // capitals are outside the vowel set
        {"xyz", "x", 4},            // the walk stops at the candidate's end
        {"x", "xyz", 4},            // ... and at the word's end
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sugg_Score(c.word, c.candidate), c.score) << c.word << " / " << c.candidate;
}

TEST(SuggScore, NeverReadsPastEitherWord)
{
    // Swaps and extra characters at the very end of either word.
    const char *words[] = {"ab", "ba", "a", "b", "abc", "acb", "aab", "abb", "bab"};
    for (const char *word : words)
        for (const char *candidate : words)
            EXPECT_LE(Sugg_Score(word, candidate), 6 * 3) << word << " / " << candidate;
}

// The score as one plain pass that never gives up, for the checks of the bounds.
uint16_t plainScore(const std::string &word, const std::string &candidate)
{
    const unsigned char *a = reinterpret_cast<const unsigned char *>(word.c_str());
    const unsigned char *b = reinterpret_cast<const unsigned char *>(candidate.c_str());
    long score = 0;
    size_t i = 0, j = 0;
    auto vowel = [](unsigned char letter) { return std::strchr("aiou", letter) && letter; };
    if (b[0] != 0) {
        while (a[i] != 0) {
            if (a[i] == b[j])
                score += 6;
            else if (a[i + 1] == b[j] && b[j + 1] == a[i])
                score += 4, ++i, ++j;
            else if (a[i + 1] == b[j])
                score += 2, ++i;
            else if (b[j + 1] == a[i])
                score += 2, ++j;
            else if (vowel(a[i]) == vowel(b[j]))
                score += 1;
            ++i;
            ++j;
            if (b[j] == 0)
                break;
        }
    }
    long difference = std::labs(long(word.size()) - long(candidate.size()));
    return uint16_t(std::max(0L, score - difference));
}

// Every word of up to length letters over alphabet.
std::vector<std::string> allWords(const std::string &alphabet, size_t length)
{
    std::vector<std::string> words = {""};
    for (size_t at = 0; at < words.size(); ++at)
        if (words[at].size() < length)
            for (char letter : alphabet)
                words.push_back(words[at] + letter);
    return words;
}

TEST(SuggBound, NeitherBoundPassesOverACandidateThatScoresAbove)
{
    // Words longer than the letters the bound tabulates (five), with letters
    // repeated, swapped and skipped; candidates longer than the four bytes it
    // reads, with a letter the word does not have ('e', not a vowel of the score),
    // followed in memory by bytes that would match the word.
    const std::vector<std::string> words = allWords("abo", 6);
    const std::vector<std::string> candidates = allWords("aboe", 5);
    long checked = 0;
    for (const std::string &word : words) {
        SuggestionBound bound;
        bound.Begin(word.c_str());
        for (const std::string &candidate : candidates) {
            uint16_t score = plainScore(word, candidate);
            char held[16];
            std::memset(held, word.empty() ? 'a' : word[0], sizeof held);
            std::memcpy(held, candidate.c_str(), candidate.size() + 1);
            const unsigned char *text = reinterpret_cast<const unsigned char *>(held);
            ASSERT_GE(bound.Of(text, long(candidate.size())), long(score)) << word << " / " << candidate;
            for (long floor : {-1L, long(score) - 1, long(score), long(score) + 1}) {
                uint16_t above = Sugg_ScoreAbove(word.c_str(), word.size(), held, candidate.size(), floor);
                if (long(score) > floor)
                    ASSERT_EQ(above, score) << word << " / " << candidate << " above " << floor;
                else
                    ASSERT_LE(long(above), std::max(floor, 0L)) << word << " / " << candidate << " above " << floor;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, long(words.size() * candidates.size()));
}

TEST(SuggBound, WorkedValues)
{
    // Three steps are decided by a candidate's first four bytes, each later one
    // counted at 6: a candidate that differs from the start is bounded well below
    // one that matches.
    struct Case {
        const char *candidate;
        long bound;
    } cases[] = {
        {"abcdefgh", 48}, // three matches, five more steps: the score itself
        {"bacdefgh", 40}, // a swap and a match: the score itself
        {"xyzwvuts", 32}, // 0 (a vowel against x), 1 and 1, then 30
        {"ab", 6},        // the candidate ends: 12 less the difference of 6
        {"abcdefghij", 46},
    };
    SuggestionBound bound;
    bound.Begin("abcdefgh");
    for (const Case &c : cases) {
        unsigned char held[16] = {}; // the four bytes the bound reads, past a short candidate's end too
        std::memcpy(held, c.candidate, std::strlen(c.candidate));
        EXPECT_EQ(bound.Of(held, long(std::strlen(c.candidate))), c.bound) << c.candidate;
    }
}

struct Table {
    Suggestion slots[16] = {};
    uint16_t capacity;
    uint16_t count = 0;
    uint16_t lowest = 12345; // irrelevant while the table is empty
    explicit Table(uint16_t capacityToUse) : capacity(capacityToUse) {}
    void offer(const char *word, uint16_t score) { Sugg_Offer(word, score, slots, capacity, &count, &lowest); }
    std::vector<std::pair<std::string, uint16_t>> contents() const
    {
        std::vector<std::pair<std::string, uint16_t>> all;
        for (int slot = 0; slot < count; ++slot)
            all.emplace_back(slots[slot].word, slots[slot].score);
        return all;
    }
};

using Contents = std::vector<std::pair<std::string, uint16_t>>;

TEST(SuggOffer, EqualScoresKeepTheFirstOfferedAhead)
{
    Table table(3);
    table.offer("a", 5);
    table.offer("b", 7);
    table.offer("c", 5);
    table.offer("d", 9);
    table.offer("e", 5);
    EXPECT_EQ(table.contents(), (Contents{{"d", 9}, {"b", 7}, {"a", 5}}));
    EXPECT_EQ(table.lowest, 5);
}

TEST(SuggOffer, FullTableRejectsEqualAndPushesOutForHigher)
{
    Table table(16);
    for (int slot = 0; slot < 16; ++slot)
        table.offer(("w" + std::to_string(10 + slot)).c_str(), uint16_t(40 - slot));
    ASSERT_EQ(table.count, 16);
    EXPECT_EQ(table.slots[15].score, 25);
    table.offer("equal", 25);
    EXPECT_EQ(table.count, 16);
    EXPECT_STREQ(table.slots[15].word, "w25");
    table.offer("higher", 26);
    EXPECT_STREQ(table.slots[15].word, "higher");
    EXPECT_STREQ(table.slots[14].word, "w24");
    table.offer("top", 99);
    EXPECT_STREQ(table.slots[0].word, "top");
    EXPECT_STREQ(table.slots[15].word, "w24");
    EXPECT_EQ(table.lowest, 25); // the low-water mark never rises
    table.offer("low", 1);
    EXPECT_EQ(table.count, 16);
    EXPECT_EQ(table.lowest, 25);
}

TEST(SuggOffer, TheFirstOfferOfAWordStands)
{
    Table table(4);
    table.offer("same", 3);
    table.offer("other", 8);
    table.offer("same", 20);
    EXPECT_EQ(table.contents(), (Contents{{"other", 8}, {"same", 3}}));
}

TEST(SuggOffer, LowestFollowsTheLowestAcceptedAndWordsAreCut)
{
    Table table(4);
    table.offer("a", 9);
    EXPECT_EQ(table.lowest, 9);
    table.offer("b", 4);
    EXPECT_EQ(table.lowest, 4);
    table.offer("c", 6);
    EXPECT_EQ(table.lowest, 4);
    std::string longWord(40, 'l');
    table.offer(longWord.c_str(), 100);
    EXPECT_EQ(std::string(table.slots[0].word), std::string(31, 'l'));
    EXPECT_EQ(table.contents().size(), 4u);
}

TEST(SuggOffer, NotFullAcceptsLowScores)
{
    Table table(3);
    table.offer("a", 9);
    table.offer("b", 2);
    table.offer("c", 0);
    EXPECT_EQ(table.contents(), (Contents{{"a", 9}, {"b", 2}, {"c", 0}}));
    EXPECT_EQ(table.lowest, 0);
}

struct SuggestionScan : ::testing::Test {
    Sandbox box;
    CThesHandle *handle = nullptr;
    ~SuggestionScan() override
    {
        Lexova_FailAllocationAfter(0);
        CThes_Close(handle);
    }
    void open(const std::string &records)
    {
        fixture::Tables tables;
        std::string path = box.write("s.tth", fixture::file(tables, records));
        ASSERT_EQ(CThes_Open(path.c_str(), &handle), 0);
    }
};

TEST_F(SuggestionScan, OffersEveryWordOnceInFileOrder)
{
    using fixture::literal;
    using fixture::record;
    open(record("a.n", "", {literal("bat"), literal("cat")}) + record("b.n", "", {literal("cat"), literal("cot")}) +
         record("c.n", "", {literal("dog")}));
    Table table(16);
    EXPECT_EQ(CThes_GetSuggestions(handle, "cat", table.slots, table.capacity, &table.count, &table.lowest), 0);
    // cat 18; bat 13 (b/c both outside the set); cot 13 after it (offered later); dog 3.
    EXPECT_EQ(table.contents(), (Contents{{"cat", 18}, {"bat", 13}, {"cot", 13}, {"dog", 3}}));
}

TEST_F(SuggestionScan, FailuresKeepWhatWasAccepted)
{
    using fixture::literal;
    using fixture::record;
    open(record("a.n", "", {literal("bat")}) + fixture::le32(65536));
    Table table(16);
    DebuggerCapture capture;
    EXPECT_EQ(CThes_GetSuggestions(handle, "cat", table.slots, 16, &table.count, &table.lowest), LEXOVA_TOO_LARGE_ERR);
    EXPECT_TRUE(capture.hasLine("CThes_GetSuggestions: catLen 65536 > 65535")) << capture.text();
    EXPECT_EQ(table.contents(), (Contents{{"bat", 13}}));
    CThes_Close(handle);
    handle = nullptr;

    std::string cut = record("b.n", "", {literal("bee")});
    open(record("a.n", "", {literal("bat")}) + cut.substr(0, cut.size() - 1));
    Table second(16);
    EXPECT_EQ(CThes_GetSuggestions(handle, "cat", second.slots, 16, &second.count, &second.lowest), -13);
    EXPECT_TRUE(capture.hasLine("CThes_GetSuggestions: read error; errno=0"));
    EXPECT_EQ(second.count, 1);
}

TEST_F(SuggestionScan, OutOfMemory)
{
    open(fixture::record("a.n", "", {fixture::literal("bat")}));
    for (long failAt = 1; failAt <= 3; ++failAt) {
        Table table(16);
        DebuggerCapture capture;
        Lexova_FailAllocationAfter(failAt);
        int16_t result = CThes_GetSuggestions(handle, "cat", table.slots, 16, &table.count, &table.lowest);
        bool fired = Lexova_InjectedFailureFired();
        Lexova_FailAllocationAfter(0);
        if (!fired) {
            EXPECT_EQ(result, 0);
            continue;
        }
        EXPECT_EQ(result, -2) << failAt;
        EXPECT_TRUE(capture.hasLine("CThes_GetSuggestions: out of memory")) << failAt << capture.text();
    }
    // And with no failure the scan succeeds on the same handle.
    Table table(16);
    EXPECT_EQ(CThes_GetSuggestions(handle, "cat", table.slots, 16, &table.count, &table.lowest), 0);
    EXPECT_EQ(table.count, 1);
}

} // namespace
