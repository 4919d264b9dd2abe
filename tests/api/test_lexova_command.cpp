// The lexova command, driven as a program: each subcommand's main path and its
// errors on small fixtures (tests/fixtures/tools), the importers on small WordNet
// and MyThes files and once on the real WordNet database, and the bundled English
// thesaurus of the build.
#include "lexova.h"
#include "tests/child.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pty.h>
#include <sys/stat.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string BinFolder()
{
    std::string library = LEXOVA_LIBRARY_PATH;
    return library.substr(0, library.rfind('/'));
}

std::string Fixture(const std::string &name) { return SourceDir() + "/tests/fixtures/tools/" + name; }

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs lexova with args (no shell) in folder, with extra environment entries and no
// debugger attached; the output streams go to files of the sandbox. With terminal,
// standard error is a terminal (a pseudo-terminal) whose output is collected into err.
Outcome Lexova(const Sandbox &box, const std::vector<std::string> &args, const std::string &folder = "",
               const std::vector<std::string> &environment = {}, bool terminal = false)
{
    int master = -1, slave = -1;
    if (terminal && openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    ChildProgram program;
    program.arguments = {BinFolder() + "/lexova"};
    program.arguments.insert(program.arguments.end(), args.begin(), args.end());
    program.environment = {"LEXOVA_DEBUGGER"};
    program.environment.insert(program.environment.end(), environment.begin(), environment.end());
    program.folder = folder;
    program.outputFile = box.path(".stdout");
    program.errorFile = box.path(".stderr");
    program.errorDescriptor = terminal ? slave : -1;
    Outcome outcome;
    outcome.status = RunProgram(program);
    if (terminal) {
        close(slave);
        char buffer[4096];
        ssize_t n;
        while ((n = read(master, buffer, sizeof buffer)) > 0)
            outcome.err.append(buffer, size_t(n));
        close(master);
    }
    outcome.out = Sandbox::read(program.outputFile);
    if (!terminal)
        outcome.err = Sandbox::read(program.errorFile);
    return outcome;
}

int CountLines(const std::string &text) { return int(std::count(text.begin(), text.end(), '\n')); }

// The text without its comment lines (the importers name their source there).
std::string WithoutComments(const std::string &text)
{
    std::istringstream in(text);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.empty() || line[0] != '#')
            kept += line + "\n";
    return kept;
}

// A compressed thesaurus made from the small fixture with the small tables.
std::string CompressSmall(const Sandbox &box, const std::string &name = "small.tth")
{
    Outcome made = Lexova(box, {"compress", box.path(name), Fixture("small.txt"), "--prefix", Fixture("small.prefix"),
                                "--suffix", Fixture("small.suffix")});
    EXPECT_EQ(made.status, 0) << made.err;
    return box.path(name);
}

