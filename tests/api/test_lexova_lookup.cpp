// lexova lookup, driven as a program: text and JSON output, letter case and base
// forms, own meanings first, batches from standard input, thesauri from -t and from
// the profile, and its errors.
#include "tests/api/lexova_run.h"
#include "tests/child.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool germanDictionaryInstalled() { return Sandbox::exists("/usr/share/hunspell/de_DE.dic"); }

TEST(LexovaLookup, JsonIsUtf8AndGivesEveryWordBackExactly)
{
    // Valid UTF-8 goes out as it is; a byte of no valid UTF-8 character goes out as
    // the escape \udcXX of its value (Python's "surrogateescape").
    struct Case {
        std::string word, json;
    } cases[] = {
        {"caf\xe9", "\"caf\\udce9\""},                                   // Latin-1
        {"mix", "\"mix\""},
        {"say \"so\" \\ now", "\"say \\\"so\\\" \\\\ now\""},
        {"\xc0\xafx", "\"\\udcc0\\udcafx\""},                            // overlong "/"
        {"\xc3\x9c" "bung", "\"\xc3\x9c" "bung\""},                          // Übung
        {"\xe2\x82x", "\"\\udce2\\udc82x\""},                            // cut short
        {"\xed\xa0\x80x", "\"\\udced\\udca0\\udc80x\""},                 // a surrogate
        {"\xf0\x9f\x98\x80x", "\"\xf0\x9f\x98\x80x\""},                     // U+1F600
        {"\xf4\x90\x80\x80x", "\"\\udcf4\\udc90\\udc80\\udc80x\""},      // past U+10FFFF
    };
    // mix itself is filed and not listed among its own meaning's words.
    std::string text = ":mix.n\n", words;
    for (const Case &c : cases) {
        text += c.word + ", ";
        if (c.word != "mix")
            words += std::string(words.empty() ? "" : ", ") + c.json;
    }
    Sandbox box;
    Outcome run = Lexova(box, {"lookup", "mix", "-t", box.write("mix.txt", text + "\n"), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"word\": \"mix\", \"found_as\": \"mix\", \"form\": \"as typed\", \"categories\": [\n"
                       "  {\"name\": \"mix.n\", \"display\": \"mix (noun)\", \"group\": \"own\", "
                       "\"words\": [" + words + "], \"antonym\": null, \"gloss\": null, \"examples\": [], "
                       "\"labels\": [], \"marks\": {}}\n]}\n");
    Outcome latin = Lexova(box, {"lookup", "caf\xe9", "-t", box.path("mix.txt"), "--json"});
    EXPECT_EQ(latin.out.rfind("{\"word\": \"caf\\udce9\", \"found_as\": \"caf\\udce9\", \"form\": \"as typed\", "
                              "\"categories\": [\n  {\"name\": \"mix.n\"", 0), 0u)
        << latin.out;
}

TEST(LexovaLookup, JsonOfSeveralCategoriesAndOtherFormsInBothLayouts)
{
    // Mixes answers in lower case, with mix (its base form) as another form: a
    // category per line for one word, the whole answer on one line for each line of
    // input (the second one as the first).
    Sandbox box;
    std::string thesaurus = box.write("mix.txt", ":mix.n\nmix, blend\n:mixes.n\nmixes, x\n\n");
    std::string head = "{\"word\": \"Mixes\", \"found_as\": \"mixes\", \"form\": \"lower case\", \"categories\": [";
    std::string mixes = "{\"name\": \"mixes.n\", \"display\": \"mixes (noun)\", \"group\": \"own\", \"words\": "
                        "[\"x\"], \"antonym\": null, \"gloss\": null, \"examples\": [], \"labels\": [], \"marks\": {}}";
    std::string mix = "{\"name\": \"mix.n\", \"display\": \"mix (noun)\", \"group\": \"own\", \"words\": "
                      "[\"blend\", \"mix\"], \"antonym\": null, \"gloss\": null, \"examples\": [], \"labels\": [], "
                      "\"marks\": {}}";
    std::string tail = "], \"other_forms\": [\"mix\"]}\n";
    Outcome one = Lexova(box, {"lookup", "Mixes", "-t", thesaurus, "--json"});
    EXPECT_EQ(one.out, head + "\n  " + mixes + ",\n  " + mix + "\n" + tail) << one.err;
    Outcome batch = LexovaFed(box, {"lookup", "-", "-t", thesaurus, "--json"}, "Mixes\nMixes\n");
    std::string line = head + mixes + ", " + mix + tail;
    EXPECT_EQ(batch.out, line + line) << batch.err;
}

TEST(LexovaLookup, ThesaurusFileErrors)
{
    Sandbox box;
    std::string version3 = Sandbox::read(CompressSmall(box));
    version3[132] = 3;
    box.write("v3.tth", version3);
    box.write("binary.dat", std::string("\x7f" "ELF\0\0\0", 7));
    box.write("badname.txt", ":1st.n\nword, \n");
    // Files that are not regular are refused by the library's own opening, at once
    // (a FIFO is not waited on, a device is not read).
    std::string fifo = box.path("fifo.tth");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    box.write("th_es_ES_v2.dat", "UTF-8\ncasa|1\n(Sustantivo)|hogar|domicilio\n");
    // The library says what each file is and why it does not open.
    struct Case {
        std::string file, message;
    } cases[] = {
        {fifo, ": cannot open: Error opening file (-10): can't open " + fifo + "; errno=22"},
        {"/dev/zero", ": cannot open: Error opening file (-10): can't open /dev/zero; errno=22"},
        {box.path("none.tth"), ": No such file or directory"},
        {box.path("binary.dat"), " is binary data (a NUL byte), not a thesaurus (Unsupported action (-19))"},
        {box.path("th_es_ES_v2.dat"),
         " looks like MyThes data: import it with `lexova import mythes` (Unsupported action (-19))"},
        {box.path("v3.tth"), ": cannot open: Unsupported thesaurus file version (-14): header version=3 expected 4"},
        {box.path("badname.txt"), ": cannot open: Invalid category name (-20): invalid category name: 1st.n"},
        {box.folder(), ": is a folder, not a thesaurus file"},
    };
    for (const Case &c : cases)
        for (const char *command : {"lookup", "suggest"}) {
            Outcome run = Lexova(box, {command, "happy", "-t", c.file});
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, std::string("lexova ") + command + ": " + c.file + c.message + "\n");
        }
    // A record length with its upper bits set opens, and fails the lookup with -22:
    // the message gives the library's reason.
    std::string damaged = Sandbox::read(box.path("small.tth"));
    damaged[4147 + 3] = char(~0x01);
    Outcome run = Lexova(box, {"lookup", "happy", "-t", box.write("damaged.tth", damaged)});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "lexova lookup: lookup of 'happy' failed: Category too large for a compressed thesaurus "
                       "(-22): catLen 16777254 > 65535\n");
}

