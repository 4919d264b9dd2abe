// The thesaurus dialog behind LEXOVA_DIALOG, driven through the headless front
// end as a user would: the busy flag, keyword seeding, lookups with and without
// antonyms, the word history, going on from a synonym, Suggest..., Options...,
// Help..., what Close leaves behind, and the failures at opening.
#include "tests/unit/dialogs_harness.h"

#include "platform/debugger.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace dialogs_test;

namespace {

const char *const ThesCaption = "Thesaurus";

class ThesaurusDialogTest : public DialogsTest {
  protected:
    void SetUp() override
    {
        // The base fixture is set up first; a test that needs other thesauri calls mainFiles again
        // before its dialog opens.
        DialogsTest::SetUp();
        mainFiles("mood.txt,house.txt");
    }

    void thes(std::function<void(HWND)> check) { at(ThesCaption, std::move(check)); }

    // Replaces the word box's text as typed by the user, then presses Enter.
    void lookUp(const std::string &word)
    {
        // Selecting the text is itself a queued step, since the word box does not exist until the
        // dialog is open. An end position of 0xFFFF, -1 as a 16-bit value, selects everything, so
        // the typed word replaces the old one.
        thes([](HWND dialog) {
            HWND wordBox = GetDlgItem(dialog, IDC_WORD);
            SetFocus(wordBox);
            SendMessage(wordBox, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
        });
        headless::PostText(word.c_str());
        headless::PostKey(VK_RETURN);
    }

    // Posts Close and runs the dialog; its result.
    int16_t run()
    {
        headless::PostClick(IDOK);
        int16_t result = LEXOVA_DIALOG(0);
        EXPECT_FALSE(headless::ScriptExhausted()) << "the dialog ended before its script did";
        return result;
    }
    // The dialog has no Cancel: its close mark and their keys close it as Close
    // does, handing over the synonym chosen.
    void closeWithSynonymChosen(const std::function<void()> &close)
    {
        keyword("glad");
        headless::PostClickLine(IDC_SYNONYMS, 1); // glad's words without glad: joyful, pleased
        close();
        EXPECT_EQ(LEXOVA_DIALOG(0), 0);
        EXPECT_FALSE(headless::ScriptExhausted()) << "the close did not end the dialog";
        EXPECT_EQ(SelectedWord(), "pleased");
        EXPECT_EQ(CurrentClient()->sid, -1);
    }
};

TEST_F(ThesaurusDialogTest, TheTemplateIsLaidOutAsGiven)
{
    thes([](HWND dialog) {
        std::string screen = headless::ScreenText();
        for (const char *label : {"Thesaurus", "Look up", "Suggest", "Antonyms", "Options", "Close",
                                  "Help", "Word:", "Categories:", "Synonyms:"})
            EXPECT_NE(screen.find(label), std::string::npos) << label << "\n" << screen;
        // 4 dialog units to a column and 8 to a row (within a cell of rounding).
        RECT word, lookUp, suggest, antonyms, categories, synonyms, options, close, help;
        ASSERT_TRUE(GetWindowCellRect(GetDlgItem(dialog, IDC_WORD), &word));
        GetWindowCellRect(GetDlgItem(dialog, IDC_LOOKUP), &lookUp);
        GetWindowCellRect(GetDlgItem(dialog, IDC_SUGGEST), &suggest);
        GetWindowCellRect(GetDlgItem(dialog, IDC_ANTONYMS), &antonyms);
        GetWindowCellRect(GetDlgItem(dialog, IDC_CATEGORIES), &categories);
        GetWindowCellRect(GetDlgItem(dialog, IDC_SYNONYMS), &synonyms);
        GetWindowCellRect(GetDlgItem(dialog, IDC_OPTIONS), &options);
        GetWindowCellRect(GetDlgItem(dialog, 1), &close);
        GetWindowCellRect(GetDlgItem(dialog, IDC_HELP), &help);
        EXPECT_NEAR(lookUp.left - word.left, (128 - 24) / 4.0, 1.0);
        EXPECT_NEAR(suggest.left - word.left, (176 - 24) / 4.0, 1.0);
        EXPECT_EQ(lookUp.top, word.top);
        EXPECT_NEAR(antonyms.top - word.top, (16 - 4) / 8.0, 1.0);
        EXPECT_NEAR(synonyms.left - categories.left, (115 - 3) / 4.0, 1.0);
        EXPECT_NEAR(categories.top - word.top, (36 - 4) / 8.0, 1.0);
        // The buttons below the definition line the dialog added under the lists.
        EXPECT_NEAR(options.top - word.top, (128 - 4) / 8.0, 1.0);
        EXPECT_NEAR(close.left - options.left, (172 - 5) / 4.0, 1.0);
        EXPECT_NEAR(help.left - options.left, (52 - 5) / 4.0, 1.0);
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(ThesaurusDialogTest, AnEmptyKeywordOpensEmptyWithLookUpAndSuggestDisabled)
{
    keyword("");
    thes([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_WORD), "");
        EXPECT_TRUE(Lines(dialog, IDC_CATEGORIES).empty());
        EXPECT_TRUE(Lines(dialog, IDC_SYNONYMS).empty());
        EXPECT_FALSE(Enabled(dialog, IDC_LOOKUP));
        EXPECT_FALSE(Enabled(dialog, IDC_SUGGEST));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ANTONYMS), 0);
        EXPECT_TRUE(Visible(dialog, IDC_HELP));
        // The focus has to be in the word box, or the "h" posted next would go to another control.
        SetFocus(GetDlgItem(dialog, IDC_WORD));
    });
    headless::PostText("h");
    thes([](HWND dialog) {
        EXPECT_TRUE(Enabled(dialog, IDC_LOOKUP));
        EXPECT_TRUE(Enabled(dialog, IDC_SUGGEST));
    });
    // Deleting the only letter disables Look up again: the button follows the text at each change,
    // not just at opening.
    headless::PostKey(VK_BACK);
    thes([](HWND dialog) { EXPECT_FALSE(Enabled(dialog, IDC_LOOKUP)); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(SelectedWord(), "");
}

TEST_F(ThesaurusDialogTest, AKeywordIsLookedUpAtOnce)
{
    keyword("glad");
    thes([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_WORD), "glad");
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES), (std::vector<std::string>{"glad (adj.)", "happy (adj.)"}));
        EXPECT_EQ(ItemData(dialog, IDC_CATEGORIES, 0), LRESULT(int32_t(LEXOVA_ADJECTIVE)));
        EXPECT_EQ(Selection(dialog, IDC_CATEGORIES), 0);
        // The word itself is not among its own meaning's words.
        EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), (std::vector<std::string>{"joyful", "pleased"}));
        EXPECT_EQ(Lines(dialog, IDC_WORD, true), std::vector<std::string>{"glad"});
        EXPECT_TRUE(Enabled(dialog, IDC_LOOKUP));
        EXPECT_FALSE(CursorIsBusy());
    });
    headless::PostClickLine(IDC_CATEGORIES, 1);
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), (std::vector<std::string>{"cheerful", "happy", "joyful"}));
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(Keyword(), "glad");
}

