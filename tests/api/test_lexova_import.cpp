// lexova import, driven as a program: the importers on small WordNet and MyThes
// files of each encoding, their errors, and once on the real WordNet database.
#include "lexova.h"
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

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
    // Where a synset has fewer than two lemmas besides the name, broader terms
    // (bank 2.n offers Bank, run.v travel and go) and similar ones (blessed.adj its
    // head happy, happy.adj its satellites); never narrower terms (animal.n and
    // travel.v offer none of their kinds, run) nor fellow satellites (glad.adj has
    // not blissful). animal is lent to the 12 most used of its 13 kinds, jay (never
    // counted) goes without. mirth, used most in glee's synset, names a copy of it.
    EXPECT_EQ(WithoutComments(Sandbox::read(box.path("wn.txt"))),
              "\n"
              ":Bank.n\nBank, \n\n"
              ":animal.n\nanimal, \n\n"
              ":ant.n\nanimal, ant, \n\n"
              ":bank 2.n\nBank, bank, \n\n"
              ":bank.n\nbank, \n\n"
              ":bee.n\nanimal, bee, \n\n"
              ":blessed.adj\nblessed, blissful, happy, \n\n"
              ":cat.n\nanimal, cat, \n\n"
              ":colloquialism.n\ncolloquialism, \n\n"
              ":dog.n\nanimal, dog, \n\n"
              ":eel.n\nanimal, eel, \n\n"
              ":fox.n\nanimal, fox, \n\n"
              ":galore.adj\ngalore, \n\n"
              ":glad.adj\nglad, happy, \n\n"
              ":glee.n\nglee, mirth, \n\n"
              ":gnu.n\nanimal, gnu, \n\n"
              ":happy.adj /unhappy.adj\nblessed, blissful, glad, happy, \n\n"
              ":hen.n\nanimal, hen, \n\n"
              ":ibis.n\nanimal, ibis, \n\n"
              ":jay.n\njay, \n\n"
              ":koi.n\nanimal, koi, \n\n"
              ":lark.n\nanimal, lark, \n\n"
              ":mirth.n\nglee, mirth, \n\n"
              ":mole.n\nanimal, mole, \n\n"
              ":run.v\ngo, run, travel, \n\n"
              ":travel.v\ngo, travel, \n\n"
              ":unhappy.adj /happy.adj\nunhappy, \n\n");
    EXPECT_EQ(run.out, "lexova import wordnet: 27 categories, 51 words written to " + box.path("wn.txt") +
                           "; skipped 3 words and 2 categories the text format cannot hold (1 not beginning "
                           "with a letter, 2 over 31 bytes, 2 with a comma, a control byte or a full stop or "
                           "\"/\" in a name)\n");
}

// The meanings file beside the text thesaurus: a line per category in the
// thesaurus's order, with WordNet's definition and examples, the texts' use of
// each lemma (an alias's lemma counted in its own category only: mirth in
// mirth.n, not in glee.n), usage labels as marks (mirth is colloquial), and the
// words in reading order: lemmas, then broader and similar terms.
TEST(LexovaImport, WordNetMeaningsFileHoldsDefinitionsUsesAndReadingOrder)
{
    Sandbox box;
    ASSERT_EQ(Lexova(box, {"import", "wordnet", Fixture("wordnet"), box.path("wn.txt")}).status, 0);
    std::string meanings = Sandbox::read(box.path("wn.txt.meanings"));
    EXPECT_EQ(meanings.rfind("# Lexova meanings 1\nBank.n\tgloss=a name\twords=Bank\n", 0), 0u) << meanings;
    for (const char *line : {
             "\nbank 2.n\tgloss=a financial institution\texample=he cashed a check at the bank\t"
             "example=that bank holds the mortgage\twords=bank\tbroader=Bank\n",
             "\nglee.n\tgloss=great merriment\tuse=5 glee\twords=glee\tcolloquial=mirth\n",
             "\nmirth.n\tgloss=great merriment\tuse=2 mirth\twords=glee\tcolloquial=mirth\n",
             "\nhappy.adj\tgloss=enjoying well-being\twords=happy\tsimilar=blissful,blessed,glad\n",
             "\nrun.v\tgloss=move fast by using the legs\tuse=4 run\twords=run\tbroader=travel,go\n",
         })
        EXPECT_NE(meanings.find(line), std::string::npos) << line;
    EXPECT_EQ(CountLines(meanings), 28);
}

