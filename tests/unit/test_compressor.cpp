// The compressor: table loading, the encoder's worked examples, the exact bytes
// written, order checks and failures with their log lines, the temporary file's
// life, and round trips text -> compressed -> reader.
#include "compressed/compressor.h"
#include "compressed/reader.h"
#include "compressed_fixture.h"
#include "engine/alloc.h"
#include "engine/names.h"
#include "engine/session.h"
#include "lexova.h"
#include "platform/debugger.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

std::string lines(const std::vector<std::string> &entries)
{
    std::string text;
    for (const std::string &entry : entries)
        text += entry + "\n";
    return text;
}

struct CompressorTest : ::testing::Test {
    Sandbox box;
    ThesSqState state = {};
    std::string prefixes;
    std::string suffixes;
    std::string output;

    CompressorTest()
    {
        // The tables of the worked examples.
        prefixes = box.write("english.prefix", lines({"un", "re"}));
        suffixes = box.write("english.suffix", lines({"ing", "ed", "s"}));
        output = box.path("out.tth");
    }
    ~CompressorTest() override
    {
        Lexova_FailAllocationAfter(0);
        ThesSq_Abort(&state);
    }
    std::string encode(const std::string &word)
    {
        uint8_t out[32];
        int length = ThesSq_EncodeWord(&state, word.c_str(), out, sizeof out);
        return std::string(reinterpret_cast<char *>(out), size_t(length));
    }
    int16_t compress(const std::vector<std::string> &texts)
    {
        int16_t result = ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str());
        if (result < 0)
            return result;
        for (const std::string &text : texts) {
            result = ThesSq_File(&state, box.write("in.ths", text).c_str(), nullptr, 0, nullptr, 0);
            if (result < 0)
                return result;
        }
        return ThesSq_End(&state, nullptr, 0);
    }
};

TEST_F(CompressorTest, EncodesTheWorkedExamples)
{
    ASSERT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 4);
    struct Case {
        std::string word;
        Bytes encoded;
    } cases[] = {
        {"unfolding", Bytes("\x00\x66\x6F\x6C\x64\x01", 6)},
        {"ring", Bytes("\x72\x01", 2)},
        {"ing", Bytes("\x69\x6E\x67\x00", 4)},
        {"rest", Bytes("\x01\x73\x74\x00", 4)},
        {"unreads", Bytes("\x00\x72\x65\x61\x64\x03", 6)},
        {"un", Bytes("\x00\x00", 2)},
        {"table", Bytes("table\0", 6)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(encode(c.word), c.encoded) << c.word;
}

TEST_F(CompressorTest, EncoderTableRules)
{
    // The first matching prefix in table order wins, not the longest; the primary
    // table wins over the extended one; the longest matching suffix wins.
    std::vector<std::string> prefixLines(31, "zz");
    prefixLines[0] = "in";
    prefixLines[1] = "inter";
    prefixLines.push_back("over"); // extended 0
    prefixLines.push_back("in");   // extended 1: never used, primary 0 wins
    std::vector<std::string> suffixLines(29, "qq");
    suffixLines[0] = "s";
    suffixLines.push_back("ness"); // extended 0
    suffixLines.push_back("esses"); // extended 1
    prefixes = box.write("rules.prefix", lines(prefixLines));
    suffixes = box.write("rules.suffix", lines(suffixLines));
    ASSERT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 32);
    EXPECT_EQ(encode("international"), Bytes("\x00ternational\0", 13));
    EXPECT_EQ(encode("overness"), Bytes("\x1f\x00\x1f\x00", 4)); // extended prefix and suffix, no literals
    EXPECT_EQ(encode("abs"), Bytes("ab\x01", 3));
    EXPECT_EQ(encode("messes"), Bytes("m\x1f\x01", 3)); // longest ending first
    EXPECT_EQ(encode("s"), Bytes("s\0", 2));            // never a suffix code first
    EXPECT_EQ(encode("tab\there"), Bytes());             // a byte below 32 is refused
}

TEST_F(CompressorTest, LoadingTables)
{
    // An empty third line ends the primary prefixes for the encoder; later lines
    // are still loaded; long lines are cut to 6.
    std::vector<std::string> prefixLines = {"un", "re", "", "pre", "abcdefghij"};
    std::vector<std::string> suffixLines;
    for (int line = 0; line < 300; ++line)
        suffixLines.push_back("s" + std::to_string(line));
    prefixes = box.write("a.prefix", lines(prefixLines));
    suffixes = box.write("a.suffix", lines(suffixLines));
    EXPECT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 286);
    EXPECT_STREQ(state.tables.primaryPrefix[3], "pre");
    EXPECT_EQ(std::memcmp(state.tables.primaryPrefix[4], "abcdef\0", 7), 0);
    EXPECT_EQ(state.tables.extendedPrefix[0][0], '\0');
    EXPECT_EQ(encode("prefix"), Bytes("prefix\0", 7)); // "pre" stands behind the empty entry
    EXPECT_EQ(state.tables.primarySuffix[0][0], '\0');
    EXPECT_STREQ(state.tables.primarySuffix[1], "s0");
    EXPECT_STREQ(state.tables.primarySuffix[29], "s28");
    EXPECT_STREQ(state.tables.extendedSuffix[0], "s29");
    EXPECT_STREQ(state.tables.extendedSuffix[255], "s284");

    // CR LF line ends, and a line of exactly 128 characters is one line.
    prefixes = box.write("b.prefix", "un\r\n" + std::string(128, 'x') + "\nre\n");
    suffixes = box.write("b.suffix", "");
    EXPECT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 1);
    EXPECT_STREQ(state.tables.primaryPrefix[0], "un");
    EXPECT_STREQ(state.tables.primaryPrefix[1], "xxxxxx");
    EXPECT_STREQ(state.tables.primaryPrefix[2], "re");
    // A longer line comes in pieces of 128, each counting as a line.
    prefixes = box.write("c.prefix", std::string(130, 'y') + "\nre\n");
    EXPECT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 1);
    EXPECT_STREQ(state.tables.primaryPrefix[1], "yy");
    EXPECT_STREQ(state.tables.primaryPrefix[2], "re");
}

