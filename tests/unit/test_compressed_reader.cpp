// The compressed reader on hand-built files: open codes and log lines, the three
// lookups, the early end of sorted scans, out-of-order files, record lengths at
// and past the limit, cut files, damaged records and out-of-memory paths.
#include "compressed/reader.h"
#include "tests/unit/compressed_fixture.h"
#include "base/alloc.h"
#include "base/names.h"
#include "platform/debugger.h"
#include "tests/sandbox.h"
#include "tests/unit/name_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using fixture::literal;
using fixture::record;

// Inserts text as a 32-byte record (the list copies whole records).
void insertName(SortedList *list, const std::string &text)
{
    // The array starts zeroed and at most 31 characters are copied, so the last byte is always a
    // terminator: longer text is cut, and the bytes behind shorter text are zeros, not leftovers.
    char record[NameRecordSize] = {};
    std::strncpy(record, text.c_str(), NameRecordSize - 1);
    SortedList_Insert(list, record);
}

// Each test gets its own sandbox, handle and affix tables. A test that needs more table entries
// sets them before calling open, because open builds the file from the tables as they stand at
// that moment.
struct ReaderTest : ::testing::Test {
    Sandbox box;
    // Starts null because the destructor closes it even when a test opened nothing or the open
    // failed.
    CThesHandle *handle = nullptr;
    fixture::Tables tables;

    ReaderTest()
    {
        // These two entries let the encoded word in happyHouse decode: code 0x00 in front gives
        // "un", code 0x01 at the end gives "ing".
        tables.primaryPrefix[0] = "un";
        tables.primarySuffix[1] = "ing";
    }
    ~ReaderTest() override
    {
        // Disarms a failure that a test left pending, so that it reaches neither the close nor the
        // next test.
        Lexova_FailAllocationAfter(0);
        CThes_Close(handle);
    }
    // Writes a file of the given records and opens it.
    void open(const std::string &records, const std::string &tail = "")
    {
        // ASSERT_EQ leaves only this helper when the open fails, not the calling test. The old
        // handle is overwritten without being closed, so a test that opens a second file has to
        // close the first one itself.
        std::string path = box.write("thes.tth", fixture::file(tables, records) + tail);
        ASSERT_EQ(CThes_Open(path.c_str(), &handle), 0);
    }
};

std::string happyHouse()
{
    // Categories are in ascending order, and so are the words in each, as the early-ending scans
    // need. The third word of "happy.adj" is 0x00, "fold", 0x01, which decodes to "unfolding"; its
    // explicit length of 6 keeps the leading zero byte from ending the string. "zero.n" is a
    // category without words.
    return record("glad.adj", "sad.adj", {literal("cheerful"), literal("glad"), literal("happy")}) +
           record("happy.adj", "", {literal("glad"), literal("happy"), std::string("\x00\x66\x6F\x6C\x64\x01", 6)}) +
           record("house.n", "", {literal("building"), literal("happy"), literal("home")}) +
           record("zero.n", "", {});
}

TEST_F(ReaderTest, OpenCodesAndLogLines)
{
    // The tables end at byte 4147, so 4146 bytes is a file one byte short of complete. Running
    // into the end of a file is no system error, hence errno=0 in the read errors.
    struct Case {
        std::string name;
        std::string content;
        int16_t code;
        std::string line;
    } cases[] = {
        {"short-header.tth", fixture::header().substr(0, 100), -13, "CThes_Open: read error; errno=0"},
        {"short-tables.tth", fixture::file(tables, "").substr(0, 4146), -13, "CThes_Open: read error; errno=0"},
        {"header-only.tth", fixture::header(), -13, "CThes_Open: read error; errno=0"},
        {"version5.tth", fixture::file(tables, "", 5), -14, "CThes_Open: header version=5 expected 4"},
        {"version3.tth", fixture::file(tables, "", 3), -14, "CThes_Open: header version=3 expected 4"},
    };
    for (const Case &c : cases) {
        // A new capture for each case: the three short files expect the same line, so a shared
        // capture would let an earlier case satisfy a later one.
        DebuggerCapture capture;
        CThesHandle *opened = reinterpret_cast<CThesHandle *>(1);
        EXPECT_EQ(CThes_Open(box.write(c.name, c.content).c_str(), &opened), c.code) << c.name;
        EXPECT_TRUE(capture.hasLine(c.line)) << c.name << ": " << capture.text();
    }
    // Here the open itself fails, and errno 2 (no such file) is logged. The fixture's handle is
    // passed in, so the null check also covers what the destructor will close.
    DebuggerCapture capture;
    std::string missing = box.path("missing.tth");
    EXPECT_EQ(CThes_Open(missing.c_str(), &handle), -10);
    EXPECT_TRUE(capture.hasLine("CThes_Open: can't open " + missing + "; errno=2")) << capture.text();
    EXPECT_EQ(handle, nullptr);
}