// MyThes: each meaning's place in its entry, the words in the file's order (the
// entry word first), the notes after a word as its marks.
TEST(LexovaImport, MyThesMeaningsFileKeepsTheFilesOrderAndMarks)
{
    Sandbox box;
    ASSERT_EQ(Lexova(box, {"import", "mythes", Fixture("mythes.dat"), box.path("my.txt")}).status, 0);
    EXPECT_EQ(Sandbox::read(box.path("my.txt.meanings")),
              "# Lexova meanings 1\n"
              "Zebra.\tplace=1\twords=Zebra\tbroader=horse\n"
              "caf\xc3\xa9.n\tplace=1\twords=caf\xc3\xa9,coffee house\trelated=tea room\n"
              "happy 2.adj\tplace=2\twords=happy,fortunate\n"
              "happy.adj\tplace=1\twords=happy,glad\tsimilar=felicitous\n"
              "run.n\tplace=2\twords=run,sprint\n"
              "run.v\tplace=1\twords=run,dash,hurry,race,rush,scamper,scramble,scurry,scuttle,sprint,bolt,career,"
              "charge,flee,gallop,hasten,hotfoot,jog,lope,scoot,speed,tear,trot\n"
              "unhappy.adj\tplace=1\twords=unhappy,sad\n");
    // German notes: the main form first, colloquial and derogatory words last.
    box.write("de.dat", "UTF-8\nkind|1\n(Substantiv)|Blagen (ugs.)|Nachwuchs|Kind (Hauptform)|Brut (derb) (abwertend)|"
                        "Nachkommen\n");
    ASSERT_EQ(Lexova(box, {"import", "mythes", box.path("de.dat"), box.path("de.txt")}).status, 0);
    EXPECT_EQ(Sandbox::read(box.path("de.txt.meanings")),
              "# Lexova meanings 1\nKind.n\tplace=1\tmain=Kind\twords=Nachwuchs,Nachkommen\t"
              "colloquial=Blagen\tvulgar+derogatory=Brut\n");
}