// With antonyms on, a blank line and the header appear even when there is nothing to put under
// them. These lines and the "unknown" line all have item data -1, and clicking them must not fetch
// synonyms.
TEST_F(ThesaurusDialogTest, AnUnknownWordGivesItsLineAndTheAntonymHeader)
{
    keyword("glad");
    lookUp("xyzzy");
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES), std::vector<std::string>{"(xyzzy is unknown)"});
        EXPECT_EQ(ItemData(dialog, IDC_CATEGORIES, 0), -1);
        // Its line is no category: the synonyms of the word before are gone.
        EXPECT_TRUE(Lines(dialog, IDC_SYNONYMS).empty());
    });
    headless::PostClick(IDC_ANTONYMS);
    lookUp("xyzzy");
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES),
                  (std::vector<std::string>{"(xyzzy is unknown)", "", "Antonyms:"}));
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(ItemData(dialog, IDC_CATEGORIES, line), -1) << line;
    });
    for (int line : {1, 2, 0})
        headless::PostClickLine(IDC_CATEGORIES, int16_t(line));
    thes([](HWND dialog) { EXPECT_TRUE(Lines(dialog, IDC_SYNONYMS).empty()); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(Keyword(), "xyzzy");
}

// A blank, a word after a blank or a number is no word: the list says so, with no
// box of an internal error.
TEST_F(ThesaurusDialogTest, WhatIsNoWordIsSaidInTheList)
{
    keyword("glad");
    for (const char *typed : {" ", " happy", "1999"}) {
        lookUp(typed);
        thes([typed](HWND dialog) {
            EXPECT_EQ(Lines(dialog, IDC_CATEGORIES),
                      std::vector<std::string>{"(" + std::string(typed) + " is not a word)"});
            EXPECT_TRUE(Lines(dialog, IDC_SYNONYMS).empty());
        });
    }
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

// The five lines are two categories, a blank, the header and one antonym. The antonym's item data
// is a real part of speech, so clicking it lists its synonyms as for any category.
TEST_F(ThesaurusDialogTest, EachAntonymIsListedOnceUnderItsHeader)
{
    settings.IncludeAntonyms = 1;
    keyword("glad");
    thes([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ANTONYMS), 1);
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES),
                  (std::vector<std::string>{"glad (adj.)", "happy (adj.)", "", "Antonyms:", "sad (adj.)"}));
        EXPECT_EQ(ItemData(dialog, IDC_CATEGORIES, 4), LRESULT(int32_t(LEXOVA_ADJECTIVE)));
    });
    headless::PostClickLine(IDC_CATEGORIES, 4);
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), (std::vector<std::string>{"blue", "sad", "unhappy"}));
    });
    EXPECT_EQ(run(), 0);
}

