// The lexova command as a whole, driven as a program: help and usage errors of
// every subcommand, and the bundled English thesaurus of the build through lookup,
// suggest, dump and compress.
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs the lexova program in a sandbox and judges it by exit status, output and error text. The
// usage lines of the program's own --help are the reference for the completion script and the
// manual page, so a subcommand or option added to one must reach the others. Completion is tested
// by sourcing the script in bash and calling its functions, once for the lists and once with a
// typed command line. The last test needs the built English thesaurus and takes it through dump
// and compress back to the same bytes.
TEST(LexovaCommand, HelpForEachSubcommand)
{
    Sandbox box;
    for (const char *command : {"lookup", "suggest", "pick", "lsp", "compress", "dump", "add", "del", "antonym", "import"}) {
        Outcome help = Lexova(box, {command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.rfind(std::string("usage: lexova ") + command, 0), 0u) << help.out;
    }
    Outcome overview = Lexova(box, {"--help"});
    EXPECT_EQ(overview.status, 0);
    EXPECT_NE(overview.out.find("lexova import wordnet|mythes SOURCE OUT.txt"), std::string::npos);
}

// The words of a text, sorted.
std::vector<std::string> sortedWords(const std::string &text)
{
    // Extraction splits at blanks and line ends alike, so a list printed one name per line equals
    // the same list on a single line.
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // Sorting makes the order irrelevant but keeps duplicates, so a name offered twice still fails
    // a comparison.
    std::sort(words.begin(), words.end());
    return words;
}

// What a function of the bash completion script prints.
std::string completionSays(const std::string &call)
{
    std::string script = std::string(LEXOVA_BINARY_DIR) + "/share/bash-completion/completions/lexova";
    // popen hands the line to sh, which starts bash for the script. The call sits inside single
    // quotes, so its dollar signs reach bash unexpanded, and it must contain no single quote
    // itself. If the script can't be sourced, && keeps the call from running.
    std::string command = "bash -c '. \"" + script + "\" && " + call + "'";
    std::string said;
    // When the pipe can't be opened the result stays empty, and the caller's comparison fails.
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buf[256];
        for (size_t got; (got = fread(buf, 1, sizeof buf, pipe)) > 0;)
            said.append(buf, got);
        pclose(pipe);
    }
    return said;
}

// The bash completion the build writes offers the subcommands the overview lists,
// and for each the options of its usage line and --help; the manual page names
// them all, each subcommand in its synopsis and again in its COMMANDS section.
TEST(LexovaCommand, CompletionAndManualOfferWhatTheUsageLinesList)
{
    Sandbox box;
    std::ifstream manualFile(std::string(LEXOVA_BINARY_DIR) + "/man/lexova.1");
    std::string manual((std::istreambuf_iterator<char>(manualFile)), std::istreambuf_iterator<char>());
    auto roff = [](std::string text) {
        // The manual's source writes a hyphen as backslash and hyphen, so --json is looked for as
        // \-\-json. The insert moves the hyphen to at + 1; stepping by 2 goes past it, where a
        // smaller step would find the same hyphen again without end.
        for (size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2)
            text.insert(at, "\\");
        return text;
    };
    std::istringstream overview(Lexova(box, {"--help"}).out);
    std::string commands;
    int checked = 0;
    for (std::string line; std::getline(overview, line);) {
        // Only lines with two blanks and the program's name in front are usage lines; headings and
        // other text are skipped.
        if (line.rfind("  lexova ", 0) != 0)
            continue;
        std::istringstream usage(line);
        // The list starts with --help because the completion offers it for each subcommand beside
        // the options of the usage line.
        std::string program, name, options = "--help";
        usage >> program >> name;
        commands += name + " ";
        for (std::string token; usage >> token;) {
            // Strips the brackets of optional parts: [--json] loses its front bracket here and the
            // closing one in the next step.
            token.erase(0, token.find_first_not_of('['));
            // Cuts from the first closing bracket on. Without one, find gives npos, and erase
            // would throw for a position beyond the end; min turns that into an erase of nothing.
            token.erase(std::min(token.find(']'), token.size()));
            // Keeps -t and --json but drops operands such as FILE, a lone hyphen, and a hyphen
            // followed by a bar, which stands for a choice and not an option. The size test comes
            // first so that token[1] exists.
            if (token.size() > 1 && token[0] == '-' && token[1] != '|')
                options += " " + token;
        }
        EXPECT_EQ(sortedWords(completionSays("_lexova_options " + name)), sortedWords(options)) << name;
        EXPECT_NE(manual.find(".B lexova " + name + "\n"), std::string::npos) << name << " in the synopsis";
        // Accepts the name as the first word of an entry's tag line or after other words there,
        // but only as a whole word: a blank or the line end must follow it.
        EXPECT_TRUE(std::regex_search(manual, std::regex("\\.TP\n\\.BR? (.* )?" + name + "( |\n)")))
            << name << " in COMMANDS";
        for (const std::string &option : sortedWords(options))
            EXPECT_NE(manual.find(roff(option)), std::string::npos) << name << " " << option << " in the manual";
        ++checked;
    }
    // Without a fixed count the test would pass if no line of the help matched the pattern above.
    // A new subcommand has to raise this number.
    EXPECT_EQ(checked, 12);
    EXPECT_EQ(sortedWords(completionSays("_lexova_commands")), sortedWords(commands));
}

