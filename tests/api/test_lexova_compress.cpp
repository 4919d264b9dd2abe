// lexova compress, driven as a program: its result looked up, failures that name
// the line, the order of several files and the progress bar on a terminal.
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Compresses small text thesauri with the lexova program and checks the result by using it,
// through lookup and suggest on the new file. Failing runs are held to status 2, to the exact
// error text with file and line, and to leaving no output behind. Some inputs are fixtures and
// others are written in the sandbox, where line numbers and sizes are chosen to hit one rule each.
// Tests that compress several times into the same file remove it in between, so that each run has
// to prove itself.
TEST(LexovaCompress, LookupAndSuggestOnTheResult)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    Outcome lookup = Lexova(box, {"lookup", "happy", "-t", tth});
    EXPECT_EQ(lookup.status, 0) << lookup.err;
    // The word's own category first, then those that contain it; the word itself
    // is not listed among their words.
    EXPECT_EQ(lookup.out, "happy (adj.)\n"
                          "    blissful, glad\n"
                          "    antonym: unhappy (adj.)\n"
                          "glad (adj.)\n"
                          "    cheerful, glad, joyful\n"
                          "    antonym: sad (adj.)\n");
    // sad has its own category and is also listed under unhappy.adj, so both groups appear. Fields
    // with nothing to say are still written, as null or as an empty list or object.
    Outcome json = Lexova(box, {"lookup", "sad", "-t", tth, "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "{\"word\": \"sad\", \"found_as\": \"sad\", \"form\": \"as typed\", \"categories\": [\n"
                        "  {\"name\": \"sad.adj\", \"display\": \"sad (adj.)\", \"group\": \"own\", \"words\": "
                        "[\"unhappy\"], \"antonym\": null, \"gloss\": null, \"examples\": [], \"labels\": [], "
                        "\"marks\": {}},\n"
                        "  {\"name\": \"unhappy.adj\", \"display\": \"unhappy (adj.)\", \"group\": \"contains\", "
                        "\"words\": [\"unhappy\"], \"antonym\": \"happy.adj\", \"gloss\": null, \"examples\": [], "
                        "\"labels\": [], \"marks\": {}}\n"
                        "]}\n");
    Outcome unknown = Lexova(box, {"lookup", "zebra", "-t", tth});
    // An unknown word is an answer and not an error: status 1, set apart from the 2 of failures,
    // with the message on the normal output.
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "(zebra is unknown)\n");
    Outcome unknownJson = Lexova(box, {"lookup", "zebra", "-t", tth, "--json"});
    EXPECT_EQ(unknownJson.out, "{\"word\": \"zebra\", \"found_as\": null, \"form\": null, \"categories\": []}\n");

    Outcome suggest = Lexova(box, {"suggest", "hapy", "-t", tth});
    EXPECT_EQ(suggest.status, 0) << suggest.err;
    std::istringstream lines(suggest.out);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, "happy") << suggest.out;
    EXPECT_EQ(CountLines(suggest.out), 1) << suggest.out; // no other word of the thesaurus is close
    Outcome suggestJson = Lexova(box, {"suggest", "hapy", "-t", tth, "--json"});
    EXPECT_EQ(suggestJson.out, "{\"word\": \"hapy\", \"suggestions\": [\"happy\"]}\n") << suggestJson.out;
}

