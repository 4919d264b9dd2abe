// Child processes for tests: a function run in a forked child, a program started
// with its own arguments (no shell), environment, folder and output files, and
// the scenarios of a test program that starts itself again, so that what the
// library does at loading or at process exit is under the test's control.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs body in a forked child: body's result as the exit status (0 to 255), or -1
// when the child could not be made or did not exit normally. The parent's stdio
// buffers are flushed first, so nothing is written twice.
int RunInChild(const std::function<int()> &body);

// A program to run: arguments[0] names it (a path, or a name looked up in PATH).
struct ChildProgram {
    std::vector<std::string> arguments;
    // Changes to the environment: "NAME=value" sets NAME, a bare "NAME" removes it.
    std::vector<std::string> environment;
    std::string folder;     // working folder; "" keeps the test's
    std::string outputFile; // standard output; "" for /dev/null
    std::string errorFile;  // standard error; "" for /dev/null
    bool errorsToOutput = false; // standard error where standard output goes instead
    int errorDescriptor = -1; // standard error on this descriptor (a terminal) instead
    std::string *captured = nullptr; // when set, standard output is read into it
};

// Runs program with standard input from /dev/null and waits for it: its exit
// status, or -1 when it could not be started or did not exit normally.
int RunProgram(const ChildProgram &program);

// A scenario of a test program run again in a child: the child registers only the
// scenario its environment names, as test ChildScenario.<name>.
struct ChildScenario {
    const char *name;
    void (*run)();
};

// Registers the scenario of this list that LEXOVA_SCENARIO names (none in the
// test program itself). Call once per test file, at static initialisation.
bool RegisterChildScenarios(const ChildScenario *scenarios, size_t count);

// The folder a scenario runs for (LEXOVA_SCENARIO_FOLDER of the child).
std::string ScenarioFolder();

// Runs scenario name in this test program started again, with folder as its
// scenario folder and XDG_CONFIG_HOME folder/config, plus the given environment
// changes; its output goes to folder/child-output.txt. Gives the exit status.
int RunScenario(const char *name, const std::string &folder, const std::vector<std::string> &environment = {});
