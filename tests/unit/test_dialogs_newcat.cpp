// The new category dialog, driven through the headless front end: its opening
// state, the name OK makes from the word and the checked class, and Cancel.
#include "tests/unit/dialogs_harness.h"

using namespace dialogs_test;

namespace {

class NewCategoryDialogTest : public DialogsTest {
  protected:
    // Replaces the edit field's text the way a user does: select it all, type.
    void typeWord(const std::string &word)
    {
        at("New Category", [](HWND dialog) {
            // The long parameter packs the start of the selection in its low word and the end in
            // its high word. From 0 to 0xFFFF covers the whole text, so the first character typed
            // replaces "new".
            SendMessage(GetDlgItem(dialog, IDC_CATEGORY_WORD), EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        });
        headless::PostText(word.c_str());
    }
};

TEST_F(NewCategoryDialogTest, OpensWithNewAdjectiveAndTheFocusInTheField)
{
    at("New Category", [](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_CATEGORY_WORD), "new");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ADJECTIVE), 1);
        for (int16_t id : {IDC_ADVERB, IDC_NOUN, IDC_VERB})
            EXPECT_EQ(IsDlgButtonChecked(dialog, id), 0) << id;
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_CATEGORY_WORD));
        EXPECT_TRUE(Visible(dialog, IDC_HELP));
    });
    headless::PostKey(VK_RETURN);
    // A known text in the buffer shows that OK really wrote the name. The Cancel test uses the
    // same marker for the opposite proof.
    char out[32] = "untouched";
    EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 1);
    EXPECT_STREQ(out, "new.adj");
}

TEST_F(NewCategoryDialogTest, OkMakesTheNameOfTheWordAndTheCheckedClass)
{
    struct Case {
        int16_t button;
        const char *name;
    };
    const Case cases[] = {{IDC_ADJECTIVE, "lively.adj"},
                          {IDC_ADVERB, "lively.adv"},
                          {IDC_NOUN, "lively.n"},
                          {IDC_VERB, "lively.v"}};
    for (const Case &c : cases) {
        typeWord("lively");
        headless::PostClick(c.button);
        // The step holds a reference to the loop's case. That works because the dialog runs, and
        // with it this step, before the loop moves on.
        at("New Category", [&c](HWND dialog) {
            for (int16_t id : {IDC_ADJECTIVE, IDC_ADVERB, IDC_NOUN, IDC_VERB})
                EXPECT_EQ(IsDlgButtonChecked(dialog, id), id == c.button ? 1u : 0u);
        });
        headless::PostClick(IDOK);
        char out[32] = "";
        EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 1);
        EXPECT_STREQ(out, c.name);
    }
}

TEST_F(NewCategoryDialogTest, MnemonicsCheckTheClassesAndEnterIsOk)
{
    typeWord("run");
    headless::PostChar('v', KEYMOD_ALT);
    headless::PostKey(VK_RETURN);
    char out[32] = "";
    EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 1);
    EXPECT_STREQ(out, "run.v");
}

TEST_F(NewCategoryDialogTest, ALongWordIsCutTo31Characters)
{
    at("New Category", [](HWND dialog) {
        // Setting the text from code gets past the limit that typing obeys, so 36 characters reach
        // the dialog. The 26 small letters and "ABCDE" make up 31, and no room is left for ".n",
        // so the result has no class mark.
        SetWindowText(GetDlgItem(dialog, IDC_CATEGORY_WORD), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ");
    });
    headless::PostClick(IDC_NOUN);
    headless::PostClick(IDOK);
    char out[32] = "";
    EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 1);
    // The word is cut to 31 before the name is made, and the name to 31 after.
    EXPECT_STREQ(out, "abcdefghijklmnopqrstuvwxyzABCDE");
}

TEST_F(NewCategoryDialogTest, AnEmptyWordIsRefusedAndTheDialogStaysOpen)
{
    at("New Category", [](HWND dialog) { SetWindowText(GetDlgItem(dialog, IDC_CATEGORY_WORD), ""); });
    headless::PostClick(IDC_VERB);
    // The answer is queued ahead of the OK click, because the box appears while that click is
    // being handled.
    headless::AnswerMessageBox(IDOK);
    headless::PostClick(IDOK);
    // After the refusal the focus is back in the field, so the text posted next lands there
    // without another click.
    at("New Category", [](HWND dialog) { EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_CATEGORY_WORD)); });
    headless::PostText("run");
    headless::PostClick(IDOK);
    char out[32] = "";
    EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 1);
    EXPECT_STREQ(out, "run.v");
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].text, "Type the word the new category is named after.");
}