TEST_F(ReaderTest, OpenOutOfMemory)
{
    std::string path = box.write("thes.tth", fixture::file(tables, ""));
    DebuggerCapture capture;
    // A count of 1 makes the very next allocation fail, while 2 lets one succeed first. It is
    // armed after the file is written, right before the call under test.
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(CThes_Open(path.c_str(), &handle), -2);
    EXPECT_TRUE(capture.hasLine("CThes_Open: out of memory"));
}

TEST_F(ReaderTest, OpenReadsTablesAndFirstRecordPosition)
{
    // Entries 255 and 0 are the two ends of the 256-entry extended tables, so an offset that slips
    // by one entry would show here.
    tables.extendedPrefix[255] = "over";
    tables.extendedSuffix[0] = "ness";
    open("");
    EXPECT_EQ(handle->firstRecord, 4147u);
    EXPECT_STREQ(handle->tables.primaryPrefix[0], "un");
    EXPECT_STREQ(handle->tables.primarySuffix[1], "ing");
    EXPECT_STREQ(handle->tables.extendedPrefix[255], "over");
    EXPECT_STREQ(handle->tables.extendedSuffix[0], "ness");
}

TEST_F(ReaderTest, EmptyThesaurusFindsNothing)
{
    open("");
    OwnedList result = NewNameList();
    EXPECT_EQ(CThes_GetCategories(handle, "glad", result.get()), 0);
    // The synonym lookup returns the size of the whole list, not the number of words it added.
    // With one name already in the list, a lookup that finds nothing still returns 1.
    insertName(result.get(), "before");
    EXPECT_EQ(CThes_GetSynonyms(handle, "glad.adj", result.get()), 1); // the prior count
    char antonym[32];
    EXPECT_EQ(CThes_GetAntonym(handle, "glad.adj", antonym, sizeof antonym), 0);
}

TEST_F(ReaderTest, CategoriesOfAWord)
{
    open(happyHouse());
    OwnedList result = NewNameList();
    // "happy" is a word of three categories, and the list hands their names back in sorted order.
    EXPECT_EQ(CThes_GetCategories(handle, "happy", result.get()), 3);
    EXPECT_EQ(NamesIn(result.get()), (std::vector<std::string>{"glad.adj", "happy.adj", "house.n"}));
    // Matches only if the reader expands the affix codes with the tables from the file, as the
    // record holds just the stem "fold" in plain letters.
    OwnedList decoded = NewNameList();
    EXPECT_EQ(CThes_GetCategories(handle, "unfolding", decoded.get()), 1);
    OwnedList none = NewNameList();
    EXPECT_EQ(CThes_GetCategories(handle, "Happy", none.get()), 0); // case-sensitive
    // A keyword has to equal the whole word, so the beginning of "happy" finds nothing. The
    // 40-letter keyword on the next line is longer than a 32-byte name record can hold, and gives
    // 0 rather than an error.
    EXPECT_EQ(CThes_GetCategories(handle, "hap", none.get()), 0);
    EXPECT_EQ(CThes_GetCategories(handle, std::string(40, 'a').c_str(), none.get()), 0);
    EXPECT_EQ(none->count, 0);
}