TEST(LexovaCommand, HelpForEachSubcommand)
{
    Sandbox box;
    for (const char *command : {"lookup", "suggest", "pick", "compress", "dump", "add", "del", "antonym", "import"}) {
        Outcome help = Lexova(box, {command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.rfind(std::string("usage: lexova ") + command, 0), 0u) << help.out;
    }
    Outcome overview = Lexova(box, {"--help"});
    EXPECT_EQ(overview.status, 0);
    EXPECT_NE(overview.out.find("lexova import wordnet|mythes SOURCE OUT.txt"), std::string::npos);
}

TEST(LexovaCommand, UsageErrorsAreOneLineWithStatusTwo)
{
    Sandbox box;
    struct Case {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{}, "usage: lexova COMMAND"},
        {{"frob"}, "lexova: unknown command 'frob' (lexova --help lists them)\n"},
        {{"lookup", "--frob", "x"}, "lexova lookup: unknown option --frob (see lexova lookup --help)\n"},
        {{"lookup"}, "lexova lookup: no word given (see lexova lookup --help)\n"},
        {{"lookup", "-t"}, "lexova lookup: -t needs a value\n"},
        {{"lookup", "1st", "-t", "x.tth"},
         "lexova lookup: invalid word '1st': a word begins with a letter A-Z, a-z or a character beyond ASCII and "
         "has at most 31 bytes\n"},
        // 31 letters, 32 bytes: the limit counts bytes.
        {{"lookup", "Durchf\xc3\xbchrungswahrscheinlichkeit", "-t", "x.tth"},
         "lexova lookup: invalid word 'Durchf\xc3\xbchrungswahrscheinlichkeit': a word begins with a letter A-Z, a-z "
         "or a character beyond ASCII and has at most 31 bytes\n"},
        {{"suggest", std::string(32, 'a'), "-t", "x.tth"}, "lexova suggest: invalid word"},
        {{"compress", "out.tth"}, "lexova compress: give the output file and at least one text thesaurus"},
        {{"compress", "out.tth", "in.txt", "--prefix", "p"}, "lexova compress: give both --prefix and --suffix"},
        {{"dump", "in.tth"}, "lexova dump: give the compressed thesaurus and the text file to write"},
        {{"add", "f.txt", "glad.adj"}, "lexova add: give the text thesaurus, the category and the word"},
        {{"import", "thesaurus", "a", "b"}, "lexova import: give wordnet or mythes"},
        {{"dump", "a", "b", "--json"}, "lexova dump: unknown option --json"},
        {{"lookup", "happy", "--limit", "0"}, "lexova lookup: --limit needs a number of categories, 1 or more\n"},
        {{"lookup", "happy", "--limit", "3x"}, "lexova lookup: --limit needs a number of categories, 1 or more\n"},
        {{"lookup", "happy", "--dict"}, "lexova lookup: --dict needs a value\n"},
        {{"suggest", "happy", "--own"}, "lexova suggest: unknown option --own"},
        {{"lookup", "happy", "--spelling"}, "lexova lookup: unknown option --spelling"},
        {{"pick", "a", "b"}, "lexova pick: one word only; quote a word with blanks\n"},
        {{"pick", std::string(32, 'a')}, "lexova pick: the word '"},
    };
    for (const Case &c : cases) {
        Outcome run = Lexova(box, c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        if (!c.args.empty()) {
            EXPECT_EQ(CountLines(run.err), 1) << run.err;
        }
    }
}

TEST(LexovaImport, WordNetFixtureGivesOneCategoryPerSynset)
{
    Sandbox box;
    Outcome run = Lexova(box, {"import", "wordnet", Fixture("wordnet"), box.path("wn.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Synsets named by the lemma whose first sense they are (bank.n is the slope,
    // the institution is bank 2.n); satellites listed under their head adjective;
    // antonyms from "!" pointers; markers dropped ("galore(ip)"); St. Louis names
    // no category (a full stop), the 33-byte lemma neither; 1st class, trust,fund
    // and the 32-byte lemma are skipped as words.
    EXPECT_EQ(WithoutComments(Sandbox::read(box.path("wn.txt"))),
              "\n"
              ":Bank.n\nBank, \n\n"
              ":bank 2.n\nbank, \n\n"
              ":bank.n\nbank, \n\n"
              ":blessed.adj\nblessed, blissful, \n\n"
              ":galore.adj\ngalore, \n\n"
              ":glad.adj\nglad, happy, \n\n"
              ":happy.adj /unhappy.adj\nblessed, blissful, glad, happy, \n\n"
              ":run.v\nrun, \n\n"
              ":travel.v\ngo, travel, \n\n"
              ":unhappy.adj /happy.adj\nunhappy, \n\n");
    EXPECT_EQ(run.out, "lexova import wordnet: 10 categories, 16 words written to " + box.path("wn.txt") +
                           "; skipped 3 words and 2 categories the text format cannot hold (1 not beginning "
                           "with a letter, 2 over 31 bytes, 2 with a comma, a control byte or a full stop or "
                           "\"/\" in a name)\n");
}

TEST(LexovaImport, MyThesFixtureIsConvertedToUtf8AndWrapsWordLines)
{
    Sandbox box;
    Outcome run = Lexova(box, {"import", "mythes", Fixture("mythes.dat"), box.path("my.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string text = Sandbox::read(box.path("my.txt"));
    EXPECT_NE(text.find("# Converted to UTF-8 from ISO8859-1.\n"), std::string::npos);
    EXPECT_EQ(WithoutComments(text),
              "\n"
              ":Zebra.\nZebra, horse, \n\n"
              ":caf\xc3\xa9.n\ncaf\xc3\xa9, coffee house, tea room, \n\n"
              ":happy 2.adj\nfortunate, happy, \n\n"
              ":happy.adj /unhappy.adj\nfelicitous, glad, happy, \n\n"
              ":run.n\nrun, sprint, \n\n"
              ":run.v\n"
              "bolt, career, charge, dash, flee, gallop, hasten, hotfoot, hurry, jog, \n"
              "lope, race, run, rush, scamper, scoot, scramble, scurry, scuttle, \n"
              "speed, sprint, tear, trot, \n\n"
              ":unhappy.adj /happy.adj\nsad, unhappy, \n\n");
    EXPECT_NE(run.out.find("7 categories, 37 words"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped 3 words and 0 categories"), std::string::npos) << run.out;
}

TEST(LexovaImport, MyThesCategoryBeyondTheListLimitIsCutAndCompresses)
{
    // A category's words go into one list of at most 2032 words when compressed.
    Sandbox box;
    std::string meaning = "(noun)";
    for (int i = 0; i < 2100; ++i)
        meaning += "|w" + std::to_string(10000 + i);
    box.write("big.dat", "UTF-8\nbig|1\n" + meaning + "\n");
    Outcome run = Lexova(box, {"import", "mythes", box.path("big.dat"), box.path("big.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1 categories, 2032 words"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", and 69 words of categories too large for a record"), std::string::npos) << run.out;
    Outcome compressed = Lexova(box, {"compress", box.path("big.tth"), box.path("big.txt"), "--prefix",
                                      Fixture("small.prefix"), "--suffix", Fixture("small.suffix")});
    EXPECT_EQ(compressed.status, 0) << compressed.err;
    Outcome lookup = Lexova(box, {"lookup", "w12030", "-t", box.path("big.tth")});
    EXPECT_EQ(lookup.out.rfind("big (noun)\n", 0), 0u) << lookup.out;
}

TEST(LexovaImport, EightBitThesaurusLooksUpInUtf8AndShowsAsJson)
{
    Sandbox box;
    ASSERT_EQ(Lexova(box, {"import", "mythes", Fixture("mythes.dat"), box.path("my.txt")}).status, 0);
    ASSERT_EQ(Lexova(box, {"compress", box.path("my.tth"), box.path("my.txt"), "--prefix", Fixture("small.prefix"),
                           "--suffix", Fixture("small.suffix")})
                  .status,
              0);
    Outcome text = Lexova(box, {"lookup", "caf\xc3\xa9", "-t", box.path("my.tth")});
    EXPECT_EQ(text.out, "caf\xc3\xa9 (noun)\n    caf\xc3\xa9, coffee house, tea room\n");
    // The Latin-1 bytes of the source are gone: the thesaurus is UTF-8 throughout.
    EXPECT_EQ(Lexova(box, {"lookup", "caf\xe9", "-t", box.path("my.tth")}).status, 1);
    Outcome json = Lexova(box, {"lookup", "tea room", "-t", box.path("my.tth"), "--json"});
    EXPECT_EQ(json.out, "{\"word\": \"tea room\", \"found_as\": \"tea room\", \"form\": \"as typed\", "
                        "\"categories\": [\n"
                        "  {\"name\": \"caf\xc3\xa9.n\", \"display\": \"caf\xc3\xa9 (noun)\", \"group\": \"contains\", "
                        "\"words\": [\"caf\xc3\xa9\", \"coffee house\", \"tea room\"], \"antonym\": null}\n]}\n");
}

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
    std::string text = ":mix.n\n", words;
    for (const Case &c : cases) {
        text += c.word + ", ";
        words += std::string(words.empty() ? "" : ", ") + c.json;
    }
    Sandbox box;
    Outcome run = Lexova(box, {"lookup", "mix", "-t", box.write("mix.txt", text + "\n"), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"word\": \"mix\", \"found_as\": \"mix\", \"form\": \"as typed\", \"categories\": [\n"
                       "  {\"name\": \"mix.n\", \"display\": \"mix (noun)\", \"group\": \"own\", "
                       "\"words\": [" + words + "], \"antonym\": null}\n]}\n");
    Outcome latin = Lexova(box, {"lookup", "caf\xe9", "-t", box.path("mix.txt"), "--json"});
    EXPECT_EQ(latin.out.rfind("{\"word\": \"caf\\udce9\", \"found_as\": \"caf\\udce9\", \"form\": \"as typed\", "
                              "\"categories\": [\n  {\"name\": \"mix.n\"", 0), 0u)
        << latin.out;
}

TEST(LexovaImport, MyThesFilesOfEachEncodingBecomeUtf8)
{
    // Small thesauri as Debian's mythes packages write them: German in UTF-8 with
    // lower-case entry words and a repeated entry, Polish in ISO8859-2, Russian in
    // KOI8-R and in UTF-8 after a byte-order mark, and Windows-1251 as Debian's
    // files name it.
    Sandbox box;
    const std::string russian = ":\xd0\xb0\xd0\xb1\xd0\xb0\xd0\xb6\xd1\x83\xd1\x80.\n"
                                "\xd0\xb0\xd0\xb1\xd0\xb0\xd0\xb6\xd1\x83\xd1\x80, \xd0\xba\xd0\xbe\xd0\xbb\xd0\xbf"
                                "\xd0\xb0\xd0\xba, \n\n"
                                ":\xd0\xb4\xd0\xbe\xd0\xbc 2.\n"
                                "\xd0\xb4\xd0\xbe\xd0\xbc, \xd1\x80\xd0\xbe\xd0\xb4\xd0\xbd\xd1\x8f, \xd1\x81\xd0\xb5"
                                "\xd0\xbc\xd1\x8c\xd1\x8f, \n\n"
                                ":\xd0\xb4\xd0\xbe\xd0\xbc.\n"
                                "\xd0\xb4\xd0\xbe\xd0\xbc, \xd0\xb6\xd0\xb8\xd0\xbb\xd0\xb8\xd1\x89\xd0\xb5, \xd0\xb7"
                                "\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xb8\xd0\xb5, \xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb5"
                                "\xd0\xbd\xd0\xb8\xd0\xb5, \n\n";
    // дом|1 and (noun)|жилище|изба in Windows-1251.
    box.write("cp1251.dat", "microsoft-cp1251\n\xe4\xee\xec|1\n(noun)|\xe6\xe8\xeb\xe8\xf9\xe5|\xe8\xe7\xe1\xe0\n");
    struct Case {
        std::string source, encoding, text, counts;
    } cases[] = {
        {Fixture("mythes-de.dat"), "UTF-8",
         // "bude" is spelt Bude where a synonym spells it so, and not added beside it;
         // "(nur eine) \xc3\x9c" "bung" begins with no letter, so the second meaning
         // of übung keeps the entry word; notes are dropped, all of them; the 31
         // letters of Durchführungswahrscheinlichkeit are 32 bytes.
         "\n"
         ":Bude 2.\nBude, H\xc3\xbctte, Klause, \n\n"
         ":Bude.\nBude, B\xc3\xbc" "dchen, Kiosk, \n\n"
         ":gl\xc3\xbc" "ckliche Wahl.\ngl\xc3\xbc" "ckliche Wahl, guter Griff, \n\n"
         ":\xc3\x84rger.n\nTheater, \xc3\x84rger, \n\n"
         ":\xc3\x9c" "bung.\nProbe, Training, \xc3\x9c" "bung, \n\n"
         ":\xc3\xbc" "bung.\nSimulation, \xc3\xbc" "bung, \n\n",
         "6 categories, 15 words written to " + box.path("out.txt") +
             "; skipped 2 words and 0 categories the text format cannot hold (1 not beginning with a letter, 1 over "
             "31 bytes, 0 with a comma, a control byte or a full stop or \"/\" in a name), and wrote 2 repeated "
             "meanings once"},
        {Fixture("mythes-pl.dat"), "ISO8859-2",
         "\n"
         ":cha\xc5\x82upa. /pa\xc5\x82" "ac.\nchata, cha\xc5\x82upa, dom, \n\n"
         ":pa\xc5\x82" "ac. /cha\xc5\x82upa.\npa\xc5\x82" "ac, rezydencja, zamek, \n\n"
         ":\xc5\xbc" "aba.\np\xc5\x82" "az, ropucha, \xc5\xbc" "aba, \n\n",
         "3 categories, 9 words"},
        {Fixture("mythes-ru.dat"), "KOI8-R", "\n" + russian, "3 categories, 9 words"},
        {Fixture("mythes-ru-bom.dat"), "UTF-8", "\n" + russian, "3 categories, 9 words"},
        {box.path("cp1251.dat"), "microsoft-cp1251",
         "\n:\xd0\xb4\xd0\xbe\xd0\xbc.n\n\xd0\xb4\xd0\xbe\xd0\xbc, \xd0\xb6\xd0\xb8\xd0\xbb\xd0\xb8\xd1\x89"
         "\xd0\xb5, \xd0\xb8\xd0\xb7\xd0\xb1\xd0\xb0, \n\n",
         "1 categories, 3 words"},
    };
    for (const Case &c : cases) {
        Outcome run = Lexova(box, {"import", "mythes", c.source, box.path("out.txt")});
        ASSERT_EQ(run.status, 0) << c.source << ": " << run.err;
        std::string text = Sandbox::read(box.path("out.txt"));
        EXPECT_NE(text.find("# Converted to UTF-8 from " + c.encoding + ".\n"), std::string::npos) << text;
        EXPECT_EQ(WithoutComments(text), c.text) << c.source;
        EXPECT_NE(run.out.find(c.counts), std::string::npos) << run.out;
    }
}

TEST(LexovaImport, MyThesTextNotOfItsEncodingIsSkippedAndCounted)
{
    // A UTF-8 file with a Latin-1 byte in a synonym and in an entry word, and an
    // encoding iconv does not know.
    Sandbox box;
    box.write("bad.dat", "UTF-8\nhappy|1\n(adj)|glad|caf\xe9|joyful\ncaf\xe9|1\n(noun)|bistro\n");
    box.write("unknown.dat", "X-NO-SUCH-ENCODING\nhappy|1\n(adj)|glad\n");
    Outcome run = Lexova(box, {"import", "mythes", box.path("bad.dat"), box.path("bad.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WithoutComments(Sandbox::read(box.path("bad.txt"))), "\n:happy.adj\nglad, happy, joyful, \n\n");
    EXPECT_NE(run.out.find("skipped 1 words and 1 categories"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", 2 not text of the file's encoding)"), std::string::npos) << run.out;
    Outcome unknown = Lexova(box, {"import", "mythes", box.path("unknown.dat"), box.path("o.txt")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "lexova import: " + box.path("unknown.dat") +
                               ":1: encoding X-NO-SUCH-ENCODING is not known to iconv (iconv --list names those it "
                               "knows)\n");
    EXPECT_FALSE(Sandbox::exists(box.path("o.txt")));
}

TEST(LexovaImport, ThesauriOfSeveralScriptsLookUpTogether)
{
    // Words beginning with letters beyond ASCII are found from the command line, and
    // thesauri of several languages merge in one lookup.
    Sandbox box;
    std::vector<std::string> thesauri;
    for (const char *language : {"de", "pl", "ru"}) {
        std::string text = box.path(std::string(language) + ".txt"), tth = box.path(std::string(language) + ".tth");
        ASSERT_EQ(Lexova(box, {"import", "mythes", Fixture(std::string("mythes-") + language + ".dat"), text}).status,
                  0);
        ASSERT_EQ(Lexova(box, {"compress", tth, text, "--prefix", Fixture("small.prefix"), "--suffix",
                               Fixture("small.suffix")})
                      .status,
                  0);
        thesauri.insert(thesauri.end(), {"-t", tth});
    }
    struct Case {
        std::string word, out;
    } cases[] = {
        {"\xc3\x9c" "bung", "\xc3\x9c" "bung\n    Probe, Training, \xc3\x9c" "bung\n"},
        {"\xc5\xbc" "aba", "\xc5\xbc" "aba\n    p\xc5\x82" "az, ropucha, \xc5\xbc" "aba\n"},
        {"\xd0\xb4\xd0\xbe\xd0\xbc", // its own meanings first, by sense number
         "\xd0\xb4\xd0\xbe\xd0\xbc\n    \xd0\xb4\xd0\xbe\xd0\xbc, \xd0\xb6\xd0\xb8\xd0\xbb\xd0\xb8\xd1\x89\xd0\xb5, "
         "\xd0\xb7\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xb8\xd0\xb5, \xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb5\xd0\xbd\xd0\xb8"
         "\xd0\xb5\n"
         "\xd0\xb4\xd0\xbe\xd0\xbc 2\n    \xd0\xb4\xd0\xbe\xd0\xbc, \xd1\x80\xd0\xbe\xd0\xb4\xd0\xbd\xd1\x8f, "
         "\xd1\x81\xd0\xb5\xd0\xbc\xd1\x8c\xd1\x8f\n"},
        // "dom" is a Polish synonym of chałupa, and no Russian or German word.
        {"dom", "cha\xc5\x82upa\n    chata, cha\xc5\x82upa, dom\n    antonym: pa\xc5\x82" "ac\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"lookup", c.word};
        args.insert(args.end(), thesauri.begin(), thesauri.end());
        Outcome run = Lexova(box, args);
        EXPECT_EQ(run.status, 0) << c.word << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.word;
    }
}

TEST(LexovaImport, ImportedTextReadsBackThroughTheLibrary)
{
    Sandbox box;
    ASSERT_EQ(Lexova(box, {"import", "mythes", Fixture("mythes.dat"), box.path("my.txt")}).status, 0);
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_GE(sid, 0);
    ASSERT_GE(LEXOVA_OPENTHESAURUS(sid, box.path("my.txt").c_str()), 0);
    char buffer[32];
    std::vector<std::string> words;
    for (int16_t r = LEXOVA_GETFIRSTSYNONYM(sid, "run.v", buffer, 32); r > 0;
         r = LEXOVA_GETNEXTSYNONYM(sid, buffer, 32))
        words.push_back(buffer);
    EXPECT_EQ(words.size(), 23u);
    EXPECT_EQ(LEXOVA_GETCATEGORYANTONYM(sid, "happy.adj", buffer, 32), 1);
    EXPECT_STREQ(buffer, "unhappy.adj");
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
}

TEST(LexovaImport, Errors)
{
    Sandbox box;
    box.write("short.dat", "UTF-8\nhappy|3\n(adj)|glad\n");
    box.write("noentry.dat", "UTF-8\nhappy\n");
    box.write("utf16.dat", "UTF-16\n");
    mkdir(box.path("wn").c_str(), 0700);
    box.write("wn/data.noun", "  1 licence\n00001000 05 n zz bank 0 000 | a lemma count that is no number\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"import", "wordnet", box.path("none"), box.path("o.txt")},
         "lexova import: cannot open " + box.path("none") + "/data.noun: No such file or directory"},
        {{"import", "wordnet", box.path("wn"), box.path("o.txt")},
         "lexova import: " + box.path("wn/data.noun") + ":2: not a WordNet synset line\n"},
        {{"import", "mythes", box.path("none.dat"), box.path("o.txt")},
         "lexova import: cannot open " + box.path("none.dat") + ": No such file or directory\n"},
        {{"import", "mythes", box.path("short.dat"), box.path("o.txt")},
         "lexova import: " + box.path("short.dat") + ": entry 'happy' announces 3 meanings, the file ends first\n"},
        {{"import", "mythes", box.path("noentry.dat"), box.path("o.txt")},
         "lexova import: " + box.path("noentry.dat") + ":2: not a MyThes entry line (word|count)\n"},
        {{"import", "mythes", box.path("utf16.dat"), box.path("o.txt")}, "lexova import: " + box.path("utf16.dat") +
                                                                              ":1: encoding UTF-16 is not a byte"},
        {{"import", "mythes", Fixture("mythes.dat"), box.path("no/such/folder/o.txt")},
         "lexova import: cannot create a temporary file beside " + box.path("no/such/folder/o.txt")},
        // Only regular files are read: /dev/zero would grow memory without end.
        {{"import", "mythes", "/dev/zero", box.path("o.txt")}, "lexova import: cannot read /dev/zero: not a file\n"},
        {{"import", "mythes", box.path("wn"), box.path("o.txt")},
         "lexova import: cannot read " + box.path("wn") + ": not a file\n"},
        {{"dump", "/dev/zero", box.path("o.txt")}, "lexova dump: /dev/zero: not a file\n"},
    };
    for (const Case &c : cases) {
        Outcome run = Lexova(box, c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_FALSE(Sandbox::exists(box.path("o.txt")));
    }
}

TEST(LexovaCompress, LookupAndSuggestOnTheResult)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    Outcome lookup = Lexova(box, {"lookup", "happy", "-t", tth});
    EXPECT_EQ(lookup.status, 0) << lookup.err;
    // The word's own category first, then those that contain it.
    EXPECT_EQ(lookup.out, "happy (adj.)\n"
                          "    blissful, glad, happy\n"
                          "    antonym: unhappy (adj.)\n"
                          "glad (adj.)\n"
                          "    cheerful, glad, happy, joyful\n"
                          "    antonym: sad (adj.)\n");
    Outcome json = Lexova(box, {"lookup", "sad", "-t", tth, "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "{\"word\": \"sad\", \"found_as\": \"sad\", \"form\": \"as typed\", \"categories\": [\n"
                        "  {\"name\": \"sad.adj\", \"display\": \"sad (adj.)\", \"group\": \"own\", \"words\": [\"sad\", "
                        "\"unhappy\"], \"antonym\": null},\n"
                        "  {\"name\": \"unhappy.adj\", \"display\": \"unhappy (adj.)\", \"group\": \"contains\", "
                        "\"words\": [\"sad\", "
                        "\"unhappy\"], \"antonym\": \"happy.adj\"}\n"
                        "]}\n");
    Outcome unknown = Lexova(box, {"lookup", "zebra", "-t", tth});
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
    EXPECT_EQ(CountLines(suggest.out), 7) << suggest.out; // every word of the thesaurus resembles a little
    Outcome suggestJson = Lexova(box, {"suggest", "hapy", "-t", tth, "--json"});
    EXPECT_EQ(suggestJson.out.rfind("{\"word\": \"hapy\", \"suggestions\": [\"happy\", ", 0), 0u) << suggestJson.out;
}

TEST(LexovaCompress, FailuresNameTheLineAndNothingIsLeft)
{
    Sandbox box;
    std::string words;
    for (int i = 0; i < 2100; ++i)
        words += "w" + std::to_string(10000 + i) + (i % 10 == 9 ? ", \n" : ", ");
    box.write("big.txt", ":a.n\na, \n\n:big.n\n" + words + "\n");
    // The place is found by the reader's rules: CR LF line ends, and a name cut to
    // 31 characters without the blank the cut leaves at its end.
    std::string thirty(30, 'a');
    box.write("cut.txt", ":zzz.n\r\nzz, \r\n# note\r\n:" + thirty + " b.n\r\nab, \r\n");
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
                                  ":4: while reading the words of category 'big.n', which has more than 2032 words, "
                                  "the most a category holds: Out of memory (-2)\n"},
    };
    for (const Case &c : cases) {
        Outcome run = Lexova(box, {"compress", box.path("out.tth"), c.input, "--prefix", Fixture("small.prefix"),
                                   "--suffix", Fixture("small.suffix")});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(Sandbox::exists(box.path("out.tth")));
        EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), "AATHESSQ.XXX"), std::vector<std::string>{});
    }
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
    auto compress = [&](const std::vector<std::string> &inputs) {
        std::vector<std::string> args = {"compress", box.path("out.tth")};
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(), tables.begin(), tables.end());
        return Lexova(box, args);
    };
    Outcome ordered = compress({early, late});
    EXPECT_EQ(ordered.status, 0) << ordered.err;
    EXPECT_EQ(Lexova(box, {"lookup", "zebra", "-t", box.path("out.tth")}).out, "zebra (noun)\n    zebra\n");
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
    Outcome run = Lexova(box,
                         {"compress", box.path("small.tth"), Fixture("small.txt"), "--prefix", Fixture("small.prefix"),
                          "--suffix", Fixture("small.suffix")},
                         "", {}, true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("] 100% " + Fixture("small.txt")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("[##############################]"), std::string::npos) << run.err;
}

TEST(LexovaDump, WritesTextAndTablesThatCompressToTheSameBytes)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    Outcome dump = Lexova(box, {"dump", tth, box.path("back.txt")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out, box.path("back.txt") + ": 4 categories, 11 words; tables " + box.path("back.prefix") +
                            " and " + box.path("back.suffix") + "\n");
    EXPECT_EQ(Sandbox::read(box.path("back.txt")), Sandbox::read(Fixture("small.txt")));
    EXPECT_EQ(Sandbox::read(box.path("back.prefix")), Sandbox::read(Fixture("small.prefix")));
    EXPECT_EQ(Sandbox::read(box.path("back.suffix")), Sandbox::read(Fixture("small.suffix")));
    Outcome again = Lexova(box, {"compress", box.path("again.tth"), box.path("back.txt"), "--prefix",
                                 box.path("back.prefix"), "--suffix", box.path("back.suffix")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Sandbox::read(box.path("again.tth")), Sandbox::read(tth));
}

TEST(LexovaDump, Errors)
{
    Sandbox box;
    std::string tth = Sandbox::read(CompressSmall(box));
    std::string version3 = tth;
    version3[132] = 3;
    std::string damaged = tth;
    damaged[4147 + 1] = char(~0x01); // a record body length past the end of the file
    struct Case {
        std::string name, content, message;
    } cases[] = {
        {"text.txt", ":glad.adj\nglad, \n", "not a compressed thesaurus (no thesaurus header)"},
        {"v3.tth", version3, "compressed thesaurus of version 3, only version 4 is read"},
        {"short.tth", tth.substr(0, 2000), "compressed thesaurus cut short in its tables"},
        {"damaged.tth", damaged, "record at offset 4147: damaged record length"},
    };
    for (const Case &c : cases) {
        Outcome run = Lexova(box, {"dump", box.write(c.name, c.content), box.path("out.txt")});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.err.rfind("lexova dump: " + box.path(c.name) + ": " + c.message, 0), 0u) << run.err;
        EXPECT_FALSE(Sandbox::exists(box.path("out.txt")));
    }
    Outcome missing = Lexova(box, {"dump", box.path("none.tth"), box.path("out.txt")});
    EXPECT_EQ(missing.err, "lexova dump: " + box.path("none.tth") + ": No such file or directory\n");
}

// Targets are compared as files, not as spellings: an output that is an input
// under another name (./, a link) is refused, and the input is left as it was.
TEST(LexovaTargets, AnOutputThatIsAnInputUnderAnotherNameIsRefused)
{
    Sandbox box;
    std::string tth = CompressSmall(box, "s.tth");
    std::string tthBytes = Sandbox::read(tth);
    std::string text = box.write("src.txt", Sandbox::read(Fixture("small.txt")));
    ASSERT_EQ(symlink(text.c_str(), box.path("link.txt").c_str()), 0);
    std::filesystem::create_directory(box.path("adir"));
    const std::string tables[] = {"--prefix", Fixture("small.prefix"), "--suffix", Fixture("small.suffix")};
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"compress", "src.txt", "./src.txt"}, "lexova compress: ./src.txt: the output would replace an input\n"},
        {{"compress", "link.txt", "src.txt"}, "lexova compress: src.txt: the output would replace an input\n"},
        {{"dump", "s.tth", "./s.tth"}, "lexova dump: ./s.tth: the output would replace the compressed thesaurus it is "
                                      "made from\n"},
        {{"dump", "adir", "o.txt"}, "lexova dump: adir: not a file\n"},
    };
    for (Case &c : cases) {
        if (c.args[0] == "compress")
            c.args.insert(c.args.end(), std::begin(tables), std::end(tables));
        Outcome run = Lexova(box, c.args, box.folder());
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, c.message);
    }
    EXPECT_EQ(Sandbox::read(text), Sandbox::read(Fixture("small.txt")));
    EXPECT_EQ(Sandbox::read(tth), tthBytes);
    EXPECT_FALSE(Sandbox::exists(box.path("o.txt")));
}

TEST(LexovaDump, ReplacesOutputsThroughTheLinkKeepingTheirModeAndRefusesReadOnlyOnes)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    // The text output is a link into another folder, the prefix table a 0600 file.
    box.write("kept/back.txt", "old text\n");
    ASSERT_EQ(symlink("kept/back.txt", box.path("back.txt").c_str()), 0);
    box.write("back.prefix", "old prefixes\n");
    ASSERT_EQ(chmod(box.path("back.prefix").c_str(), 0600), 0);
    Outcome dump = Lexova(box, {"dump", tth, box.path("back.txt")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_TRUE(std::filesystem::is_symlink(box.path("back.txt")));
    EXPECT_EQ(Sandbox::read(box.path("kept/back.txt")), Sandbox::read(Fixture("small.txt")));
    EXPECT_EQ(Sandbox::read(box.path("back.prefix")), Sandbox::read(Fixture("small.prefix")));
    struct stat info{};
    ASSERT_EQ(stat(box.path("back.prefix").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), ".back"), std::vector<std::string>{});
    EXPECT_EQ(Sandbox::entriesStartingWith(box.path("kept"), ".back"), std::vector<std::string>{});

    // A read-only output is refused and left as it was; so is an import's.
    std::string readOnly = box.write("ro.txt", "old\n");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    Outcome refused = Lexova(box, {"dump", tth, readOnly});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "lexova dump: cannot replace " + readOnly + ": it is not writable\n");
    Outcome import = Lexova(box, {"import", "mythes", Fixture("mythes.dat"), readOnly});
    EXPECT_EQ(import.status, 2);
    EXPECT_EQ(import.err, "lexova import: cannot replace " + readOnly + ": it is not writable\n");
    EXPECT_EQ(Sandbox::read(readOnly), "old\n");
    EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), ".ro.txt"), std::vector<std::string>{});
}

TEST(LexovaLookup, ThesaurusFileErrors)
{
    Sandbox box;
    std::string version3 = Sandbox::read(CompressSmall(box));
    version3[132] = 3;
    box.write("v3.tth", version3);
    box.write("binary.dat", std::string("\x7f" "ELF\0\0\0", 7));
    box.write("badname.txt", ":1st.n\nword, \n");
    struct Case {
        std::string file, message;
    } cases[] = {
        {box.path("none.tth"), ": No such file or directory"},
        {box.path("binary.dat"), ": not a thesaurus file (binary data)"},
        {box.path("v3.tth"), ": compressed thesaurus of version 3, which this library does not read"},
        {box.path("badname.txt"), ": not a thesaurus file: Invalid category name (-20)"},
        {box.folder(), ": is a folder, not a thesaurus file"},
    };
    for (const Case &c : cases)
        for (const char *command : {"lookup", "suggest"}) {
            Outcome run = Lexova(box, {command, "happy", "-t", c.file});
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, std::string("lexova ") + command + ": " + c.file + c.message + "\n");
        }
    // A record length with its upper bits set opens, and fails the lookup with -2:
    // the message says what that can mean.
    std::string damaged = Sandbox::read(box.path("small.tth"));
    damaged[4147 + 3] = char(~0x01);
    Outcome run = Lexova(box, {"lookup", "happy", "-t", box.write("damaged.tth", damaged)});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "lexova lookup: lookup of 'happy' failed: Out of memory (-2), or a compressed thesaurus with "
                       "a damaged record (a record length past 65,535 bytes)\n");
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
    EXPECT_EQ(run.out, "glad (adj.)\n    cheerful, chuffed, glad, happy, joyful\n    antonym: sad (adj.)\n");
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
    Outcome quiet = Lexova(box, {"lookup", "glad", "-t", tth});
    EXPECT_EQ(quiet.err, "");
    Outcome debug = Lexova(box, {"lookup", "glad", "-t", tth, "--debug"});
    EXPECT_EQ(debug.status, 0);
    EXPECT_EQ(debug.out, quiet.out);
    EXPECT_NE(debug.err.find(" Lexova_OpenThesaurus: " + tth + " open; id=0"), std::string::npos) << debug.err;
}

TEST(LexovaEdit, AddDelAndAntonymOnATextThesaurus)
{
    Sandbox box;
    std::string file = box.path("mine.txt");
    // add makes the file and the categories; antonym sets and removes; del of the
    // last word removes the category.
    struct Step {
        std::vector<std::string> args;
        std::string text;
    } steps[] = {
        {{"add", file, "happy.adj", "glad"}, ":happy.adj\nglad, \n\n"},
        {{"add", file, "happy.adj", "cheerful"}, ":happy.adj\ncheerful, glad, \n\n"},
        {{"add", file, "sad.adj", "blue"}, ":happy.adj\ncheerful, glad, \n\n:sad.adj\nblue, \n\n"},
        {{"antonym", file, "happy.adj", "sad.adj"}, ":happy.adj /sad.adj\ncheerful, glad, \n\n:sad.adj\nblue, \n\n"},
        {{"del", file, "sad.adj", "blue"}, ":happy.adj /sad.adj\ncheerful, glad, \n\n"},
        {{"antonym", file, "happy.adj", ""}, ":happy.adj\ncheerful, glad, \n\n"},
    };
    for (const Step &step : steps) {
        Outcome run = Lexova(box, step.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Sandbox::read(file), step.text) << step.args[0];
    }
}

TEST(LexovaEdit, Errors)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    std::string file = box.write("mine.txt", ":happy.adj\nglad, \n\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"add", tth, "happy.adj", "glad"},
         tth + " is a compressed thesaurus, which cannot be edited; edit its text form and compress it again"},
        {{"del", file, "sad.adj", "glad"}, file + " has no category sad.adj"},
        {{"del", file, "happy.adj", "joyful"}, "'joyful' is not filed under happy.adj in " + file},
        {{"del", box.path("none.txt"), "happy.adj", "glad"}, box.path("none.txt") + ": No such file or directory"},
        {{"antonym", file, "sad.adj", "happy.adj"}, file + " has no category sad.adj"},
        {{"add", file, "1st.n", "glad"},
         "invalid category name '1st.n': it begins with a letter A-Z, a-z or a character beyond ASCII and has at "
         "most 31 bytes"},
        {{"add", file, "happy.adj", std::string(32, 'a')}, "invalid word '" + std::string(32, 'a') + "'"},
        {{"add", file, "happy.adj", "glad, joyful"},
         "word 'glad, joyful' holds a comma or a control character, which a text thesaurus cannot hold"},
        {{"antonym", file, "happy.adj", "sad/bad.adj"},
         "antonym 'sad/bad.adj' holds a \"/\" or a control character, which a text thesaurus cannot hold"},
    };
    for (const Case &c : cases) {
        Outcome run = Lexova(box, c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err.rfind("lexova " + c.args[0] + ": " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_EQ(Sandbox::read(file), ":happy.adj\nglad, \n\n");
    }
    EXPECT_FALSE(Sandbox::exists(box.path("none.txt")));
}

// What add cannot edit without losing something is left byte for byte as it was,
// and the message says why.
TEST(LexovaEdit, FilesItCannotReadWholeAreKept)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    std::string version5 = Sandbox::read(tth);
    version5[132] = 5;
    struct Case {
        std::string name, content, message;
    } cases[] = {
        {"passwd", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n",
         " cannot be edited: reading it leaves out words before the first category in line 1, which a save would "
         "lose; mend the file by hand first"},
        {"twice.txt", ":a.n\nfoo\n:a.n\nbar\n",
         " cannot be edited: reading it leaves out a second category named a.n in line 3, which a save would lose"},
        {"v5.tth", version5, ": a compressed thesaurus of a version this library does not read"},
        {"badword.txt", ":good.n\nfine\n2nd\n", ":3: invalid word '2nd' in category 'good.n': not a text thesaurus"},
    };
    for (const Case &c : cases) {
        std::string path = box.write(c.name, c.content);
        Outcome run = Lexova(box, {"add", path, "a.n", "new"});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.err.rfind("lexova add: " + path + c.message, 0), 0u) << run.err;
        EXPECT_EQ(Sandbox::read(path), c.content) << c.name;
    }
}