// A word no category name may begin with, or one the text format cannot hold, is
// refused at OK (not at the first Add): a box names it, the word is selected, so
// what is typed next replaces it.
TEST_F(NewCategoryDialogTest, AWordTheNameRuleRefusesIsRefusedAtOk)
{
    // Three of the words fail on their first character, a digit, a hyphen and a blank, while the
    // fourth starts well and fails on the slash inside it.
    for (const char *refused : {"1abc", "-ice", " ice", "ice/cream"}) {
        SCOPED_TRACE(refused);
        // The new front end also empties the list of recorded boxes, so each word can expect
        // exactly one.
        headless::Install(80, 24);
        at("New Category", [refused](HWND dialog) { SetWindowText(GetDlgItem(dialog, IDC_CATEGORY_WORD), refused); });
        headless::AnswerMessageBox(IDOK);
        headless::PostClick(IDOK);
        // Nothing in the script selects the text here. The result "ice.adj" is therefore proof
        // that the dialog selected the refused word, as otherwise "ice" would have been added to
        // it.
        headless::PostText("ice");
        headless::PostClick(IDOK);
        char out[32] = "";
        EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 1);
        EXPECT_STREQ(out, "ice.adj");
        ASSERT_EQ(headless::MessageBoxes().size(), 1u);
        EXPECT_EQ(headless::MessageBoxes()[0].text, "\"" + std::string(refused) +
                                                        "\" can't name a category: its word begins with a letter "
                                                        "and holds no \"/\".");
    }
}

TEST_F(NewCategoryDialogTest, TheWordTakesNoMoreThanACategoryNameHolds)
{
    at("New Category", [](HWND dialog) { SendMessage(GetDlgItem(dialog, IDC_CATEGORY_WORD), EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF)); });
    // Of the 40 characters typed, 27 are taken. With the 4 of ".adj" they make 31, which fills the
    // 32 byte buffer with its terminator. This is the difference from text set by code, where the
    // mark is lost.
    headless::PostText(std::string(40, 'w').c_str());
    headless::PostClick(IDOK);
    char out[32] = "";
    EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 1);
    EXPECT_EQ(std::string(out), std::string(27, 'w') + ".adj") << "the word and its mark fit whole";
}

TEST_F(NewCategoryDialogTest, CancelEscAndCloseLeaveTheBufferAlone)
{
    // The three ways out are the Cancel button, Esc and the close box. They have to agree on the
    // return value 2, and the typed "gone" must not reach the caller's buffer.
    for (int way = 0; way < 3; ++way) {
        typeWord("gone");
        if (way == 0)
            headless::PostClick(IDCANCEL);
        else if (way == 1)
            headless::PostKey(VK_ESCAPE);
        else
            headless::PostCloseBox();
        char out[32] = "untouched";
        EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 2) << way;
        EXPECT_STREQ(out, "untouched") << way;
    }
}

TEST_F(NewCategoryDialogTest, HelpOpensContext300AndHidesWithoutAHelpFile)
{
    headless::PostClick(IDC_HELP);
    headless::PostKey(VK_ESCAPE); // leaves the help viewer
    headless::PostKey(VK_ESCAPE);
    char out[32];
    EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 2);
    ASSERT_EQ(headless::HelpRequests().size(), 1u);
    EXPECT_EQ(headless::HelpRequests()[0].command, HELP_CONTEXT);
    EXPECT_EQ(headless::HelpRequests()[0].data, 300u);
    EXPECT_EQ(headless::HelpRequests()[0].section, "New Category");

    // The setting is changed between two runs of the dialog, and the second run shows that it is
    // read again at each opening.
    settings.HelpBtnVisible = 0;
    at("New Category", [](HWND dialog) { EXPECT_FALSE(Visible(dialog, IDC_HELP)); });
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 2);
}

} // namespace