TEST(LexovaLookup, ThesauriFromTheProfileWithoutT)
{
    Sandbox box;
    CompressSmall(box);
    box.write("my-words-list.txt", ":glad.adj\nchuffed, \n\n"); // a name longer than 12 is kept whole
    box.write("lexova.ini", "[Lexova]\nMainThesPath=" + box.folder() + "\nMainThesFiles=small.tth\nUserThesPath=" +
                                box.folder() + "\nUserThesFiles=my-words-list.txt,gone.txt\n");
    Outcome run = Lexova(box, {"lookup", "chuffed", "--profile", box.path("lexova.ini")});
    EXPECT_EQ(run.status, 0);
    // The user thesaurus and the main one merge; a missing file of the list is named.
    EXPECT_EQ(run.out, "glad (adj.)\n    cheerful, glad, happy, joyful\n    antonym: sad (adj.)\n");
    EXPECT_EQ(run.err, "lexova lookup: " + box.path("gone.txt") + ": No such file or directory\n");
    // A bare name is the profile of the current folder, as the check before it
    // found it, not one of the library's configuration folder.
    Outcome bare = Lexova(box, {"lookup", "chuffed", "--profile", "lexova.ini"}, box.folder());
    EXPECT_EQ(bare.status, 0) << bare.err;
    EXPECT_EQ(bare.out, run.out);

    box.write("empty.ini", "[Lexova]\nMainThesPath=" + box.folder() + "\n");
    Outcome none = Lexova(box, {"lookup", "glad", "--profile", box.path("empty.ini")});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err.rfind("lexova lookup: no thesaurus to use: give one with -t FILE", 0), 0u) << none.err;
    Outcome missing = Lexova(box, {"lookup", "glad", "--profile", box.path("none.ini")});
    EXPECT_EQ(missing.err, "lexova lookup: " + box.path("none.ini") + ": No such file or directory\n");
}