TEST(LexovaCompress, FailuresNameTheLineAndNothingIsLeft)
{
    Sandbox box;
    std::string words;
    // Makes 2100 words, w10000 to w12099, ten to a line: enough to pass the limit of 2032 for one
    // category. Starting at 10000 gives all the numbers five digits, so the words ascend as text
    // too.
    for (int i = 0; i < 2100; ++i)
        words += "w" + std::to_string(10000 + i) + (i % 10 == 9 ? ", \n" : ", ");
    box.write("big.txt", ":a.n\na, \n\n:big.n\n" + words + "\n");
    // The place is found by the reader's rules: CR LF line ends, and a name cut to
    // 31 characters without the blank the cut leaves at its end.
    std::string thirty(30, 'a');
    box.write("cut.txt", ":zzz.n\r\nzz, \r\n# note\r\n:" + thirty + " b.n\r\nab, \r\n");
    // The bad word is the last on its line, so a carriage return not taken off would show up in
    // the quoted '2x'.
    box.write("crlf.txt", ":a.n\r\nant, \r\n:b.n\r\nbee, 2x\r\n");
    struct Case {
        std::string input;
        std::string message;
    } cases[] = {
        {Fixture("unordered.txt"), "lexova compress: " + Fixture("unordered.txt") +
                                       ":5: category 'glad.adj' comes after 'sad.adj': Category duplicated or out of "
                                       "sequence (-15)\n"},
        {Fixture("badword.txt"), "lexova compress: " + Fixture("badword.txt") +
                                     ":4: invalid word '1st' in category 'happy.adj': Invalid word (-21)\n"},
        {box.path("cut.txt"), "lexova compress: " + box.path("cut.txt") + ":4: category '" + thirty +
                                  "' comes after 'zzz.n': Category duplicated or out of sequence (-15)\n"},
        {box.path("crlf.txt"), "lexova compress: " + box.path("crlf.txt") +
                                   ":4: invalid word '2x' in category 'b.n': Invalid word (-21)\n"},
        {box.path("missing.txt"), "lexova compress: " + box.path("missing.txt") + ": No such file or directory\n"},
        {box.path("big.txt"), "lexova compress: " + box.path("big.txt") +
                                  ":4: while reading the words of category 'big.n': Category too large for a "
                                  "compressed thesaurus (-22): category big.n has more than 2032 words, the most it "
                                  "may hold\n"},
    };
    for (const Case &c : cases) {
        Outcome run = Lexova(box, {"compress", box.path("out.tth"), c.input, "--prefix", Fixture("small.prefix"),
                                   "--suffix", Fixture("small.suffix")});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(Sandbox::exists(box.path("out.tth")));
        // No file whose name begins like this may stay in the sandbox either, so a failed run has
        // to clear away more than its output.
        EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), "AATHESSQ.XXX"), std::vector<std::string>{});
    }
    // The tables are checked like the inputs: a missing one is named by its path with the system's
    // reason.
    Outcome tables = Lexova(box, {"compress", box.path("out.tth"), Fixture("small.txt"), "--prefix",
                                  box.path("none.prefix"), "--suffix", Fixture("small.suffix")});
    EXPECT_EQ(tables.status, 2);
    EXPECT_EQ(tables.err, "lexova compress: " + box.path("none.prefix") + ": No such file or directory\n");
}

TEST(LexovaCompress, SeveralFilesMustAscendFromOneToTheNext)
{
    Sandbox box;
    std::string early = box.write("early.txt", ":apple.n\napple, \n\n:glad.adj\nglad, \n\n");
    std::string late = box.write("late.txt", "# later words\n:zebra.n\nzebra, \n\n");
    std::vector<std::string> tables = {"--prefix", Fixture("small.prefix"), "--suffix", Fixture("small.suffix")};
    // Passes the inputs in the order given, since that order is what is tested, and adds the same
    // two tables to every run.
    auto compress = [&](const std::vector<std::string> &inputs) {
        std::vector<std::string> args = {"compress", box.path("out.tth")};
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(), tables.begin(), tables.end());
        return Lexova(box, args);
    };
    Outcome single = compress({early});
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_NE(single.out.find(" bytes from 1 text thesaurus in "), std::string::npos) << single.out;
    // Removed so that the next run can't pass on the file this one made.
    std::remove(box.path("out.tth").c_str());
    Outcome ordered = compress({early, late});
    EXPECT_EQ(ordered.status, 0) << ordered.err;
    EXPECT_NE(ordered.out.find(" bytes from 2 text thesauri in "), std::string::npos) << ordered.out;
    // Proves that the second file was taken in. The category holds nothing but zebra itself, which
    // is not listed under its own heading, so the heading stands alone.
    EXPECT_EQ(Lexova(box, {"lookup", "zebra", "-t", box.path("out.tth")}).out, "zebra (noun)\n");
    // Without this, the file of the ordered run would still be there and the last check of this
    // test would fail.
    std::remove(box.path("out.tth").c_str());
    Outcome reversed = compress({late, early});
    EXPECT_EQ(reversed.status, 2);
    EXPECT_EQ(reversed.err, "lexova compress: " + early + ":1: category 'apple.n' does not come after 'zebra.n', the "
                                                          "last category of " + late +
                                "; give the text thesauri in the order of their categories\n");
    EXPECT_FALSE(Sandbox::exists(box.path("out.tth")));
}

TEST(LexovaCompress, ProgressBarOnATerminal)
{
    Sandbox box;
    // The final argument asks for a run on a terminal; the bar is then looked for in the error
    // text, apart from the normal output.
    Outcome run = Lexova(box,
                         {"compress", box.path("small.tth"), Fixture("small.txt"), "--prefix", Fixture("small.prefix"),
                          "--suffix", Fixture("small.suffix")},
                         "", {}, true);
    EXPECT_EQ(run.status, 0) << run.err;
    // The bar is redrawn as work goes on, so the checks search for its finished state anywhere in
    // the text and don't compare the whole.
    EXPECT_NE(run.err.find("] 100% " + Fixture("small.txt")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("[##############################]"), std::string::npos) << run.err;
}

} // namespace
