// The text thesaurus file: line pieces, comments, push-back, the trimming of names
// and antonyms, the scanning of word lines, the writer's lines, round trips, and
// the binary-data test.
#include "base/alloc.h"
#include "base/sortedlist.h"
#include "lexova.h"
#include "platform/debugger.h"
#include "tests/sandbox.h"
#include "tests/unit/text_fixture.h"
#include "text/thesfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using text_test::Category;

// Reads every category of text; the last result of ThesFile_ReadCat goes to *last.
std::vector<Category> readAll(const std::string &text, int *last)
{
    // The stream reads the string's own bytes without a copy, so text must outlive it. Its size
    // leaves out the closing NUL, so the reader meets the end right after the last byte of the
    // text.
    FILE *file = fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    // POSIX lets fmemopen refuse a buffer of size 0, so an empty text is read from /dev/null,
    // which is at its end from the start.
    if (text.empty())
        file = std::fopen("/dev/null", "rb");
    ThesFileReader reader;
    ThesFile_InitReader(&reader, file);
    TextCategory category = {};
    // The caller of ThesFile_ReadCat owns the word list and must create it before the first call.
    // A record is 32 bytes, a word of up to 31 and its NUL, and CompareByName sets the order in
    // which the words come back.
    category.words = SortedList_Create(32, CompareByName);
    std::vector<Category> read;
    int result;
    // A result of 1 means a category was delivered; 0 is the end of the file and a negative value
    // an error. A category whose reading fails is therefore not added, and the caller learns the
    // reason from *last.
    while ((result = ThesFile_ReadCat(&reader, &category)) == 1) {
        read.push_back({category.name, category.antonym, text_test::NamesIn(category.words)});
        // One list serves all the categories, so it is emptied once its names are taken; otherwise
        // the words of one category would show up again in the next.
        SortedList_Clear(category.words);
    }
    *last = result;
    SortedList_Free(category.words);
    std::fclose(file);
    return read;
}

// Builds the list ThesFile_WriteCat takes its words from. The words may come in any order, since
// the list sorts them by CompareByName. The caller frees the list with SortedList_Free.
SortedList *listOf(const std::vector<std::string> &words)
{
    SortedList *list = SortedList_Create(32, CompareByName);
    for (const std::string &word : words) {
        // The zeroed record and a copy of at most 31 bytes leave byte 31 a NUL, so even a longer
        // word ends inside its record.
        char record[32] = {};
        std::strncpy(record, word.c_str(), 31);
        SortedList_Insert(list, record);
    }
    return list;
}

// What ThesFile_WriteCat writes for the categories, in order.
std::string writeAll(const std::vector<Category> &categories)
{
    // open_memstream allocates and grows the buffer itself; bytes and size may be relied on only
    // after a flush or close of the stream.
    char *bytes = nullptr;
    size_t size = 0;
    FILE *file = open_memstream(&bytes, &size);
    for (const Category &source : categories) {
        // Zeroed afresh for each source: strncpy does not terminate a text that fills its 31
        // bytes, so the last byte of name and antonym must be 0 already.
        TextCategory category = {};
        std::strncpy(category.name, source.name.c_str(), 31);
        std::strncpy(category.antonym, source.antonym.c_str(), 31);
        category.words = listOf(source.words);
        EXPECT_EQ(ThesFile_WriteCat(file, &category), 0);
        SortedList_Free(category.words);
    }
    // Closing comes before the copy, because it brings bytes and size up to date. The buffer
    // outlives the stream and belongs to the caller, hence the free below.
    std::fclose(file);
    std::string text(bytes, size);
    free(bytes);
    return text;
}

// 26 + 10 + 4 = 40 characters, nine more than the 31 a name keeps, and no two neighbours alike, so
// a cut at the wrong place shows in the comparison.
const std::string name40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
// The longest word the reader accepts; with one character more it becomes an invalid word in the
// test of those.
const std::string word31(31, 'w');