// An answer that cannot be written is a failure, whatever was found.
TEST(LexovaLookup, OutputThatCannotBeWrittenFails)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    // The run is set up by hand because standard output must go to a device instead of being
    // captured: on Linux, a write to /dev/full fails with ENOSPC. The word glad is in the
    // thesaurus, so status 2 can come only from the failed output.
    ChildProgram program;
    program.arguments = {BinFolder() + "/lexova", "lookup", "glad", "-t", tth};
    program.environment = {"LEXOVA_DEBUGGER"};
    program.outputFile = "/dev/full";
    program.errorFile = box.path(".stderr");
    EXPECT_EQ(RunProgram(program), 2);
    EXPECT_EQ(Sandbox::read(box.path(".stderr")), "lexova lookup: cannot write the output: No space left on device\n");
}

TEST(LexovaLookup, DebugPutsTheLibraryLogOnStandardError)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    // The plain run is the yardstick: --debug may add to standard error but must leave standard
    // output the same byte for byte, so that programs reading the answer are not disturbed.
    Outcome quiet = Lexova(box, {"lookup", "glad", "-t", tth});
    EXPECT_EQ(quiet.err, "");
    Outcome debug = Lexova(box, {"lookup", "glad", "-t", tth, "--debug"});
    EXPECT_EQ(debug.status, 0);
    EXPECT_EQ(debug.out, quiet.out);
    // One entry of the log is looked for and the rest is left open, so other log lines may change
    // without breaking this test.
    EXPECT_NE(debug.err.find(" Lexova_OpenThesaurus: " + tth + " open; id=0"), std::string::npos) << debug.err;
}

