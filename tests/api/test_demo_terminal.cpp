// The demonstration program in a real terminal: showcs16 runs in a tmux session on
// the bundled English thesaurus with the profile beside the library; keys go in
// with send-keys and the screen comes back with capture-pane.
#include "tests/sandbox.h"
#include "tests/tmux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string binFolder() { return fs::path(LEXOVA_LIBRARY_PATH).parent_path().string(); }

class TerminalDemo : public ::testing::Test {
  protected:
    Sandbox box;
    TmuxSession terminal{"lexova-demo"};

    void SetUp() override
    {
        if (!TmuxSession::TmuxInstalled())
            GTEST_SKIP() << "tmux is not installed";
        if (!fs::exists(binFolder() + "/english.tth"))
            GTEST_SKIP() << "the bundled english.tth is not built";
        // The program's exit code is printed after it, so the test can read it.
        terminal.start("cd " + box.folder() + " && XDG_CONFIG_HOME=" + box.folder() + " " + binFolder() +
                           "/showcs16; echo EXIT=$?; sleep 30",
                       80, 24);
    }

    void keys(const std::string &keyNames) { terminal.keys(keyNames); }
    std::string waitFor(const std::string &text) { return terminal.waitFor(text); }

    // In the farewell dialog Esc does nothing and Enter ends the program with 0.
    void leaveThroughFarewell()
    {
        waitFor("Thank you for trying the");
        keys("Escape");
        TmuxSession::settle();
        EXPECT_NE(terminal.screen().find("Thank you for trying the"), std::string::npos) << terminal.screen();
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
    // Its own meanings first, with the first one's words beside it: happy's
    // similar terms after a line naming them, its definition under the lists.
    std::string shown = waitFor("blissful (adj.)");
    EXPECT_NE(shown.find("|happy (adj.)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|similar:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|glad"), std::string::npos) << shown;
    EXPECT_NE(shown.find("| enjoying or showing or marked by joy or pleasure"), std::string::npos) << shown;
    keys("M-c");
    waitFor("Welcome to the");
    TmuxSession::settle();
    keys("Enter");
    shown = waitFor("Categories:");
    shown = waitFor("blissful (adj.)");
    EXPECT_NE(shown.find("[happy"), std::string::npos) << shown;
    keys("M-c");
    waitFor("Welcome to the");
    TmuxSession::settle();
    keys("Escape");
    leaveThroughFarewell();
}

TEST_F(TerminalDemo, AboutShowsTheHelpIndexAndTheCloseMarkLeadsOut)
{
    waitFor("Start Demo");
    keys("Tab Space");
    std::string shown = waitFor("Help - showcase.hlp");
    EXPECT_NE(shown.find("Start Demo    opens the thesaurus dialog"), std::string::npos) << shown;
    // A line wider than the viewer wraps at a space, its last word going on with
    // the next line.
    EXPECT_NE(shown.find("|This program shows the thesaurus dialog that the Lexova library gives "), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("|every application that loads it."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("gives ev"), std::string::npos) << shown;
    keys("Escape");
    waitFor("Welcome to the");
    TmuxSession::settle();
    keys("C-w");
    leaveThroughFarewell();
}

TEST(DemoWithoutTerminal, SaysItNeedsOneAndFails)
{
    std::string output = RunCommand(binFolder() + "/showcs16 </dev/null 2>&1; echo EXIT=$?");
    EXPECT_NE(output.find("needs a terminal"), std::string::npos) << output;
    EXPECT_EQ(output.find("EXIT=0"), std::string::npos) << output;
}

} // namespace