TEST_F(ReaderTest, WordsOfACategoryAndAntonyms)
{
    open(happyHouse());
    OwnedList result = NewNameList();
    EXPECT_EQ(CThes_GetSynonyms(handle, "happy.adj", result.get()), 3);
    EXPECT_EQ(NamesIn(result.get()), (std::vector<std::string>{"glad", "happy", "unfolding"}));
    OwnedList zero = NewNameList();
    // Three ways to get nothing: a category without words, a name sorting before the first record,
    // and one sorting after the last, where the scan runs to the end of the file.
    EXPECT_EQ(CThes_GetSynonyms(handle, "zero.n", zero.get()), 0);
    EXPECT_EQ(CThes_GetSynonyms(handle, "absent.n", zero.get()), 0);
    EXPECT_EQ(CThes_GetSynonyms(handle, "zzz.n", zero.get()), 0);

    char antonym[32];
    EXPECT_EQ(CThes_GetAntonym(handle, "glad.adj", antonym, sizeof antonym), 1);
    EXPECT_STREQ(antonym, "sad.adj");
    // Four bytes hold "sad" and its terminator. The result is still 1, so a caller can't tell from
    // it that the antonym was cut.
    char small[4];
    EXPECT_EQ(CThes_GetAntonym(handle, "glad.adj", small, sizeof small), 1);
    EXPECT_STREQ(small, "sad");
    char one[1];
    EXPECT_EQ(CThes_GetAntonym(handle, "glad.adj", one, sizeof one), 1); // found, cut to nothing
    // A category whose antonym is empty gives 0, the same as a category that isn't in the file.
    EXPECT_EQ(CThes_GetAntonym(handle, "happy.adj", antonym, sizeof antonym), 0);
    EXPECT_EQ(CThes_GetAntonym(handle, "absent.adj", antonym, sizeof antonym), 0);
}

TEST_F(ReaderTest, SortedScansEndAtTheirPlace)
{
    // A record too long to read stands after "b.n": the sorted lookups of names
    // before it never reach it, the keyword scan does.
    std::string bad = fixture::le32(70000);
    // Only the four length bytes of the third record exist. The limit is checked before the body
    // is read, otherwise this would come out as a read error.
    open(record("a.n", "z.n", {literal("apple")}) + record("b.n", "", {literal("bee")}) + bad);
    OwnedList result = NewNameList();
    EXPECT_EQ(CThes_GetSynonyms(handle, "a.n", result.get()), 1);
    // "ab.n" sorts between the two records, so "b.n" ends the scan. The 1 is "apple", still in the
    // list from the lookup before.
    EXPECT_EQ(CThes_GetSynonyms(handle, "ab.n", result.get()), 1);
    char antonym[32];
    EXPECT_EQ(CThes_GetAntonym(handle, "a.n", antonym, sizeof antonym), 1);
    EXPECT_EQ(CThes_GetAntonym(handle, "ab.n", antonym, sizeof antonym), 0);
    DebuggerCapture capture;
    // A word may stand in any category, so the keyword scan can't stop early: it adds "a.n", goes
    // on, and meets the bad length.
    OwnedList found = NewNameList();
    EXPECT_EQ(CThes_GetCategories(handle, "apple", found.get()), LEXOVA_TOO_LARGE_ERR);
    EXPECT_TRUE(capture.hasLine("CThes_FindKeyWord: catLen 70000 > 65535")) << capture.text();
    EXPECT_EQ(found->count, 1); // what was found before the failure stays
    // "c.n" sorts after "b.n", so this scan has to go on to the bad length as well.
    EXPECT_EQ(CThes_GetSynonyms(handle, "c.n", result.get()), LEXOVA_TOO_LARGE_ERR);
    EXPECT_TRUE(capture.hasLine("CThes_GetSynonyms: catLen 70000 > 65535"));
    EXPECT_EQ(CThes_GetAntonym(handle, "c.n", antonym, sizeof antonym), LEXOVA_TOO_LARGE_ERR);
    EXPECT_TRUE(capture.hasLine("CThes_GetAntonym: catLen 70000 > 65535"));
}

