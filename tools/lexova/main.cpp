// lexova: the command-line front end of the thesaurus library, for people and
// scripts. A host like any other: it uses only the public header. The subcommand
// comes first; --debug attaches the library's diagnostic log to standard error by
// starting the program again with LEXOVA_DEBUGGER=stderr before the library loads.
// One table holds the subcommands (name, handler, options, usage and help) and one
// the options; a new subcommand is a line of the first.
#include "tools/lexova/command.h"

#include "tools/import/mythes.h"
#include "tools/import/textthes.h"
#include "tools/import/wordnet.h"
#include "lexova.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Turns a lexova command line into one handler call and an exit status. main picks a row of the
// subcommand table by argv[1], starts the process again if the debug log was asked for, and parses
// the remaining arguments into one Arguments value, which the handler receives. Two tables drive
// this, joined by option bits: an option is accepted only where the subcommand's mask holds its
// bit. The restart has to come before parsing and before any output. After the handler returns,
// its status stands only if standard output could be written.
int runImport(const Arguments &args);

// The options of the subcommands, by name; a subcommand lists those it takes.
enum OptionSet : unsigned {
    // The empty mask: a subcommand listing it takes no option from the table, though --help, -h
    // and --debug still work, because parseArguments tests for them before it consults the table.
    NoOptions = 0,
    ThesaurusFiles = 1u << 0, // -t FILE, again for more
    JsonOutput = 1u << 1,     // --json
    AffixTables = 1u << 2,    // --prefix FILE, --suffix FILE
    ProfileFile = 1u << 3,    // --profile FILE
    ExactWord = 1u << 4,      // --exact
    Dictionary = 1u << 5,     // --dict LANG
    OwnOnly = 1u << 6,        // --own
    CategoryLimit = 1u << 7,  // --limit N
    Spelling = 1u << 8,       // --spelling
    // One bit stands for five options here, so a subcommand takes the whole group or none of it. A
    // new group needs a bit of its own: two groups sharing a bit would be accepted by each other's
    // subcommands.
    ServerOptions = 1u << 9,  // --bind ADDR, --port N, --workers N, --cors ORIGIN, --allow-edits
};

// A row serves dispatch, option checking and both kinds of help, so nothing else in this file has
// to be registered for a new subcommand beyond a handler it can call.
struct Subcommand {
    const char *name;
    // The value returned becomes the process's exit status, unless finishOutput finds that
    // standard output failed.
    int (*run)(const Arguments &args);
    // findOption ands this with an option's bit. For instance compress holds 1u << 2 = 4:
    // --prefix, whose bit is 4, gives 4 and is taken, while --json, whose bit is 2, gives 0 and is
    // reported as unknown.
    unsigned options; // OptionSet values, or-ed
    // Printed on a line of its own by printOverview and after "usage: " by main, so it carries
    // neither a line break nor that word.
    const char *usage;
    // Lines are broken by hand with \n, but the last one has none, because main's format adds it.
    const char *help;
};

