// The compressor: table loading, the encoder's worked examples, the exact bytes
// written, order checks and failures with their log lines, the temporary file's
// life, and round trips text -> compressed -> reader.
#include "convert/compressor.h"
#include "compressed/reader.h"
#include "tests/unit/compressed_fixture.h"
#include "base/alloc.h"
#include "base/names.h"
#include "engine/session.h"
#include "lexova.h"
#include "platform/debugger.h"
#include "tests/child.h"
#include "tests/sandbox.h"
#include "tests/unit/name_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// Ends each entry with a newline, the last one too. An empty entry becomes an empty line, which
// the loader keeps as an empty table entry; an empty vector gives an empty text.
std::string lines(const std::vector<std::string> &entries)
{
    std::string text;
    for (const std::string &entry : entries)
        text += entry + "\n";
    return text;
}

// Each test gets its own sandbox folder, a zeroed state and the paths of two small table files; a
// test that needs other tables or another output reassigns the paths before it starts. The
// destructor's body runs before the members are destroyed, so a compression left under way is
// aborted while its folder still exists.
struct CompressorTest : ::testing::Test {
    Sandbox box;
    // Zeroed means that no compression is under way: ThesSq_File and ThesSq_End answer -9 on such
    // a state, and ThesSq_Abort does nothing.
    ThesSqState state = {};
    std::string prefixes;
    std::string suffixes;
    std::string output;

    CompressorTest()
    {
        // The tables of the worked examples.
        prefixes = box.write("english.prefix", lines({"un", "re"}));
        // The loader puts the first suffix at index 1, so these three get the codes 01, 02 and 03,
        // while the prefixes "un" and "re" get 00 and 01.
        suffixes = box.write("english.suffix", lines({"ing", "ed", "s"}));
        output = box.path("out.tth");
    }
    // Clears up after a test that an ASSERT ended early. The allocation failure is switched off
    // first, so that it can't reach the abort or a later test.
    ~CompressorTest() override
    {
        Lexova_FailAllocationAfter(0);
        ThesSq_Abort(&state);
    }
    // The compressor's temporary files in folder (the sandbox's when empty).
    std::vector<std::string> temporaries(const std::string &folder = "") const
    {
        // Matches by the start of the name, so the plain name "AATHESSQ.XXX" is listed as well as
        // names with something behind it.
        return Sandbox::entriesStartingWith(folder.empty() ? box.folder() : folder, "AATHESSQ.XXX");
    }
    // Returns the encoded bytes with their exact length. The length must be passed on, because
    // zero bytes occur inside an encoding as well as at its end. A refused word has length 0 and
    // gives an empty string.
    std::string encode(const std::string &word)
    {
        uint8_t out[32];
        int length = ThesSq_EncodeWord(&state, word.c_str(), out, sizeof out);
        return std::string(reinterpret_cast<char *>(out), size_t(length));
    }
    // Runs a whole compression and returns the first negative code, or the result of ThesSq_End.
    // After a failure in ThesSq_File the compression stays under way and the fixture's destructor
    // aborts it.
    int16_t compress(const std::vector<std::string> &texts)
    {
        int16_t result = ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str());
        if (result < 0)
            return result;
        for (const std::string &text : texts) {
            // The same input name is rewritten for each text, so ThesSq_File must have finished
            // with the file when it returns. Null buffers of size 0 mean that the caller doesn't
            // want the last category and word.
            result = ThesSq_File(&state, box.write("in.ths", text).c_str(), nullptr, 0, nullptr, 0);
            if (result < 0)
                return result;
        }
        return ThesSq_End(&state, nullptr, 0);
    }
};

TEST_F(CompressorTest, EncodesTheWorkedExamples)
{
    // The result is one more than the number of suffix entries loaded, as index 0 is left free: 3
    // suffixes give 4.
    ASSERT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 4);
    // A code below 32 at the start of a word is a prefix, and one at the end is a suffix or the
    // terminator 00. So "un" is 00 for the prefix and 00 for the end. "ring" needs no terminator
    // because the suffix code 01 ends it. "ing" is spelled out, since a suffix is not tried before
    // something has been written. "unreads" takes one prefix, and its "re" stays literal. The
    // lengths are given because the strings contain zeros.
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
    // The list starts with 31 entries, exactly the size of the primary prefix table, so the lines
    // appended below fall into the extended table.
    prefixLines[0] = "in";
    prefixLines[1] = "inter";
    prefixLines.push_back("over"); // extended 0
    prefixLines.push_back("in");   // extended 1: never used, primary 0 wins
    // The primary suffix table holds 29 lines, at indexes 1 to 29, so the 30th line is the first
    // extended one.
    std::vector<std::string> suffixLines(29, "qq");
    suffixLines[0] = "s";
    suffixLines.push_back("ness"); // extended 0
    suffixLines.push_back("esses"); // extended 1
    prefixes = box.write("rules.prefix", lines(prefixLines));
    suffixes = box.write("rules.suffix", lines(suffixLines));
    // 31 suffix lines plus the free index 0 make 32.
    ASSERT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 32);
    // "in" at index 0 matches before "inter" at index 1 is reached, which leaves "ternational": 1
    // code, 11 letters and the terminator make 13 bytes.
    EXPECT_EQ(encode("international"), Bytes("\x00ternational\0", 13));
    // Here 1f announces an extended entry and the 00 behind it is that entry's index, not a
    // terminator.
    EXPECT_EQ(encode("overness"), Bytes("\x1f\x00\x1f\x00", 4)); // extended prefix and suffix, no literals
    EXPECT_EQ(encode("abs"), Bytes("ab\x01", 3));
    // After the literal "m" the whole rest "esses" is looked up first and found as extended entry
    // 1. The primary "s" would match only once the rest had shrunk to that one letter.
    EXPECT_EQ(encode("messes"), Bytes("m\x1f\x01", 3)); // longest ending first
    EXPECT_EQ(encode("s"), Bytes("s\0", 2));            // never a suffix code first
    // Bytes below 32 are the codes of table entries, so a literal tab, 9, would be read back as
    // one of them.
    EXPECT_EQ(encode("tab\there"), Bytes());             // a byte below 32 is refused
}

