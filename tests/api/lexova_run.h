// What the tests of the lexova command share: running the built program in a
// sandbox (with arguments, a terminal or standard input), the fixture files, and
// small readers of its output.
#pragma once

#include "tests/sandbox.h"

#include <string>
#include <vector>

// The folder of the built library, the lexova program and the bundled thesaurus.
std::string BinFolder();

// The path of a fixture of tests/fixtures/tools.
std::string Fixture(const std::string &name);

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs lexova with args (no shell) in folder, with extra environment entries and no
// debugger attached; the output streams go to files of the sandbox. With terminal,
// standard error is a terminal (a pseudo-terminal) whose output is collected into err.
Outcome Lexova(const Sandbox &box, const std::vector<std::string> &args, const std::string &folder = "",
               const std::vector<std::string> &environment = {}, bool terminal = false);

// Runs lexova with args and input on standard input (no shell, no debugger
// attached); the output streams go to files of the sandbox.
Outcome LexovaFed(const Sandbox &box, const std::vector<std::string> &args, const std::string &input);

int CountLines(const std::string &text);

// The text without its comment lines (the importers name their source there).
std::string WithoutComments(const std::string &text);

// A compressed thesaurus made from the small fixture with the small tables; its path.
std::string CompressSmall(const Sandbox &box, const std::string &name = "small.tth");

// The lines of a lookup's text that start a category (or say something about the
// list), without the word lists and antonyms.
std::vector<std::string> Headings(const std::string &text);
