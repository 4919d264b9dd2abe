/*
 * Tests a list that keeps fixed-width records in ascending name order, covering comparison,
 * insertion, deletion, cloning, growth and failed allocations. Most tests fill a list and read it
 * back through the First/Next cursor, which lives in the list itself, so each walk moves it. The
 * allocation tests arm a countdown shared by the whole process, so it must be armed just before
 * the call under test and disarmed before later work that has to succeed.
 */
#include "base/alloc.h"
#include "base/owners.h"
#include "base/sortedlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Name {
    char text[32];
};

Name name(const std::string &text)
{
    // The list takes whole 32-byte records, so the bytes behind the text are zeroed. Copying at
    // most 31 characters leaves the last zero as terminator; longer text is cut.
    Name record{};
    std::strncpy(record.text, text.c_str(), sizeof record.text - 1);
    return record;
}

std::vector<std::string> walk(SortedList *list)
{
    std::vector<std::string> seen;
    Name out;
    // An empty list makes First return 0, giving an empty vector. The loop ends with the cursor
    // past the last record.
    for (int more = SortedList_First(list, &out); more; more = SortedList_Next(list, &out))
        seen.push_back(out.text);
    return seen;
}

struct ListFixture : ::testing::Test {
    // Must stay declared before list, because members are initialised in declaration order and
    // list is taken from it.
    OwnedList owner{SortedList_Create(32, CompareByName)};
    SortedList *list = owner.get();
    void insert(const std::string &text)
    {
        // ASSERT_NE needs a function returning void, and on failure it leaves only this helper,
        // not the calling test.
        Name record = name(text);
        ASSERT_NE(SortedList_Insert(list, &record), nullptr);
    }
};

TEST(CompareByName, OrdersUnsignedBytesCaseSensitivePrefixFirst)
{
    struct Case {
        const char *key, *record;
        // The sign must be exact, as the results are compared with -1, 0 and 1. For "caf\xe9" the
        // deciding bytes are 0xE9 (233) and 'e' (101), giving 1; read as signed char, 0xE9 would
        // be -23 and the order would flip.
        int expected;
    } cases[] = {
        {"alpha", "alpha", 0}, {"Zebra", "apple", -1}, {"apple", "Zebra", 1},
        {"app", "apple", -1},  {"apple", "app", 1},    {"caf\xe9", "cafe", 1},
        {"", "", 0},           {"", "a", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareByName(c.key, c.record), c.expected) << c.key << " vs " << c.record;
}

TEST_F(ListFixture, KeepsRecordsAscendingAndHandsThemOutInOrder)
{
    insert("beta");
    insert("alpha");
    insert("gamma");
    insert("Beta");
    // 'B' is 66 and 'a' is 97, so "Beta" comes before "alpha".
    EXPECT_EQ(walk(list), (std::vector<std::string>{"Beta", "alpha", "beta", "gamma"}));
    // Relies on walk having run the cursor off the end: Next then returns 0 and must leave the
    // caller's buffer alone.
    Name out = name("untouched");
    EXPECT_EQ(SortedList_Next(list, &out), 0);
    EXPECT_STREQ(out.text, "untouched");
}

TEST_F(ListFixture, DuplicateInsertReturnsStoredRecord)
{
    Name first = name("alpha");
    void *stored = SortedList_Insert(list, &first);
    Name again = name("alpha");
    EXPECT_EQ(SortedList_Insert(list, &again), stored);
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(SortedList_Find(list, "alpha"), stored);
    EXPECT_EQ(SortedList_Find(list, "alph"), nullptr);
}

TEST_F(ListFixture, SeventeenthInsertGrowsCapacityKeepingOrder)
{
    std::vector<std::string> expected;
    for (int i = 0; i < 17; ++i) {
        // As 7 and 17 share no factor, this yields w100 to w116 once each, out of order: w100,
        // w107, w114, w104 and so on.
        std::string word = "w" + std::to_string(100 + (i * 7) % 17);
        insert(word);
        expected.push_back(word);
        if (i == 15) {
            EXPECT_EQ(list->capacity, 16);
        }
    }
    EXPECT_EQ(list->capacity, 32);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walk(list), expected);
}

TEST_F(ListFixture, DeleteRemovesOnlyPresentRecords)
{
    EXPECT_EQ(SortedList_Delete(list, "alpha"), -1);
    insert("alpha");
    insert("beta");
    insert("gamma");
    // A mere prefix of "beta" must not count as a match.
    EXPECT_EQ(SortedList_Delete(list, "b"), -1);
    EXPECT_EQ(SortedList_Delete(list, "beta"), 0);
    EXPECT_EQ(SortedList_Delete(list, "gamma"), 0);
    EXPECT_EQ(walk(list), (std::vector<std::string>{"alpha"}));
}

TEST_F(ListFixture, CloneIsIndependentAndKeepsTheCursor)
{
    insert("alpha");
    insert("beta");
    insert("gamma");
    Name out;
    // Puts the cursor on "alpha" before cloning, so the copy's first Next must give "beta".
    SortedList_First(list, &out);
    SortedList *copy = SortedList_Clone(list);
    ASSERT_NE(copy, nullptr);
    insert("delta");
    ASSERT_EQ(SortedList_Next(copy, &out), 1);
    EXPECT_STREQ(out.text, "beta");
    EXPECT_EQ(copy->count, 3);
    SortedList_Free(copy);
}