// "common" stands in all 66 categories, and each of these names an antonym of its own, so one
// lookup meets 66 different antonyms, two more than the list takes.
TEST_F(ThesaurusDialogTest, An65thAntonymIsLeftOut)
{
    std::string text;
    std::vector<std::string> categories;
    for (int k = 0; k < 66; ++k)
        categories.push_back("w" + std::to_string(k));
    // The names are sorted as text, w0, w1, w10 and so on, with w8 and w9 last. The antonyms are
    // expected in this order, so aw7 is the last one listed and aw8 and aw9 are left out.
    std::sort(categories.begin(), categories.end());
    for (const std::string &name : categories)
        text += ":" + name + ".n /" + "a" + name + ".n\ncommon\n";
    box.write("many.txt", text);
    mainFiles("many.txt");
    settings.IncludeAntonyms = 1;
    keyword("common");
    thes([&categories](HWND dialog) {
        std::vector<std::string> lines = Lines(dialog, IDC_CATEGORIES);
        ASSERT_EQ(lines.size(), 66u + 2 + 64);
        EXPECT_EQ(lines[67], "Antonyms:");
        for (int k = 0; k < 64; ++k)
            EXPECT_EQ(lines[68 + k], "a" + categories[k] + " (noun)");
    });
    EXPECT_EQ(run(), 0);
}

