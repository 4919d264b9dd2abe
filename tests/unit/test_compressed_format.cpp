// The compressed format's primitives: inversion on read, record heads (copied, and
// split when sound), word decoding (worked examples, damaged words and the checked
// decoding), and the header test.
#include "compressed/format.h"
#include "base/sortedlist.h"
#include "tests/unit/compressed_fixture.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>
#include <string>
#include <sys/stat.h>

namespace {

using Bytes = std::string;

CThesTables exampleTables()
{
    CThesTables tables = {};
    std::strcpy(tables.primaryPrefix[0], "un");
    std::strcpy(tables.primarySuffix[1], "ing");
    return tables;
}

// Decodes the one word in bytes; returns it and how many bytes it used.
std::string decode(const CThesTables &tables, const Bytes &bytes, size_t *used = nullptr,
                   uint32_t outSize = 32)
{
    const uint8_t *start = reinterpret_cast<const uint8_t *>(bytes.data());
    char out[40];
    std::memset(out, '#', sizeof out);
    const uint8_t *next = CThes_DecodeWord(&tables, start, start + bytes.size(), out, outSize);
    EXPECT_EQ(out[outSize], '#') << "decoder wrote past its buffer";
    if (used)
        *used = size_t(next - start);
    return std::string(out);
}

TEST(CompressedFormat, LayoutOffsetsFollowFromTheTableSizes)
{
    EXPECT_EQ(CThesPrimaryPrefixOffset + 31 * 7, CThesExtendedPrefixOffset);
    EXPECT_EQ(CThesExtendedPrefixOffset + 256 * 7, CThesPrimarySuffixOffset);
    EXPECT_EQ(CThesPrimarySuffixOffset + 30 * 7, CThesExtendedSuffixOffset);
    EXPECT_EQ(CThesExtendedSuffixOffset + 256 * 7, CThesFirstRecordOffset);
    EXPECT_EQ(CThesFirstRecordOffset, 4147u);
}

TEST(CompressedFormat, ReadBytesUndoesTheInversion)
{
    Sandbox box;
    std::string path = box.write("stored", Bytes("\xFF\x99\x90\x93\x9B\xFE", 6));
    FILE *stream = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(stream);
    uint8_t buffer[8] = {};
    EXPECT_EQ(CThes_ReadBytes(stream, buffer, 8), 6); // short: end of file
    std::fclose(stream);
    EXPECT_EQ(Bytes(reinterpret_cast<char *>(buffer), 6), Bytes("\x00\x66\x6F\x6C\x64\x01", 6));
    // ... and that is "unfolding" under the example tables.
    EXPECT_EQ(decode(exampleTables(), Bytes(reinterpret_cast<char *>(buffer), 6)), "unfolding");
}

TEST(CompressedFormat, DecodesTheWorkedExamples)
{
    CThesTables tables = exampleTables();
    struct Case {
        Bytes encoded;
        std::string word;
    } cases[] = {
        {Bytes("\x00\x66\x6F\x6C\x64\x01", 6), "unfolding"},
        {Bytes("\x74\x61\x62\x6C\x65\x00", 6), "table"},
        {Bytes("\x00\x00", 2), "un"},         // a word equal to a prefix entry
        {Bytes("\x72\x01", 2), "ring"},       // no prefix, suffix 1
        {Bytes("\x66\x6F\x6C\x64\x01", 5), "folding"},
    };
    for (const Case &c : cases) {
        size_t used = 0;
        EXPECT_EQ(decode(tables, c.encoded, &used), c.word);
        EXPECT_EQ(used, c.encoded.size()) << c.word;
    }
}

TEST(CompressedFormat, ExtendedPrefixAndSuffixMeetWithoutLiterals)
{
    CThesTables tables = {};
    std::strcpy(tables.extendedPrefix[200], "over");
    std::strcpy(tables.extendedSuffix[7], "ness");
    size_t used = 0;
    EXPECT_EQ(decode(tables, Bytes("\x1F\xC8\x1F\x07", 4), &used), "overness");
    EXPECT_EQ(used, 4u);
}

TEST(CompressedFormat, WordsFollowEachOtherByTheirTails)
{
    CThesTables tables = exampleTables();
    Bytes two = Bytes("\x00\x66\x6F\x6C\x64\x01", 6) + fixture::literal("zebra");
    const uint8_t *start = reinterpret_cast<const uint8_t *>(two.data());
    const uint8_t *end = start + two.size();
    char word[32];
    const uint8_t *next = CThes_DecodeWord(&tables, start, end, word, sizeof word);
    EXPECT_STREQ(word, "unfolding");
    next = CThes_DecodeWord(&tables, next, end, word, sizeof word);
    EXPECT_STREQ(word, "zebra");
    EXPECT_EQ(next, end);
}

TEST(CompressedFormat, DamagedWordsDecodeCutAndStayInsideTheirBuffers)
{
    CThesTables tables = {};
    std::strcpy(tables.primaryPrefix[0], "abcdef");
    std::strcpy(tables.primarySuffix[1], "uvwxyz");
    std::strcpy(tables.extendedSuffix[255], "end");
    // An entry filled to all 7 bytes (no terminator) gives only its first 6.
    std::memcpy(tables.primaryPrefix[1], "ABCDEFG", 7);
    // sound: what the checked decoding says of the word (a tail that names a suffix,
    // 1 to 31 bytes of text uncut); the word and the position are the same.
    struct Case {
        Bytes encoded;
        std::string word;
        size_t used;
        bool sound;
    } cases[] = {
        {Bytes("ab\x1e", 3), "ab", 3, false},                              // tail 30: no suffix
        {Bytes("ab", 2), "ab", 2, false},                                  // the record ends inside the word
        {Bytes("\x1f", 1), "", 1, false},                                  // escape with no index byte
        {Bytes("ab\x1f", 3), "ab", 3, false},                              // tail escape with no index byte
        {Bytes("ab\x1f\xff", 4), "abend", 4, true},
        {Bytes("\x01x\x00", 3), "ABCDEFx", 3, true},
        {Bytes("\x02\x00", 2), "", 2, false},                              // empty entries only: no text
        {Bytes("\x00", 1) + std::string(25, 'k') + Bytes("\x00", 1), "abcdef" + std::string(25, 'k'), 27, true},
        {Bytes("\x00", 1) + std::string(30, 'k') + Bytes("\x01", 1), "abcdef" + std::string(25, 'k'), 32, false},
        {Bytes(""), "", 0, false},
    };
    for (const Case &c : cases) {
        size_t used = 99;
        EXPECT_EQ(decode(tables, c.encoded, &used), c.word) << c.word;
        EXPECT_EQ(used, c.used) << c.word;
        const uint8_t *start = reinterpret_cast<const uint8_t *>(c.encoded.data());
        char checked[32];
        bool sound = !c.sound;
        const uint8_t *next = CThes_DecodeWordChecked(&tables, start, start + c.encoded.size(), checked,
                                                      sizeof checked, &sound);
        EXPECT_EQ(sound, c.sound) << c.word;
        EXPECT_EQ(std::string(checked), c.word);
        EXPECT_EQ(size_t(next - start), c.used) << c.word;
    }
    // A small output buffer cuts the word too.
    EXPECT_EQ(decode(tables, Bytes("\x00xyz\x01", 5), nullptr, 5), "abcd");
}

TEST(CompressedFormat, RecordHeadCopiesNameAndAntonymAndFindsTheWords)
{
    Bytes body = Bytes("happy.adj\0sad.adj\0", 18) + fixture::literal("glad");
    const uint8_t *start = reinterpret_cast<const uint8_t *>(body.data());
    char name[32];
    char antonym[32];
    std::memset(name, 'x', sizeof name);
    std::memset(antonym, 'x', sizeof antonym);
    const uint8_t *words = CThes_RecordHead(start, uint32_t(body.size()), name, 32, antonym, 32);
    EXPECT_EQ(words - start, 18);
    EXPECT_STREQ(name, "happy.adj");
    EXPECT_STREQ(antonym, "sad.adj");
    for (int at = 9; at < 32; ++at)
        EXPECT_EQ(name[at], '\0');

    // A small antonym buffer cuts the copy, not the position.
    char small[4];
    words = CThes_RecordHead(start, uint32_t(body.size()), name, 32, small, sizeof small);
    EXPECT_EQ(words - start, 18);
    EXPECT_STREQ(small, "sad");

    // A name with no terminator inside the body runs to its end.
    Bytes cut("unterminated", 12);
    const uint8_t *cutStart = reinterpret_cast<const uint8_t *>(cut.data());
    words = CThes_RecordHead(cutStart, uint32_t(cut.size()), name, 32, antonym, 32);
    EXPECT_EQ(words, cutStart + cut.size());
    EXPECT_STREQ(name, "unterminated");
    EXPECT_STREQ(antonym, "");

    // A stored name longer than the buffer is cut to 31 bytes.
    Bytes longName = std::string(40, 'n') + Bytes("\0\0", 2);
    const uint8_t *longStart = reinterpret_cast<const uint8_t *>(longName.data());
    words = CThes_RecordHead(longStart, uint32_t(longName.size()), name, 32, antonym, 32);
    EXPECT_EQ(words - longStart, 42);
    EXPECT_EQ(std::string(name), std::string(31, 'n'));
}

TEST(CompressedFormat, SoundHeadsAreSplitInPlaceAndOthersRefused)
{
    struct Case {
        Bytes body;
        bool sound;
        std::string name, antonym;
        size_t words; // offset of the first word
    } cases[] = {
        {Bytes("happy.adj\0sad.adj\0", 18) + fixture::literal("glad"), true, "happy.adj", "sad.adj", 18},
        {Bytes("happy.adj\0\0", 11), true, "happy.adj", "", 11},
        {std::string(31, 'n') + Bytes("\0", 1) + std::string(31, 'a') + Bytes("\0", 1), true,
         std::string(31, 'n'), std::string(31, 'a'), 64},
        {Bytes("unterminated", 12), false, "", "", 0},
        {Bytes("name\0antonym", 12), false, "", "", 0},  // the antonym runs to the end
        {Bytes("name\0", 5), false, "", "", 0},          // no antonym at all
        {std::string(32, 'n') + Bytes("\0\0", 2), false, "", "", 0},
        {Bytes("name\0", 5) + std::string(32, 'a') + Bytes("\0", 1), false, "", "", 0},
    };
    for (const Case &c : cases) {
        const uint8_t *start = reinterpret_cast<const uint8_t *>(c.body.data());
        CThesSoundHead head;
        ASSERT_EQ(CThes_SplitSoundHead(start, uint32_t(c.body.size()), &head), c.sound) << c.body;
        if (!c.sound)
            continue;
        EXPECT_EQ(std::string(head.name, head.nameLength), c.name);
        EXPECT_EQ(std::string(head.antonym, head.antonymLength), c.antonym);
        EXPECT_EQ(size_t(head.words - start), c.words);
    }
}

TEST(CompressedFormat, IsCompressedFileLooksAtTheMagicOnly)
{
    Sandbox box;
    struct Case {
        std::string name;
        Bytes content;
        bool compressed;
    } cases[] = {
        {"right.tth", fixture::header(4), true},
        {"right-with-text-after.tth", fixture::header(4) + "anything", true},
        {"version3.tth", fixture::header(3), true},
        {"version5.tth", fixture::header(5), true},
        {"magic.tth", fixture::header(4, 0x54686574), false},
        {"short.tth", fixture::header(4).substr(0, 135), false},
        {"text.ths", ":happy.adj\nglad\n", false},
        {"empty.tth", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsCompressedFile(box.write(c.name, c.content).c_str()), c.compressed) << c.name;
    EXPECT_FALSE(IsCompressedFile(box.path("missing.tth").c_str()));
    // The version is read from the header, whatever it is.
    for (uint32_t stored : {3u, 4u, 5u}) {
        uint32_t version = 0;
        EXPECT_TRUE(IsCompressedFile(box.write("v.tth", fixture::header(stored)).c_str(), &version));
        EXPECT_EQ(version, stored);
    }
    // A FIFO is no compressed file, and the test does not wait for a writer.
    std::string fifo = box.path("fifo.tth");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(IsCompressedFile(fifo.c_str()));
}

} // namespace

namespace {

// Comparing a keyword with an encoded word without decoding it agrees with
// decoding it and comparing the texts, and the padded decoding of the index's
// build gives the same word, for sound and damaged words alike.
TEST(CompressedFormat, CompareWordAndPaddedDecodeAgreeWithDecode)
{
    std::mt19937 random(7);
    auto text = [&](int most) {
        std::string made;
        int length = int(random() % (most + 1));
        for (int i = 0; i < length; ++i)
            made += char('a' + random() % 3);
        return made;
    };
    CThesTables tables = {};
    auto fill = [&](char (*entries)[CThesEntrySize], int count) {
        for (int i = 0; i < count; ++i) {
            std::string entry = text(7); // up to 7 bytes: a damaged entry has no terminator
            std::memcpy(entries[i], entry.data(), entry.size());
        }
    };
    fill(tables.primaryPrefix, 31);
    fill(tables.extendedPrefix, 256);
    fill(tables.primarySuffix, 30);
    fill(tables.extendedSuffix, 256);
    std::memset(tables.primarySuffix[0], 0, CThesEntrySize);
    CThesCodeBook book;
    CThes_PrepareCodeBook(&tables, &book);

    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> bytes;
        int count = 1 + int(random() % 8);
        for (int i = 0; i < count; ++i) {
            uint32_t pick = random() % 10;
            bytes.push_back(pick < 2 ? uint8_t(random() % 32) : pick < 9 ? uint8_t('a' + random() % 3)
                                                                       : uint8_t(random() % 256));
        }
        for (int i = int(random() % 40); i > 0; --i) // now and then a word past 31 bytes
            bytes.insert(bytes.begin() + 1, 'a');
        const uint8_t *end = bytes.data() + bytes.size();
        char word[32];
        const uint8_t *decodedEnd = CThes_DecodeWord(&tables, bytes.data(), end, word, sizeof word);
        std::string keyword = random() % 4 == 0 ? std::string(word) + text(2) : text(34);
        if (random() % 5 == 0)
            keyword = word;
        int order = 99;
        const uint8_t *comparedEnd = CThes_CompareWord(&tables, bytes.data(), end, keyword.c_str(), &order);
        int expected = CompareByName(keyword.c_str(), word);
        ASSERT_EQ(comparedEnd, decodedEnd);
        ASSERT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, expected) << keyword << " vs " << word;

        // The same word, padded with zeros to the next multiple of 8 bytes.
        char padded[CThesPaddedWordSize];
        std::memset(padded, '#', sizeof padded);
        uint32_t length = 99;
        ASSERT_EQ(CThes_DecodeWordPadded(&book, bytes.data(), end, padded, &length), decodedEnd);
        ASSERT_EQ(std::string(padded, length), std::string(word));
        ASSERT_EQ(std::string(padded + length, 8), std::string(8, '\0')) << word;
    }
}

} // namespace