TEST(LexovaLookup, LetterCaseAndBaseFormsAnswerWhatIsNotFoundAsTyped)
{
    Sandbox box;
    ASSERT_TRUE(Sandbox::exists(BinFolder() + "/english.tth")) << "the build makes bin/english.tth";
    std::string german = Fixture("german.txt");
    std::string germanProfile = box.write("german.ini", "[Lexova]\nMainThesPath=" + SourceDir() +
                                                            "/tests/fixtures/tools\nMainThesFiles=german.txt\n"
                                                            "Dictionary=de_DE\n");
    bool de = germanDictionaryInstalled();
    const std::string noGerman = "lexova lookup: no base forms for de_DE (its morphology is not installed); words "
                                 "are looked up as typed, in lower case and capitalized\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string start; // the output begins with it
        std::string err;   // all of standard error
    } cases[] = {
        // The bundled English thesaurus through the default profile.
        {{"happy"}, 0, "happy (adj.)\n", ""},
        {{"Happy"}, 0, "Happy: not found; lower case happy:\nhappy (adj.)\n", ""},
        {{"HAPPY"}, 0, "HAPPY: not found; lower case happy:\nhappy (adj.)\n", ""},
        {{"happier"}, 0, "happier: not found; base form happy:\nhappy (adj.)\n", ""},
        {{"Happier"}, 0, "Happier: not found; base form happy:\nhappy (adj.)\n", ""},
        {{"ran"}, 0, "ran: not found; base form run:\nrun (verb)\n", ""},
        {{"mice"}, 0, "mice: not found; base form mouse:\nmouse (noun)\n", ""},
        {{"geese"}, 0, "geese: not found; base form goose:\ngoose (noun)\n", ""},
        // Inflections filed as typed offer their base forms' meanings, in use order.
        {{"felt"}, 0, "feel (verb)\n", ""},
        {{"saw"}, 0, "see (verb)\n", ""},
        {{"found"}, 0, "find (verb)\n", ""},
        {{"leaves"}, 0, "leaves: not found; base form leave:\nleave (verb)\n", ""},
        {{"\xc3\x89" "clair"}, 0, "\xc3\x89" "clair: not found; other accents eclair:\neclair (noun)\n", ""},
        {{"Happy", "--exact"}, 1, "(Happy is unknown)\n", ""},
        {{"happier", "--exact"}, 1, "(happier is unknown)\n", ""},
        {{"xyzzyq"}, 1, "(xyzzyq is unknown)\n", ""},
        // German through Hunspell's de_DE dictionary, named by --dict or the profile.
        {{"H\xc3\xa4user", "--dict", "de_DE", "-t", german}, de ? 0 : 1,
         de ? "H\xc3\xa4user: not found; base form Haus:\nHaus (noun)\n    Geb\xc3\xa4ude, Heim\n"
            : "(H\xc3\xa4user is unknown)\n",
         de ? "" : noGerman},
        {{"H\xc3\x84USER", "--profile", germanProfile}, de ? 0 : 1,
         de ? "H\xc3\x84USER: not found; base form Haus:\nHaus (noun)\n" : "(H\xc3\x84USER is unknown)\n",
         de ? "" : noGerman},
        {{"haus", "--dict", "de_DE", "-t", german}, 0, "haus: not found; capitalized Haus:\nHaus (noun)\n", ""},
        {{"H\xc3\xa4usern", "--dict", "de_DE", "-t", german}, de ? 0 : 1,
         de ? "H\xc3\xa4usern: not found; base form Haus:\n" : "(H\xc3\xa4usern is unknown)\n", de ? "" : noGerman},
        // English morphology knows no German plural; a language without morphology
        // is named once.
        {{"H\xc3\xa4user", "-t", german}, 1, "(H\xc3\xa4user is unknown)\n", ""},
        {{"Zzz", "--dict", "xx_XX", "-t", german}, 1, "(Zzz is unknown)\n",
         "lexova lookup: no base forms for xx_XX (its morphology is not installed); words are looked up as typed, "
         "in lower case and capitalized\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"lookup"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome run = Lexova(box, args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.err;
        EXPECT_EQ(run.out.substr(0, c.start.size()), c.start) << c.args[0];
        EXPECT_EQ(run.err, c.err) << c.args[0];
    }
}