// With a meanings file beside the thesaurus: the selected meaning's labels and
// definition on the line under the lists, its words in reading order, each
// marking's words after a line naming it (a line that chooses nothing).
TEST_F(ThesaurusDialogTest, TheSelectedMeaningShowsItsDefinitionAndMarkedWords)
{
    box.write("mood.txt.meanings", "# Lexova meanings 1\n"
                                   "glad.adj\tgloss=showing pleasure\tlabel=colloquial\twords=pleased\tsimilar=joyful\n"
                                   "happy.adj\tgloss=enjoying well-being\twords=happy,cheerful,joyful\n");
    keyword("glad");
    thes([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_DEFINITION), "(colloquial) showing pleasure");
        EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), (std::vector<std::string>{"pleased", "similar:", "joyful"}));
        EXPECT_EQ(ItemData(dialog, IDC_SYNONYMS, 1), -1);
    });
    headless::PostClickLine(IDC_CATEGORIES, 1);
    thes([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_DEFINITION), "enjoying well-being");
        EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), (std::vector<std::string>{"happy", "cheerful", "joyful"}));
    });
    lookUp("sad");
    thes([](HWND dialog) { EXPECT_EQ(Text(dialog, IDC_DEFINITION), ""); });
    EXPECT_EQ(run(), 0);
}

TEST_F(ThesaurusDialogTest, DoubleClickingASynonymGoesOnFromIt)
{
    keyword("glad");
    headless::PostDoubleClickLine(IDC_SYNONYMS, 0); // joyful
    thes([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_WORD), "joyful");
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES), (std::vector<std::string>{"glad (adj.)", "happy (adj.)"}));
        EXPECT_EQ(Lines(dialog, IDC_WORD, true), (std::vector<std::string>{"glad", "joyful"}));
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(Keyword(), "glad");
    // The synonyms list was refilled: the word clicked last is what Close leaves.
    EXPECT_EQ(SelectedWord(), "joyful");
}

// After each lookup, from Enter, a double click or the keyword, the word box's text
// is selected: the next word typed replaces it rather than running on from it.
TEST_F(ThesaurusDialogTest, AfterALookupTheNextWordTypedReplacesTheLast)
{
    keyword("glad");
    thes([](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_WORD)); });
    headless::PostText("sad");
    headless::PostKey(VK_RETURN);
    thes([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_CATEGORIES), (std::vector<std::string>{"sad (adj.)"})); });
    // Nothing is selected by hand here, unlike in lookUp(): were the text not selected after the
    // lookup, the box would now hold "sadhappy".
    headless::PostText("happy");
    headless::PostKey(VK_RETURN);
    thes([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_WORD), "happy");
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES)[0], "happy (adj.)");
    });
    headless::PostDoubleClickLine(IDC_SYNONYMS, 0);  // cheerful
    // The double click left the focus in the synonyms list; moving it back to the word box must
    // keep the text selected.
    thes([](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_WORD)); });
    headless::PostText("glad");
    thes([](HWND dialog) { EXPECT_EQ(Text(dialog, IDC_WORD), "glad"); });
    EXPECT_EQ(run(), 0);
    // Neither the double-clicked "cheerful" nor the "glad" typed without Enter became the keyword;
    // the last word entered did.
    EXPECT_EQ(Keyword(), "happy");
}

// Four lookups leave two entries, each in the spelling that was used first. The keyword, by
// contrast, keeps the letters as last typed.
TEST_F(ThesaurusDialogTest, TheWordHistoryIgnoresLetterCase)
{
    keyword("house");
    lookUp("glad");
    lookUp("HOUSE");
    lookUp("Glad");
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_WORD, true), (std::vector<std::string>{"glad", "house"}));
        // Glad is answered by its lower case, and the first line says so.
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES),
                  (std::vector<std::string>{"(Glad: showing glad)", "glad (adj.)", "happy (adj.)"}));
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(Keyword(), "Glad");
}

// Ticking the box looks the word up again at once (the lists used to wait for the
// next lookup); unticking takes the antonyms away as promptly.
// A word chosen from the history (F4, an arrow, Enter) is looked up at once.
TEST_F(ThesaurusDialogTest, AWordChosenFromTheHistoryIsLookedUpAtOnce)
{
    keyword("glad");
    lookUp("house");
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_WORD, true), (std::vector<std::string>{"glad", "house"}));
        SetFocus(GetDlgItem(dialog, IDC_WORD));
    });
    headless::PostKey(VK_F4);
    headless::PostKey(VK_UP);
    headless::PostKey(VK_RETURN);
    thes([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_WORD), "glad");
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES), (std::vector<std::string>{"glad (adj.)", "happy (adj.)"}));
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(Keyword(), "glad");
}

