// The demonstration program driven headless: its welcome dialog, the thesaurus
// dialog it opens, its help, and the way out through the farewell dialog.
#include "demo/showcase.h"
#include "tests/unit/dialogs_harness.h"

namespace {

using namespace dialogs_test;

const char *const welcomeCaption = "Lexova Thesaurus Database Demo (3.11)";
const char *const farewellCaption = "Lexova Thesaurus Database Demo";

class Demo : public DialogsTest {
  protected:
    // WinMain returns only after the program has ended, so a test queues its whole script of
    // checks and input first and calls run() last. The arguments give no previous instance and an
    // empty command line.
    int run() { return WinMain(GetModuleInstance("SHOWCS16"), 0, "", SW_SHOWNORMAL); }
    // The farewell dialog ignores Esc and ends the program on Enter.
    void leaveThroughFarewell()
    {
        // Finding the farewell a second time, after Esc, shows that the box is still up and that
        // the Enter after it is what ends the program.
        at(farewellCaption, [](HWND) {});
        headless::PostKey(VK_ESCAPE);
        at(farewellCaption, [](HWND) {});
        headless::PostKey(VK_RETURN);
    }
};

TEST_F(Demo, WelcomeShowsTheVersionAndExitLeadsToTheFarewell)
{
    at(welcomeCaption, [](HWND dialog) {
        EXPECT_TRUE(Visible(dialog, 1001));
        EXPECT_EQ(Text(dialog, 1000), "About Lexova");
        // The text names this system's platform and the button that tells more.
        std::string screen = headless::ScreenText();
        EXPECT_NE(screen.find("Lexova Thesaurus Database -- Demo for Linux"), std::string::npos) << screen;
        EXPECT_NE(screen.find("press the About Lexova button."), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Windows"), std::string::npos) << screen;
    });
    // Cancel leads to the farewell and not straight out, so the script needs the farewell's own
    // steps before WinMain can return.
    headless::PostClick(IDCANCEL);
    leaveThroughFarewell();
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(headless::ScriptExhausted());
}

// The welcome dialog has no mnemonics, and Enter presses the focused button.
TEST_F(Demo, TheWelcomeKeyLineNamesWhatEnterDoesWhereTheFocusIs)
{
    std::vector<std::string> keyLines;
    // Both calls of this lambda happen inside run(), while the vector it captures by reference is
    // still in scope.
    auto note = [&](HWND) {
        std::string screen = headless::ScreenText();
        // This local hides the harness's at() inside the lambda.
        size_t at = screen.find("Tab Next");
        // A screen without the marker adds an empty string, so the entries stay matched to the two
        // calls. Where no line break follows, the count becomes huge and substr stops at the end
        // of the text.
        keyLines.push_back(at == std::string::npos ? "" : screen.substr(at, screen.find('\n', at) - at));
    };
    at(welcomeCaption, note);
    // Tab moves the focus from Start Demo to About Lexova, which changes only the Enter part of
    // the line.
    headless::PostKey(VK_TAB);
    headless::PostCall(note);
    headless::PostKey(VK_ESCAPE);
    leaveThroughFarewell();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(keyLines, (std::vector<std::string>{"Tab Next  Enter Start Demo  Esc Exit  ^W Close",
                                                  "Tab Next  Enter About Lexova  Esc Exit  ^W Close"}));
}

TEST_F(Demo, EscAndTheCloseMarkOfTheWelcomeDialogAlsoLeadToTheFarewell)
{
    for (bool closeMark : {false, true}) {
        // WinMain runs once per pass in one process, so the 80 by 24 headless screen is installed
        // anew before the pass queues its script.
        headless::Install(80, 24);
        at(welcomeCaption, [](HWND) {});
        if (closeMark)
            headless::PostCloseBox();
        else
            headless::PostKey(VK_ESCAPE);
        leaveThroughFarewell();
        EXPECT_EQ(run(), 0) << (closeMark ? "close mark" : "Esc");
        EXPECT_FALSE(headless::ScriptExhausted());
    }
}

// The farewell box has OK alone: its close mark and Ctrl+W end it as OK does.
TEST_F(Demo, TheFarewellsCloseMarkEndsTheProgram)
{
    for (bool closeMark : {false, true}) {
        headless::Install(80, 24);
        at(welcomeCaption, [](HWND) {});
        headless::PostKey(VK_ESCAPE);
        at(farewellCaption, [](HWND) {});
        // No Enter follows, so the program has to end through Ctrl+W in the first pass and the
        // close mark in the second.
        if (closeMark)
            headless::PostCloseBox();
        else
            headless::PostKey('W', KEYMOD_CTRL);
        EXPECT_EQ(run(), 0) << (closeMark ? "close mark" : "Ctrl+W");
        EXPECT_FALSE(headless::ScriptExhausted());
    }
}

TEST_F(Demo, StartDemoOpensTheThesaurusDialogAndComesBackWithTheLastWord)
{
    mainFiles("mood.txt");
    at(welcomeCaption, [](HWND) {});
    headless::PostClick(1001);
    at("Thesaurus", [](HWND dialog) { EXPECT_EQ(Text(dialog, IDC_WORD), ""); });
    headless::PostText("happy");
    headless::PostClick(IDC_LOOKUP);
    at("Thesaurus", [](HWND dialog) {
        std::vector<std::string> categories = Lines(dialog, IDC_CATEGORIES);
        EXPECT_FALSE(categories.empty());
    });
    headless::PostClick(IDOK);
    at(welcomeCaption, [](HWND) {});
    headless::PostClick(1001);
    // The second visit posts no lookup: the word and its categories must be there when the dialog
    // opens.
    at("Thesaurus", [](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_WORD), "happy");
        EXPECT_FALSE(Lines(dialog, IDC_CATEGORIES).empty());
    });
    headless::PostClick(IDOK);
    headless::PostClick(IDCANCEL);
    leaveThroughFarewell();
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(headless::ScriptExhausted());
}

TEST_F(Demo, AboutOpensTheProgramHelpAtItsIndex)
{
    at(welcomeCaption, [](HWND) {});
    headless::PostClick(1000); // the headless help viewer records what it shows and closes
    at(welcomeCaption, [](HWND) {});
    headless::PostClick(IDCANCEL);
    leaveThroughFarewell();
    EXPECT_EQ(run(), 0);
    // ASSERT stops the test here on a wrong count, since the checks below index entry 0.
    ASSERT_EQ(headless::HelpRequests().size(), 1u);
    EXPECT_NE(headless::HelpRequests()[0].foundAt, "");
    EXPECT_EQ(headless::HelpRequests()[0].section, "Lexova Thesaurus Database Demo");
    EXPECT_EQ(headless::MessageBoxes().size(), 0u);
    EXPECT_EQ(headless::HelpRequests()[0].file, "showcase.hlp");
    EXPECT_EQ(headless::HelpRequests()[0].command, HELP_INDEX);
}

} // namespace