TEST(LexovaLookup, OwnMeaningsFirstThenThoseThatContainTheWord)
{
    Sandbox box;
    ASSERT_TRUE(Sandbox::exists(BinFolder() + "/english.tth")) << "the build makes bin/english.tth";
    std::vector<std::string> all = Headings(Lexova(box, {"lookup", "run"}).out);
    std::vector<std::string> own = Headings(Lexova(box, {"lookup", "run", "--own"}).out);
    ASSERT_GT(all.size(), own.size() + 1);
    // The word's own meanings in use order (WordNet's tagged texts): a class at a
    // time, the class the word is used in most first (run: the verb), within it
    // the most used sense first, whether or not named after the word (run away,
    // operate), then the uncounted own ones by sense number (run 23 last of the
    // verbs); then those that merely contain it, run for (verb) among them.
    ASSERT_GE(own.size(), 36u);
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.begin() + 4),
              (std::vector<std::string>{"run (verb)", "run away (verb)", "run 2 (verb)", "operate (verb)"}));
    auto place = [&own](const std::string &name) { return std::find(own.begin(), own.end(), name) - own.begin(); };
    EXPECT_EQ(place("run 23 (verb)") + 1, place("run (noun)"));
    EXPECT_LT(place("run 22 (verb)"), place("run 23 (verb)"));
    EXPECT_EQ(own.back(), "(" + std::to_string(all.size() - own.size() + 1) + " more categories not shown)");
    for (size_t i = 0; i + 1 < own.size(); ++i) {
        EXPECT_EQ(all[i], own[i]);
        EXPECT_EQ(own[i].find("run for"), std::string::npos) << own[i];
    }
    EXPECT_NE(std::find(all.begin() + long(own.size()) - 1, all.end(), "run for (verb)"), all.end());
    // The commonest sense of the commonest class first, a sense named after
    // another word among them.
    struct First {
        const char *word;
        std::vector<std::string> first;
    } firsts[] = {
        {"kind", {"kind (noun)", "kind (adj.)"}},
        {"bank", {"bank (noun)", "banking concern (noun)"}},
        {"tree", {"tree (noun)"}},
        {"possible", {"possible (adj.)"}},
    };
    for (const First &f : firsts) {
        std::vector<std::string> shown = Headings(Lexova(box, {"lookup", f.word}).out);
        ASSERT_GE(shown.size(), f.first.size()) << f.word;
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + long(f.first.size())), f.first) << f.word;
    }

    Outcome limited = Lexova(box, {"lookup", "run", "--limit", "3"});
    EXPECT_EQ(Headings(limited.out), (std::vector<std::string>{"run (verb)", "run away (verb)", "run 2 (verb)",
                                                               "(" + std::to_string(all.size() - 3) +
                                                                   " more categories not shown)"}));
    EXPECT_EQ(Headings(Lexova(box, {"lookup", "happy", "--own"}).out),
              (std::vector<std::string>{"happy (adj.)", "felicitous 2 (adj.)", "glad 2 (adj.)", "well-chosen (adj.)",
                                        "(13 more categories not shown)"}));

    // In JSON, each category says which group it is in.
    Outcome json = Lexova(box, {"lookup", "happy", "--json", "--limit", "5"});
    EXPECT_NE(json.out.find("{\"word\": \"happy\", \"found_as\": \"happy\", \"form\": \"as typed\", \"categories\": "
                            "[\n  {\"name\": \"happy.adj\", \"display\": \"happy (adj.)\", \"group\": \"own\", "),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"name\": \"blessed 3.adj\", \"display\": \"blessed 3 (adj.)\", \"group\": \"contains\", "),
              std::string::npos)
        << json.out;
    Outcome based = Lexova(box, {"lookup", "happier", "--json", "--own"});
    EXPECT_EQ(based.out.rfind("{\"word\": \"happier\", \"found_as\": \"happy\", \"form\": \"base form\", ", 0), 0u)
        << based.out;
}

// Plain output wraps a meaning's words by the columns they take, not their bytes:
// two-byte Cyrillic letters fill the line as far as ASCII ones do.
TEST(LexovaLookup, PlainOutputWrapsByDisplayWidth)
{
    Sandbox box;
    std::string words;
    for (const char *w : {"хороший", "добрый", "славный", "прекрасный", "отличный", "чудесный", "замечательный",
                          "превосходный", "неплохой", "годный", "приятный", "милый", "достойный"})
        words += std::string(words.empty() ? "" : ",") + w;
    box.write("ru.txt", ":хороший.adj\n" + words + "\n");
    Outcome found = Lexova(box, {"lookup", "хороший", "-t", box.path("ru.txt")});
    ASSERT_EQ(found.status, 0) << found.err;
    std::vector<std::string> wordLines;
    std::istringstream lines(found.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("    ", 0) == 0)
            wordLines.push_back(line);
    ASSERT_EQ(wordLines.size(), 2u) << found.out;
    for (const std::string &line : wordLines) {
        size_t letters = 0;
        for (unsigned char byte : line)
            letters += (byte & 0xC0) != 0x80;
        EXPECT_LE(letters, 78u) << line;
        if (&line == &wordLines.front()) {
            EXPECT_GT(letters, 60u) << "the first line is filled by columns, not cut at 78 bytes: " << line;
        }
    }
}