// What the completion offers at the end of a command line: the operands and option
// values the usage lines name (a choice, a file, a dictionary, or nothing).
TEST(LexovaCommand, CompletionOffersWhatTheUsageLineWants)
{
    Sandbox box;
    // Only the name matters: completing "no" as a file must find it, and where no file is wanted
    // the same "no" must offer nothing.
    box.write("notes.txt", "");
    struct Case {
        const char *line; // the words typed, the last the one being completed ("" for none yet)
        const char *offered;
    } cases[] = {
        {"lexova import w", "wordnet"},
        {"lexova import wordnet \"\"", "notes.txt"},
        {"lexova import wordnet src no", "notes.txt"},
        {"lexova import wordnet src out.txt no", ""},
        {"lexova dump no", "notes.txt"},
        {"lexova dump a.tth no", "notes.txt"},
        {"lexova dump a.tth b.txt no", ""},
        {"lexova index a.tth b.tth no", "notes.txt"},
        {"lexova add no", "notes.txt"},
        {"lexova add notes.txt no", ""},
        {"lexova lookup no", ""},
        {"lexova lookup happy -t no", "notes.txt"},
        {"lexova lookup happy --limit no", ""},
        {"lexova lookup happy --dict en_U", "en_US"},
        {"lexova serve --wo", "--workers"},
    };
    for (const Case &c : cases) {
        // Sets up what bash itself provides to a completion function: the words typed and the
        // index of the one being completed, here the last. For lexova dump no there are three
        // words, so the index is 2. The cd makes file names complete from the sandbox, and the
        // quotes within a case line let an empty word count as a word.
        std::string call = "cd \"" + box.path(".") + "\" && COMP_WORDS=(" + c.line +
                           ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _lexova && echo ${COMPREPLY[*]}";
        std::string said = completionSays(call);
        // echo ends its line even when nothing is offered, so an empty offer reads as a bare line
        // break.
        EXPECT_EQ(said, std::string(c.offered) + "\n") << c.line;
    }
}