// The order of the rows is the order in which the overview lists them. Names have to be unique,
// since findSubcommand stops at the first match. The add, del and antonym rows share one handler;
// what tells them apart in its arguments is args.command, which main fills from the row's name.
const Subcommand Subcommands[] = {
    {"lookup", RunLookup, ThesaurusFiles | JsonOutput | ProfileFile | ExactWord | Dictionary | OwnOnly | CategoryLimit,
     "lexova lookup WORD|- [-t FILE]... [--exact] [--own] [--limit N] [--dict LANG] [--json] [--profile FILE] [--debug]",
     "Lists the categories (meanings) under which WORD is filed, each with its words\n"
     "and its antonym, merged over the thesauri: first the word's own categories\n"
     "(named after it: happy (adj.), happy 2 (adj.)), then those that contain it.\n"
     "A word not found as typed is looked up in lower case and capitalized, then in\n"
     "its base forms (happier -> happy, mice -> mouse, Häuser -> Haus), else in the\n"
     "thesauri's spelling with other accents (ecole -> école), and the form that\n"
     "answered is named. With - for WORD, each line of standard input is a word\n"
     "to answer (JSON Lines with --json).\n"
     "  --exact      the word as typed only\n"
     "  --own        only the word's own categories\n"
     "  --limit N    at most N categories\n"
     "  --dict LANG  the language of the base forms (en_US: WordNet's morphology;\n"
     "               others: Hunspell's dictionary /usr/share/hunspell/LANG.dic);\n"
     "               default the profile's Dictionary key, else the language\n"
     "               guessed from the thesauri, else LANG, else en_US\n"
     "Exit status: 0 found (every word, with -), 1 some word unknown, 2 an error."},
    {"suggest", RunSuggest, ThesaurusFiles | JsonOutput | ProfileFile | Dictionary | Spelling,
     "lexova suggest WORD|- [-t FILE]... [--spelling] [--dict LANG] [--json] [--profile FILE] [--debug]",
     "Lists the known words close to WORD (at most sixteen), closest first: a word\n"
     "equal to WORD but for accents or letter case comes first. With --spelling, the\n"
     "spelling suggestions of the language's Hunspell dictionary that the thesauri\n"
     "know follow, marked \"(spelling)\" (in JSON: \"spelling\"). With - for WORD,\n"
     "each line of standard input is a word to answer.\n"
     "Exit status: 0 suggestions found (for every word, with -), 1 none, 2 an error."},
    {"pick", RunPick, ThesaurusFiles | ProfileFile | Dictionary,
     "lexova pick [WORD|-] [-t FILE]... [--dict LANG] [--profile FILE] [--debug]",
     "Opens the thesaurus dialog on the terminal (/dev/tty), with WORD (or the first\n"
     "line of standard input, with -) looked up, and prints the synonym chosen in it\n"
     "on standard output: for editors and $(...). With -t the dialog uses those\n"
     "thesauri instead of the profile's, and --dict names the language of base forms\n"
     "(both through a profile of their own for this run; yours is left as it is).\n"
     "Exit status: 0 a word chosen, 1 closed without choosing, 2 an error."},
    {"lsp", RunLsp, ThesaurusFiles | ProfileFile | Dictionary,
     "lexova lsp [-t FILE]... [--dict LANG] [--profile FILE] [--debug]",
     "A language server for editors on standard input and output (the Language\n"
     "Server Protocol): a hover on a word shows its meanings, own ones first, with\n"
     "their words and antonyms; code actions replace a word by a synonym in its\n"
     "letter case (\"Replace with ...\"), or an unknown word by a suggestion (\"Did\n"
     "you mean ...\"); completion of synonyms when the client's initializationOptions\n"
     "say {\"completion\": true}. The options \"thesauri\" (a list of files) and\n"
     "\"dictionary\" add to -t and set --dict. Positions count UTF-16 code units,\n"
     "or UTF-8 bytes when the client offers utf-8.\n"
     "Exit status: 0 after shutdown and exit, 1 when the input ends without them."},
    {"serve", RunServe, ThesaurusFiles | ProfileFile | Dictionary | ServerOptions,
     "lexova serve [--bind ADDR] [--port N] [-t FILE]... [--dict LANG] [--profile FILE] [--allow-edits] "
     "[--cors ORIGIN] [--workers N] [--debug]",
     "A web server: the thesaurus page at / and a JSON API under /api/v1/ (lookup,\n"
     "suggest, thesauri; add, delete and antonym with --allow-edits), over the thesauri\n"
     "chosen at start. Its first line on standard output is \"Serving on URL\".\n"
     "  --bind ADDR     the address to listen on (default 127.0.0.1)\n"
     "  --port N        the port (default 8080; 0 takes a free one)\n"
     "  --allow-edits   edits of text thesauri from the server's own page\n"
     "  --cors ORIGIN   let pages of ORIGIN read the API's answers\n"
     "  --workers N     worker threads, each with its own session (default 8)\n"
     "SIGINT or SIGTERM ends it. Exit status: 0 after a signal, 2 an error."},
    {"compress", RunCompress, AffixTables,
     "lexova compress OUT.tth IN.txt... [--prefix FILE --suffix FILE] [--debug]",
     "Compresses text thesauri, in the order given (their categories must ascend),\n"
     "into the compressed thesaurus OUT.tth, with the bundled English prefix and\n"
     "suffix tables unless --prefix and --suffix name others. On a terminal a\n"
     "progress bar shows how far each file is read; a failure names the file, line,\n"
     "category and word where it happened."},
    {"index", RunIndex, NoOptions,
     "lexova index IN.tth... [--debug]",
     "Stores the index of each compressed thesaurus beside it, as IN.tth.index,\n"
     "where every later process maps it instead of building it while the file\n"
     "stays as it is (compress writes one with its output)."},
    {"dump", RunDump, NoOptions,
     "lexova dump IN.tth OUT.txt [--debug]",
     "Writes the compressed thesaurus IN.tth back as the text thesaurus OUT.txt, and\n"
     "its tables as the table files OUT.prefix and OUT.suffix beside it:\n"
     "  lexova compress AGAIN.tth OUT.txt --prefix OUT.prefix --suffix OUT.suffix\n"
     "gives IN.tth again. IN.tth - reads it from standard input; OUT.txt - writes\n"
     "the text to standard output, without the tables."},
    {"add", RunEdit, NoOptions,
     "lexova add FILE.txt CATEGORY WORD [--debug]",
     "Files WORD under CATEGORY (for instance \"glad.adj\") in the text thesaurus\n"
     "FILE.txt, making the category, and the file, when they do not exist."},
    {"del", RunEdit, NoOptions,
     "lexova del FILE.txt CATEGORY WORD [--debug]",
     "Removes WORD from CATEGORY in the text thesaurus FILE.txt; a category left\n"
     "without words goes too."},
    {"antonym", RunEdit, NoOptions,
     "lexova antonym FILE.txt CATEGORY ANTONYM [--debug]",
     "Makes the category ANTONYM the antonym of CATEGORY in the text thesaurus\n"
     "FILE.txt; an empty ANTONYM (\"\") removes it."},
    {"import", runImport, NoOptions,
     "lexova import wordnet|mythes SOURCE OUT.txt [--debug]",
     "Makes a text thesaurus, in ascending order and ready for compress, from\n"
     "  wordnet SOURCE  a WordNet database folder (data.noun ... and index.noun ...,\n"
     "                  for instance /usr/share/wordnet): a category per synset;\n"
     "  mythes SOURCE   a MyThes data file (th_en_US_v2.dat ...): a category per\n"
     "                  meaning line, converted to UTF-8 from the encoding its\n"
     "                  first line names.\n"
     "Words and names the text format cannot hold are skipped and counted in the\n"
     "summary line. OUT.txt - writes the thesaurus to standard output (and the\n"
     "summary line to standard error); a MyThes SOURCE - is read from standard input."},
};

