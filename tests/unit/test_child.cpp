// The tests' child processes: what a started program gets (environment changes,
// folder, output) and what a forked function gives back.
#include "tests/child.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(ChildProcesses, ProgramGetsTheChangedEnvironmentAndFolder)
{
    Sandbox box;
    // Set in the parent first, so the child would inherit it: its absence from the listing then
    // shows that the removal worked.
    setenv("LEXOVA_CHILD_TEST_REMOVED", "present", 1);
    std::string listing;
    ChildProgram env;
    env.arguments = {"env"};
    // An entry without '=' takes the variable out of the child's environment; NAME=value sets it.
    env.environment = {"LEXOVA_CHILD_TEST_REMOVED", "LEXOVA_CHILD_TEST_SET=yes"};
    env.captured = &listing;
    EXPECT_EQ(RunProgram(env), 0);
    unsetenv("LEXOVA_CHILD_TEST_REMOVED");
    // The newlines on both sides match a whole line, so a longer name or value does not pass.
    EXPECT_NE(listing.find("\nLEXOVA_CHILD_TEST_SET=yes\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("LEXOVA_CHILD_TEST_REMOVED"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\nPATH="), std::string::npos) << "the rest is kept";

    ChildProgram pwd;
    // With -P the path printed has its symbolic links resolved, hence the comparison with the
    // canonical folder.
    pwd.arguments = {"pwd", "-P"};
    pwd.folder = box.folder();
    pwd.outputFile = box.path("out.txt");
    EXPECT_EQ(RunProgram(pwd), 0);
    EXPECT_EQ(Sandbox::read(box.path("out.txt")), std::filesystem::canonical(box.folder()).string() + "\n");

    ChildProgram missing;
    missing.arguments = {box.path("no-such-program")};
    // A program that cannot be started gives -1, distinct from the exit status 1 of one that ran
    // and failed.
    EXPECT_EQ(RunProgram(missing), -1);
    ChildProgram failing;
    failing.arguments = {"false"};
    EXPECT_EQ(RunProgram(failing), 1);
}

TEST(ChildProcesses, ForkedFunctionGivesItsResult)
{
    int touched = 0;
    EXPECT_EQ(RunInChild([&] {
                  touched = 1; // in the child's memory only
                  return 42;
              }),
              42);
    EXPECT_EQ(touched, 0);
    // An exit status keeps only its low 8 bits: 263 comes back as 263 - 256 = 7.
    EXPECT_EQ(RunInChild([] { return 256 + 7; }), 7);
}

} // namespace