// Two writers at once, on two files of one folder and on one file: every add that
// reported success is in its file, every one that reported failure is not, and no
// file holds another's words.
TEST(LexovaEdit, ConcurrentAddsLoseNothingAndReportTruly)
{
    Sandbox box;
    const int rounds = 15;
    struct Writer {
        std::string file, prefix;
        std::vector<int> statuses;
    } writers[] = {{box.path("x.txt"), "xword", {}}, {box.path("y.txt"), "yword", {}},
                   {box.path("shared.txt"), "afirst", {}}, {box.path("shared.txt"), "asecond", {}}};
    std::vector<std::thread> threads;
    for (Writer &writer : writers)
        threads.emplace_back([&box, &writer] {
            for (int round = 0; round < rounds; ++round)
                writer.statuses.push_back(
                    Lexova(box, {"add", writer.file, "cat.n", writer.prefix + std::to_string(round)}).status);
        });
    for (std::thread &thread : threads)
        thread.join();
    int succeeded = 0;
    for (const Writer &writer : writers) {
        std::string text = Sandbox::read(writer.file);
        for (int round = 0; round < rounds; ++round) {
            bool present = text.find(writer.prefix + std::to_string(round) + ",") != std::string::npos;
            EXPECT_EQ(present, writer.statuses[size_t(round)] == 0) << writer.file << " " << writer.prefix << round;
            succeeded += writer.statuses[size_t(round)] == 0;
        }
    }
    EXPECT_EQ(Sandbox::read(box.path("x.txt")).find("yword"), std::string::npos);
    EXPECT_EQ(Sandbox::read(box.path("y.txt")).find("xword"), std::string::npos);
    EXPECT_GT(succeeded, 2 * rounds); // the two single writers never meet another
    std::vector<std::string> leftovers;
    for (const auto &entry : std::filesystem::directory_iterator(box.folder()))
        if (entry.path().filename().string().rfind("AALEXOVA.TMP", 0) == 0)
            leftovers.push_back(entry.path().filename().string());
    EXPECT_TRUE(leftovers.empty()) << leftovers[0];
}