// The caller picks the stream: standard output when help was asked for, standard error when the
// command is missing, so that a script capturing the output does not take the usage for a result.
void printOverview(FILE *out)
{
    std::fprintf(out, "usage: lexova COMMAND ARGUMENTS... (lexova COMMAND --help for one command)\n\n");
    for (const Subcommand &command : Subcommands)
        std::fprintf(out, "  %s\n", command.usage);
    std::fprintf(out,
                 "\nOptions: -t FILE  a thesaurus to use (again for more); without -t the thesauri\n"
                 "                  named in the profile (lexova.ini) are used\n"
                 "         --json   machine-readable output (lookup, suggest)\n"
                 "         -        for WORD: one word per line from standard input (lookup, suggest)\n"
                 "         --profile FILE  the profile file to read the thesaurus settings from\n"
                 "         --debug  the library's diagnostic log on standard error\n");
}

// The match is exact, in case and in length: neither "look" nor "Lookup" finds lookup. The pointer
// returned leads into the static table, so it stays valid for the whole run.
const Subcommand *findSubcommand(const char *name)
{
    for (const Subcommand &command : Subcommands)
        if (std::strcmp(command.name, name) == 0)
            return &command;
    return nullptr;
}

// An option: its spelling, the set a subcommand must list to take it, whether a
// value follows, and how it goes into the arguments (false after printing why not).
struct Option {
    // Compared with the whole argument, so a value has to be an argument of its own: "--port 80"
    // is understood, while "--port=80" matches no row and ends as an unknown option.
    const char *spelling;
    // A single bit, unlike Subcommand::options, which may hold several.
    OptionSet set;
    // When false, store is called with an empty string and ignores it.
    bool takesValue;
    // Checks the value before changing args, and on a bad one prints the reason itself, so
    // parseArguments only has to stop.
    bool (*store)(Arguments &args, const std::string &value);
};

