// The thesaurus dialog in a real terminal: lexova-dialog runs in a tmux session on
// the bundled English thesaurus, and in a UTF-8 locale on a small UTF-8 one; keys
// go in with send-keys and the screen comes back with capture-pane, as a user
// would type and see it.
#include "tests/sandbox.h"
#include "tests/tmux.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <locale.h>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string binFolder() { return fs::path(LEXOVA_LIBRARY_PATH).parent_path().string(); }

class TerminalDialog : public ::testing::Test {
  protected:
    Sandbox box;
    TmuxSession terminal{"lexova-dialogs"};
    TmuxSession restarted{"lexova-dialogs-again"};  // for a second start of the program
    TmuxSession *current = &terminal;

    void SetUp() override
    {
        if (!TmuxSession::TmuxInstalled())
            GTEST_SKIP() << "tmux is not installed";
        if (!fs::exists(binFolder() + "/english.tth"))
            GTEST_SKIP() << "the bundled english.tth is not built";
    }

    void keys(const std::string &keyNames) { current->keys(keyNames); }
    std::string screen() { return current->screen(); }
    std::string waitFor(const std::string &text) { return current->waitFor(text); }

    // Starts lexova-dialog on the bundled thesaurus, with the user thesauri of the
    // sandbox; the profile's path.
    std::string startDialog(const std::string &userFiles, const std::string &extra = "")
    {
        std::string profile = box.path("lexova.ini");
        if (!fs::exists(profile))
            box.write("lexova.ini", "[Lexova]\nMainThesPath=" + binFolder() + "\nMainThesFiles=english.tth\n" +
                                        "UserThesPath=" + box.folder() + "\nUserThesFiles=" + userFiles + "\n" +
                                        extra);
        current->start("XDG_CONFIG_HOME=" + box.folder() + " " + binFolder() + "/lexova-dialog --profile " +
                           profile + "; echo DIALOG-ENDED; sleep 30",
                       100, 30);
        waitFor("Categories:");
        return profile;
    }

    // Waits until the screen no longer shows text; the screen then.
    std::string waitGone(const std::string &text)
    {
        std::string shown = screen();
        for (int tries = 0; tries < 100 && shown.find(text) != std::string::npos; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shown = screen();
        }
        EXPECT_EQ(shown.find(text), std::string::npos) << shown;
        return shown;
    }
};

TEST_F(TerminalDialog, AMnemonicOfTwoButtonsInOptionsMovesTheFocusAndDeletesNothing)
{
    const std::string words = ":sorbet.n\nice, sherbet, sorbet\n";
    box.write("words.txt", words);
    startDialog("words.txt");
    keys("M-o");
    waitFor("Thesaurus Options");
    waitFor("sorbet (noun)");
    // N&ew... and D&elete share E: the first Alt+E goes to New..., the next to
    // Delete, and neither is pressed.
    keys("M-e");
    waitFor("Enter New  ");
    keys("M-e");
    std::string shown = waitFor("Enter Delete  ");
    EXPECT_EQ(shown.find("New Category"), std::string::npos) << shown;
    // Enter presses the button that has the focus: the third Alt+E went to New... only.
    keys("M-e");
    waitFor("Enter New  ");
    keys("Enter");
    waitFor("Category Name:");
    keys("Escape");
    waitGone("Category Name:");
    keys("Escape");
    waitGone("Thesaurus Options");
    keys("M-c");
    waitFor("DIALOG-ENDED");
    EXPECT_EQ(Sandbox::read(box.path("words.txt")), words);
}

// A long word scrolls the word box; Tab round to it and a short word typed over it
// shows whole (not its end, as before); after the lookup the next word replaces it.
TEST_F(TerminalDialog, TheWordBoxShowsAShortWordTypedOverALongOne)
{
    startDialog("");
    keys("abcdefghijklmnopqrstuvwxyz");
    std::string shown = waitFor("xyz");
    EXPECT_EQ(shown.find("[abc"), std::string::npos) << shown;
    keys("BTab");
    TmuxSession::settle();
    keys("Tab");
    TmuxSession::settle();
    keys("happy");
    waitFor("Word:[happy ");
    keys("Enter");
    waitFor("happy (adj.)");
    keys("glad");
    TmuxSession::settle();
    shown = waitFor("Word:[glad ");
    EXPECT_EQ(shown.find("happyglad"), std::string::npos) << shown;
    keys("M-c");
    waitFor("DIALOG-ENDED");
}