// The encoder as a plain walk through the tables, entry by entry in table order:
// the reference the arranged tables of ThesSq_EncodeWord must agree with.
Bytes referenceEncode(const CThesTables &tables, const std::string &word, int capacity)
{
    // A table entry has at most 6 characters, so the text is cut there even if no zero comes
    // earlier.
    auto text = [](const char *entry) { return std::string(entry, strnlen(entry, 6)); };
    // The byte must be unsigned: as a signed char, a UTF-8 byte such as c3 would be negative and
    // would count as below 32.
    for (unsigned char byte : word)
        if (byte < 32)
            return Bytes();
    Bytes out;
    std::string rest = word;
    // Matched and written are kept apart because a prefix can match without room for its code. The
    // search ends at that match all the same, and the word then goes on as if it had no prefix.
    bool prefixWritten = false, prefixMatched = false;
    // An empty entry ends the table, so entries behind it are not seen. The extended table is
    // still tried afterwards.
    for (int entry = 0; entry < 31 && tables.primaryPrefix[entry][0] && !prefixMatched; ++entry)
        if (rest.compare(0, text(tables.primaryPrefix[entry]).size(), text(tables.primaryPrefix[entry])) == 0) {
            prefixMatched = true;
            if (int(out.size()) < capacity) {
                out += char(entry);
                rest = rest.substr(text(tables.primaryPrefix[entry]).size());
                prefixWritten = true;
            }
        }
    for (int entry = 0; !prefixMatched && entry < 256 && tables.extendedPrefix[entry][0]; ++entry)
        if (rest.compare(0, text(tables.extendedPrefix[entry]).size(), text(tables.extendedPrefix[entry])) == 0) {
            prefixMatched = true;
            // The two bytes of an extended code are written together or not at all. With a
            // capacity of 1 the prefix is dropped and the word's first letter is written instead.
            if (int(out.size()) + 1 < capacity) {
                // The index is built as a string of one char so that entry 0 really adds a zero
                // byte.
                out += "\x1f" + std::string(1, char(entry));
                rest = rest.substr(text(tables.extendedPrefix[entry]).size());
                prefixWritten = true;
            }
        }
    // Without a prefix code the first byte is copied as it is, before any suffix is tried.
    // Otherwise a suffix code would stand at the start of the word and be read as a prefix.
    if (!prefixWritten && !rest.empty() && int(out.size()) < capacity) {
        out += rest[0];
        rest = rest.substr(1);
    }
    bool suffixMatched = false;
    // Each pass compares the whole rest with the suffixes and, if none matches, moves one byte to
    // the output. The rest shrinks from the front, so the longest suffix in the tables is met
    // first.
    while (!rest.empty() && !suffixMatched && int(out.size()) < capacity) {
        // Starts at 1 because the code 00 at the end of a word is the terminator.
        for (int entry = 1; entry < 30 && tables.primarySuffix[entry][0] && !suffixMatched; ++entry)
            if (rest == text(tables.primarySuffix[entry])) {
                suffixMatched = true;
                out += char(entry);
                rest.clear();
            }
        for (int entry = 0; !suffixMatched && entry < 256 && tables.extendedSuffix[entry][0]; ++entry)
            if (rest == text(tables.extendedSuffix[entry])) {
                // Set even if the code doesn't fit, which ends the loop and also suppresses the
                // terminator. "overness" with the tables of EncoderTableRules and a capacity of 3
                // gives just 1f 00: the suffix needs two bytes and one is left.
                suffixMatched = true;
                if (int(out.size()) + 1 < capacity) {
                    out += "\x1f" + std::string(1, char(entry));
                    rest.clear();
                }
            }
        if (!suffixMatched) {
            out += rest[0];
            rest = rest.substr(1);
        }
    }
    // A suffix code ends the word by itself, so a terminator follows only when there was none. A
    // word cut by the capacity has no terminator either.
    if (!suffixMatched && int(out.size()) < capacity)
        out += '\0';
    return out;
}

// Compares ThesSq_EncodeWord with referenceEncode for 12 pairs of tables and 400 words each. Both
// use the tables as loaded into the state, so a difference points to the encoder and not to the
// loader.
TEST_F(CompressorTest, EncoderAgreesWithAWalkThroughTheTables)
{
    // Tables with repeated entries, entries sharing first bytes, a text in both the
    // primary and the extended table, and an empty entry that ends a table early.
    std::mt19937 random(23);
    // Returns 1 to longest letters out of five. The small alphabet makes repeated entries, shared
    // beginnings and matches frequent.
    auto piece = [&](int longest) {
        std::string text;
        for (int length = 1 + int(random() % longest); length > 0; --length)
            text += "abcde"[random() % 5];
        return text;
    };
    for (int round = 0; round < 12; ++round) {
        std::vector<std::string> prefixLines, suffixLines;
        // The limit is drawn anew on each pass but never falls below 31, so the primary table is
        // always filled. About one line in 40 is empty and ends its table for the encoder.
        for (int line = 0; line < 31 + int(random() % 60); ++line)
            prefixLines.push_back(random() % 40 == 0 ? "" : piece(4));
        // At least 29 lines, which fill the primary suffix table.
        for (int line = 0; line < 29 + int(random() % 60); ++line)
            suffixLines.push_back(random() % 40 == 0 ? "" : piece(3));
        prefixes = box.write("random.prefix", lines(prefixLines));
        suffixes = box.write("random.suffix", lines(suffixLines));
        ASSERT_GT(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 0);
        for (int trial = 0; trial < 400; ++trial) {
            std::string word = piece(12);
            // Each fifth trial gets room for 0 to 4 bytes, to compare what is left of a word that
            // doesn't fit. For the others 32 is ample, as the words have at most 12 letters.
            int capacity = trial % 5 == 0 ? int(random() % 5) : 32;
            uint8_t out[32];
            int length = ThesSq_EncodeWord(&state, word.c_str(), out, capacity);
            ASSERT_EQ(Bytes(reinterpret_cast<char *>(out), size_t(length)), referenceEncode(state.tables, word, capacity))
                << "round " << round << ", word " << word << ", capacity " << capacity;
        }
    }
}