TEST(SortedListBounds, StorageNeverPassesTheSixteenBitBlock)
{
    struct Bound {
        uint16_t width;
        // The limits are 2032 * 32 = 65024 and 960 * 68 = 65280 bytes. Sixteen more records would
        // need 65536 and 66368, more than 16 bits can hold.
        int most;
    } bounds[] = {{32, 2032}, {68, 960}};
    for (const Bound &bound : bounds) {
        SortedList *list = SortedList_Create(bound.width, CompareByName);
        std::vector<char> record(bound.width, 0);
        for (int i = 0; i < bound.most; ++i) {
            // Zero padding makes text order equal number order, so each record lands at the end.
            std::snprintf(record.data(), record.size(), "w%05d", i);
            ASSERT_NE(SortedList_Insert(list, record.data()), nullptr) << i;
        }
        // A new name is needed here, since a duplicate would return the stored record instead of
        // asking for room.
        std::snprintf(record.data(), record.size(), "zzz");
        EXPECT_EQ(SortedList_Insert(list, record.data()), nullptr);
        EXPECT_EQ(list->count, bound.most);
        EXPECT_LE(uint32_t(list->capacity) * bound.width, SortedListMaxBytes);
        SortedList_Free(list);
    }
}

TEST(SortedListMemory, FailedAllocationsGiveNoneAndKeepTheList)
{
    // An argument of n makes the n-th allocation from now fail, once; 0 disarms it. Creating a
    // list is tested with its first and then its second allocation failing.
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(SortedList_Create(32, CompareByName), nullptr);
    Lexova_FailAllocationAfter(2);
    EXPECT_EQ(SortedList_Create(32, CompareByName), nullptr);

    SortedList *list = SortedList_Create(32, CompareByName);
    Name record{};
    // Sixteen records fill the initial capacity, so the next insertion has to allocate.
    for (int i = 0; i < 16; ++i) {
        std::snprintf(record.text, sizeof record.text, "w%02d", i);
        SortedList_Insert(list, &record);
    }
    Lexova_FailAllocationAfter(1);
    std::snprintf(record.text, sizeof record.text, "w99");
    EXPECT_EQ(SortedList_Insert(list, &record), nullptr);
    EXPECT_EQ(list->count, 16);
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(SortedList_Clone(list), nullptr);
    Lexova_FailAllocationAfter(0);
    // The record refused above now goes in, showing that the failed growth left the list usable.
    EXPECT_NE(SortedList_Insert(list, &record), nullptr);
    SortedList_Free(list);
}

// A sorted run goes in exactly as one insertion after another: the same records,
// capacity, code and allocations, whether it starts behind the list or in it,
// overlaps it or not, fits or meets the size limit, and wherever a growth fails.
TEST(SortedListRun, InsertsAsOneInsertionAfterAnother)
{
    struct Case {
        const char *what;
        int listed;     // records already in the list: every step-th from start
        int listStep;
        int runCount;   // records of the run: every runStep-th from runStart
        int runStart;
        int runStep;
    } cases[] = {
        {"into an empty list", 0, 1, 40, 0, 1},      {"behind the list", 10, 1, 30, 100, 1},
        {"interleaved", 20, 2, 20, 1, 2},            {"overlapping", 20, 1, 25, 10, 1},
        {"all present", 30, 1, 10, 5, 1},            {"before the list", 10, 1, 10, 0, 1},
        {"up to the size limit", 2000, 1, 60, 1990, 1}, {"an empty run", 5, 1, 0, 0, 1},
    };
    auto nameOf = [](int number) {
        Name record{};
        std::snprintf(record.text, sizeof record.text, "n%05d", number);
        return record;
    };
    for (const Case &c : cases) {
        std::vector<Name> run;
        for (int at = 0; at < c.runCount; ++at)
            run.push_back(nameOf(c.runStart + at * c.runStep));
        // The numbers 0 to 9 are in the list already. Changing 'n' to 'a' makes them new names
        // that sort before it.
        if (std::string(c.what) == "before the list")
            for (Name &record : run)
                record.text[0] = 'a';
        // Round 0 runs with no failure; a number beyond the allocations made has no effect either.
        for (long failAt = 0; failAt <= 6; ++failAt) {
            SCOPED_TRACE(std::string(c.what) + ", allocation " + std::to_string(failAt) + " failing");
            SortedList *one = SortedList_Create(32, CompareByName);
            SortedList *all = SortedList_Create(32, CompareByName);
            for (int at = 0; at < c.listed; ++at) {
                Name record = nameOf(at * c.listStep);
                SortedList_Insert(one, &record);
                SortedList_Insert(all, &record);
            }
            Lexova_FailAllocationAfter(failAt);
            long before = Lexova_AllocationsMade();
            int expected = 0;
            for (const Name &record : run)
                if (!SortedList_Insert(one, &record)) {
                    // The same code covers a failed growth and a full list. At the size limit,
                    // 1990 to 1999 are duplicates, 2000 to 2031 fit and 2032 is refused.
                    expected = -2;
                    break;
                }
            long oneAllocations = Lexova_AllocationsMade() - before;
            // The single insertions used up the countdown, so it is armed afresh to give the run
            // the same failure point.
            Lexova_FailAllocationAfter(failAt);
            before = Lexova_AllocationsMade();
            int code = SortedList_InsertRun(all, run.data(), uint32_t(run.size()));
            long allAllocations = Lexova_AllocationsMade() - before;
            Lexova_FailAllocationAfter(0);
            EXPECT_EQ(code, expected);
            EXPECT_EQ(walk(all), walk(one));
            EXPECT_EQ(all->capacity, one->capacity);
            EXPECT_EQ(allAllocations, oneAllocations);
            SortedList_Free(one);
            SortedList_Free(all);
        }
    }
}

} // namespace