TEST(ThesFileRead, CategoriesWordsAndTheirTrimming)
{
    // Each text is read to its end, and expected lists the categories in file order with their
    // words in byte order, which is why capitals come before small letters. Word lines before the
    // first category are passed over without an error.
    struct Case {
        const char *what;
        std::string text;
        std::vector<Category> expected;
    } cases[] = {
        {"empty file", "", {}},
        {"only comments and word lines", "# note\nstray, words\n\n", {}},
        {"the writer's example", ":happy.adj /sad.adj\ncheerful, glad, joyful, \n\n:house.n\nbuilding, home, \n\n",
         {{"happy.adj", "sad.adj", {"cheerful", "glad", "joyful"}}, {"house.n", "", {"building", "home"}}}},
        {"CR LF line ends", ":happy.adj /sad.adj\r\nglad, joyful\r\n\r\n:house.n\r\nhome\r\n",
         {{"happy.adj", "sad.adj", {"glad", "joyful"}}, {"house.n", "", {"home"}}}},
        {"last line without line end", ":a.n\nfoo, bar", {{"a.n", "", {"bar", "foo"}}}},
        {"a colon alone", ":", {{"", "", {}}}},
        {"slash without antonym", ":happy.adj/", {{"happy.adj", "", {}}}},
        {"antonym keeps leading blanks", ":happy.adj /  sad.adj  ", {{"happy.adj", "  sad.adj", {}}}},
        {"name keeps a leading blank", ": happy.adj", {{" happy.adj", "", {}}}},
        {"ASCII white space trimmed", ":a.n\t\v\f /b.n \t\r", {{"a.n", "b.n", {}}}},
        {"high bytes are no white space", ":a.n\xa0/b.n\xa0", {{"a.n\xa0", "b.n\xa0", {}}}},
        {"long name and antonym cut to 31", ":" + name40 + " /" + name40,
         {{name40.substr(0, 31), name40.substr(0, 31), {}}}},
        {"second slash belongs to the antonym", ":a.n/b/c", {{"a.n", "b/c", {}}}},
        {"blanks around a word are trimmed", ":a.n\nglad , joyful", {{"a.n", "", {"glad", "joyful"}}}},
        {"trailing comma adds nothing", ":a.n\nglad, joyful,", {{"a.n", "", {"glad", "joyful"}}}},
        {"trailing comma and blank add nothing", ":a.n\nglad, joyful, ", {{"a.n", "", {"glad", "joyful"}}}},
        {"trailing blanks of the last word trimmed", ":a.n\nglad, joyful \t ", {{"a.n", "", {"glad", "joyful"}}}},
        {"leading white space of words skipped", ":a.n\n\t glad,\t joyful", {{"a.n", "", {"glad", "joyful"}}}},
        {"words may hold blanks and marks", ":a.n\nice cream, x-ray, St. Louis, a:b, c#d",
         {{"a.n", "", {"St. Louis", "a:b", "c#d", "ice cream", "x-ray"}}}},
        {"31-character word", ":a.n\n" + word31, {{"a.n", "", {word31}}}},
        {"words and names beginning with letters beyond ASCII",
         ":\xc3\x9c" "bung.\n\xe9t\xe9, \xd0\xb4\xd0\xbe\xd0\xbc, \xc3\x9c" "bung, Zug",
         {{"\xc3\x9c" "bung.", "", {"Zug", "\xc3\x9c" "bung", "\xd0\xb4\xd0\xbe\xd0\xbc", "\xe9t\xe9"}}}},
        {"duplicates once, byte order", ":a.n\napple, Zebra\napple", {{"a.n", "", {"Zebra", "apple"}}}},
        {"comment inside a category", ":a.n\nfoo\n# bar, baz\nqux\n:b.n\nx",
         {{"a.n", "", {"foo", "qux"}}, {"b.n", "", {"x"}}}},
        {"empty category between two", ":a.n\n:b.n\n\n:c.n\nx",
         {{"a.n", "", {}}, {"b.n", "", {}}, {"c.n", "", {"x"}}}},
        {"Ctrl-Z ends the text", ":a.n\nfoo\x1a, bar\n:b.n\nx", {{"a.n", "", {"foo"}}}},
        {"Ctrl-Z at a line start", ":a.n\nfoo\n\x1a:b.n\nx", {{"a.n", "", {"foo"}}}},
        {"lone CR is an ordinary byte", ":a.n\nfoo\rbar", {{"a.n", "", {"foo\rbar"}}}},
        {"a colon past byte 256 of a word line starts no category",
         ":a.n\nfoo," + std::string(252, ' ') + "x:b.n\nbar\n", {{"a.n", "", {"bar", "foo", "x:b.n"}}}},
        {"a long comment is a comment to its end", ":a.n\n#" + std::string(255, 'x') + "tail\n",
         {{"a.n", "", {}}}},
        {"a word is never split at byte 256", ":a.n\n" + std::string(250, ' ') + "synonym23, x\n",
         {{"a.n", "", {"synonym23", "x"}}}},
        {"a line of a megabyte", ":a.n\n" + std::string(1 << 20, ' ') + "far, away\n",
         {{"a.n", "", {"away", "far"}}}},
    };
    for (const Case &c : cases) {
        // 99 is no result the reader is expected to give, so the check for 0 below cannot pass on
        // a value that was never replaced.
        int last = 99;
        EXPECT_EQ(readAll(c.text, &last), c.expected) << c.what;
        EXPECT_EQ(last, 0) << c.what;
    }
}

