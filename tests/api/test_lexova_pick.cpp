// lexova pick in a real terminal: the command runs inside $(...) in a tmux
// session, so its standard output is a pipe and the dialog must be drawn on
// /dev/tty; keys go in with send-keys, and the shell records what the command
// printed and its exit status.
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

class LexovaPick : public ::testing::Test {
  protected:
    Sandbox box;
    TmuxSession terminal{"lexova-pick"};
    std::string result;

    void SetUp() override
    {
        if (!TmuxSession::TmuxInstalled())
            GTEST_SKIP() << "tmux is not installed";
        result = box.path("result.txt");
    }

    // Starts lexova pick with the arguments (the test's own words and paths) on a
    // copy of the small thesaurus; the script records "status=N word=[...]".
    void startPick(const std::string &arguments, const std::string &environment = "")
    {
        box.write("small.txt", Sandbox::read(SourceDir() + "/tests/fixtures/tools/small.txt"));
        std::string profile = box.write("lexova.ini", "[Lexova]\nMainThesPath=" + box.folder() +
                                                          "\nMainThesFiles=small.txt\n");
        std::string script = box.write("pick.sh", "word=$(" + binFolder() + "/lexova pick " + arguments +
                                                      " --profile " + profile + ")\n"
                                                      "echo \"status=$? word=[$word]\" > " + result + "\n"
                                                      "sleep 30\n");
        terminal.start("XDG_CONFIG_HOME=" + box.folder() + " " + environment + " bash " + script, 100, 30);
    }

    // Tab from the word box through Look up, Suggest, Antonyms and the categories
    // to the synonyms; down to the second (glad for happy); then Close.
    void chooseSecondSynonym()
    {
        terminal.keys("Tab Tab Tab Tab Tab");
        TmuxSession::settle();
        terminal.keys("Down");
        TmuxSession::settle();
        terminal.keys("Down");
        TmuxSession::settle();
        terminal.keys("M-c");
    }

