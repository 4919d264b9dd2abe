// The demonstration program in a real terminal: showcs16 runs in a tmux session on
// the bundled English thesaurus with the profile beside the library; keys go in
// with send-keys and the screen comes back with capture-pane.
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string binFolder() { return fs::path(LEXOVA_LIBRARY_PATH).parent_path().string(); }

// Runs a command line built only from the test's own paths and key names; its output.
std::string run(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        output.append(buf, n);
    pclose(pipe);
    return output;
}

class TerminalDemo : public ::testing::Test {
  protected:
    Sandbox box;
    std::string session = "lexova-demo-" + std::to_string(getpid());

    void SetUp() override
    {
        if (run("command -v tmux").empty())
            GTEST_SKIP() << "tmux is not installed";
        if (!fs::exists(binFolder() + "/english.tth"))
            GTEST_SKIP() << "the bundled english.tth is not built";
        // The program's exit code is printed after it, so the test can read it.
        run("tmux new-session -d -s " + session + " -x 80 -y 24 'cd " + box.folder() +
            " && XDG_CONFIG_HOME=" + box.folder() + " " + binFolder() +
            "/showcs16; echo EXIT=$?; sleep 30'");
    }
    void TearDown() override { run("tmux kill-session -t " + session + " 2>/dev/null"); }

    void keys(const std::string &keyNames) { run("tmux send-keys -t " + session + " " + keyNames); }
    std::string screen() { return run("tmux capture-pane -p -t " + session); }

    // Waits (up to ten seconds) until the screen shows text; the screen then.
    std::string waitFor(const std::string &text)
    {
        std::string shown;
        for (int tries = 0; tries < 100; ++tries) {
            shown = screen();
            if (shown.find(text) != std::string::npos)
                return shown;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "the screen never showed \"" << text << "\":\n" << shown;
        return shown;
    }
    void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

    // In the farewell dialog Esc does nothing and Enter ends the program with 0.
    void leaveThroughFarewell()
    {
        waitFor("Thank you for trying the");
        keys("Escape");
        settle();
        EXPECT_NE(screen().find("Thank you for trying the"), std::string::npos) << screen();
        keys("Enter");
        waitFor("EXIT=0");
    }
};

TEST_F(TerminalDemo, StartDemoLooksUpAndComesBackWithTheLastWord)
{
    waitFor("Lexova Thesaurus Database Demo (3.11)");
    waitFor("Start Demo");
    keys("Enter");
    waitFor("Categories:");
    keys("happy Enter");
    std::string shown = waitFor("happy (adj.)");
    EXPECT_NE(shown.find("glad"), std::string::npos) << shown;
    keys("M-c");
    waitFor("Welcome to the");
    settle();
    keys("Enter");
    shown = waitFor("Categories:");
    shown = waitFor("happy (adj.)");
    keys("M-c");
    waitFor("Welcome to the");
    settle();
    keys("Escape");
    leaveThroughFarewell();
}

TEST_F(TerminalDemo, AboutShowsTheHelpIndexAndTheCloseMarkLeadsOut)
{
    waitFor("Start Demo");
    keys("Tab Space");
    std::string shown = waitFor("Help - showcase.hlp");
    EXPECT_NE(shown.find("Start Demo    opens the thesaurus dialog"), std::string::npos) << shown;
    keys("Escape");
    waitFor("Welcome to the");
    settle();
    keys("C-w");
    leaveThroughFarewell();
}

TEST(DemoWithoutTerminal, SaysItNeedsOneAndFails)
{
    std::string output = run(binFolder() + "/showcs16 </dev/null 2>&1; echo EXIT=$?");
    EXPECT_NE(output.find("needs a terminal"), std::string::npos) << output;
    EXPECT_EQ(output.find("EXIT=0"), std::string::npos) << output;
}

} // namespace