// The real WordNet database (wordnet-base, installed by scripts/setup.sh).
TEST(LexovaImport, RealWordNet)
{
    Sandbox box;
    Outcome run = Lexova(box, {"import", "wordnet", "/usr/share/wordnet", box.path("english.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string text = Sandbox::read(box.path("english.txt"));
    // A head adjective holds its satellites and the adjectives it refers to
    // ("also see"): happy lists glad, cheerful and joyful.
    EXPECT_NE(text.find("\n:happy.adj /unhappy.adj\nblessed, blissful, bright, cheerful, content, contented, elated, \n"
                        "euphoric, felicitous, glad, golden, halcyon, happy, joyful, joyous, \n"
                        "laughing, prosperous, riant, \n"),
              std::string::npos);
    EXPECT_NE(text.find("\n:glad.adj /sad.adj\n"), std::string::npos);
    // Every category once, in strictly ascending byte order; no word line over 71.
    std::istringstream lines(text);
    std::string line, previous;
    long categories = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == ':') {
            std::string name = line.substr(1, line.find(" /") == std::string::npos ? std::string::npos
                                                                                     : line.find(" /") - 1);
            EXPECT_LT(previous, name);
            previous = name;
            ++categories;
        } else if (!line.empty() && line[0] != '#') {
            EXPECT_LE(line.size(), 71u) << line;
        }
    }
    EXPECT_GT(categories, 100000);
    EXPECT_NE(run.out.find(std::to_string(categories) + " categories"), std::string::npos) << run.out;
}

// The English thesaurus the build makes, found through the default profile beside
// the library.
TEST(LexovaBundled, EnglishThesaurusFromTheDefaultProfile)
{
    Sandbox box;
    ASSERT_TRUE(Sandbox::exists(BinFolder() + "/english.tth")) << "the build makes bin/english.tth";
    EXPECT_TRUE(Sandbox::exists(BinFolder() + "/WORDNET-LICENSE"));
    Outcome lookup = Lexova(box, {"lookup", "happy", "--json"});
    ASSERT_EQ(lookup.status, 0) << lookup.err;
    EXPECT_NE(lookup.out.find("{\"name\": \"happy.adj\", \"display\": \"happy (adj.)\", \"group\": \"own\", "
                              "\"words\": [\"blessed\", "
                              "\"blissful\", \"bright\", \"cheerful\", \"content\", \"contented\", \"elated\", "
                              "\"euphoric\", \"felicitous\", \"glad\", \"golden\", \"halcyon\", \"happy\", "
                              "\"joyful\", \"joyous\", \"laughing\", \"prosperous\", \"riant\"], "
                              "\"antonym\": \"unhappy.adj\"}"),
              std::string::npos)
        << lookup.out;
    EXPECT_NE(lookup.out.find("\"glad\""), std::string::npos);
    Outcome suggest = Lexova(box, {"suggest", "hapy"});
    ASSERT_EQ(suggest.status, 0) << suggest.err;
    std::istringstream lines(suggest.out);
    std::vector<std::string> first;
    for (std::string line; std::getline(lines, line) && first.size() < 4;)
        first.push_back(line);
    EXPECT_NE(std::find(first.begin(), first.end(), "happy"), first.end()) << suggest.out;

    Outcome dump = Lexova(box, {"dump", BinFolder() + "/english.tth", box.path("english.txt")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    Outcome again = Lexova(box, {"compress", box.path("again.tth"), box.path("english.txt"), "--prefix",
                                 box.path("english.prefix"), "--suffix", box.path("english.suffix")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(Sandbox::read(box.path("again.tth")) == Sandbox::read(BinFolder() + "/english.tth"));
}


// Runs lexova with args and input on standard input (no shell, no debugger
// attached); the output streams go to files of the sandbox.
Outcome LexovaFed(const Sandbox &box, const std::vector<std::string> &args, const std::string &input)
{
    std::string inputFile = box.write(".stdin", input);
    std::string outputFile = box.path(".stdout"), errorFile = box.path(".stderr");
    std::vector<std::string> arguments = {BinFolder() + "/lexova"};
    arguments.insert(arguments.end(), args.begin(), args.end());
    Outcome outcome;
    outcome.status = RunInChild([&]() -> int {
        int in = open(inputFile.c_str(), O_RDONLY);
        int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        unsetenv("LEXOVA_DEBUGGER");
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        return 127;
    });
    outcome.out = Sandbox::read(outputFile);
    outcome.err = Sandbox::read(errorFile);
    return outcome;
}

// The lines of a lookup's text that start a category (or say something about the
// list), without the word lists and antonyms.
std::vector<std::string> Headings(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> headings;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != ' ')
            headings.push_back(line);
    return headings;
}

bool GermanDictionaryInstalled() { return Sandbox::exists("/usr/share/hunspell/de_DE.dic"); }

TEST(LexovaLookup, LetterCaseAndBaseFormsAnswerWhatIsNotFoundAsTyped)
{
    Sandbox box;
    ASSERT_TRUE(Sandbox::exists(BinFolder() + "/english.tth")) << "the build makes bin/english.tth";
    std::string german = Fixture("german.txt");
    std::string germanProfile = box.write("german.ini", "[Lexova]\nMainThesPath=" + SourceDir() +
                                                            "/tests/fixtures/tools\nMainThesFiles=german.txt\n"
                                                            "Dictionary=de_DE\n");
    bool de = GermanDictionaryInstalled();
    const std::string noGerman =
        "lexova lookup: no base forms for de_DE (no Hunspell dictionary /usr/share/hunspell/de_DE.dic); words are "
        "looked up as typed and in lower case\n";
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
        {{"ran"}, 0, "ran: not found; base form run:\nrun (noun)\n", ""},
        {{"mice"}, 0, "mice: not found; base form mouse:\nmouse (noun)\n", ""},
        {{"geese"}, 0, "geese: not found; base form goose:\ngoose (noun)\n", ""},
        {{"Happy", "--exact"}, 1, "(Happy is unknown)\n", ""},
        {{"happier", "--exact"}, 1, "(happier is unknown)\n", ""},
        {{"xyzzyq"}, 1, "(xyzzyq is unknown)\n", ""},
        // German through Hunspell's de_DE dictionary, named by --dict or the profile.
        {{"H\xc3\xa4user", "--dict", "de_DE", "-t", german}, de ? 0 : 1,
         de ? "H\xc3\xa4user: not found; base form Haus:\nHaus (noun)\n    Geb\xc3\xa4ude, Haus, Heim\n"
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
         "lexova lookup: no base forms for xx_XX (no Hunspell dictionary /usr/share/hunspell/xx_XX.dic); words are "
         "looked up as typed and in lower case\n"},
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
    // Own categories by sense number, with run (noun) and run (verb) first; then
    // the others, run for (verb) among them.
    ASSERT_GE(own.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.begin() + 4),
              (std::vector<std::string>{"run (noun)", "run (verb)", "run 2 (noun)", "run 2 (verb)"}));
    EXPECT_EQ(own.back(), "(" + std::to_string(all.size() - own.size() + 1) + " more categories not shown)");
    for (size_t i = 0; i + 1 < own.size(); ++i) {
        EXPECT_EQ(all[i], own[i]);
        EXPECT_EQ(own[i].rfind("run ", 0), 0u) << own[i];
        EXPECT_EQ(own[i].find("run for"), std::string::npos) << own[i];
    }
    EXPECT_NE(std::find(all.begin() + long(own.size()) - 1, all.end(), "run for (verb)"), all.end());

    Outcome limited = Lexova(box, {"lookup", "run", "--limit", "3"});
    EXPECT_EQ(Headings(limited.out), (std::vector<std::string>{"run (noun)", "run (verb)", "run 2 (noun)",
                                                               "(" + std::to_string(all.size() - 3) +
                                                                   " more categories not shown)"}));
    EXPECT_EQ(Headings(Lexova(box, {"lookup", "happy", "--own"}).out),
              (std::vector<std::string>{"happy (adj.)", "(12 more categories not shown)"}));

    // In JSON, each category says which group it is in.
    Outcome json = Lexova(box, {"lookup", "happy", "--json", "--limit", "2"});
    EXPECT_NE(json.out.find("{\"word\": \"happy\", \"found_as\": \"happy\", \"form\": \"as typed\", \"categories\": "
                            "[\n  {\"name\": \"happy.adj\", \"display\": \"happy (adj.)\", \"group\": \"own\", "),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"name\": \"cheerful.adj\", \"display\": \"cheerful (adj.)\", \"group\": \"contains\", "),
              std::string::npos)
        << json.out;
    Outcome based = Lexova(box, {"lookup", "happier", "--json", "--own"});
    EXPECT_EQ(based.out.rfind("{\"word\": \"happier\", \"found_as\": \"happy\", \"form\": \"base form\", ", 0), 0u)
        << based.out;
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
                        "    blissful, glad, happy\n"
                        "    antonym: unhappy (adj.)\n"
                        "(1 more categories not shown)\n"
                        "\n"
                        "GLAD: not found; lower case glad:\n"
                        "glad (adj.)\n"
                        "    cheerful, glad, happy, joyful\n"
                        "    antonym: sad (adj.)\n"
                        "(1 more categories not shown)\n"
                        "\n"
                        "(zebra is unknown)\n"
                        "\n"
                        "(1st is not a word: a word begins with a letter A-Z or a-z and has at most 31 characters)\n"
                        "\n"
                        "sad:\n"
                        "sad (adj.)\n"
                        "    sad, unhappy\n"
                        "(1 more categories not shown)\n"
                        "\n");
    EXPECT_EQ(text.err, "");

    Outcome json = LexovaFed(box, {"lookup", "-", "-t", tth, "--json", "--limit", "1"}, input);
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out,
              "{\"word\": \"happy\", \"found_as\": \"happy\", \"form\": \"as typed\", \"categories\": [{\"name\": "
              "\"happy.adj\", \"display\": \"happy (adj.)\", \"group\": \"own\", \"words\": [\"blissful\", \"glad\", "
              "\"happy\"], \"antonym\": \"unhappy.adj\"}]}\n"
              "{\"word\": \"GLAD\", \"found_as\": \"glad\", \"form\": \"lower case\", \"categories\": [{\"name\": "
              "\"glad.adj\", \"display\": \"glad (adj.)\", \"group\": \"own\", \"words\": [\"cheerful\", \"glad\", "
              "\"happy\", \"joyful\"], \"antonym\": \"sad.adj\"}]}\n"
              "{\"word\": \"zebra\", \"found_as\": null, \"form\": null, \"categories\": []}\n"
              "{\"word\": \"1st\", \"error\": \"invalid word\"}\n"
              "{\"word\": \"sad\", \"found_as\": \"sad\", \"form\": \"as typed\", \"categories\": [{\"name\": "
              "\"sad.adj\", \"display\": \"sad (adj.)\", \"group\": \"own\", \"words\": [\"sad\", \"unhappy\"], "
              "\"antonym\": null}]}\n");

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
    EXPECT_EQ(suggest.out.rfind("{\"word\": \"hapy\", \"suggestions\": [\"happy\", ", 0), 0u) << suggest.out;
    EXPECT_NE(suggest.out.find("\n{\"word\": \"glad\", \"suggestions\": [\"glad\", "), std::string::npos)
        << suggest.out;
}