// Words are words: a line with a NUL byte or a word ending in a blank is no word,
// never the answer for the part before it; a long one is shown cut.
TEST(LexovaLookup, WhatIsNoWordIsRefusedAndShownCut)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    // The length 9 carries the NUL into the input: 5 letters, the NUL, 2 letters and the line
    // feed. In a batch an invalid word is an answer like others and leads to status 1; given as an
    // argument, as below, it ends the run with 2.
    Outcome nul = LexovaFed(box, {"lookup", "-", "-t", tth, "--json"}, std::string("happy\0yy\n", 9));
    EXPECT_EQ(nul.status, 1);
    EXPECT_EQ(nul.out, "{\"word\": \"happy\\u0000yy\", \"error\": \"invalid word\"}\n");
    Outcome nulText = LexovaFed(box, {"lookup", "-", "-t", tth}, std::string("happy\0yy\n", 9));
    EXPECT_EQ(nulText.out.rfind("(happy?yy is not a word", 0), 0u) << nulText.out;
    struct Case {
        // The word as the message shows it: a control character becomes "?", and more than 40
        // bytes are cut and end in "...". The cut never splits a character: in the last row 31
        // ASCII bytes and four 2-byte letters make 39, and a fifth would end at 41, so four are
        // kept.
        std::string word, shown;
    } cases[] = {
        {"happy ", "happy "},
        {"happy\tx", "happy?x"},
        {std::string(60, 'h'), std::string(40, 'h') + "..."},
        {"h" + std::string(30, 'x') + "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", "h" + std::string(30, 'x') + "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4..."},
    };
    for (const Case &c : cases)
        for (const char *command : {"lookup", "suggest"}) {
            Outcome run = Lexova(box, {command, c.word, "-t", tth});
            EXPECT_EQ(run.status, 2) << c.word;
            EXPECT_EQ(run.err.rfind(std::string("lexova ") + command + ": invalid word '" + c.shown + "':", 0), 0u)
                << run.err;
            EXPECT_EQ(run.out, "");
        }
}

// A line of the child's output on descriptor, waiting at most 30 seconds for it:
// "" when none came.
std::string lineFrom(int descriptor, std::string &pending)
{
    for (;;) {
        size_t newline = pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            return line;
        }
        pollfd ready = {descriptor, POLLIN, 0};
        char bytes[4096];
        ssize_t got = poll(&ready, 1, 30000) > 0 ? read(descriptor, bytes, sizeof bytes) : 0;
        if (got <= 0)
            return "";
        pending.append(bytes, size_t(got));
    }
}

