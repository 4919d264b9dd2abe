// The thesaurus dialog in a real terminal: lexova-dialog runs in a tmux session on
// the bundled English thesaurus; keys go in with send-keys and the screen comes
// back with capture-pane, as a user would type and see it.
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

class TerminalDialog : public ::testing::Test {
  protected:
    Sandbox box;
    std::string session = "lexova-dialogs-" + std::to_string(getpid());

    void SetUp() override
    {
        if (run("command -v tmux").empty())
            GTEST_SKIP() << "tmux is not installed";
        if (!fs::exists(binFolder() + "/english.tth"))
            GTEST_SKIP() << "the bundled english.tth is not built";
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
};

TEST_F(TerminalDialog, LookUpMoveToASynonymAndPickASuggestion)
{
    std::string profile = box.write("lexova.ini", "[Lexova]\nMainThesPath=" + binFolder() +
                                                      "\nMainThesFiles=english.tth\n");
    std::string result = box.path("result.txt");
    std::string command = binFolder() + "/lexova-dialog --profile " + profile + " --result " + result;
    run("tmux new-session -d -s " + session + " -x 100 -y 30 'XDG_CONFIG_HOME=" + box.folder() + " " +
        command + "; sleep 30'");
    waitFor("Categories:");

    keys("happy Enter");
    std::string shown = waitFor("happy (adj.)");
    EXPECT_NE(shown.find("Synonyms:"), std::string::npos);

    // Tab from the word box through Look up, Suggest..., Antonyms and the categories
    // to the synonyms, then one line down.
    keys("Tab Tab Tab Tab Tab Down");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Back to the word box with its mnemonic, a misspelt word, and Suggest...
    keys("M-w End BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
    keys("hapy");
    waitFor("hapy");
    keys("M-g");
    shown = waitFor("Suggestions");
    keys("Enter");
    // The suggestion taken is looked up: the dialog shows its categories.
    shown = waitFor("Categories:");
    for (int tries = 0; tries < 50 && shown.find("Suggestions") != std::string::npos; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = screen();
    }
    EXPECT_EQ(shown.find("Suggestions"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("is unknown)"), std::string::npos) << shown;

    keys("M-c");
    for (int tries = 0; tries < 100 && !fs::exists(result); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string picked = Sandbox::read(result);
    // The keyword is the suggestion taken, a known word; the selected word the synonym.
    EXPECT_EQ(picked.find("keyword=hapy\n"), std::string::npos) << picked;
    EXPECT_EQ(picked.find("keyword=\n"), std::string::npos) << picked;
    EXPECT_NE(picked.find("keyword="), std::string::npos) << picked;
    EXPECT_EQ(picked.find("selected=\n"), std::string::npos) << picked;
}

} // namespace