TEST(ThesFileRead, InvalidWordsEndTheReadingWithTheirLogLine)
{
    // logged is the word as the log line names it, empty where there is nothing between two commas
    // or before the first. The others fail by length (32 characters) or by their first byte: a
    // digit, a hyphen, or 0xA1, which lies below the 0xC0 where letters beyond ASCII begin.
    struct Case {
        std::string line, logged;
    } cases[] = {
        {"glad,,joyful", ""},       {", glad", ""},      {"glad, , joyful", ""},
        {word31 + "x", word31 + "x"}, {"1st, place", "1st"}, {"glad, \xa1hola", "\xa1hola"},
        {"glad, -", "-"},
    };
    for (const Case &c : cases) {
        // Made anew for each case, so the log line of an earlier case cannot satisfy the check of
        // a later one.
        DebuggerCapture capture;
        int last = 99;
        // The bad line stands in the first of two categories. An empty result thus shows both that
        // the category is not delivered with the words before the bad one and that reading does
        // not go on to :b.n.
        std::vector<Category> read = readAll(":a.n\n" + c.line + "\n:b.n\nx\n", &last);
        EXPECT_EQ(last, LEXOVA_BAD_WORD_ERR) << c.line;
        EXPECT_TRUE(read.empty()) << c.line;
        EXPECT_TRUE(capture.hasLine("ThesFile_ReadCat: invalid word: " + c.logged)) << capture.text();
    }
}