// Checks where each line of a table file lands, what happens to lines that are too many, too long
// or empty, and what the returned count means.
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
    // 29 primary and 256 extended suffixes fit, plus the free index 0: 286. Of the 300 lines the
    // last 15, "s285" to "s299", are dropped.
    EXPECT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 286);
    EXPECT_STREQ(state.tables.primaryPrefix[3], "pre");
    // Compares 7 bytes, so the zero behind the 6 kept characters is checked too.
    EXPECT_EQ(std::memcmp(state.tables.primaryPrefix[4], "abcdef\0", 7), 0);
    EXPECT_EQ(state.tables.extendedPrefix[0][0], '\0');
    EXPECT_EQ(encode("prefix"), Bytes("prefix\0", 7)); // "pre" stands behind the empty entry
    EXPECT_EQ(state.tables.primarySuffix[0][0], '\0');
    EXPECT_STREQ(state.tables.primarySuffix[1], "s0");
    EXPECT_STREQ(state.tables.primarySuffix[29], "s28");
    // Lines "s0" to "s28" fill the primary indexes 1 to 29, so "s29" is the first extended entry
    // and "s284", 255 further on, the last.
    EXPECT_STREQ(state.tables.extendedSuffix[0], "s29");
    EXPECT_STREQ(state.tables.extendedSuffix[255], "s284");

    // CR LF line ends, and a line of exactly 128 characters is one line.
    prefixes = box.write("b.prefix", "un\r\n" + std::string(128, 'x') + "\nre\n");
    suffixes = box.write("b.suffix", "");
    // An empty suffix file is no error: the count is 1, for the free index alone.
    EXPECT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 1);
    EXPECT_STREQ(state.tables.primaryPrefix[0], "un");
    EXPECT_STREQ(state.tables.primaryPrefix[1], "xxxxxx");
    EXPECT_STREQ(state.tables.primaryPrefix[2], "re");
    // A longer line comes in pieces of 128, each counting as a line.
    prefixes = box.write("c.prefix", std::string(130, 'y') + "\nre\n");
    EXPECT_EQ(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 1);
    // The 130 characters come as 128 and 2. The first piece is cut to 6 and becomes entry 0, the
    // remaining "yy" becomes entry 1, and "re" moves to entry 2.
    EXPECT_STREQ(state.tables.primaryPrefix[1], "yy");
    EXPECT_STREQ(state.tables.primaryPrefix[2], "re");
}

// A table file that can't be opened makes ThesSq_Init fail with -10 and leaves no stream and no
// temporary file behind. The errno 2 in the log is ENOENT.
TEST_F(CompressorTest, MissingTableFiles)
{
    DebuggerCapture capture;
    std::string missing = box.path("none.prefix");
    EXPECT_EQ(ThesSq_Init(&state, output.c_str(), missing.c_str(), suffixes.c_str()), -10);
    EXPECT_TRUE(capture.hasLine("loadPreSufTbls: can't open " + missing + "; errno=2")) << capture.text();
    // The prefixes are loaded before the suffixes, so a missing suffix file is noticed when the
    // prefixes are already in the state.
    std::string missingSuffix = box.path("none.suffix");
    EXPECT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), missingSuffix.c_str()), -10);
    EXPECT_TRUE(capture.hasLine("loadPreSufTbls: can't open " + missingSuffix + "; errno=2"));
    EXPECT_STREQ(state.tables.primaryPrefix[1], "re"); // the prefixes stay loaded
    EXPECT_EQ(state.output, nullptr);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Compares the output byte by byte with a file put together by hand: 136 bytes of header, 4011 of
// tables, then the records. A change to the layout, the inversion or the order of words shows up
// here.
TEST_F(CompressorTest, WritesExactlyTheHandMadeBytes)
{
    // The words are written in sorted order, not in that of the text: "cheerful" comes before
    // "unfolding" in the expected records. The comment line and the empty line add nothing.
    ASSERT_EQ(compress({":happy.adj /sad.adj\nunfolding, cheerful\n\n:rest.n\n# comment\nrings, un\n"
                        ":zero.n\n"}),
              0);
    std::string written = Sandbox::read(output);
    // Header: identification line of 59 characters, CR LF, Ctrl-Z, zeros to 127.
    std::string ident = "Lexova Thesaurus Database: compressed thesaurus, format 4.0";
    ASSERT_EQ(ident.size(), 59u);
    // 59 characters and 3 control bytes make 62, zeros fill up to 128, and 8 more bytes end the
    // header at 136. Unlike what follows, the header is not inverted.
    Bytes header = ident + "\r\n\x1a" + std::string(128 - 62, '\0') + Bytes("\x73\x65\x68\x54\x04\0\0\0", 8);
    // Must stop the test if it fails, because substr throws when it starts behind the end of the
    // string.
    ASSERT_GE(written.size(), 4147u);
    EXPECT_EQ(written.substr(0, 136), header);
    // Tables, stored inverted at their offsets.
    Bytes tables(4011, '\xff');
    tables.replace(0, 7, fixture::inverted(Bytes("un\0\0\0\0\0", 7)));
    tables.replace(7, 7, fixture::inverted(Bytes("re\0\0\0\0\0", 7)));
    // The suffixes start at file offset 2145 = 136 + 217 + 1792. The header's 136 is subtracted
    // because this string starts behind it, and 7 is added to pass over the free index 0.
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
    // Taken to the end of the file, so bytes too many are noticed as well. Each record starts with
    // its length, low byte first and without the four length bytes themselves: de inverts to 21
    // hex, 33. A category without an antonym stores an empty name, the second ff behind "rest.n".
    EXPECT_EQ(written.substr(4147), records);
}

} // namespace