TEST(LexovaCommand, UsageErrorsAreOneLineWithStatusTwo)
{
    Sandbox box;
    // Each message is matched as the beginning of the error text. One that ends in a line break
    // is, together with the line count below, the whole text; the others leave out the end of a
    // longer line.
    struct Case {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{}, "usage: lexova COMMAND"},
        {{"frob"}, "lexova: unknown command 'frob' (lexova --help lists them)\n"},
        {{"lookup", "--frob", "x"}, "lexova lookup: unknown option --frob (see lexova lookup --help)\n"},
        {{"lookup"}, "lexova lookup: no word given (see lexova lookup --help)\n"},
        {{"lookup", "-t"}, "lexova lookup: -t needs a value\n"},
        {{"lookup", "happy", "-t", ""},
         "lexova lookup: -t needs the name of a thesaurus file; an empty name names none\n"},
        {{"lookup", "1st", "-t", "x.tth"},
         "lexova lookup: invalid word '1st': a word begins with a letter A-Z, a-z or a character beyond ASCII, has "
         "at most 31 bytes, no control character and no blank at either end\n"},
        {{"lookup", "happy ", "-t", "x.tth"}, "lexova lookup: invalid word 'happy ': a word begins"},
        // 31 letters, 32 bytes: the limit counts bytes.
        {{"lookup", "Durchf\xc3\xbchrungswahrscheinlichkeit", "-t", "x.tth"},
         "lexova lookup: invalid word 'Durchf\xc3\xbchrungswahrscheinlichkeit': a word begins with a letter A-Z, a-z "
         "or a character beyond ASCII, has at most 31 bytes, no control character and no blank at either end\n"},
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
        // A run without a command prints the usage text, which may take several lines, so it is
        // spared the one-line check.
        if (!c.args.empty()) {
            EXPECT_EQ(CountLines(run.err), 1) << run.err;
        }
    }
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
    // Its meanings file gives the definition, examples and marks; happy's own synset
    // has no other lemma, so its similar terms follow, marked.
    EXPECT_NE(lookup.out.find("{\"name\": \"happy.adj\", \"display\": \"happy (adj.)\", \"group\": \"own\", "
                              "\"words\": [\"glad\", \"content\", \"cheerful\", \"joyous\", \"contented\", \"golden\", "
                              "\"euphoric\", \"blissful\", \"halcyon\", \"prosperous\", \"elated\", \"felicitous\", "
                              "\"blessed\", \"bright\", \"laughing\", \"riant\", \"joyful\"], "
                              "\"antonym\": \"unhappy.adj\", \"gloss\": \"enjoying or showing or marked by joy or "
                              "pleasure\", \"examples\": [\"a happy smile\", \"spent many happy days on the beach\", "
                              "\"a happy marriage\"], \"labels\": [], \"marks\": {\"glad\": \"similar\", "),
              std::string::npos)
        << lookup.out;
    EXPECT_NE(lookup.out.find("\"glad\""), std::string::npos);
    // No -t is given here or in the lookup above, so both depend on the profile to find the
    // thesaurus.
    Outcome suggest = Lexova(box, {"suggest", "hapy"});
    ASSERT_EQ(suggest.status, 0) << suggest.err;
    std::istringstream lines(suggest.out);
    std::vector<std::string> first;
    // happy need not come first, only among the first four. The line is read before the size is
    // tested, so a fifth one may be read and dropped.
    for (std::string line; std::getline(lines, line) && first.size() < 4;)
        first.push_back(line);
    EXPECT_NE(std::find(first.begin(), first.end(), "happy"), first.end()) << suggest.out;

    Outcome dump = Lexova(box, {"dump", BinFolder() + "/english.tth", box.path("english.txt")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    // dump has to leave the prefix and suffix tables beside the text file, under its name with
    // other endings, as nothing else puts them in the sandbox. Compressing with those same tables
    // is what makes an identical result possible.
    Outcome again = Lexova(box, {"compress", box.path("again.tth"), box.path("english.txt"), "--prefix",
                                 box.path("english.prefix"), "--suffix", box.path("english.suffix")});
    ASSERT_EQ(again.status, 0) << again.err;
    // Compared inside EXPECT_TRUE, so a mismatch reports only false and doesn't print two binary
    // files.
    EXPECT_TRUE(Sandbox::read(box.path("again.tth")) == Sandbox::read(BinFolder() + "/english.tth"));
}

} // namespace