// compress gives its output the meanings files of its inputs, dump its text.
TEST(LexovaImport, CompressAndDumpCarryTheMeaningsFile)
{
    Sandbox box;
    ASSERT_EQ(Lexova(box, {"import", "mythes", Fixture("mythes.dat"), box.path("my.txt")}).status, 0);
    ASSERT_EQ(Lexova(box, {"compress", box.path("my.tth"), box.path("my.txt"), "--prefix", Fixture("small.prefix"),
                           "--suffix", Fixture("small.suffix")})
                  .status,
              0);
    std::string meanings = Sandbox::read(box.path("my.txt.meanings"));
    EXPECT_EQ(Sandbox::read(box.path("my.tth.meanings")), meanings);
    ASSERT_EQ(Lexova(box, {"dump", box.path("my.tth"), box.path("back.txt")}).status, 0);
    EXPECT_EQ(Sandbox::read(box.path("back.txt.meanings")), meanings);
    // Without one beside the input, none is written.
    box.write("plain.txt", ":glad.adj\nglad, happy\n");
    ASSERT_EQ(Lexova(box, {"compress", box.path("plain.tth"), box.path("plain.txt"), "--prefix",
                           Fixture("small.prefix"), "--suffix", Fixture("small.suffix")})
                  .status,
              0);
    EXPECT_FALSE(Sandbox::exists(box.path("plain.tth.meanings")));
    // Nor is the one of an earlier output left beside the new one.
    ASSERT_TRUE(Sandbox::exists(box.path("my.tth.meanings")));
    ASSERT_TRUE(Sandbox::exists(box.path("back.txt.meanings")));
    ASSERT_EQ(Lexova(box, {"compress", box.path("my.tth"), box.path("plain.txt"), "--prefix",
                           Fixture("small.prefix"), "--suffix", Fixture("small.suffix")})
                  .status,
              0);
    EXPECT_FALSE(Sandbox::exists(box.path("my.tth.meanings")));
    ASSERT_EQ(Lexova(box, {"dump", box.path("my.tth"), box.path("back.txt")}).status, 0);
    EXPECT_FALSE(Sandbox::exists(box.path("back.txt.meanings")));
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
    EXPECT_EQ(text.out, "caf\xc3\xa9 (noun)\n    coffee house\n    related: tea room\n");
    // The Latin-1 bytes of the source are gone: the thesaurus is UTF-8 throughout.
    EXPECT_EQ(Lexova(box, {"lookup", "caf\xe9", "-t", box.path("my.tth")}).status, 1);
    Outcome json = Lexova(box, {"lookup", "tea room", "-t", box.path("my.tth"), "--json"});
    EXPECT_EQ(json.out, "{\"word\": \"tea room\", \"found_as\": \"tea room\", \"form\": \"as typed\", "
                        "\"categories\": [\n"
                        "  {\"name\": \"caf\xc3\xa9.n\", \"display\": \"caf\xc3\xa9 (noun)\", \"group\": \"contains\", "
                        "\"words\": [\"caf\xc3\xa9\", \"coffee house\"], \"antonym\": null, \"gloss\": null, "
                        "\"examples\": [], \"labels\": [], \"marks\": {}}\n]}\n");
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
         // notes are dropped, all of them, before a word too: "(nur eine) \xc3\x9c" "bung"
         // is \xc3\x9c" "bung, so both meanings of übung are spelt so; the 31 letters of
         // Durchführungswahrscheinlichkeit are 32 bytes.
         "\n"
         ":Bude 2.\nBude, H\xc3\xbctte, Klause, \n\n"
         ":Bude.\nBude, B\xc3\xbc" "dchen, Kiosk, \n\n"
         ":gl\xc3\xbc" "ckliche Wahl.\ngl\xc3\xbc" "ckliche Wahl, guter Griff, \n\n"
         ":\xc3\x84rger.n\nTheater, \xc3\x84rger, \n\n"
         ":\xc3\x9c" "bung 2.\nSimulation, \xc3\x9c" "bung, \n\n"
         ":\xc3\x9c" "bung.\nProbe, Training, \xc3\x9c" "bung, \n\n",
         "6 categories, 15 words written to " + box.path("out.txt") +
             "; skipped 1 words and 0 categories the text format cannot hold (0 not beginning with a letter, 1 over "
             "31 bytes, 0 with a comma, a control byte or a full stop or \"/\" in a name), and wrote 2 repeated "
             "meanings once"},
        {Fixture("mythes-pl.dat"), "ISO8859-2",
         "\n"
         // "(rzeczownik)" is a noun.
         ":cha\xc5\x82upa.n /pa\xc5\x82" "ac.n\nchata, cha\xc5\x82upa, dom, \n\n"
         ":pa\xc5\x82" "ac.n /cha\xc5\x82upa.n\npa\xc5\x82" "ac, rezydencja, zamek, \n\n"
         ":\xc5\xbc" "aba.n\np\xc5\x82" "az, ropucha, \xc5\xbc" "aba, \n\n",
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

// Notes before a word are dropped like those after it, and a meaning's label gives
// its class only when it names one class of the four: never a wrong one.
TEST(LexovaImport, MyThesNotesAndClassLabels)
{
    struct Case {
        const char *why, *dat, *text;
    } cases[] = {
        {"notes before and after a word; a parenthesis inside a word stays",
         "UTF-8\nam\xc3\xbcsieren|1\n-|(sich) am\xc3\xbcsieren|(sich) (k\xc3\xb6stlich) vergn\xc3\xbcgen (ugs.)|"
         "(aller)erste Sahne\n",
         ":am\xc3\xbcsieren.\nam\xc3\xbcsieren, vergn\xc3\xbcgen, \n\n"},
        {"an antonym note before the word",
         "UTF-8\nhot|1\n(adj)|warm|(antonym) cold\ncold|1\n(adj)|chilly\n",
         ":cold.adj\nchilly, cold, \n\n:hot.adj /cold.adj\nhot, warm, \n\n"},
        {"French: one class, or none for several or another",
         "UTF-8\nmaison|4\n(Nom)|demeure\n(Adjectif Nom)|domestique\n(?)|chez-soi\n(Interjection)|ouste\n"
         "loger|2\n(Verbe)|h\xc3\xa9" "berger\n(Nom Verbe)|gîter\nbien|2\n(Adverbe)|correctement\n"
         "(Adverbe Adjectif Nom)|beau\nlarge|1\n(Adjectif)|ample\n",
         ":bien.\nbeau, bien, \n\n:bien.adv\nbien, correctement, \n\n"
         ":large.adj\nample, large, \n\n"
         ":loger.\ngîter, loger, \n\n:loger.v\nh\xc3\xa9" "berger, loger, \n\n"
         ":maison 2.\nchez-soi, maison, \n\n:maison 3.\nmaison, ouste, \n\n:maison.\ndomestique, maison, \n\n"
         ":maison.n\ndemeure, maison, \n\n"},
        {"Spanish: m. and f. are nouns, tr., intr. and prnl. verbs, fig. only qualifies",
         "UTF-8\ncabo|2\n(m.)|extremo\n(m. fig.)|fin\nlanzar|2\n(tr.)|arrojar\n(intr.-prnl.)|tirarse\n"
         "ola|1\n(f.)|onda\nalto|2\n(adj.)|elevado\n(interj.)|basta\nluz|1\n(fig.)|claridad\n",
         ":alto.\nalto, basta, \n\n:alto.adj\nalto, elevado, \n\n"
         ":cabo 2.n\ncabo, fin, \n\n:cabo.n\ncabo, extremo, \n\n"
         ":lanzar 2.v\nlanzar, tirarse, \n\n:lanzar.v\narrojar, lanzar, \n\n"
         ":luz.\nclaridad, luz, \n\n:ola.n\nola, onda, \n\n"},
        {"Russian: (синоним) names no class; an (антоним) line gives the entry's antonym",
         "UTF-8\n\xd0\xb0\xd0\xb4|2\n(синоним)|пекло\n(антоним)|рай\nрай|1\n(синоним)|эдем\n",
         ":ад. /рай.\nад, пекло, \n\n:рай.\nрай, эдем, \n\n"},
    };
    for (const Case &c : cases) {
        Sandbox box;
        box.write("in.dat", c.dat);
        Outcome run = Lexova(box, {"import", "mythes", box.path("in.dat"), box.path("out.txt")});
        ASSERT_EQ(run.status, 0) << c.why << ": " << run.err;
        EXPECT_EQ(WithoutComments(Sandbox::read(box.path("out.txt"))), std::string("\n") + c.text) << c.why;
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
        // With several thesauri each category names the file it came from; the
        // words in the file's order, without the word looked up.
        {"\xc3\x9c" "bung", "\xc3\x9c" "bung  [de.tth]\n    Probe, Training\n"
                             "\xc3\x9c" "bung 2  [de.tth]\n    Simulation\n"},
        {"\xc5\xbc" "aba", "\xc5\xbc" "aba (noun)  [pl.tth]\n    p\xc5\x82" "az, ropucha\n"},
        {"\xd0\xb4\xd0\xbe\xd0\xbc", // its own meanings first, in the file's order
         "\xd0\xb4\xd0\xbe\xd0\xbc  [ru.tth]\n    \xd0\xb7\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xb8\xd0\xb5, "
         "\xd0\xb6\xd0\xb8\xd0\xbb\xd0\xb8\xd1\x89\xd0\xb5, \xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb5\xd0\xbd\xd0\xb8"
         "\xd0\xb5\n"
         "\xd0\xb4\xd0\xbe\xd0\xbc 2  [ru.tth]\n    \xd1\x81\xd0\xb5\xd0\xbc\xd1\x8c\xd1\x8f, "
         "\xd1\x80\xd0\xbe\xd0\xb4\xd0\xbd\xd1\x8f\n"},
        // "dom" is a Polish synonym of chałupa, and no Russian or German word.
        {"dom", "cha\xc5\x82upa (noun)  [pl.tth]\n    cha\xc5\x82upa, chata\n    antonym: pa\xc5\x82" "ac (noun)\n"},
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
    // A WordNet folder without the sense counts that decide which categories get
    // a common word as a near synonym.
    mkdir(box.path("nocounts").c_str(), 0700);
    for (const char *file : {"data.noun", "data.verb", "data.adj", "data.adv", "index.noun", "index.verb",
                             "index.adj", "index.adv"})
        box.write(std::string("nocounts/") + file, "  1 licence\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"import", "wordnet", box.path("none"), box.path("o.txt")},
         "lexova import: cannot open " + box.path("none") + "/data.noun: No such file or directory"},
        {{"import", "wordnet", box.path("wn"), box.path("o.txt")},
         "lexova import: " + box.path("wn/data.noun") + ":2: not a WordNet synset line\n"},
        {{"import", "wordnet", box.path("nocounts"), box.path("o.txt")},
         "lexova import: cannot open " + box.path("nocounts/cntlist.rev") +
             ": No such file or directory (is this a WordNet folder?)\n"},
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
    // Its meanings file: door's one synonym-less sense offers its broader term and,
    // still short of two words, the lemmas of door's other senses as related words;
    // wait's first sense, with no broader term, those alone; no narrower term is
    // lent (ambush, lurk under wait) nor a fellow satellite (two under nine).
    std::string meanings = Sandbox::read(box.path("english.txt.meanings"));
    for (const char *line : {"\ndoor.n\tgloss=a swinging or sliding barrier that will close the entrance to a room "
                             "or building or vehicle\texample=he knocked on the door\texample=he slammed the door as "
                             "he left\tuse=98 door\twords=door\tbroader=movable barrier\t"
                             "related=doorway,room access,threshold\n",
                             "\twords=wait\trelated=hold off,hold back\n", "\nnine.adj\t"})
        EXPECT_NE(meanings.find(line), std::string::npos) << line;
    std::string nine = meanings.substr(meanings.find("\nnine.adj\t"));
    EXPECT_EQ(nine.substr(0, nine.find('\n', 1)).find("two"), std::string::npos);
    // A head adjective's satellites and the adjectives it refers to come by use
    // together (glad before golden), and its own degrees of comparison (better
    // and best for good, good for best) are not lent as other words for it.
    auto similarOf = [&](const std::string &name) {
        size_t at = meanings.find("\n" + name + "\t");
        std::string line = at == std::string::npos ? "" : meanings.substr(at + 1, meanings.find('\n', at + 1) - at - 1);
        size_t similar = line.find("\tsimilar=");
        return similar == std::string::npos ? "" : line.substr(similar + 9) + ",";
    };
    EXPECT_EQ(similarOf("happy.adj").rfind("glad,content,cheerful,", 0), 0u) << similarOf("happy.adj");
    for (const auto &[name, form] : {std::pair{"good.adj", ",better,"}, {"good.adj", ",best,"}, {"best.adj", ",good,"}})
        EXPECT_EQ(("," + similarOf(name)).find(form), std::string::npos) << name << ": " << similarOf(name);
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

} // namespace