TEST_F(ReaderTest, OutOfOrderFileAnswersIncompletely)
{
    open(record("b.n", "", {literal("same")}) + record("a.n", "c.n", {literal("same")}));
    OwnedList result = NewNameList();
    EXPECT_EQ(CThes_GetSynonyms(handle, "a.n", result.get()), 0); // "b.n" ends the scan first
    char antonym[32];
    EXPECT_EQ(CThes_GetAntonym(handle, "a.n", antonym, sizeof antonym), 0);
    OwnedList found = NewNameList();
    // The keyword scan doesn't rely on the order of categories, so it finds both records.
    EXPECT_EQ(CThes_GetCategories(handle, "same", found.get()), 2);
}

TEST_F(ReaderTest, BodyLengthLimit)
{
    // Bodies of exactly 65535 bytes are read (in a grown buffer); 65536 is refused.
    auto bigRecord = [](uint32_t bodyLength) {
        // A body is the category name, a zero byte, the antonym, a zero byte, then the words. The
        // antonym is empty here, which gives the two zeros; the length 7 keeps them in the string.
        std::string head = std::string("big.n\0\0", 7) + literal("big");
        std::vector<std::string> encoded{head.substr(7)};
        std::string filler = literal("zz" + std::string(27, 'z'));
        std::string body = head;
        // For 65535: the head takes 11 bytes and each filler 30, so 2184 fillers reach 65531. The
        // remaining 4 bytes become "yyy" and its end byte.
        while (body.size() + filler.size() <= bodyLength)
            body += filler;
        // Pad the rest with one word of the exact remaining length (>= 2 bytes).
        size_t rest = bodyLength - body.size();
        if (rest >= 2)
            body += literal("y" + std::string(rest - 2, 'y'));
        else if (rest == 1)
            body.back() = 'q', body += std::string(1, '\0');
        return fixture::le32(uint32_t(body.size())) + body;
    };
    std::string limit = bigRecord(65535);
    ASSERT_EQ(limit.size(), 65539u);
    // Finding "cat" in the record behind shows that the scan steps over a body of the full length
    // to the right place.
    open(limit + record("c.n", "", {literal("cat")}));
    OwnedList found = NewNameList();
    EXPECT_EQ(CThes_GetCategories(handle, "cat", found.get()), 1);
    OwnedList big = NewNameList();
    // The filler word occurs 2184 times but is listed once, so three names remain.
    EXPECT_EQ(CThes_GetSynonyms(handle, "big.n", big.get()), 3);
    // "yyy" is the last word of the body.
    EXPECT_EQ(NamesIn(big.get()), (std::vector<std::string>{"big", "yyy", "zz" + std::string(27, 'z')}));
    // Closed and set to null before the next open, so the destructor can't close the same handle
    // twice should that open fail.
    CThes_Close(handle);
    handle = nullptr;

    // The body is really there in full, so the refusal comes from the length alone and not from a
    // short file.
    std::string past = fixture::le32(65536) + std::string(65536, 'x');
    open(past);
    DebuggerCapture capture;
    OwnedList none = NewNameList();
    EXPECT_EQ(CThes_GetCategories(handle, "cat", none.get()), LEXOVA_TOO_LARGE_ERR);
    EXPECT_TRUE(capture.hasLine("CThes_FindKeyWord: catLen 65536 > 65535")) << capture.text();
}