TEST_F(CompressorTest, MissingTableFiles)
{
    DebuggerCapture capture;
    std::string missing = box.path("none.prefix");
    EXPECT_EQ(ThesSq_Init(&state, output.c_str(), missing.c_str(), suffixes.c_str()), -10);
    EXPECT_TRUE(capture.hasLine("loadPreSufTbls: can't open " + missing + "; errno=2")) << capture.text();
    std::string missingSuffix = box.path("none.suffix");
    EXPECT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), missingSuffix.c_str()), -10);
    EXPECT_TRUE(capture.hasLine("loadPreSufTbls: can't open " + missingSuffix + "; errno=2"));
    EXPECT_STREQ(state.tables.primaryPrefix[1], "re"); // the prefixes stay loaded
    EXPECT_EQ(state.output, nullptr);
    EXPECT_FALSE(Sandbox::exists(box.path("AATHESSQ.XXX")));
}

TEST_F(CompressorTest, WritesExactlyTheHandMadeBytes)
{
    ASSERT_EQ(compress({":happy.adj /sad.adj\nunfolding, cheerful\n\n:rest.n\n# comment\nrings, un\n"
                        ":zero.n\n"}),
              0);
    std::string written = Sandbox::read(output);
    // Header: identification line of 59 characters, CR LF, Ctrl-Z, zeros to 127.
    std::string ident = "Lexova Thesaurus Database: compressed thesaurus, format 4.0";
    ASSERT_EQ(ident.size(), 59u);
    Bytes header = ident + "\r\n\x1a" + std::string(128 - 62, '\0') + Bytes("\x73\x65\x68\x54\x04\0\0\0", 8);
    ASSERT_GE(written.size(), 4147u);
    EXPECT_EQ(written.substr(0, 136), header);
    // Tables, stored inverted at their offsets.
    Bytes tables(4011, '\xff');
    tables.replace(0, 7, fixture::inverted(Bytes("un\0\0\0\0\0", 7)));
    tables.replace(7, 7, fixture::inverted(Bytes("re\0\0\0\0\0", 7)));
    tables.replace(2145 - 136 + 7, 7, fixture::inverted(Bytes("ing\0\0\0\0", 7)));
    tables.replace(2145 - 136 + 14, 7, fixture::inverted(Bytes("ed\0\0\0\0\0", 7)));
    tables.replace(2145 - 136 + 21, 7, fixture::inverted(Bytes("s\0\0\0\0\0\0", 7)));
    EXPECT_EQ(written.substr(136, 4011), tables);
    // Records, as stored on disk (inverted), worked out by hand.
    Bytes records =
        // happy.adj: body 18 + "cheerful" 9 + unfolding 6 = 33
        Bytes("\xde\xff\xff\xff", 4) +
        Bytes("\x97\x9e\x8f\x8f\x86\xd1\x9e\x9b\x95\xff", 10) + // happy.adj
        Bytes("\x8c\x9e\x9b\xd1\x9e\x9b\x95\xff", 8) +          // sad.adj
        Bytes("\x9c\x97\x9a\x9a\x8d\x99\x8a\x93\xff", 9) +      // cheerful, tail 0
        Bytes("\xff\x99\x90\x93\x9b\xfe", 6) +                  // unfolding: 00 f o l d 01
        // rest.n: body 8 + rings 5 (r i n g, then 03 for "s") + un 2 = 15
        Bytes("\xf0\xff\xff\xff", 4) + Bytes("\x8d\x9a\x8c\x8b\xd1\x91\xff\xff", 8) +
        Bytes("\x8d\x96\x91\x98\xfc", 5) + // rings: "ings" is no entry, the final "s" is
        Bytes("\xff\xff", 2) +                 // un: 00 00
        // zero.n: body 8, no words
        Bytes("\xf7\xff\xff\xff", 4) + Bytes("\x85\x9a\x8d\x90\xd1\x91\xff\xff", 8);
    EXPECT_EQ(written.substr(4147), records);
}

} // namespace