// Given twice, an option that stores a single value keeps the last one; -t appends instead, so the
// thesauri keep the order of the command line. The flags return the value of their assignment,
// which is true and so doubles as the success result.
const Option Options[] = {
    {"-t", ThesaurusFiles, true, [](Arguments &args, const std::string &path) {
         // Refused here, where the message can still name the option at fault; an empty name
         // easily comes from an unset shell variable, as in -t "$FILE".
         if (path.empty()) {
             Fail(args, "-t needs the name of a thesaurus file; an empty name names none");
             return false;
         }
         args.thesauri.push_back(path);
         return true;
     }},
    {"--json", JsonOutput, false, [](Arguments &args, const std::string &) { return args.json = true; }},
    {"--prefix", AffixTables, true, [](Arguments &args, const std::string &path) {
         args.prefixTable = path;
         return true;
     }},
    {"--suffix", AffixTables, true, [](Arguments &args, const std::string &path) {
         args.suffixTable = path;
         return true;
     }},
    {"--profile", ProfileFile, true, [](Arguments &args, const std::string &path) {
         args.profile = path;
         return true;
     }},
    {"--exact", ExactWord, false, [](Arguments &args, const std::string &) { return args.exact = true; }},
    {"--own", OwnOnly, false, [](Arguments &args, const std::string &) { return args.own = true; }},
    {"--spelling", Spelling, false, [](Arguments &args, const std::string &) { return args.spelling = true; }},
    {"--dict", Dictionary, true, [](Arguments &args, const std::string &language) {
         args.dictionary = language;
         return true;
     }},
    {"--bind", ServerOptions, true, [](Arguments &args, const std::string &address) {
         args.bind = address;
         return true;
     }},
    {"--port", ServerOptions, true, [](Arguments &args, const std::string &number) {
         char *end = nullptr;
         long port = std::strtol(number.c_str(), &end, 10);
         // The empty test matters because strtol reads "" as 0 with end at the terminator, which
         // would pass as port 0, a valid request for a free port. With "80x" end stops at the x
         // and the value is refused. A number too large for long comes back as LONG_MAX or
         // LONG_MIN and fails the range test.
         if (number.empty() || *end != '\0' || port < 0 || port > 65535) {
             Fail(args, "--port needs a port number, 0 to 65535");
             return false;
         }
         // The range test above makes this cast lossless: 65535 is the largest value a 16-bit port
         // holds.
         args.port = static_cast<unsigned short>(port);
         return true;
     }},
    {"--workers", ServerOptions, true, [](Arguments &args, const std::string &number) {
         char *end = nullptr;
         long workers = std::strtol(number.c_str(), &end, 10);
         // The same whole-string test as for --port, but 0 is refused too, as a server without
         // worker threads could answer nothing.
         if (number.empty() || *end != '\0' || workers < 1 || workers > 15) {
             Fail(args, "--workers needs a number of threads, 1 to 15");
             return false;
         }
         args.workers = int(workers);
         return true;
     }},
    {"--cors", ServerOptions, true, [](Arguments &args, const std::string &origin) {
         args.cors = origin;
         return true;
     }},
    {"--allow-edits", ServerOptions, false, [](Arguments &args, const std::string &) { return args.allowEdits = true; }},
    {"--limit", CategoryLimit, true, [](Arguments &args, const std::string &number) {
         char *end = nullptr;
         long limit = std::strtol(number.c_str(), &end, 10);
         // The upper bound also keeps the conversion to int below from losing anything, since long
         // may be wider than int.
         if (number.empty() || *end != '\0' || limit < 1 || limit > 100000) {
             Fail(args, "--limit needs a number of categories, 1 or more");
             return false;
         }
         args.limit = int(limit);
         return true;
     }},
};

// The option spelled arg that command takes, or nullptr.
const Option *findOption(const Subcommand &command, const std::string &arg)
{
    // Spelling and mask are tested together, so an option that belongs to another subcommand is
    // treated just like one that does not exist.
    for (const Option &option : Options)
        if (arg == option.spelling && (command.options & option.set) != 0)
            return &option;
    return nullptr;
}

// Parses the arguments after the subcommand; false after printing a usage error.
bool parseArguments(const Subcommand &command, int argc, char **argv, Arguments &args)
{
    // Starts at 2: argv[0] is the program and argv[1] the subcommand. Options and positional
    // arguments may be mixed freely; how many positional arguments are needed is left to the
    // handler, as runImport does.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option elsewhere on the line is still reported
            // and wins over the help text.
            args.help = true;
        } else if (arg == "--debug") {
            // handled before the library was loaded
        } else if (const Option *option = findOption(command, arg)) {
            std::string value;
            if (option->takesValue) {
                if (i + 1 >= argc) {
                    Fail(args, arg + " needs a value");
                    return false;
                }
                // Takes the next argument whatever it looks like, and the increment keeps the loop
                // from reading it again. "-t --json" therefore names a file called --json and does
                // not switch JSON on.
                value = argv[++i];
            }
            if (!option->store(args, value))
                return false;
        } else if (arg == "--") {
            // Everything after "--" is positional, which is how a word that begins with a hyphen
            // is given. This loop leaves i at argc, so the outer loop ends as well.
            for (++i; i < argc; ++i)
                args.positional.push_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is one character long and does not come here: it falls through to the
            // positional arguments, where it stands for standard input or output.
            Fail(args, "unknown option " + arg + " (see lexova " + args.command + " --help)");
            return false;
        } else {
            args.positional.push_back(arg);
        }
    }
    return true;
}