TEST_F(ReaderTest, CutFiles)
{
    std::string good = record("a.n", "", {literal("apple")});
    std::string second = record("b.n", "", {literal("bee"), literal("bird")});
    // Cut inside the second body: every lookup reaching it fails with -13.
    open(good + second.substr(0, second.size() - 3));
    DebuggerCapture capture;
    OwnedList found = NewNameList();
    EXPECT_EQ(CThes_GetCategories(handle, "apple", found.get()), -13);
    EXPECT_TRUE(capture.hasLine("CThes_FindKeyWord: read error; errno=0")) << capture.text();
    EXPECT_EQ(found->count, 1);
    // Cleared so that the empty text checked below speaks for the synonym lookup alone.
    capture.clear();
    OwnedList synonyms = NewNameList();
    EXPECT_EQ(CThes_GetSynonyms(handle, "b.n", synonyms.get()), -13);
    EXPECT_EQ(capture.text(), ""); // this lookup logs nothing for a cut body
    char antonym[32];
    EXPECT_EQ(CThes_GetAntonym(handle, "b.n", antonym, sizeof antonym), -13);
    EXPECT_TRUE(capture.hasLine("CThes_GetAntonym: file read error; errno=0"));
    // The handle stays usable: a lookup that ends before the cut still answers.
    EXPECT_EQ(CThes_GetSynonyms(handle, "a.n", synonyms.get()), 1);
    CThes_Close(handle);
    handle = nullptr;

    // Cut inside a 4-byte length: a record cut short too, at every point of it.
    for (size_t kept = 1; kept < 4; ++kept) {
        // On the first pass the handle is null, which the close has to accept; later it is the one
        // from the pass before.
        CThes_Close(handle);
        open(good + second.substr(0, kept));
        capture.clear();
        OwnedList ended = NewNameList();
        EXPECT_EQ(CThes_GetCategories(handle, "apple", ended.get()), -13) << kept << " bytes of the length";
        EXPECT_TRUE(capture.hasLine("CThes_FindKeyWord: read error; errno=0")) << capture.text();
        OwnedList apple = NewNameList();
        EXPECT_EQ(CThes_GetSynonyms(handle, "a.n", apple.get()), 1); // ends before the cut
    }
}

TEST_F(ReaderTest, ScanBufferOutOfMemory)
{
    std::string big = fixture::le32(40000) + std::string("big.n\0\0", 7) + std::string(39993, 'b');
    open(record("a.n", "", {literal("apple")}) + big);
    DebuggerCapture capture;
    OwnedList result = NewNameList();
    // Each lookup makes its own window, so the failure is armed anew before each one. Even a word
    // in the small first record gives -2, because the window comes before any record is searched.
    Lexova_FailAllocationAfter(1); // the scan's record window
    EXPECT_EQ(CThes_GetCategories(handle, "apple", result.get()), -2);
    EXPECT_TRUE(capture.hasLine("CThes_FindKeyWord: out of memory"));
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(CThes_GetSynonyms(handle, "big.n", result.get()), -2);
    EXPECT_TRUE(capture.hasLine("CThes_GetSynonyms: out of memory"));
    Lexova_FailAllocationAfter(1);
    char antonym[32];
    EXPECT_EQ(CThes_GetAntonym(handle, "a.n", antonym, sizeof antonym), -2);
    EXPECT_TRUE(capture.hasLine("CThes_GetAntonym: out of memory"));
    // The window holds the longest record whole: no second allocation is needed.
    Lexova_FailAllocationAfter(2);
    EXPECT_EQ(CThes_GetSynonyms(handle, "big.n", result.get()), 1);
    Lexova_FailAllocationAfter(0);
    // The list still holds the name from "big.n", so adding "apple" makes 2.
    EXPECT_EQ(CThes_GetSynonyms(handle, "a.n", result.get()), 2);
}

TEST_F(ReaderTest, CategoryNameThatCannotBeAddedGivesOutOfMemory)
{
    open(record("a.n", "", {literal("apple")}) + record("b.n", "", {literal("apple")}));
    OwnedList result = NewNameList();
    for (int filler = 0; filler < 16; ++filler) // a full list must grow for the next name
        insertName(result.get(), "x" + std::to_string(100 + filler));
    // The test depends on the list being full at 16 names. Should the starting capacity change, it
    // stops here instead of failing less clearly below.
    ASSERT_EQ(result->capacity, result->count);
    DebuggerCapture capture;
    Lexova_FailAllocationAfter(2); // the record buffer is made, the list cannot grow
    EXPECT_EQ(CThes_GetCategories(handle, "apple", result.get()), -2);
    EXPECT_TRUE(capture.hasLine("CThes_FindKeyWord: out of memory")) << capture.text();
    // The failed insertion leaves the 16 names in place and adds nothing.
    EXPECT_EQ(result->count, 16);
}