TEST_F(TerminalDialog, AUserThesaurusWithALongNameSurvivesARestart)
{
    std::string profile = startDialog("");
    keys("M-o");
    waitFor("Thesaurus Options");
    keys("M-a");
    waitFor("File name:");
    keys("my-words-list.txt Enter");
    waitFor("Create the file?");
    keys("Enter");
    waitFor("|my-words-list.txt");
    keys("Escape");
    waitGone("Thesaurus Options");
    keys("M-c");
    waitFor("DIALOG-ENDED");
    EXPECT_NE(Sandbox::read(profile).find("UserThesFiles=my-words-list.txt\n"), std::string::npos)
        << Sandbox::read(profile);

    current = &restarted;
    startDialog("");
    keys("M-o");
    std::string shown = waitFor("|my-words-list.txt");
    EXPECT_EQ(shown.find("Error opening"), std::string::npos) << shown;
    keys("Escape");
    waitGone("Thesaurus Options");
    keys("M-c");
    waitFor("DIALOG-ENDED");
    EXPECT_NE(Sandbox::read(profile).find("UserThesFiles=my-words-list.txt\n"), std::string::npos)
        << Sandbox::read(profile);
}

TEST_F(TerminalDialog, SpaceTakesASynonymAndAnUnknownWordShowsNone)
{
    startDialog("");
    keys("happy Enter");
    // Its own meaning first and selected, with its synonyms beside it: its
    // similar terms after the line that names them.
    waitFor("blissful (adj.)");
    waitFor("|glad");
    // To the synonyms, past the naming line to the first word, and Space: it is
    // looked up.
    keys("M-s Down Down");
    std::string shown = waitFor("Space Choose");
    keys("Space");
    shown = waitFor("[glad");
    EXPECT_EQ(shown.find("[happy"), std::string::npos) << "the word box holds the synonym taken\n" << shown;
    EXPECT_EQ(shown.find("is unknown)"), std::string::npos) << shown;

    keys("M-w xyzzyq Enter");
    shown = waitFor("(xyzzyq is unknown)");
    // The synonyms list is empty: in the rows below "Synonyms:", its column shows no word.
    std::vector<std::string> rows;
    for (size_t from = 0, to; (to = shown.find('\n', from)) != std::string::npos; from = to + 1)
        rows.push_back(shown.substr(from, to - from));
    size_t header = 0, column = std::string::npos;
    for (; header < rows.size() && column == std::string::npos; ++header)
        column = rows[header].find("Synonyms:");
    ASSERT_NE(column, std::string::npos) << shown;
    for (size_t row = header + 1; row < header + 8 && row < rows.size(); ++row) {
        std::string cells = rows[row].size() > column ? rows[row].substr(column, 24) : "";
        EXPECT_EQ(cells.find_first_not_of(" |"), std::string::npos) << "row " << row << "\n" << shown;
    }
    keys("M-c");
    waitFor("DIALOG-ENDED");
}

// A terminal announced as xterm sends End as ESC [ 4 ~ (and Home as ESC [ 1 ~),
// which its description does not name: they still act as End and Home.
TEST_F(TerminalDialog, EndAndHomeWorkInATerminalThatCallsItselfXterm)
{
    box.write("mine.txt", ":qqfirst.n\nqqfirst, qqmiddle, qqzlast\n");
    std::string profile = box.write("lexova.ini", "[Lexova]\nMainThesPath=" + binFolder() +
                                                      "\nMainThesFiles=english.tth\nUserThesPath=" + box.folder() +
                                                      "\nUserThesFiles=mine.txt\n");
    current->start("TERM=xterm XDG_CONFIG_HOME=" + box.folder() + " " + binFolder() + "/lexova-dialog --profile " +
                       profile + "; echo DIALOG-ENDED; sleep 30",
                   100, 30);
    waitFor("Categories:");
    keys("qqfirst Enter");
    waitFor("qqzlast");
    keys("M-s End Space"); // the last synonym, taken
    std::string shown = waitFor("[qqzlast");
    keys("M-s End Home Space"); // and back to the first
    shown = waitFor("[qqfirst");
    keys("M-c");
    waitFor("DIALOG-ENDED");
}

TEST_F(TerminalDialog, LookUpMoveToASynonymAndPickASuggestion)
{
    std::string profile = box.write("lexova.ini", "[Lexova]\nMainThesPath=" + binFolder() +
                                                      "\nMainThesFiles=english.tth\n");
    std::string result = box.path("result.txt");
    std::string command = binFolder() + "/lexova-dialog --profile " + profile + " --result " + result;
    terminal.start("XDG_CONFIG_HOME=" + box.folder() + " " + command + "; sleep 30", 100, 30);
    waitFor("Categories:");

    keys("happy Enter");
    std::string shown = waitFor("blissful (adj.)");
    EXPECT_NE(shown.find("Synonyms:"), std::string::npos);

    // Tab from the word box through Look up, Suggest..., Antonyms and the categories
    // to the synonyms, then down past the line naming the similar terms to a word.
    keys("Tab Tab Tab Tab Tab Down Down");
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

// A small thesaurus in UTF-8, as the importers write them.
const char Utf8Thesaurus[] = ":\xc3\xbc" "ber.adv\n"
                             "\xc3\xbc" "ber, oberhalb, dar\xc3\xbc" "ber, \n\n"
                             ":\xc3\xaa" "tre.v\n"
                             "\xc3\xaa" "tre, exister, vivre, \n\n";

// The characters of a UTF-8 line (its bytes that begin one).
size_t charactersOf(const std::string &line)
{
    size_t n = 0;
    for (unsigned char c : line)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string lineWith(const std::string &screen, const std::string &text)
{
    size_t at = screen.find(text);
    if (at == std::string::npos)
        return {};
    size_t start = screen.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return screen.substr(start, screen.find('\n', at) - start);
}

bool utf8LocaleInstalled()
{
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0))
        return false;
    freelocale(utf8);
    return true;
}