// lookup - as a pipe: each answer goes out before the command waits for the next
// line, a word that comes again in input already waiting is printed as it was
// answered, and one asked after a wait is answered afresh (here after its
// thesaurus was rewritten in place).
TEST(LexovaLookup, BatchAnswersBeforeItWaitsAndAfreshAfterAWait)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    box.write("changed.txt", ":happy.adj\nhappy, merry\n\n");
    ASSERT_EQ(Lexova(box, {"compress", box.path("changed.tth"), box.path("changed.txt"), "--prefix",
                           Fixture("small.prefix"), "--suffix", Fixture("small.suffix")})
                  .status,
              0);
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        for (int descriptor : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            close(descriptor);
        unsetenv("LEXOVA_DEBUGGER");
        std::string program = BinFolder() + "/lexova";
        execl(program.c_str(), program.c_str(), "lookup", "-", "-t", tth.c_str(), "--json", "--own", nullptr);
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    std::string pending;
    ASSERT_EQ(write(toChild[1], "happy\nsad\nhappy\n", 16), 16);
    std::string first = lineFrom(fromChild[0], pending), sad = lineFrom(fromChild[0], pending),
                again = lineFrom(fromChild[0], pending);
    EXPECT_NE(first.find("\"blissful\", \"glad\""), std::string::npos) << first;
    EXPECT_NE(sad.find("\"word\": \"sad\""), std::string::npos) << sad;
    EXPECT_EQ(again, first);
    // The command now waits for a line; the file changes under it.
    box.write("small.tth", Sandbox::read(box.path("changed.tth")));
    ASSERT_EQ(write(toChild[1], "happy\n", 6), 6);
    std::string afresh = lineFrom(fromChild[0], pending);
    EXPECT_NE(afresh.find("\"words\": [\"merry\"]"), std::string::npos) << afresh;
    close(toChild[1]);
    EXPECT_EQ(lineFrom(fromChild[0], pending), "");
    close(fromChild[0]);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(LexovaLookup, BatchAnswersEachLineOverThesauriOpenedOnce)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    std::string input = "happy\n  GLAD \n\nzebra\r\n1st\nsad\n";
    Outcome text = LexovaFed(box, {"lookup", "-", "-t", tth, "--own"}, input);
    EXPECT_EQ(text.status, 1) << text.err;
    EXPECT_EQ(text.out, "happy:\n"
                        "happy (adj.)\n"
                        "    blissful, glad\n"
                        "    antonym: unhappy (adj.)\n"
                        "(1 more categories not shown)\n"
                        "\n"
                        "GLAD: not found; lower case glad:\n"
                        "glad (adj.)\n"
                        "    cheerful, happy, joyful\n"
                        "    antonym: sad (adj.)\n"
                        "(1 more categories not shown)\n"
                        "\n"
                        "(zebra is unknown)\n"
                        "\n"
                        "(1st is not a word: a word begins with a letter A-Z, a-z or a character beyond ASCII, "
                        "has at most 31 bytes, no control character and no blank at either end)\n"
                        "\n"
                        "sad:\n"
                        "sad (adj.)\n"
                        "    unhappy\n"
                        "(1 more categories not shown)\n"
                        "\n");
    EXPECT_EQ(text.err, "");

    Outcome json = LexovaFed(box, {"lookup", "-", "-t", tth, "--json", "--limit", "1"}, input);
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out,
              "{\"word\": \"happy\", \"found_as\": \"happy\", \"form\": \"as typed\", \"categories\": [{\"name\": "
              "\"happy.adj\", \"display\": \"happy (adj.)\", \"group\": \"own\", \"words\": [\"blissful\", \"glad\"], "
              "\"antonym\": \"unhappy.adj\", \"gloss\": null, \"examples\": [], \"labels\": [], \"marks\": {}}]}\n"
              "{\"word\": \"GLAD\", \"found_as\": \"glad\", \"form\": \"lower case\", \"categories\": [{\"name\": "
              "\"glad.adj\", \"display\": \"glad (adj.)\", \"group\": \"own\", \"words\": [\"cheerful\", \"happy\", "
              "\"joyful\"], \"antonym\": \"sad.adj\", \"gloss\": null, \"examples\": [], \"labels\": [], \"marks\": {}}]}\n"
              "{\"word\": \"zebra\", \"found_as\": null, \"form\": null, \"categories\": []}\n"
              "{\"word\": \"1st\", \"error\": \"invalid word\"}\n"
              "{\"word\": \"sad\", \"found_as\": \"sad\", \"form\": \"as typed\", \"categories\": [{\"name\": "
              "\"sad.adj\", \"display\": \"sad (adj.)\", \"group\": \"own\", \"words\": [\"unhappy\"], "
              "\"antonym\": null, \"gloss\": null, \"examples\": [], \"labels\": [], \"marks\": {}}]}\n");

    // Every word found: 0. The thesaurus is opened once for the whole batch.
    Outcome found = LexovaFed(box, {"lookup", "-", "-t", tth, "--json", "--debug"}, "happy\nsad\nunhappy\n");
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(CountLines(found.out), 3) << found.out;
    size_t opened = 0;
    for (size_t at = found.err.find("Lexova_OpenThesaurus:"); at != std::string::npos;
         at = found.err.find("Lexova_OpenThesaurus:", at + 1))
        ++opened;
    EXPECT_EQ(opened, 1u) << found.err;

    // A thesaurus that cannot be opened is an error before any word is read.
    Outcome missing = LexovaFed(box, {"lookup", "-", "-t", box.path("missing.tth")}, "happy\n");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");

    Outcome suggest = LexovaFed(box, {"suggest", "-", "-t", tth, "--json"}, "hapy\nglad\n");
    EXPECT_EQ(suggest.status, 0) << suggest.err;
    EXPECT_EQ(CountLines(suggest.out), 2) << suggest.out;
    EXPECT_EQ(suggest.out, "{\"word\": \"hapy\", \"suggestions\": [\"happy\"]}\n"
                           "{\"word\": \"glad\", \"suggestions\": [\"glad\"]}\n");
}

} // namespace