TEST(LexovaSuggest, SpellingSuggestionsFollowTheLibrarysAndAreMarked)
{
    Sandbox box;
    ASSERT_TRUE(Sandbox::exists(BinFolder() + "/english.tth")) << "the build makes bin/english.tth";
    Outcome plain = Lexova(box, {"suggest", "hapy"});
    Outcome spelling = Lexova(box, {"suggest", "hapy", "--spelling"});
    ASSERT_EQ(spelling.status, 0) << spelling.err;
    // The library's list first and unchanged, then the dictionary's words that the
    // thesaurus knows and the library did not give.
    ASSERT_EQ(spelling.out.substr(0, plain.out.size()), plain.out);
    std::vector<std::string> added = Headings(spelling.out.substr(plain.out.size()));
    ASSERT_FALSE(added.empty()) << spelling.out;
    for (const std::string &line : added) {
        ASSERT_GT(line.size(), 11u);
        EXPECT_EQ(line.substr(line.size() - 11), " (spelling)") << line;
        std::string word = line.substr(0, line.size() - 11);
        EXPECT_EQ(plain.out.find(word + "\n"), std::string::npos) << word;
        EXPECT_EQ(Lexova(box, {"lookup", word, "--exact"}).status, 0) << word;
    }
    Outcome json = Lexova(box, {"suggest", "hapy", "--spelling", "--json"});
    EXPECT_NE(json.out.find("], \"spelling\": [\"" + added[0].substr(0, added[0].size() - 11) + "\""),
              std::string::npos)
        << json.out;
}

} // namespace