int runImport(const Arguments &args)
{
    // The count is tested first, so positional[0] is read only when it exists.
    if (args.positional.size() != 3 || (args.positional[0] != "wordnet" && args.positional[0] != "mythes"))
        return Fail(args, "give wordnet or mythes, the source and the text file to write (see lexova import --help)");
    std::string message;
    // message serves both outcomes: the reason when the result is not 0, the summary line when it
    // is 0.
    int result = args.positional[0] == "wordnet"
                     ? lexova_import::ImportWordNet(args.positional[1], args.positional[2], message)
                     : lexova_import::ImportMyThes(args.positional[1], args.positional[2], message);
    if (result != 0)
        return Fail(args, message);
    // With the thesaurus on standard output, the summary goes to standard error.
    std::fprintf(lexova_import::IsStandardOutput(args.positional[2]) ? stderr : stdout, "%s\n", message.c_str());
    return ExitOk;
}

// With --debug, starts the program again with the debugger output on standard
// error, which the library attaches when it sees LEXOVA_DEBUGGER at load time.
void restartForDebugging(int argc, char **argv)
{
    // Looks at the raw argv because this runs before parseArguments. Usage errors are therefore
    // printed once, by the restarted process.
    bool debug = false;
    for (int i = 2; i < argc; ++i)
        debug = debug || std::strcmp(argv[i], "--debug") == 0;
    const char *attached = std::getenv("LEXOVA_DEBUGGER");
    // The second test ends the recursion: the new process gets the same argv, --debug included,
    // and only finding the variable already set to "stderr" keeps it from starting itself again.
    // Any other value does not count and is replaced below.
    if (!debug || (attached && std::strcmp(attached, "stderr") == 0))
        return;
    setenv("LEXOVA_DEBUGGER", "stderr", 1);
    // On success this does not return, and unflushed stdio output would be lost with the old
    // process image, so nothing may be printed to standard output before it. /proc/self/exe names
    // the running binary even when argv[0] was found through PATH.
    execv("/proc/self/exe", argv);
    // Reached only when execv failed. The command then still runs, just without the log.
    std::fprintf(stderr, "lexova: --debug: cannot start again with the debugger output attached\n");
}

// A run whose output could not be written (a full disk, a closed pipe) failed,
// whatever it found.
int finishOutput(const Arguments &args, int status)
{
    // Standard output is buffered, so a short answer may meet a full disk only at this flush,
    // after the handler has already returned success. ferror adds the writes that failed earlier,
    // which a last flush with nothing left to write would not show.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail(args, std::string("cannot write the output: ") + std::strerror(errno));
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // A file size limit (ulimit -f) fails the write with EFBIG, which is reported and
    // cleaned up, instead of killing the process with a temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A missing command is an error, so the usage goes to standard error with a failing status;
    // the explicit help below prints the same text to standard output and succeeds.
    if (argc < 2) {
        printOverview(stderr);
        return ExitFailure;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0) {
        printOverview(stdout);
        return ExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        char version[16];
        std::printf("lexova %s\n", LEXOVA_VERSION(version, int16_t(sizeof version)));
        return ExitOk;
    }
    // Resolved before the restart, so an unknown command is reported at once, with or without
    // --debug.
    const Subcommand *command = findSubcommand(argv[1]);
    if (!command) {
        std::fprintf(stderr, "lexova: unknown command '%s' (lexova --help lists them)\n", argv[1]);
        return ExitFailure;
    }
    restartForDebugging(argc, argv);
    Arguments args;
    // Set before parsing, because parseArguments names the command in its message about an unknown
    // option.
    args.command = command->name;
    if (!parseArguments(*command, argc, argv, args))
        return ExitFailure;
    // Tested before the handler runs, so "lexova import --help" prints the help instead of
    // complaining about missing arguments.
    if (args.help) {
        std::printf("usage: %s\n\n%s\n", command->usage, command->help);
        return ExitOk;
    }
    return finishOutput(args, command->run(args));
}