TEST_F(ThesaurusDialogTest, TheAntonymsBoxRefillsTheListsAndReachesTheProfileAtClose)
{
    keyword("glad");
    headless::PostClick(IDC_ANTONYMS);
    thes([](HWND dialog) {
        EXPECT_EQ(settings.IncludeAntonyms, 1);
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES).size(), 5u);
        EXPECT_EQ(Sandbox::read(settings.profileFile).find("IncludeAntonyms"), std::string::npos);
    });
    headless::PostClick(IDC_ANTONYMS);
    thes([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_CATEGORIES).size(), 2u); });
    headless::PostClick(IDC_ANTONYMS);
    thes([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_CATEGORIES).size(), 5u); });
    EXPECT_EQ(run(), 0);
    EXPECT_NE(Sandbox::read(settings.profileFile).find("IncludeAntonyms=1"), std::string::npos);
    int16_t include = 0;
    LEXOVA_GETINCLUDEANTONYMS(&include);
    EXPECT_EQ(include, 1);
}

// Alt+A is shared by "&Antonyms" and "C&ategories:": pressed again and again it goes
// round both, also from the list the label names (it used to stay there).
TEST_F(ThesaurusDialogTest, AltAGoesRoundTheAntonymsBoxAndTheCategories)
{
    keyword("glad");
    std::vector<int> focused;
    // Each press has its own check behind it, which notes the control that has the focus at that
    // moment. Four presses make two full rounds, so the step back from the categories to the box
    // is covered too.
    for (int press = 0; press < 4; ++press) {
        headless::PostChar('a', KEYMOD_ALT);
        thes([&](HWND) { focused.push_back(GetDlgCtrlID(GetFocus())); });
    }
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(focused, (std::vector<int>{IDC_ANTONYMS, IDC_CATEGORIES, IDC_ANTONYMS, IDC_CATEGORIES}));
}

TEST_F(ThesaurusDialogTest, EscDoesNotEndTheDialog)
{
    keyword("glad");
    headless::PostKey(VK_ESCAPE);
    thes([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_CATEGORIES).size(), 2u); });
    EXPECT_EQ(run(), 0);
}

TEST_F(ThesaurusDialogTest, TheCloseMarkClosesAsCloseDoes) { closeWithSynonymChosen(headless::PostCloseBox); }

TEST_F(ThesaurusDialogTest, CtrlWClosesAsCloseDoes)
{
    closeWithSynonymChosen([] { headless::PostKey('W', KEYMOD_CTRL); });
}

TEST_F(ThesaurusDialogTest, AltF4ClosesAsCloseDoes)
{
    closeWithSynonymChosen([] { headless::PostKey(VK_F4, KEYMOD_ALT); });
}

TEST_F(ThesaurusDialogTest, CloseHandsOverTheSelectedSynonym)
{
    keyword("glad");
    headless::PostClickLine(IDC_SYNONYMS, 1);
    thes([](HWND) { EXPECT_EQ(SelectedWord(), "pleased"); });
    headless::PostKey(VK_UP);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(SelectedWord(), "joyful");
    EXPECT_EQ(CurrentClient()->sid, -1);
}

TEST_F(ThesaurusDialogTest, WithoutASelectionCloseKeepsTheSynonymClickedLast)
{
    box.write("gloom.txt", ":gloomy.adj /glum.adj\ndismal, gloomy\n");
    mainFiles("mood.txt,gloom.txt");
    settings.IncludeAntonyms = 1;
    keyword("gloomy");
    headless::PostClickLine(IDC_SYNONYMS, 0); // dismal
    headless::PostClickLine(IDC_CATEGORIES, 3); // glum (adj.), which has no words
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), std::vector<std::string>{"(no synonyms)"});
        EXPECT_EQ(ItemData(dialog, IDC_SYNONYMS, 0), -1);
        // A category without words is an ordinary answer and brings no message box, unlike a
        // lookup that fails.
        EXPECT_TRUE(headless::MessageBoxes().empty());
    });
    // Clicking the placeholder, whose item data is -1, must not replace "dismal" as the selected
    // word.
    headless::PostClickLine(IDC_SYNONYMS, 0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(SelectedWord(), "dismal");
}