TEST(ThesFileRead, LinesPushBackAndComments)
{
    // Five lines, of which the first and fourth are comments. ThesFile_ReadLine passes over these
    // but counts them, and a pushed-back line is not counted twice, so the long line is number 5.
    std::string text = "# c\n:a.n\nfoo\n# c\n" + std::string(300, 'x') + "\n";
    FILE *file = fmemopen(text.data(), text.size(), "rb");
    ThesFileReader reader;
    ThesFile_InitReader(&reader, file);
    EXPECT_EQ(ThesFile_ReadLine(&reader), ThesCategoryLine);
    EXPECT_STREQ(reader.line, ":a.n");
    ThesFile_PushBack(&reader);
    EXPECT_EQ(ThesFile_ReadLine(&reader), ThesCategoryLine);
    EXPECT_STREQ(reader.line, ":a.n");
    EXPECT_EQ(ThesFile_ReadLine(&reader), ThesWordLine);
    EXPECT_STREQ(reader.line, "foo");
    EXPECT_EQ(ThesFile_ReadLine(&reader), ThesWordLine); // a long line comes whole
    EXPECT_EQ(std::string(reader.line), std::string(300, 'x'));
    EXPECT_EQ(reader.lineNumber, 5);
    EXPECT_EQ(ThesFile_ReadLine(&reader), ThesEndOfFile);
    // Asking again after the end must give the end again, so a caller may repeat the call.
    EXPECT_EQ(ThesFile_ReadLine(&reader), ThesEndOfFile);
    // A pushed-back line is handed out even after the end, and classified again.
    ThesFile_PushBack(&reader);
    EXPECT_EQ(ThesFile_ReadLine(&reader), ThesWordLine);
    std::fclose(file);

    // A new reader holds no pushed-back line of an earlier one.
    std::string other = "foo\n";
    file = fmemopen(other.data(), other.size(), "rb");
    ThesFile_InitReader(&reader, file);
    EXPECT_EQ(ThesFile_ReadLine(&reader), ThesWordLine);
    EXPECT_STREQ(reader.line, "foo");
    std::fclose(file);
}