namespace {

// Sixteen files, the most a session holds, are looked up in one session: each
// answers from its own slot. A seventeenth is refused with the library's reason.
TEST(LexovaLookup, SixteenThesauriAreSixteen)
{
    Sandbox box;
    std::vector<std::string> args = {"lookup", "glad"};
    std::string expected;
    for (int file = 0; file < 17; ++file) {
        std::string name = "f" + std::to_string(file) + ".txt";
        std::string word = "w" + std::to_string(file);
        box.write(name, ":glad.adj\nglad, " + word + ", \n\n");
        args.insert(args.end(), {"-t", box.path(name)});
        if (file < 16)
            expected += "glad (adj.)  [" + name + "]\n    " + word + "\n";
    }
    std::vector<std::string> sixteen(args.begin(), args.end() - 2);
    Outcome run = Lexova(box, sixteen);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
    Outcome seventeen = Lexova(box, args);
    EXPECT_EQ(seventeen.status, 2);
    EXPECT_NE(seventeen.err.find("f16.txt"), std::string::npos) << seventeen.err;
    EXPECT_EQ(CountLines(seventeen.err), 1) << seventeen.err;
}

TEST(LexovaLookup, SeveralThesauriSayWhichEachCategoryCameFrom)
{
    Sandbox box;
    // glad.adj is in both files with other words; sad.adj in the second only.
    std::string first = box.write("first.txt", ":glad.adj\nglad, pleased, \n\n");
    std::string second = box.write("second.txt", ":glad.adj\ncheerful, glad, \n\n:sad.adj\nglad, sad, \n\n");
    Outcome text = Lexova(box, {"lookup", "glad", "-t", first, "-t", second});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "glad (adj.)  [first.txt]\n    pleased\n"
                        "glad (adj.)  [second.txt]\n    cheerful\n"
                        "sad (adj.)  [second.txt]\n    sad\n");
    Outcome json = Lexova(box, {"lookup", "glad", "--json", "-t", first, "-t", second});
    EXPECT_NE(json.out.find("\"words\": [\"pleased\"], \"antonym\": null, \"gloss\": null, \"examples\": [], \"labels\": [], \"marks\": {}, \"thesaurus\": \"" + first + "\"}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"words\": [\"cheerful\"], \"antonym\": null, \"gloss\": null, \"examples\": [], \"labels\": [], \"marks\": {}, \"thesaurus\": \"" + second +
                            "\"}"),
              std::string::npos)
        << json.out;
    // One thesaurus: no tag, no field.
    Outcome one = Lexova(box, {"lookup", "glad", "--json", "-t", second});
    EXPECT_EQ(one.out.find("thesaurus"), std::string::npos) << one.out;
}

} // namespace