TEST_F(ThesaurusDialogTest, ANewDialogStartsWithoutASelectedWord)
{
    keyword("glad");
    headless::PostClickLine(IDC_SYNONYMS, 0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(SelectedWord(), "joyful");
    keyword("");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(SelectedWord(), "");
}

TEST_F(ThesaurusDialogTest, OwnMeaningsComeFirstAndAnotherFormAnswersAnUnknownWord)
{
    // house's own categories before home (noun), which only contains it, and the
    // first of them selected with its words.
    keyword("house");
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES),
                  (std::vector<std::string>{"house (noun)", "house (verb)", "home (noun)"}));
        EXPECT_EQ(SendMessage(DialogItem(dialog, IDC_CATEGORIES), LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), (std::vector<std::string>{"building", "home"}));
    });
    // A base form (WordNet's morphology) and the lower case answer words the
    // thesauri do not file; the first line says which, and the first category is
    // selected below it.
    for (const char *word : {"houses", "HOUSES", "House"}) {
        lookUp(word);
        thes([word](HWND dialog) {
            EXPECT_EQ(Lines(dialog, IDC_CATEGORIES),
                      (std::vector<std::string>{std::string("(") + word + ": showing house)", "house (noun)",
                                                "house (verb)", "home (noun)"}))
                << word;
            EXPECT_EQ(SendMessage(DialogItem(dialog, IDC_CATEGORIES), LB_GETCURSEL, 0, 0), 1) << word;
            EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), (std::vector<std::string>{"building", "home"})) << word;
        });
    }
    EXPECT_EQ(run(), 0);
}

TEST_F(ThesaurusDialogTest, AMissingFileGivesOneBoxAndTheOthersOpen)
{
    mainFiles("mood.txt,missing.txt,house.txt");
    keyword("house");
    DebuggerCapture log;
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES),
                  (std::vector<std::string>{"house (noun)", "house (verb)", "home (noun)"}));
    });
    lookUp("glad");
    thes([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_CATEGORIES).size(), 2u); });
    EXPECT_EQ(run(), 0);
    std::string missing = folder + "/missing.txt";
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error opening thesaurus file \"" + missing +
                                                   "\" (Error opening file: No such file or directory)."});
    EXPECT_TRUE(log.hasLine("LEXOVA_FILE_OPEN_ERR error opening " + missing));
}

TEST_F(ThesaurusDialogTest, ASessionThatDoesNotOpenEndsTheDialogAndItStillReturnsZero)
{
    std::vector<int16_t> taken;
    // Sessions are opened until the engine refuses with a negative id, which leaves none for the
    // dialog.
    for (int16_t sid; (sid = LEXOVA_OPENSESSION()) >= 0;)
        taken.push_back(sid);
    DebuggerCapture log;
    // LEXOVA_DIALOG is called directly because this dialog ends by itself, and the Close click
    // queued by run() would be left over.
    int16_t result = LEXOVA_DIALOG(0);
    // The sessions are given back before the assertions, so a failing one cannot leave them taken,
    // and the dialog at the end of the test can open its own.
    for (int16_t sid : taken)
        LEXOVA_CLOSESESSION(sid);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Can't open thesaurus database (Too many Lexova sessions)"});
    EXPECT_EQ(headless::MessageBoxes()[0].caption, "Thesaurus");
    EXPECT_NE(headless::MessageBoxes()[0].owner, 0);
    EXPECT_TRUE(log.hasLine("LEXOVA_TOO_MANY_SESSIONS_ERR error opening session"));
    // The flag is clear again: the next dialog opens.
    EXPECT_EQ(run(), 0);
}