// The split of lines the reader and the lexova command share: names trimmed and
// cut without a blank left at the cut, the antonym after the first "/", and words
// between commas without the white space around them.
TEST(ThesLineRules, CategoryAndWordLinesSplit)
{
    // nameWhole and antonymWhole tell whether the text fitted into 31 characters. In the fourth
    // case the name has 34; its first 31 are thirty letters and a blank, and the blank goes too,
    // which leaves 30 and nameWhole false. In the fifth, 32 letters become 31 and antonymWhole is
    // false.
    struct CategoryCase {
        std::string line, name, antonym;
        bool nameWhole, antonymWhole;
    } const categories[] = {
        {":glad.adj", "glad.adj", "", true, true},
        {":glad.adj /sad.adj \t", "glad.adj", "sad.adj", true, true},
        {":a/b/c", "a", "b/c", true, true},
        {":" + std::string(30, 'a') + " b.n", std::string(30, 'a'), "", false, true},
        {":x /" + std::string(32, 'z'), "x", std::string(31, 'z'), true, false},
    };
    for (const CategoryCase &c : categories) {
        char name[NameRecordSize], antonym[NameRecordSize];
        // Both begin as false, so the cases that expect true prove that the call sets them.
        bool nameWhole = false, antonymWhole = false;
        ThesLine_SplitCategory(c.line.c_str(), name, antonym, &nameWhole, &antonymWhole);
        EXPECT_EQ(std::string(name), c.name) << c.line;
        EXPECT_EQ(std::string(antonym), c.antonym) << c.line;
        EXPECT_EQ(nameWhole, c.nameWhole) << c.line;
        EXPECT_EQ(antonymWhole, c.antonymWhole) << c.line;
    }
    // An empty piece between two commas is handed out as an empty word, so that the caller can
    // refuse it. White space after the last comma, or a line of nothing else, gives no word at
    // all.
    struct WordCase {
        const char *line;
        std::vector<std::string> words;
    } const wordLines[] = {
        {"glad, joyful, ", {"glad", "joyful"}},
        {"  one ,two", {"one", "two"}},
        {"alpha , beta", {"alpha", "beta"}},
        {"red \t, ice cream  \t", {"red", "ice cream"}},
        {"a, ,b", {"a", "", "b"}},
        {"a,,b", {"a", "", "b"}},
        {" \t ", {}},
    };
    for (const WordCase &c : wordLines) {
        std::vector<std::string> words;
        // ThesLine_NextWord moves at forward through the line and sets begin and end to a range
        // inside it. The word is not terminated there, so it has to be copied by its two ends.
        const char *at = c.line, *begin = nullptr, *end = nullptr;
        while (ThesLine_NextWord(&at, &begin, &end))
            words.emplace_back(begin, end);
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST(ThesFileRead, ReadErrorIsReportedNotTakenForTheEnd)
{
    Sandbox sandbox;
    FILE *file = std::fopen(sandbox.folder().c_str(), "rb"); // a folder opens, but cannot be read
    ASSERT_NE(file, nullptr);
    ThesFileReader reader;
    ThesFile_InitReader(&reader, file);
    TextCategory category = {};
    category.words = SortedList_Create(32, CompareByName);
    DebuggerCapture capture;
    EXPECT_EQ(ThesFile_ReadCat(&reader, &category), LEXOVA_FILE_READ_ERR);
    // 21 is EISDIR on Linux, the error that reading a folder gives.
    EXPECT_TRUE(capture.hasLine("ThesFile_ReadCat: read error; errno=21")) << capture.text();
    SortedList_Free(category.words);
    std::fclose(file);
}

// Past the bound of the list the words go into (the compressor's) -22, not -2:
// -2 is memory only.
TEST(ThesFileRead, WordsPastTheListBoundGiveMinusTwentyTwoWithoutMemoryMinusTwo)
{
    // 2033 words, w0 to w2032, one to a line: one more than the 2032 a category may hold.
    std::string text = ":a.n\n";
    for (int index = 0; index < 2033; ++index)
        text += "w" + std::to_string(index) + "\n";
    {
        DebuggerCapture capture;
        int last = 99;
        readAll(text, &last);
        EXPECT_EQ(last, LEXOVA_TOO_LARGE_ERR);
        EXPECT_TRUE(capture.hasLine("ThesFile_ReadCat: category a.n has more than 2032 words, the most it may hold"))
            << capture.text();
    }
    // Cutting at the start of the last word leaves w0 to w2031, exactly 2032 words, so the largest
    // category allowed is read without an error.
    text.resize(text.rfind("w2032"));
    int last = 99;
    std::vector<Category> read = readAll(text, &last);
    EXPECT_EQ(last, 0);
    // An assertion that stops the test, because read[0] is used right after it.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].words.size(), 2032u);

    // The seventeenth word grows the list: that allocation failing gives -2.
    std::string seventeen = ":a.n\n";
    // Seventeen words, w0 to w16, on a single line; the comma after the last adds no word.
    for (int index = 0; index < 17; ++index)
        seventeen += "w" + std::to_string(index) + ",";
    FILE *file = fmemopen(seventeen.data(), seventeen.size(), "rb");
    ThesFileReader reader;
    ThesFile_InitReader(&reader, file);
    TextCategory category = {};
    category.words = SortedList_Create(32, CompareByName);
    DebuggerCapture capture;
    // Armed after the list has been created, so that the creation cannot use up the failure meant
    // for the list's growth.
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(ThesFile_ReadCat(&reader, &category), LEXOVA_OUT_OF_MEMORY_ERR);
    // Shows that the error came from the injected failure and not from some other cause.
    EXPECT_TRUE(Lexova_InjectedFailureFired());
    // Disarmed before anything else allocates, since the setting outlives the call and would reach
    // into later code.
    Lexova_FailAllocationAfter(0);
    // The word that did not fit leaves the list as it was: the sixteen before it are still there,
    // and the caller still has to free them.
    EXPECT_EQ(category.words->count, 16);
    EXPECT_TRUE(capture.hasLine("ThesFile_ReadCat: out of memory"));
    SortedList_Free(category.words);
    std::fclose(file);
}

TEST(ThesFileWrite, WritesTheExampleByteForByte)
{
    Sandbox sandbox;
    std::string expected = Sandbox::read(SourceDir() + "/tests/fixtures/text/sample.txt");
    // Stops here if the sample gave no text, as the comparison below would say nothing useful
    // then.
    ASSERT_FALSE(expected.empty());
    // The words are given out of order on purpose: the sample has them sorted, and the sorting is
    // done by the list, not by the writer's caller.
    EXPECT_EQ(writeAll({{"happy.adj", "sad.adj", {"joyful", "glad", "cheerful"}}, {"house.n", "", {"home", "building"}}}),
              expected);
}

TEST(ThesFileWrite, WordLinesStayBelow72Columns)
{
    // With its comma and blank each word takes 12 columns. Five make 60; a sixth would make 72,
    // which is no longer below 72, so the line breaks after the fifth.
    std::vector<std::string> ten;
    for (char letter = 'a'; letter < 'a' + 10; ++letter)
        ten.push_back(std::string(10, letter));
    std::string line1 = "aaaaaaaaaa, bbbbbbbbbb, cccccccccc, dddddddddd, eeeeeeeeee, ";
    std::string line2 = "ffffffffff, gggggggggg, hhhhhhhhhh, iiiiiiiiii, jjjjjjjjjj, ";
    EXPECT_EQ(writeAll({{"ten.n", "", ten}}), ":ten.n\n" + line1 + "\n" + line2 + "\n\n");

    // A category without words still gets a word line, an empty one, and after it the blank line
    // that ends every category.
    EXPECT_EQ(writeAll({{"none.n", "", {}}}), ":none.n\n\n\n");

    // 31 + 2 + 31 + 2 = 66 fits; 66 + 3 + 2 = 71 still fits; the next word does not.
    std::string a(31, 'a'), b(31, 'b');
    EXPECT_EQ(writeAll({{"w.n", "", {a, b, "ccc", "d"}}}),
              ":w.n\n" + a + ", " + b + ", ccc, \nd, \n\n");
    // 66 + 2 + 2 = 70; d with its comma and blank would make 73, so it goes to the next line.
    EXPECT_EQ(writeAll({{"w.n", "", {a, b, "cc", "d"}}}), ":w.n\n" + a + ", " + b + ", cc, \nd, \n\n");
    // The tightest break: 66 + 1 + 2 = 69, and d would bring the line to exactly 72. The comma and
    // the blank after a word count, even at the end of a line.
    EXPECT_EQ(writeAll({{"w.n", "", {a, b, "c", "d"}}}), ":w.n\n" + a + ", " + b + ", c, \nd, \n\n");
    std::string ab = a + ", " + b + ", ";
    std::string four(4, 'x');
    EXPECT_EQ(writeAll({{"w.n", "", {a, b, "ccc"}}}), ":w.n\n" + ab + "ccc, \n\n");
    // 66 + 4 + 2 = 72 is one column too many, where the three letters above gave 71 and stayed on
    // the line.
    EXPECT_EQ(writeAll({{"w.n", "", {a, b, four}}}), ":w.n\n" + ab + "\n" + four + ", \n\n");
}

TEST(ThesFileWrite, AWriteFailureGivesMinusOne)
{
    // On Linux each write to /dev/full fails as if the disk were full, while opening it succeeds.
    FILE *full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Without a buffer the failure appears in the write itself. With one, so short a text would
    // sit in memory until fclose, after ThesFile_WriteCat had returned.
    std::setvbuf(full, nullptr, _IONBF, 0);
    TextCategory category = {};
    std::strcpy(category.name, "a.n");
    category.words = listOf({"foo"});
    DebuggerCapture capture;
    EXPECT_EQ(ThesFile_WriteCat(full, &category), -1);
    EXPECT_EQ(capture.text(), ""); // the writer logs nothing
    SortedList_Free(category.words);
    std::fclose(full);
}

// Text a file can hold: a word starts with a letter (ASCII, or a byte of 0xC0 and
// above) and holds no comma; a name or antonym holds no "/"; none holds a byte
// below 32 or ends in a blank.
std::string randomText(std::mt19937 &random, bool word, bool antonym)
{
    // The bounds are inclusive. letter runs from 0 to 115: 52 ASCII letters, then 64 values for
    // the bytes 0xC0 to 0xFF, so 115 gives 0xC0 + 63 = 0xFF.
    std::uniform_int_distribution<int> length(1, 31), byte(32, 255), letter(0, 52 + 63);
    int size = length(random);
    std::string text;
    // Names and words get a letter first, so trimming cannot empty them. An antonym may begin with
    // any byte allowed, even a blank, since the reader keeps leading blanks there.
    if (!antonym) {
        int pick = letter(random);
        text += char(pick < 26 ? 'A' + pick : pick < 52 ? 'a' + pick - 26 : 0xC0 + pick - 52);
    }
    while (int(text.size()) < size) {
        char c = char(byte(random));
        // A separator is drawn again rather than replaced, so the text still reaches its size.
        // Words may hold a slash, and names and antonyms a comma.
        if (c == (word ? ',' : '/'))
            continue;
        text += c;
    }
    // The reader trims blanks at the end, so a text that kept them would not compare equal after
    // the round trip. An antonym of blanks alone becomes empty, the same as none.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

TEST(ThesFileRoundTrip, WhatTheWriterWroteReadsBackTheSame)
{
    // A fixed seed makes every run try the same categories, so a failure can be repeated.
    std::mt19937 random(20261222);
    for (int round = 0; round < 200; ++round) {
        std::vector<Category> categories;
        int count = int(random() % 6);
        for (int index = 0; index < count; ++index) {
            Category category;
            category.name = randomText(random, false, false);
            if (random() % 2)
                category.antonym = randomText(random, false, true);
            int words = int(random() % 40);
            for (int at = 0; at < words; ++at)
                category.words.push_back(randomText(random, true, false));
            // Brings the expected words into the order the list keeps, by the list's own
            // comparison. Equal words then stand side by side, which std::unique needs to leave
            // one of each.
            std::sort(category.words.begin(), category.words.end(), [](const std::string &a, const std::string &b) {
                return CompareByName(a.c_str(), b.c_str()) < 0;
            });
            category.words.erase(std::unique(category.words.begin(), category.words.end()), category.words.end());
            categories.push_back(category);
        }
        std::string text = writeAll(categories);
        int last = 99;
        EXPECT_EQ(readAll(text, &last), categories) << text;
        EXPECT_EQ(last, 0);
    }
}

TEST(ThesFileRoundTrip, TextTheFormatCannotHoldDoesNotReadBack)
{
    // Why the store refuses such text: the writer writes it unchanged.
    int last = 99;
    // The name line becomes ":either/or.n", which splits at the slash, and the one word "salt,
    // pepper" splits at its comma. The reading still ends with 0, so nothing tells of the change.
    std::vector<Category> read = readAll(writeAll({{"either/or.n", "", {"salt, pepper"}}}), &last);
    std::vector<Category> expected = {{"either", "or.n", {"pepper", "salt"}}};
    EXPECT_EQ(read, expected);
}

TEST(ThesFileBinary, ANulByteInTheFirst64KiBMarksBinaryData)
{
    Sandbox box;
    std::string fifo = box.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The two files of letters mark the boundary: in late.dat the NUL is at offset 65535, the last
    // byte of the first 64 KiB, in later.dat at 65536, the first one after. Texts with a NUL are
    // built with a length, because a plain literal would end at the first NUL.
    struct Case {
        std::string path;
        bool binary;
    } cases[] = {
        {box.write("text.txt", ":glad.adj\nhappy, \n"), false},
        {box.write("elf.dat", std::string("\x7f" "ELF\0\0\0", 7)), true},
        {box.write("late.dat", std::string(65535, 'a') + std::string(1, '\0')), true},
        {box.write("later.dat", std::string(65536, 'a') + std::string(1, '\0')), false}, // past what is read
        {box.write("empty.txt", ""), false},
        {box.path("missing.txt"), false},
        {box.folder(), false},
        {fifo, false},        // not opened: never waited on
        {"/dev/zero", false}, // not read: no regular file
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThesFile_HoldsBinaryData(c.path.c_str()), c.binary) << c.path;
}

} // namespace
