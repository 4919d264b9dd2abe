// The thesaurus dialog in a real terminal: lexova-dialog runs in a tmux session on
// the bundled English thesaurus; keys go in with send-keys and the screen comes
// back with capture-pane, as a user would type and see it.
#include "tests/sandbox.h"
#include "tests/tmux.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string binFolder() { return fs::path(LEXOVA_LIBRARY_PATH).parent_path().string(); }

class TerminalDialog : public ::testing::Test {
  protected:
    Sandbox box;
    TmuxSession terminal{"lexova-dialogs"};

    void SetUp() override
    {
        if (!TmuxSession::TmuxInstalled())
            GTEST_SKIP() << "tmux is not installed";
        if (!fs::exists(binFolder() + "/english.tth"))
            GTEST_SKIP() << "the bundled english.tth is not built";
    }

    void keys(const std::string &keyNames) { terminal.keys(keyNames); }
    std::string screen() { return terminal.screen(); }
    std::string waitFor(const std::string &text) { return terminal.waitFor(text); }
};

TEST_F(TerminalDialog, LookUpMoveToASynonymAndPickASuggestion)
{
    std::string profile = box.write("lexova.ini", "[Lexova]\nMainThesPath=" + binFolder() +
                                                      "\nMainThesFiles=english.tth\n");
    std::string result = box.path("result.txt");
    std::string command = binFolder() + "/lexova-dialog --profile " + profile + " --result " + result;
    terminal.start("XDG_CONFIG_HOME=" + box.folder() + " " + command + "; sleep 30", 100, 30);
    waitFor("Categories:");

    keys("happy Enter");
    std::string shown = waitFor("cheerful (adj.)");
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