TEST_F(ThesaurusDialogTest, ASecondDialogWhileOneIsOpenIsRefused)
{
    keyword("glad");
    DebuggerCapture log;
    // The second call is made from inside the first dialog's run. It must return -1000 at once and
    // leave the open dialog, its session and its lists as they were.
    thes([](HWND) { EXPECT_EQ(LEXOVA_DIALOG(0), -1000); });
    thes([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_CATEGORIES).size(), 2u); });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(log.hasLine("ThesDlg: busy"));
}

TEST_F(ThesaurusDialogTest, WithoutAClientRecordTheDialogSaysSoAndEnds)
{
    // Fill the client table with other tasks (threads that wait), then open the
    // dialog from one more task.
    std::mutex mutex;
    std::condition_variable release;
    bool done = false;
    std::vector<std::thread> clients;
    for (int n = 0; n < MaxClients; ++n) {
        bool got = false;
        bool ready = false;
        // Each thread counts as a task of its own and asks for a client record, then stays alive
        // until done is set so that the record remains in use.
        clients.emplace_back([&] {
            bool mine = GetClientInfo(GetCurrentTask()) != nullptr;
            std::unique_lock<std::mutex> hold(mutex);
            got = mine;
            ready = true;
            release.notify_all();
            release.wait(hold, [&] { return done; });
        });
        std::unique_lock<std::mutex> hold(mutex);
        // Waiting for ready keeps got and ready alive for as long as the thread uses them;
        // afterwards it looks only at done.
        release.wait(hold, [&] { return ready; });
        // A thread that got no record shows that the table is full, which can come before
        // MaxClients threads if other tasks already hold records.
        if (!got)
            break;
    }
    // Starts at 1 so that the 0 expected below can only come from the dialog.
    int16_t result = 1;
    std::thread([&] { result = LEXOVA_DIALOG(0); }).join();
    {
        std::lock_guard<std::mutex> hold(mutex);
        done = true;
    }
    release.notify_all();
    // The threads are joined before the assertions: a failing ASSERT leaves the test, and
    // destroying a std::thread that is still joinable ends the program.
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Can't open thesaurus database (Too many Lexova sessions)"});
    EXPECT_NE(headless::MessageBoxes()[0].owner, 0);
}

TEST_F(ThesaurusDialogTest, SuggestPutsTheChoiceIntoTheWordBoxAndLooksItUp)
{
    keyword("hapy");
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES), std::vector<std::string>{"(hapy is unknown)"});
    });
    headless::PostClick(IDC_SUGGEST);
    at("Suggestions", [](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_SUGGESTIONS)[0], "happy"); });
    // Enter in the inner dialog takes "happy", which the thesaurus dialog then looks up as if it
    // had been typed, so it becomes the keyword as well.
    headless::PostKey(VK_RETURN);
    thes([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_WORD), "happy");
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES), std::vector<std::string>{"happy (adj.)"});
    });
    // Cancel keeps the word box as it was.
    headless::PostClick(IDC_SUGGEST);
    headless::PostKey(VK_ESCAPE);
    thes([](HWND dialog) { EXPECT_EQ(Text(dialog, IDC_WORD), "happy"); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(Keyword(), "happy");
}

// The inner dialog returns 1 with an empty word. The word box takes it, but no lookup follows, so
// the categories still speak of "hapy".
TEST_F(ThesaurusDialogTest, AnEmptySuggestionEmptiesTheWordBoxAndLooksNothingUp)
{
    box.write("empty.txt", "");
    mainFiles("empty.txt");
    keyword("hapy");
    headless::PostClick(IDC_SUGGEST);
    at("Suggestions", [](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_SUGGESTIONS), std::vector<std::string>{"(no suggestions)"});
    });
    // IDOK is Look up in the suggestions dialog; the same id posted later by run() is Close in the
    // thesaurus dialog.
    headless::PostClick(IDOK);
    thes([](HWND dialog) {
        EXPECT_EQ(Text(dialog, IDC_WORD), "");
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES), std::vector<std::string>{"(hapy is unknown)"});
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(Keyword(), ""); // Look up took the empty word box
}