namespace {

// Walks one state through calls made too early, failing files and a regular end. A file that fails
// doesn't end the compression: what was accepted before the fault stays and more files may follow.
TEST_F(CompressorTest, SequenceAndOrderChecks)
{
    DebuggerCapture capture;
    // Filled beforehand to show that a refused call empties the caller's buffers.
    char category[32] = "x";
    char word[32] = "x";
    EXPECT_EQ(ThesSq_File(&state, "any.ths", category, 32, word, 32), -9);
    EXPECT_TRUE(capture.hasLine("ThesSq_File: not initialized"));
    EXPECT_STREQ(category, "");
    EXPECT_STREQ(word, "");
    char buf[8] = "x";
    EXPECT_EQ(ThesSq_End(&state, buf, 8), -9);
    EXPECT_TRUE(capture.hasLine("ThesSq_End: not initialized"));
    EXPECT_STREQ(buf, "");

    ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    // Copied now because the name is needed for the log line checked after ThesSq_End.
    std::string temporary = state.replacement.temporaryPath;
    EXPECT_TRUE(IsTemporaryOf(temporary, box.path("AATHESSQ.XXX"))) << temporary;
    EXPECT_TRUE(Sandbox::exists(temporary));
    std::string missing = box.path("missing.ths");
    EXPECT_EQ(ThesSq_File(&state, missing.c_str(), category, 32, word, 32), -10);
    EXPECT_TRUE(capture.hasLine("ThesSq_File: can't open " + missing + "; errno=2"));
    // An empty text thesaurus adds nothing.
    EXPECT_EQ(ThesSq_File(&state, box.write("empty.ths", "").c_str(), category, 32, word, 32), 0);
    // A category equal to the one before it: -15 at the second, its name shown.
    std::string twice = box.write("twice.ths", ":b.n\nbee\n:b.n\nbird\n:c.n\ncat\n");
    // The first "b.n" is kept with its word "bee" and the second is refused with "bird", as the
    // lookups at the end show.
    EXPECT_EQ(ThesSq_File(&state, twice.c_str(), category, 32, word, 32), -15);
    EXPECT_TRUE(capture.hasLine("ThesSq_File: b.n <= b.n")) << capture.text();
    EXPECT_STREQ(category, "b.n");
    // A second file may start lower than the first ended: accepted, out of order.
    EXPECT_EQ(ThesSq_File(&state, box.write("low.ths", ":a.n\nant\n").c_str(), category, 32, word, 32), 0);
    // After a success the buffers hold the last category and the last word of the file.
    EXPECT_STREQ(category, "a.n");
    EXPECT_STREQ(word, "ant");
    // Descending inside one file fails.
    EXPECT_EQ(ThesSq_File(&state, box.write("down.ths", ":m.n\nmoth\n:k.n\nkite\n").c_str(), category, 32,
                          word, 32),
              -15);
    EXPECT_TRUE(capture.hasLine("ThesSq_File: k.n <= m.n"));
    EXPECT_STREQ(category, "k.n");
    // A malformed text thesaurus: the reader's code, the last category read shown.
    EXPECT_EQ(ThesSq_File(&state, box.write("bad.ths", ":q.n\nquail, 9lives\n").c_str(), category, 32, word,
                          32),
              -21);
    EXPECT_TRUE(capture.hasLine("ThesFile_ReadCat: invalid word: 9lives"));
    // The end succeeds although several files failed before it.
    ASSERT_EQ(ThesSq_End(&state, buf, 8), 0);
    EXPECT_TRUE(capture.hasLine("ThesSq_End: Renamed " + temporary + " to " + output)) << capture.text();
    EXPECT_EQ(temporaries(), std::vector<std::string>{});

    // The file holds b.n, then a.n and m.n: lookups by name miss a.n behind b.n.
    CThesHandle *handle = nullptr;
    ASSERT_EQ(CThes_Open(output.c_str(), &handle), 0);
    OwnedList list = NewNameList();
    EXPECT_EQ(CThes_GetSynonyms(handle, "a.n", list.get()), 0);
    EXPECT_EQ(CThes_GetSynonyms(handle, "m.n", list.get()), 1);
    // A search by word doesn't depend on the order of the categories, so it finds "ant" in the
    // "a.n" that the lookup by name misses.
    EXPECT_EQ(CThes_GetCategories(handle, "ant", list.get()), 1);
    EXPECT_EQ(CThes_GetCategories(handle, "bee", list.get()), 1);
    EXPECT_EQ(CThes_GetCategories(handle, "bird", list.get()), 0); // its category was refused
    CThes_Close(handle);
}

// The text reader lets a word with a tab through, but the encoder gives it length 0, and
// ThesSq_File turns that into -21, the same code as for a word the reader refuses.
TEST_F(CompressorTest, WordsTheFormatCannotHoldAreRefused)
{
    DebuggerCapture capture;
    ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    char category[32];
    char word[32];
    std::string text = box.write("tab.ths", ":a.n\nant\n:b.n\nbee, tab\there\n");
    // The valid word "bee" ahead of the tab is not written either: the size checked below has room
    // for "a.n" and "ant" alone.
    EXPECT_EQ(ThesSq_File(&state, text.c_str(), category, 32, word, 32), -21);
    EXPECT_TRUE(capture.hasLine("ThesSq_File: invalid word: tab\there")) << capture.text();
    EXPECT_STREQ(category, "b.n");
    EXPECT_STREQ(word, "tab\there");
    ASSERT_EQ(ThesSq_End(&state, nullptr, 0), 0);
    // Nothing of the refused category was written: the file reads cleanly.
    std::string written = Sandbox::read(output);
    EXPECT_EQ(written.size(), 4147u + 4 + 5 + 4); // length, "a.n" and "", "ant" 00
    CThesHandle *handle = nullptr;
    ASSERT_EQ(CThes_Open(output.c_str(), &handle), 0);
    OwnedList list = NewNameList();
    EXPECT_EQ(CThes_GetCategories(handle, "ant", list.get()), 1);
    CThes_Close(handle);
}

// Several compressions may share a folder, so the temporary name gets a part of its own and
// existing files of a similar name are left as they were.
TEST_F(CompressorTest, TemporaryFileIsMadeInTheOutputsFolderAndLeavesOthersAlone)
{
    std::string folder = box.path("sub");
    ::mkdir(folder.c_str(), 0755);
    // A link planted at the plain name and another run's temporary: neither is
    // followed, written or removed.
    std::string victim = box.write("victim.txt", "keep me");
    std::string planted = folder + "/AATHESSQ.XXX";
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    std::string otherRun = box.write("sub/AATHESSQ.XXX.other1", "another compression's");
    output = folder + "/out.tth";
    ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    EXPECT_TRUE(IsTemporaryOf(state.replacement.temporaryPath, folder + "/AATHESSQ.XXX"))
        << state.replacement.temporaryPath;
    ASSERT_EQ(ThesSq_File(&state, box.write("a.ths", ":a.n\nant\n").c_str(), nullptr, 0, nullptr, 0), 0);
    ASSERT_EQ(ThesSq_End(&state, nullptr, 0), 0);
    EXPECT_EQ(Sandbox::read(victim), "keep me");
    EXPECT_EQ(Sandbox::read(otherRun), "another compression's");
    EXPECT_TRUE(IsCompressedFile(output.c_str()));
    struct stat info;
    // lstat looks at the link itself, where stat would follow it to the victim file.
    EXPECT_EQ(::lstat(planted.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // The two files put there beforehand remain, and the compressor's own temporary has been
    // renamed to the output.
    EXPECT_EQ(temporaries(folder), (std::vector<std::string>{"AATHESSQ.XXX", "AATHESSQ.XXX.other1"}));
}

// With no folder in the output path, the temporary path has none either, so both depend on the
// current folder from the start until the rename in ThesSq_End.
TEST_F(CompressorTest, OutputPathWithoutAFolderUsesTheCurrentFolder)
{
    char previous[4096];
    ASSERT_TRUE(::getcwd(previous, sizeof previous));
    ASSERT_EQ(::chdir(box.folder().c_str()), 0);
    // The checks from here on are EXPECTs, not ASSERTs, so a failure still reaches the last line.
    // The current folder belongs to the whole process and must be set back for later tests.
    EXPECT_EQ(ThesSq_Init(&state, "plain.tth", prefixes.c_str(), suffixes.c_str()), 0);
    std::string temporary = state.replacement.temporaryPath;
    EXPECT_TRUE(IsTemporaryOf(temporary, "AATHESSQ.XXX")) << temporary;
    EXPECT_TRUE(Sandbox::exists(box.path(temporary)));
    EXPECT_EQ(ThesSq_End(&state, nullptr, 0), 0);
    EXPECT_TRUE(IsCompressedFile(box.path("plain.tth").c_str()));
    ASSERT_EQ(::chdir(previous), 0);
}

TEST_F(CompressorTest, TemporaryFileThatCannotBeCreated)
{
    DebuggerCapture capture;
    output = box.path("no-such-folder/out.tth");
    EXPECT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), -6);
    // Part of the temporary name differs from run to run, so the line is matched around it instead
    // of being compared as a whole.
    EXPECT_TRUE(HasLogLineWithTemporary(capture.text(), "ThesSq_Init: can't open ",
                                        box.path("no-such-folder/AATHESSQ.XXX"), "; errno=2"))
        << capture.text();
    EXPECT_EQ(state.output, nullptr);
}

// First a plain replacement of an old file, then a rename that fails: the old output must survive,
// and so must the finished new one under its temporary name.
TEST_F(CompressorTest, EndReplacesTheOldOutputAndKeepsItWhenTheRenameFails)
{
    box.write("out.tth", "old");
    ASSERT_EQ(compress({":a.n\nant\n"}), 0);
    EXPECT_TRUE(IsCompressedFile(output.c_str()));

    // A rename over an append-only file fails (EPERM) though the file is writable,
    // so the compression gets as far as the rename.
    std::filesystem::create_directories(box.path("shared"));
    output = box.write("shared/out.tth", "old");
    if (!SetAppendOnly(output, true))
        GTEST_SKIP() << "needs root and a file system with the append-only attribute";
    // The steps report by number: 0 means that everything held, and any other value tells which
    // step failed.
    int status = RunInChild([&] {
        DebuggerCapture capture;
        if (ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()) != 0)
            return 1;
        std::string temporary = state.replacement.temporaryPath;
        // -12 is the code for a failed rename, as opposed to -11 for a file that can't be written.
        if (ThesSq_End(&state, nullptr, 0) != -12)
            return 2;
        if (!capture.hasLine("ThesSq_End: error renaming " + temporary + " to " + output + "; errno=1"))
            return 3;
        // The complete new output is kept where the log line says: it is the only copy.
        if (!IsCompressedFile(temporary.c_str()) || Sandbox::read(temporary).size() != 4147u)
            return 4;
        // Even after the failed rename the state is as before ThesSq_Init, so a second ThesSq_End
        // can't try again.
        return state.output == nullptr && ThesSq_End(&state, nullptr, 0) == -9 ? 0 : 5; // the compression is over
    });
    // Set back before the checks, since an append-only file can't be deleted and would keep the
    // sandbox from being removed.
    SetAppendOnly(output, false);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Sandbox::read(output), "old");
}

