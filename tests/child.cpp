// Child processes for tests: fork for a function, posix_spawn for programs.
#include "tests/child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs test code in separate processes and reduces each ending to an exit status or -1. RunInChild
// forks and calls a function in the copy; RunProgram prepares descriptors, folder and environment,
// then spawns a program. RunScenario uses RunProgram to start the test program again with
// LEXOVA_SCENARIO set. In that new process RegisterChildScenarios reads the variable and registers
// the matching scenario as a test, which the gtest filter then selects.
extern char **environ;

namespace {

// The name of an environment change or entry: the text before its "=".
std::string variableName(const std::string &entry) { return entry.substr(0, entry.find('=')); }

// This process's environment with the changes made.
std::vector<std::string> changedEnvironment(const std::vector<std::string> &changes)
{
    // With A=1 and B=2 inherited, the changes "A=3" and "B" leave only A=3: the first loop drops
    // both entries, and the second adds back only changes that contain "=".
    std::vector<std::string> entries;
    for (char **entry = environ; *entry; ++entry) {
        bool changed = false;
        for (const std::string &change : changes)
            changed = changed || variableName(*entry) == variableName(change);
        if (!changed)
            entries.push_back(*entry);
    }
    for (const std::string &change : changes)
        if (change.find('=') != std::string::npos)
            entries.push_back(change);
    return entries;
}

// The pointers lead into the strings' own buffers, so texts must stay alive and unchanged while
// they are used. The closing nullptr marks the end of the list for posix_spawnp.
std::vector<char *> pointersTo(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int exitStatus(pid_t child)
{
    int status = 0;
    // A child killed by a signal has no exit status and gives -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

const char *fileOrNull(const std::string &path) { return path.empty() ? "/dev/null" : path.c_str(); }

} // namespace

int RunInChild(const std::function<int()> &body)
{
    std::fflush(nullptr);
    pid_t child = fork();
    // _exit skips exit handlers and static destructors, which belong to the parent's run. The mask
    // keeps the low eight bits: -1 becomes 255, and 256 becomes 0.
    if (child == 0)
        _exit(body() & 0xff);
    return child < 0 ? -1 : exitStatus(child);
}

int RunProgram(const ChildProgram &program)
{
    // Output is read through a pipe only when wanted: a server the program starts
    // (tmux) would otherwise keep the pipe open for as long as it runs.
    int pipeEnds[2] = {-1, -1};
    if (program.captured && pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (program.captured) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, fileOrNull(program.outputFile),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    // File actions run in the order added, so standard output is already in place when it is
    // duplicated here. A descriptor takes precedence over errorsToOutput, and that over errorFile.
    if (program.errorDescriptor >= 0)
        posix_spawn_file_actions_adddup2(&actions, program.errorDescriptor, STDERR_FILENO);
    else if (program.errorsToOutput)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, fileOrNull(program.errorFile),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Added after the opens, so relative output and error paths still start from the test's own
    // folder.
    if (!program.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, program.folder.c_str());
    std::vector<std::string> arguments = program.arguments;
    std::vector<std::string> environment = changedEnvironment(program.environment);
    std::vector<char *> argv = pointersTo(arguments), envp = pointersTo(environment);
    pid_t child = 0;
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (program.captured) {
        // The parent must close its write end first, or read would never see the end of the pipe.
        // Reading before waiting keeps a child with much output from blocking on a full pipe.
        close(pipeEnds[1]);
        program.captured->clear();
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            program.captured->append(buffer, size_t(n));
        close(pipeEnds[0]);
    }
    return spawned != 0 ? -1 : exitStatus(child);
}

namespace {

class ScenarioTest : public ::testing::Test {
  public:
    explicit ScenarioTest(void (*run)()) : run(run) {}
    void TestBody() override { run(); }

  private:
    void (*run)();
};

} // namespace

bool RegisterChildScenarios(const ChildScenario *scenarios, size_t count)
{
    const char *wanted = std::getenv("LEXOVA_SCENARIO");
    for (size_t index = 0; wanted && index < count; ++index) {
        if (std::strcmp(wanted, scenarios[index].name) != 0)
            continue;
        // Copied so that the lambda, which gtest calls later, does not refer to the scenarios
        // array.
        void (*run)() = scenarios[index].run;
        ::testing::RegisterTest("ChildScenario", scenarios[index].name, nullptr, nullptr, __FILE__, __LINE__,
                                [run]() -> ::testing::Test * { return new ScenarioTest(run); });
    }
    return true;
}

std::string ScenarioFolder()
{
    const char *folder = std::getenv("LEXOVA_SCENARIO_FOLDER");
    return folder ? folder : "";
}

int RunScenario(const char *name, const std::string &folder, const std::vector<std::string> &environment)
{
    ChildProgram program;
    // /proc/self/exe names the running test program itself, whatever its path or the current
    // folder.
    program.arguments = {"/proc/self/exe", std::string("--gtest_filter=ChildScenario.") + name};
    program.environment = {std::string("LEXOVA_SCENARIO=") + name, "LEXOVA_SCENARIO_FOLDER=" + folder,
                           "XDG_CONFIG_HOME=" + folder + "/config"};
    program.environment.insert(program.environment.end(), environment.begin(), environment.end());
    program.outputFile = folder + "/child-output.txt";
    program.errorsToOutput = true;
    return RunProgram(program);
}