TEST_F(ThesaurusDialogTest, OptionsWorksOnTheSameSession)
{
    userFiles("house.txt");
    mainFiles("mood.txt");
    keyword("glad");
    headless::PostClick(IDC_OPTIONS);
    at("Thesaurus Options", [](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES), std::vector<std::string>{"house.txt"});
        SetWindowText(GetDlgItem(dialog, IDC_WORDS), "glad");
    });
    headless::PostClick(IDC_ADD_WORD); // glad becomes a word of home.n
    // Cancel only leaves the options dialog; the word added before it stays, as the lookup below
    // shows.
    headless::PostClick(IDCANCEL);
    thes([](HWND dialog) {
        // Nothing is refilled after the options dialog ...
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES).size(), 2u);
    });
    lookUp("glad"); // ... but the next lookup sees the edit.
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES),
                  (std::vector<std::string>{"glad (adj.)", "happy (adj.)", "home (noun)"}));
    });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(ThesaurusDialogTest, ACompressedThesaurusAnswersLikeItsText)
{
    ASSERT_EQ(CompressText(box.path("mood.txt"), box.path("mood.tth")), 0);
    mainFiles("mood.tth");
    settings.IncludeAntonyms = 1;
    keyword("glad");
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORIES),
                  (std::vector<std::string>{"glad (adj.)", "happy (adj.)", "", "Antonyms:", "sad (adj.)"}));
        EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), (std::vector<std::string>{"joyful", "pleased"}));
    });
    headless::PostClick(IDC_SUGGEST);
    // The word itself, and nothing else of mood.txt is close to it.
    at("Suggestions", [](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_SUGGESTIONS), std::vector<std::string>{"glad"});
    });
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(ThesaurusDialogTest, FailingLookupsAreReportedAsInternalErrors)
{
    keyword("glad");
    // The session goes away under the dialog: every lookup then fails with -3.
    thes([](HWND) { LEXOVA_CLOSESESSION(CurrentClient()->sid); });
    headless::PostClickLine(IDC_CATEGORIES, 1);
    thes([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_SYNONYMS), std::vector<std::string>{"(no synonyms)"});
    });
    lookUp("happy");
    thes([](HWND dialog) {
        EXPECT_TRUE(Lines(dialog, IDC_CATEGORIES).empty());
        EXPECT_EQ(Lines(dialog, IDC_WORD, true), std::vector<std::string>{"glad"}); // not added
        EXPECT_FALSE(CursorIsBusy());
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Lexova_GetFirstSynonym failed", "Lexova_LookUpWords failed"}));
    for (const auto &record : headless::MessageBoxes()) {
        EXPECT_EQ(record.caption, "Internal error");
        EXPECT_EQ(record.type, MB_OK | MB_ICONEXCLAMATION);
    }
}

TEST_F(ThesaurusDialogTest, HelpOpensContext100OrIsHidden)
{
    headless::PostClick(IDC_HELP);
    // A single Escape is enough, as it closes the help and run() then closes the dialog.
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(headless::HelpRequests().size(), 1u);
    EXPECT_EQ(headless::HelpRequests()[0].command, HELP_CONTEXT);
    EXPECT_EQ(headless::HelpRequests()[0].data, 100u);
    EXPECT_EQ(headless::HelpRequests()[0].file, settings.HelpFile);
    EXPECT_NE(headless::HelpRequests()[0].section.find("The Thesaurus dialog"), std::string::npos);

    // The setting is changed between two dialogs, and the second one opens with its Help button
    // hidden.
    settings.HelpBtnVisible = 0;
    thes([](HWND dialog) { EXPECT_FALSE(Visible(dialog, IDC_HELP)); });
    EXPECT_EQ(run(), 0);
}

} // namespace