TEST_F(CompressorTest, AnOutputThatIsNotARegularFileIsNeverReplaced)
{
    // A folder or a FIFO at the output name: refused at once, nothing written.
    std::string folder = box.path("folder.tth");
    ::mkdir(folder.c_str(), 0755);
    box.write("folder.tth/inside", "kept");
    // A FIFO opened for writing normally waits for a reader, so the kind of file has to be found
    // out before any attempt to open it.
    std::string fifo = box.path("fifo.tth");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string &target : {folder, fifo}) {
        DebuggerCapture capture;
        EXPECT_EQ(ThesSq_Init(&state, target.c_str(), prefixes.c_str(), suffixes.c_str()), -6) << target;
        EXPECT_TRUE(capture.hasLine("ThesSq_Init: " + target + " is not a regular file")) << capture.text();
    }
    struct stat info{};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    // Still a FIFO, so no regular file was renamed over it.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Sandbox::read(box.path("folder.tth/inside")), "kept");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// The permission is checked both at the start and at the end, because it can change while the
// compression runs.
TEST_F(CompressorTest, AnOutputThatIsNotWritableIsNeverReplaced)
{
    DebuggerCapture capture;
    // Read-only before the compression starts: refused at once.
    box.write("out.tth", "old");
    ASSERT_EQ(::chmod(output.c_str(), 0444), 0);
    EXPECT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), -11);
    EXPECT_TRUE(capture.hasLine("ThesSq_Init: " + output + " is not writable")) << capture.text();
    EXPECT_EQ(state.output, nullptr);
    // Made read-only while it runs: refused at the end, and the temporary goes.
    ASSERT_EQ(::chmod(output.c_str(), 0644), 0);
    ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    ASSERT_EQ(::chmod(output.c_str(), 0444), 0);
    // A rename needs write permission for the folder and not for the file it replaces, so without
    // its own check ThesSq_End would replace a read-only output.
    EXPECT_EQ(ThesSq_End(&state, nullptr, 0), -11);
    EXPECT_TRUE(capture.hasLine("ThesSq_End: " + output + " is not writable")) << capture.text();
    EXPECT_EQ(Sandbox::read(output), "old");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

TEST_F(CompressorTest, AnOutputPathTooLongIsRefusedUncut)
{
    DebuggerCapture capture;
    // PATH_MAX characters for the last name alone put the path over the limit, however short the
    // sandbox's folder is.
    std::string tooLong = box.folder() + "/" + std::string(PATH_MAX, 'x');
    EXPECT_EQ(ThesSq_Init(&state, tooLong.c_str(), prefixes.c_str(), suffixes.c_str()), -6);
    // The log keeps the start of a line this long.
    EXPECT_NE(capture.text().find("ThesSq_Init: can't open " + box.folder() + "/xxx"), std::string::npos);
    EXPECT_EQ(state.output, nullptr);
    // Nothing was made under a cut name.
    EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), ""),
              (std::vector<std::string>{"english.prefix", "english.suffix"}));
}