TEST_F(ReaderTest, WordInRecordStopsAtTheKeywordsPlace)
{
    // The file has no records; the handle is needed for its affix tables, which the decoding calls
    // use.
    open("");
    std::string encoded = literal("bee") + literal("cat") + literal("dog");
    const uint8_t *start = reinterpret_cast<const uint8_t *>(encoded.data());
    const uint8_t *end = start + encoded.size();
    EXPECT_EQ(CThes_WordInRecord(handle, start, end, "cat"), 1);
    EXPECT_EQ(CThes_WordInRecord(handle, start, end, "dog"), 1);
    // "ant" sorts before the first word and "eel" after the last, so both ends of the range are
    // covered.
    EXPECT_EQ(CThes_WordInRecord(handle, start, end, "ant"), 0);
    EXPECT_EQ(CThes_WordInRecord(handle, start, end, "eel"), 0);
    // Words are in order, so a keyword before the first word is never looked for
    // behind it.
    std::string unordered = literal("bee") + literal("ant");
    const uint8_t *from = reinterpret_cast<const uint8_t *>(unordered.data());
    EXPECT_EQ(CThes_WordInRecord(handle, from, from + unordered.size(), "ant"), 0);
    OwnedList all = NewNameList();
    // Decoding has no early stop: it takes both words and returns the position where it ended,
    // here the end of the data. The list then sorts them.
    EXPECT_EQ(CThes_DecodeAllWords(handle, from, from + unordered.size(), all.get()), from + unordered.size());
    EXPECT_EQ(NamesIn(all.get()), (std::vector<std::string>{"ant", "bee"}));
}

TEST_F(ReaderTest, DamagedRecordsNeverCrash)
{
    // Random bodies, with sound lengths: every lookup answers or fails cleanly.
    std::mt19937 random(4147);
    std::string records;
    for (int count = 0; count < 300; ++count) {
        // Lengths run from 0 to 299, far below the limit, and match the bodies, so only the
        // contents are damaged.
        std::string body(random() % 300, '\0');
        // A quarter of the bytes are forced below 32, where affix codes such as 0x00 and 0x01 lie,
        // so these turn up far more often than in evenly random data.
        for (char &byte : body)
            byte = char(random() % 4 == 0 ? random() % 32 : random() % 256);
        records += fixture::le32(uint32_t(body.size())) + body;
    }
    // Filled entries make each code that uses them add six characters, so a few codes in one word
    // soon pass the 31 that a name record can hold.
    for (int entry = 0; entry < 256; ++entry) {
        tables.extendedPrefix[entry] = "pppppp";
        tables.extendedSuffix[entry] = "ssssss";
    }
    for (int entry = 0; entry < 31; ++entry)
        tables.primaryPrefix[entry] = "qqqqqq";
    for (int entry = 1; entry < 30; ++entry)
        tables.primarySuffix[entry] = "rrrrrr";
    open(records);
    OwnedList result = NewNameList();
    // The contents are random, so only the absence of an error code is checked, not a count.
    EXPECT_GE(CThes_GetCategories(handle, "pppppp", result.get()), 0);
    OwnedList synonyms = NewNameList();
    EXPECT_GE(CThes_GetSynonyms(handle, "\xff", synonyms.get()), 0);
    // Overlong expansions have to be cut to 31 characters, which leaves room for the terminator in
    // a 32-byte record.
    for (const std::string &word : NamesIn(synonyms.get()))
        EXPECT_LE(word.size(), 31u);
    char antonym[32];
    EXPECT_GE(CThes_GetAntonym(handle, "\xff", antonym, sizeof antonym), 0);
}

} // namespace