    // What the script recorded once the command ended.
    std::string picked()
    {
        for (int tries = 0; tries < 100 && !fs::exists(result); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        TmuxSession::settle();
        return Sandbox::read(result);
    }
};

TEST_F(LexovaPick, LooksTheWordUpAndPrintsTheSynonymChosen)
{
    startPick("happy");
    // The word is looked up at once: its categories and the first one's synonyms.
    // Its own meaning, happy (adj.), comes first and is selected.
    std::string shown = terminal.waitFor("blissful");
    EXPECT_NE(shown.find("|happy (adj.)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|glad (adj.)"), std::string::npos) << shown;
    chooseSecondSynonym();
    EXPECT_EQ(picked(), "status=0 word=[glad]\n");
}

// A word answered through its base form gives the synonym back in its own form
// and letter case: Happier, showing happy, and glad picked, prints Gladder.
TEST_F(LexovaPick, PrintsTheSynonymInTheTypedWordsForm)
{
    startPick("Happier");
    terminal.waitFor("blissful");
    chooseSecondSynonym();
    EXPECT_EQ(picked(), "status=0 word=[Gladder]\n");
}

TEST_F(LexovaPick, ClosingWithoutChoosingPrintsNothing)
{
    startPick("sad");
    terminal.waitFor("unhappy (adj.)");
    terminal.keys("M-c");
    EXPECT_EQ(picked(), "status=1 word=[]\n");
}

// Esc, Ctrl+W and Alt+F4 (as xterm and tmux send it) cancel the pick: nothing is
// printed, even with a synonym chosen, and the status is 1; the key line says so.
TEST_F(LexovaPick, CancelKeysEndThePickWithNothingPrinted)
{
    for (const char *keys : {"Escape", "C-w", "M-F4"}) {
        SCOPED_TRACE(keys);
        fs::remove(result);
        startPick("happy");
        terminal.waitFor("blissful");
        // The key line is drawn after the lists; wait for it rather than catch the
        // screen half drawn.
        terminal.waitFor("Esc Cancel");
        terminal.keys("Tab Tab Tab Tab Tab");
        TmuxSession::settle();
        terminal.keys("Down");
        TmuxSession::settle();
        terminal.keys(keys);
        EXPECT_EQ(picked(), "status=1 word=[]\n");
        terminal.stop();
    }
}

// A profile the user may not write (no write bit, which holds for root too). A pick
// that changes no setting writes none: no box, and the word chosen is printed.
TEST_F(LexovaPick, AnUnwritableProfileDoesNotStopAPickThatChangesNothing)
{
    startPick("happy 2>" + box.path("errors.txt"));
    fs::permissions(box.path("lexova.ini"), fs::perms::owner_read);
    terminal.waitFor("blissful");
    terminal.keys("M-s");
    TmuxSession::settle();
    terminal.keys("Down");
    TmuxSession::settle();
    terminal.keys("M-c");
    EXPECT_EQ(picked(), "status=0 word=[blissful]\n");
    EXPECT_EQ(Sandbox::read(box.path("errors.txt")), "");
}

// A setting changed (the Antonyms box) that cannot be saved: the dialog says so in
// a box, pick warns on standard error, and the word chosen is still printed.
TEST_F(LexovaPick, AChangedSettingThatCannotBeSavedIsAWarning)
{
    startPick("happy 2>" + box.path("errors.txt"));
    fs::permissions(box.path("lexova.ini"), fs::perms::owner_read);
    terminal.waitFor("blissful");
    terminal.keys("M-a");
    TmuxSession::settle();
    terminal.keys("Space");
    terminal.waitFor("Antonyms:");
    terminal.keys("M-s");
    TmuxSession::settle();
    terminal.keys("Down");
    TmuxSession::settle();
    terminal.keys("M-c");
    std::string shown = terminal.waitFor("could not be saved");
    EXPECT_NE(shown.find("Permission denied"), std::string::npos) << shown;
    terminal.keys("Enter");
    EXPECT_EQ(picked(), "status=0 word=[blissful]\n");
    std::string errors = Sandbox::read(box.path("errors.txt"));
    EXPECT_NE(errors.find("warning: the settings you changed were not saved to " + box.path("lexova.ini")),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Permission denied"), std::string::npos) << errors;
}

TEST_F(LexovaPick, ThesauriAndLanguageOfTheirOwnLeaveTheProfileAlone)
{
    if (!Sandbox::exists("/usr/share/hunspell/de_DE.dic"))
        GTEST_SKIP() << "no Hunspell de_DE dictionary (hunspell-de-de)";
    // Häuser is answered by its base form through --dict; the dialog's thesaurus is
    // the -t file, not the profile's small.txt. The run's own profile goes in a
    // private folder under TMPDIR and is gone afterwards.
    std::string tmp = box.path("tmp");
    fs::create_directories(tmp);
    startPick("H\xc3\xa4user -t " + SourceDir() + "/tests/fixtures/tools/german.txt --dict de_DE", "TMPDIR=" + tmp);
    std::string before = Sandbox::read(box.path("lexova.ini"));
    std::string shown = terminal.waitFor("(H\xc3\xa4user: showing Haus)");
    EXPECT_NE(shown.find("|Haus (noun)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|Geb\xc3\xa4ude"), std::string::npos) << shown;
    terminal.keys("Tab Tab Tab Tab Tab");
    TmuxSession::settle();
    terminal.keys("Down");
    TmuxSession::settle();
    terminal.keys("M-c");
    EXPECT_EQ(picked(), "status=0 word=[Geb\xc3\xa4ude]\n");
    EXPECT_EQ(Sandbox::read(box.path("lexova.ini")), before);
    EXPECT_TRUE(fs::is_empty(tmp));
}

TEST_F(LexovaPick, WordFromStandardInput)
{
    startPick("- <<< unhappy");
    std::string shown = terminal.waitFor("Synonyms:");
    shown = terminal.waitFor("sad (adj.)");
    EXPECT_NE(shown.find("[unhappy"), std::string::npos) << shown;
    terminal.keys("Tab Tab Tab Tab Tab");
    TmuxSession::settle();
    terminal.keys("Down");
    TmuxSession::settle();
    terminal.keys("M-c");
    EXPECT_EQ(picked(), "status=0 word=[sad]\n");
}

} // namespace