// A failed write is reported twice, by ThesSq_File and again by ThesSq_End, which must refuse to
// put an incomplete file in place of the old output.
TEST_F(CompressorTest, WriteErrorsKeepTheOldOutput)
{
    box.write("out.tth", "old");
    ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    // Every later write goes to a full device.
    std::fclose(state.output);
    // Writes to /dev/full fail with ENOSPC, errno 28. The stream is exchanged after ThesSq_Init so
    // that the header and tables are written normally and the records fail.
    state.output = std::fopen("/dev/full", "wb");
    ASSERT_TRUE(state.output);
    // Without a buffer the error appears in the write itself. Otherwise the few bytes of this
    // record would stay in memory until the stream is flushed.
    std::setvbuf(state.output, nullptr, _IONBF, 0);
    DebuggerCapture capture;
    char category[32];
    EXPECT_EQ(ThesSq_File(&state, box.write("a.ths", ":a.n\nant\n").c_str(), category, 32, nullptr, 0), -11);
    EXPECT_TRUE(capture.hasLine("ThesSq_File: write error; errno=28")) << capture.text();
    EXPECT_STREQ(category, "a.n");
    EXPECT_EQ(ThesSq_End(&state, nullptr, 0), -11);
    EXPECT_TRUE(capture.hasLine("ThesSq_End: write error; errno=28")) << capture.text();
    EXPECT_EQ(Sandbox::read(output), "old");
    // The temporary is removed by its stored path, so it goes although the stream no longer
    // belongs to it.
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

TEST_F(CompressorTest, WriteBytesInvertsAndStopsAtTheFirstFailure)
{
    std::string path = box.path("bytes");
    FILE *stream = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(stream);
    // Each byte is inverted, 00 to ff, 01 to fe and fe to 01, and the result counts the bytes
    // written. The length is needed because the data begins with a zero.
    EXPECT_EQ(ThesSq_WriteBytes(stream, "\x00\x01\xfe", 3), 3);
    std::fclose(stream);
    EXPECT_EQ(Sandbox::read(path), Bytes("\xff\xfe\x01", 3));
    FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_TRUE(full);
    std::setvbuf(full, nullptr, _IONBF, 0);
    // Unbuffered, so the very first byte fails and the count stays 0.
    EXPECT_EQ(ThesSq_WriteBytes(full, "abc", 3), 0);
    std::fclose(full);
}

// There are two ways to give up a compression, ThesSq_Abort and another ThesSq_Init on the same
// state. Both must close the stream and remove the temporary file.
TEST_F(CompressorTest, AbortAndASecondInitLeaveNoTemporaryFileOrStream)
{
    DebuggerCapture capture;
    ThesSq_Abort(&state); // nothing under way: nothing happens
    EXPECT_EQ(capture.text(), "");
    ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    FILE *first = state.output;
    // A second Init abandons the first compression and starts afresh.
    std::string other = box.path("sub2");
    ::mkdir(other.c_str(), 0755);
    // The second output lies in another folder, so the temporaries of the two compressions can be
    // counted separately.
    std::string otherOutput = other + "/b.tth";
    std::string firstTemporary = state.replacement.temporaryPath;
    ASSERT_EQ(ThesSq_Init(&state, otherOutput.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    EXPECT_TRUE(capture.hasLine("ThesSq_Abort: Removed " + firstTemporary)) << capture.text();
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    std::string secondTemporary = state.replacement.temporaryPath;
    EXPECT_EQ(temporaries(other).size(), 1u);
    EXPECT_TRUE(Sandbox::exists(secondTemporary));
    (void)first;
    ThesSq_Abort(&state);
    EXPECT_TRUE(capture.hasLine("ThesSq_Abort: Removed " + secondTemporary));
    EXPECT_EQ(temporaries(other), std::vector<std::string>{});
    EXPECT_EQ(state.output, nullptr);
    EXPECT_FALSE(Sandbox::exists(otherOutput));
    // After an abort the state refuses files with -9, just like one that was never started.
    EXPECT_EQ(ThesSq_File(&state, "x", nullptr, 0, nullptr, 0), -9);
}

TEST_F(CompressorTest, OutOfMemoryForTheWordsList)
{
    ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    std::string text = box.write("a.ths", ":a.n\nant\n");
    DebuggerCapture capture;
    // Armed after the text file is written and the capture is set up, so that the failure meets
    // ThesSq_File and not the preparations.
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(ThesSq_File(&state, text.c_str(), nullptr, 0, nullptr, 0), -2);
    // Switched off before the log is read and the file is tried again.
    Lexova_FailAllocationAfter(0);
    EXPECT_TRUE(capture.hasLine("ThesSq_File: out of memory")) << capture.text();
    // The compression goes on.
    EXPECT_EQ(ThesSq_File(&state, text.c_str(), nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(ThesSq_End(&state, nullptr, 0), 0);
}

// Goes through the exported functions, where a session holds the compression. Closing the session
// gives up an unfinished compression but leaves a finished output alone.
TEST(CompressExports, SessionChecksAndClosingASessionAbandonsTheCompression)
{
    Sandbox box;
    std::string prefixes = box.write("p", "un\n");
    std::string suffixes = box.write("s", "ing\n");
    std::string output = box.path("out.tth");
    DebuggerCapture capture;
    char buf[32];
    EXPECT_EQ(LEXOVA_COMPRESSINIT(16, output.c_str(), prefixes.c_str(), suffixes.c_str()), -3);
    EXPECT_TRUE(capture.hasLine("Lexova_CompressInit: invalid sid: 16"));
    EXPECT_EQ(LEXOVA_COMPRESSFILE(-1, "x", buf, 32, buf, 32), -3);
    EXPECT_TRUE(capture.hasLine("Lexova_CompressFile: invalid sid: -1"));

    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_GE(sid, 0);
    // Picks a neighbouring number that is in range but has no open session: session 0 gives 1, and
    // 15, the highest, gives 14.
    EXPECT_EQ(LEXOVA_COMPRESSEND(int16_t(sid == 15 ? 14 : sid + 1), buf, 32), -3);
    EXPECT_TRUE(capture.hasLine("Lexova_CompressEnd: invalid sid: " + std::to_string(sid == 15 ? 14 : sid + 1)));
    ASSERT_EQ(LEXOVA_COMPRESSINIT(sid, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    ASSERT_EQ(LEXOVA_COMPRESSFILE(sid, box.write("t.ths", ":a.n\nunfolding\n").c_str(), buf, 32, buf, 32), 0);
    // Category and word were given the same buffer. The word is stored last, so it is what
    // remains.
    EXPECT_STREQ(buf, "unfolding");
    std::vector<std::string> underWay = Sandbox::entriesStartingWith(box.folder(), "AATHESSQ.XXX");
    ASSERT_EQ(underWay.size(), 1u);
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
    EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), "AATHESSQ.XXX"), std::vector<std::string>{});
    EXPECT_FALSE(Sandbox::exists(output));
    EXPECT_TRUE(capture.hasLine("ThesSq_Abort: Removed " + box.path(underWay[0]))) << capture.text();

    sid = LEXOVA_OPENSESSION();
    ASSERT_EQ(LEXOVA_COMPRESSINIT(sid, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    ASSERT_EQ(LEXOVA_COMPRESSEND(sid, buf, 32), 0);
    EXPECT_TRUE(IsCompressedFile(output.c_str()));
    // With no file added, the output is just the header and tables, 136 + 4011 bytes, and still
    // counts as a compressed file.
    EXPECT_EQ(Sandbox::read(output).size(), 4147u);
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
    EXPECT_TRUE(Sandbox::exists(output));
}

// Reads every category of a compressed file back through the reader, knowing
// the names to ask for.
struct Category {
    // Empty when the category has no antonym; CThes_GetAntonym is then expected to return 0
    // instead of 1.
    std::string antonym;
    // A set, so a word generated twice for one category counts once.
    std::set<std::string> words;
};

// Checks the names, antonyms and words in both directions: from category to words, and from word
// to the categories that hold it. A failed open leaves this function but not the test that called
// it.
void expectSameThesaurus(const std::string &path, const std::map<std::string, Category> &expected)
{
    CThesHandle *handle = nullptr;
    ASSERT_EQ(CThes_Open(path.c_str(), &handle), 0);
    // The expected data turned round, filled while the categories are checked and used afterwards
    // for the search by word.
    std::map<std::string, std::set<std::string>> categoriesOfWord;
    for (const auto &[name, category] : expected) {
        OwnedList list = NewNameList();
        // The count is compared as well as the set below, since a word returned twice would vanish
        // in the set.
        EXPECT_EQ(CThes_GetSynonyms(handle, name.c_str(), list.get()), int32_t(category.words.size())) << name;
        std::vector<std::string> listed = NamesIn(list.get());
        std::set<std::string> got(listed.begin(), listed.end());
        EXPECT_EQ(got, category.words) << name;
        char antonym[32] = "";
        EXPECT_EQ(CThes_GetAntonym(handle, name.c_str(), antonym, sizeof antonym), category.antonym.empty() ? 0 : 1)
            << name;
        if (!category.antonym.empty()) {
            EXPECT_EQ(antonym, category.antonym) << name;
        }
        for (const std::string &w : category.words)
            categoriesOfWord[w].insert(name);
    }
    int checked = 0;
    for (const auto &[word, names] : categoriesOfWord) {
        if (++checked > 60)
            break; // a sample of words is enough for the keyword scan
        OwnedList list = NewNameList();
        EXPECT_EQ(CThes_GetCategories(handle, word.c_str(), list.get()), int32_t(names.size())) << word;
        std::vector<std::string> listed = NamesIn(list.get());
        std::set<std::string> got(listed.begin(), listed.end());
        EXPECT_EQ(got, names) << word;
    }
    CThes_Close(handle);
}

// Builds random thesauri, compresses each from two text files and reads everything back. Unlike
// the tests with hand-made bytes, it shows whether writer and reader agree on the full English
// tables.
TEST_F(CompressorTest, RoundTripOfGeneratedThesauri)
{
    // Tables from the project's data, and words that exercise them.
    prefixes = SourceDir() + "/data/english.prefix";
    suffixes = SourceDir() + "/data/english.suffix";
    const char *stems[] = {"form", "act", "connect", "state", "light", "hand", "press", "cover", "tract", "port"};
    // Heads beyond ASCII: UTF-8 lead bytes and a Latin-1 letter begin words too.
    const char *heads[] = {"", "un", "re", "in", "dis", "over", "pre", "con", "sub", "inter", "trans", "Q",
                           "\xc3\x9c", "\xd0\xbf\xd0\xb5\xd1\x80\xd0\xb5", "\xe9"};
    const int headCount = int(sizeof heads / sizeof heads[0]);
    const char *tails[] = {"", "s", "ed", "ing", "ation", "ness", "ment", "ly", "er", "ers", "able", "\xe9"};
    std::mt19937 random(2024);
    for (int round = 0; round < 3; ++round) {
        std::map<std::string, Category> expected;
        int categories = 50 + int(random() % 150);
        // Counts distinct names, because the same name may be drawn twice; the category then
        // collects the words of both draws.
        while (int(expected.size()) < categories) {
            std::string name = std::string(stems[random() % 10]) + char('a' + random() % 26) +
                               char('a' + random() % 26) + (random() % 2 ? ".n" : ".v");
            Category &category = expected[name];
            if (random() % 3 == 0)
                category.antonym = std::string(stems[random() % 10]) + ".adj";
            // 0 to 11 words, so categories without any word occur too.
            int count = int(random() % 12);
            for (int w = 0; w < count; ++w) {
                std::string word =
                    std::string(heads[random() % headCount]) + stems[random() % 10] + tails[random() % 12];
                // Guards the generator: an invalid word would make ThesSq_File fail for a reason
                // that has nothing to do with compression.
                ASSERT_TRUE(IsValidWord(word.c_str())) << word;
                category.words.insert(word);
            }
        }
        // Split over two text files, in ascending order.
        std::string first;
        std::string second;
        int at = 0;
        // The map yields the names in ascending order, which ThesSq_File demands within a file.
        // The first half goes to the first file, so the order holds across both and lookups by
        // name find each category.
        for (const auto &[name, category] : expected) {
            std::string block = ":" + name + (category.antonym.empty() ? "" : " /" + category.antonym) + "\n";
            for (const std::string &w : category.words)
                block += w + ", ";
            block += "\n";
            (at++ < categories / 2 ? first : second) += block;
        }
        ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0) << round;
        ASSERT_EQ(ThesSq_File(&state, box.write("one.ths", first).c_str(), nullptr, 0, nullptr, 0), 0);
        ASSERT_EQ(ThesSq_File(&state, box.write("two.ths", second).c_str(), nullptr, 0, nullptr, 0), 0);
        ASSERT_EQ(ThesSq_End(&state, nullptr, 0), 0);
        expectSameThesaurus(output, expected);
    }
}

// The longest encodings: a one-byte extended prefix (a two-byte code for one byte)
// before 30 more bytes needs 33 bytes with its terminator, and with a one-byte
// extended suffix too. Such a word used to lose its end, and the reader then ran
// it into the next word.
TEST_F(CompressorTest, TheLongestEncodingsAreWrittenWhole)
{
    // All 31 primary places are taken, so the one-letter prefix "a" gets a two-byte extended code,
    // longer than the letter it stands for.
    std::vector<std::string> prefixLines(31, "qq"); // primary entries no word begins with
    prefixLines.push_back("a");                      // extended entry 0
    std::vector<std::string> suffixLines(29, "qq");
    suffixLines.push_back("z"); // extended entry 0
    prefixes = box.write("long.prefix", lines(prefixLines));
    suffixes = box.write("long.suffix", lines(suffixLines));
    // All three words have 31 characters. The first two need 33 bytes and the third 32.
    const std::string prefixed = "a" + std::string(30, 'x');                  // 2 + 30 + terminator
    const std::string both = "a" + std::string(29, 'x') + "z";                // 2 + 29 + 2
    const std::string plain = "b" + std::string(30, 'x');                     // 31 + terminator
    // A word that lost its end would run into the one behind it, so "cword", last in the set's
    // order, shows whether the words before it end where they should.
    std::map<std::string, Category> expected = {{"long.n", {"", {prefixed, both, plain, "cword"}}}};
    ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    std::string text = ":long.n\n" + prefixed + ", " + both + ", " + plain + ", cword\n";
    ASSERT_EQ(ThesSq_File(&state, box.write("long.ths", text).c_str(), nullptr, 0, nullptr, 0), 0);
    ASSERT_EQ(ThesSq_End(&state, nullptr, 0), 0);
    expectSameThesaurus(output, expected);
    for (const std::string &word : {prefixed, both}) {
        // Has its own buffer because the fixture's encode has room for 32 bytes, one too few here.
        uint8_t encoded[ThesSqMaxEncodedWord];
        EXPECT_EQ(ThesSq_EncodeWord(&state, word.c_str(), encoded, sizeof encoded), ThesSqMaxEncodedWord) << word;
    }
}

// Compresses the sample thesaurus of the reader's tests and compares the result with its content,
// listed here by hand.
TEST_F(CompressorTest, RoundTripOfTheFixture)
{
    prefixes = SourceDir() + "/data/english.prefix";
    suffixes = SourceDir() + "/data/english.suffix";
    std::string text = Sandbox::read(SourceDir() + "/tests/fixtures/compressed/sample.ths");
    // An empty text would compress without an error, so a missing sample is better noticed here
    // than in the comparison.
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(compress({text}), 0);
    std::map<std::string, Category> expected = {
        {"bright.adj", {"dark.adj", {"brilliant", "gleaming", "luminous", "radiant", "shining", "sunny"}}},
        {"dark.adj", {"bright.adj", {"dim", "gloomy", "shadowy", "unlit"}}},
        {"happy.adj", {"unhappy.adj", {"cheerful", "contented", "glad", "joyful", "overjoyed"}}},
        {"run.v", {"", {"dash", "hurry", "race", "running", "sprint"}}},
        {"unhappy.adj", {"happy.adj", {"depressed", "miserable", "sad", "unhappy"}}},
        {"walk.v", {"", {"hike", "stroll", "walk", "walking"}}},
    };
    expectSameThesaurus(output, expected);
}

} // namespace

namespace {

TEST_F(CompressorTest, EveryEncodedWordDecodesBackWithTheEnglishTables)
{
    prefixes = SourceDir() + "/data/english.prefix";
    suffixes = SourceDir() + "/data/english.suffix";
    // The count is the number of suffixes plus one, so at least 200 suffixes must have been loaded
    // and extended codes are in use.
    ASSERT_GT(loadPreSufTbls(&state, prefixes.c_str(), suffixes.c_str()), 200);
    // Words made of table entries and random bytes of 32 and above, 1 to 31 long.
    std::vector<std::string> pieces;
    // Unused entries are added as empty strings, which lengthen no word and do no harm.
    for (int entry = 0; entry < 31; ++entry)
        pieces.push_back(state.tables.primaryPrefix[entry]);
    for (int entry = 0; entry < 256; ++entry)
        pieces.push_back(state.tables.extendedPrefix[entry]);
    for (int entry = 1; entry < 30; ++entry)
        pieces.push_back(state.tables.primarySuffix[entry]);
    for (int entry = 0; entry < 256; ++entry)
        pieces.push_back(state.tables.extendedSuffix[entry]);
    std::mt19937 random(31);
    for (int round = 0; round < 20000; ++round) {
        std::string word(1, char('a' + random() % 26));
        int parts = 1 + int(random() % 5);
        for (int part = 0; part < parts; ++part) {
            if (random() % 2)
                word += pieces[random() % pieces.size()];
            else
                word += char(32 + random() % 224);
        }
        if (random() % 3 == 0)
            word = pieces[random() % pieces.size()] + word; // may begin with a prefix
        // 31 is the longest word that fits into decoded with its final zero, and the length for
        // which ThesSqMaxEncodedWord is enough.
        if (word.empty() || word.size() > 31)
            continue;
        uint8_t encoded[ThesSqMaxEncodedWord];
        int length = ThesSq_EncodeWord(&state, word.c_str(), encoded, sizeof encoded);
        // Even a single letter takes two bytes, the letter and the terminator, and so does a word
        // that is just a primary prefix.
        ASSERT_GE(length, 2) << word;
        ASSERT_LE(length, ThesSqMaxEncodedWord) << word;
        char decoded[32];
        const uint8_t *end = CThes_DecodeWord(&state.tables, encoded, encoded + length, decoded, sizeof decoded);
        // The decoder returns the place behind the last byte it used. In a record the next word
        // starts there, so one byte more or less would spoil all words that follow.
        ASSERT_EQ(end, encoded + length) << word;
        ASSERT_EQ(std::string(decoded), word);
    }
}

} // namespace

namespace {

// Limits the size of files this process writes, as a full disk would.
struct FileSizeLimit {
    // The limit in force before, put back by the destructor when the scope ends.
    rlimit saved;
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default the signal ends the process, and the test with it.
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        // Lowers the soft limit and keeps the hard one, so the destructor can raise it again
        // without special rights.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
};

TEST_F(CompressorTest, HeaderAndTablesThatCannotBeWritten)
{
    DebuggerCapture capture;
    {
        // 1000 bytes are less than the 4147 of header and tables, so ThesSq_Init itself must fail.
        // The inner scope lifts the limit before the results are checked.
        FileSizeLimit limit(1000);
        EXPECT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), -11);
    }
    EXPECT_TRUE(capture.hasLine("ThesSq_Init: write error; errno=27")) << capture.text();
    // The useless temporary file is gone and no stream stays open.
    EXPECT_EQ(state.output, nullptr);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    // A failed ThesSq_Init leaves nothing to end, hence -9 and not another write error.
    EXPECT_EQ(ThesSq_End(&state, nullptr, 0), -9);
}

TEST_F(CompressorTest, RecordsThatCannotBeFlushedNeverReplaceTheOutput)
{
    box.write("out.tth", "old");
    ASSERT_EQ(ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    std::string big;
    for (int category = 0; category < 200; ++category)
        big += ":c" + std::to_string(1000 + category) + ".n\nword" + std::to_string(category) + ", other\n";
    std::string text = box.write("big.ths", big);
    DebuggerCapture capture;
    int16_t filed;
    int16_t ended;
    {
        // Room for the header, the tables and 500 bytes of records, a tenth of what is needed.
        FileSizeLimit limit(4147 + 500);
        filed = ThesSq_File(&state, text.c_str(), nullptr, 0, nullptr, 0);
        ended = ThesSq_End(&state, nullptr, 0);
    }
    // Buffered bytes may fail while the records are written or only at the end;
    // either way the output is not replaced.
    if (filed != 0) {
        EXPECT_EQ(filed, -11);
        EXPECT_TRUE(capture.hasLine("ThesSq_File: write error; errno=27")) << capture.text();
    }
    // Whenever the loss is first noticed, ThesSq_End must report it, for it alone decides whether
    // the output is replaced.
    EXPECT_EQ(ended, -11);
    EXPECT_TRUE(capture.hasLine("ThesSq_End: write error; errno=27")) << capture.text();
    EXPECT_EQ(Sandbox::read(output), "old");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

} // namespace
