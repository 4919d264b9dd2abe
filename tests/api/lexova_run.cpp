// The shared runners and readers of the lexova command's tests (lexova_run.h).
#include "tests/api/lexova_run.h"

#include "tests/child.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <pty.h>
#include <sstream>
#include <unistd.h>

// Runs the built program as a child process and hands back its exit status and both output streams
// as an Outcome, which the text helpers then reduce to what a test compares. Lexova and LexovaFed
// send output to the same hidden files of the sandbox, so a second run in one sandbox replaces the
// first run's files; the returned Outcome keeps its own copy. The program is looked for in the
// folder of the library, found by cutting the library path at its last slash.
std::string BinFolder()
{
    std::string library = LEXOVA_LIBRARY_PATH;
    return library.substr(0, library.rfind('/'));
}

std::string Fixture(const std::string &name) { return SourceDir() + "/tests/fixtures/tools/" + name; }

Outcome Lexova(const Sandbox &box, const std::vector<std::string> &args, const std::string &folder,
               const std::vector<std::string> &environment, bool terminal)
{
    int master = -1, slave = -1;
    // Without a pseudo-terminal the program is not run, and the default status of -1 makes a test
    // for success fail.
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
        // This end must be closed before reading: while the test itself held it open, the read
        // loop would wait for more output and not end.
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
        // Runs in the child, so the test's own streams stay untouched. Status 126 means the
        // streams could not be set up; 127 below means execv failed, since it returns only on
        // failure.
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

// Counts newline characters, so "a\nb" counts as 1.
int CountLines(const std::string &text) { return int(std::count(text.begin(), text.end(), '\n')); }

std::string WithoutComments(const std::string &text)
{
    std::istringstream in(text);
    std::string line, kept;
    // Each kept line gets a newline, even a last one that had none: "# x\na" becomes "a\n".
    while (std::getline(in, line))
        if (line.empty() || line[0] != '#')
            kept += line + "\n";
    return kept;
}

std::string CompressSmall(const Sandbox &box, const std::string &name)
{
    Outcome made = Lexova(box, {"compress", box.path(name), Fixture("small.txt"), "--prefix", Fixture("small.prefix"),
                                "--suffix", Fixture("small.suffix")});
    // A failure is recorded but does not stop the test, so the path is returned either way.
    EXPECT_EQ(made.status, 0) << made.err;
    return box.path(name);
}

std::vector<std::string> Headings(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> headings;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != ' ')
            headings.push_back(line);
    return headings;
}
