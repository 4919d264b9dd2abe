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
    Name record{};
    std::strncpy(record.text, text.c_str(), sizeof record.text - 1);
    return record;
}

std::vector<std::string> walk(SortedList *list)
{
    std::vector<std::string> seen;
    Name out;
    for (int more = SortedList_First(list, &out); more; more = SortedList_Next(list, &out))
        seen.push_back(out.text);
    return seen;
}

struct ListFixture : ::testing::Test {
    OwnedList owner{SortedList_Create(32, CompareByName)};
    SortedList *list = owner.get();
    void insert(const std::string &text)
    {
        Name record = name(text);
        ASSERT_NE(SortedList_Insert(list, &record), nullptr);
    }
};

TEST(CompareByName, OrdersUnsignedBytesCaseSensitivePrefixFirst)
{
    struct Case {
        const char *key, *record;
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
    EXPECT_EQ(walk(list), (std::vector<std::string>{"Beta", "alpha", "beta", "gamma"}));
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
        int most;
    } bounds[] = {{32, 2032}, {68, 960}};
    for (const Bound &bound : bounds) {
        SortedList *list = SortedList_Create(bound.width, CompareByName);
        std::vector<char> record(bound.width, 0);
        for (int i = 0; i < bound.most; ++i) {
            std::snprintf(record.data(), record.size(), "w%05d", i);
            ASSERT_NE(SortedList_Insert(list, record.data()), nullptr) << i;
        }
        std::snprintf(record.data(), record.size(), "zzz");
        EXPECT_EQ(SortedList_Insert(list, record.data()), nullptr);
        EXPECT_EQ(list->count, bound.most);
        EXPECT_LE(uint32_t(list->capacity) * bound.width, SortedListMaxBytes);
        SortedList_Free(list);
    }
}

TEST(SortedListMemory, FailedAllocationsGiveNoneAndKeepTheList)
{
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(SortedList_Create(32, CompareByName), nullptr);
    Lexova_FailAllocationAfter(2);
    EXPECT_EQ(SortedList_Create(32, CompareByName), nullptr);

    SortedList *list = SortedList_Create(32, CompareByName);
    Name record{};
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
    EXPECT_NE(SortedList_Insert(list, &record), nullptr);
    SortedList_Free(list);
}

} // namespace