// lexova-dialog on the small UTF-8 thesaurus in a terminal of the locale lang.
class TerminalDialogUtf8 : public ::testing::Test {
  protected:
    Sandbox box;
    TmuxSession terminal{"lexova-dialogs-utf8"};
    std::string result = box.path("result.txt");

    void SetUp() override
    {
        if (!TmuxSession::TmuxInstalled())
            GTEST_SKIP() << "tmux is not installed";
        ASSERT_TRUE(utf8LocaleInstalled()) << "Debian's libc always has C.UTF-8";
    }

    void start(const std::string &lang)
    {
        box.write("utf8.txt", Utf8Thesaurus);
        std::string profile = box.write("lexova.ini", "[Lexova]\nMainThesPath=" + box.folder() +
                                                          "\nMainThesFiles=utf8.txt\n");
        terminal.start("LANG=" + lang + " LC_ALL= XDG_CONFIG_HOME=" + box.folder() + " " + binFolder() +
                           "/lexova-dialog --profile " + profile + " --result " + result + "; sleep 30",
                       100, 30);
        terminal.waitFor("Categories:");
    }
};

TEST_F(TerminalDialogUtf8, TypedLettersAreDrawnFoundAndErasedWhole)
{
    start("C.UTF-8");
    terminal.keys("\xc3\xbc" "ber Enter");
    std::string shown = terminal.waitFor("|oberhalb");
    EXPECT_NE(shown.find("Word:[\xc3\xbc" "ber "), std::string::npos) << shown;
    EXPECT_NE(shown.find("|\xc3\xbc" "ber (adv.)"), std::string::npos) << shown;
    // Each letter takes one cell: the line of darüber is as wide as the frame's.
    std::string frame = lineWith(shown, "Thesaurus");
    EXPECT_EQ(charactersOf(lineWith(shown, "|dar\xc3\xbc" "ber")), charactersOf(frame)) << shown;
    EXPECT_EQ(charactersOf(lineWith(shown, "Word:[")), charactersOf(frame)) << shown;

    // The word looked up is selected; End keeps it. Backspace takes the last
    // letter, then the two-byte one whole.
    terminal.keys("End");
    TmuxSession::settle();
    terminal.keys("BSpace");
    terminal.waitFor("Word:[\xc3\xbc" "be ");
    terminal.keys("BSpace BSpace");
    terminal.waitFor("Word:[\xc3\xbc ");
    terminal.keys("BSpace");
    terminal.waitFor("Word:[ ");

    terminal.keys("\xc3\xaa" "tre Enter");
    shown = terminal.waitFor("|exister");
    EXPECT_NE(shown.find("|\xc3\xaa" "tre (verb)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|vivre"), std::string::npos) << shown;

    terminal.keys("M-c");
    for (int tries = 0; tries < 100 && Sandbox::read(result).find('\n') == std::string::npos; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(Sandbox::read(result).find("keyword=\xc3\xaa" "tre\n"), std::string::npos) << Sandbox::read(result);
}

// In a locale that is not UTF-8 each byte stays one character: what is not ASCII
// shows as a blank, Backspace takes one byte, and the word is still found.
TEST_F(TerminalDialogUtf8, InALocaleThatIsNotUtf8EachByteIsOneCharacter)
{
    start("C");
    terminal.keys("\xc3\xbc" "ber Enter");
    std::string shown = terminal.waitFor("|oberhalb");
    EXPECT_NE(shown.find("Word:[  ber "), std::string::npos) << shown;
    EXPECT_NE(shown.find("|dar  ber "), std::string::npos) << shown;
    terminal.keys("End");
    TmuxSession::settle();
    terminal.keys("BSpace BSpace");
    terminal.waitFor("Word:[  b ");
    // A third takes the b, a fourth one of the two bytes of the letter.
    terminal.keys("BSpace BSpace x");
    terminal.waitFor("Word:[ x ");
}

} // namespace
