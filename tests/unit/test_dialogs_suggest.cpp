// The suggestions dialog, driven through the headless front end over a session
// opened for the test's task: the list in the engine's ranked order, the choice
// handed back by Look up, Enter and double click, "(no suggestions)", and Cancel.
#include "tests/unit/dialogs_harness.h"

using namespace dialogs_test;

namespace {

// The tests need the client record itself as well as the dialog: its session id lets them ask the
// engine for the expected words, or close the session beforehand. It is set by open(), so nothing
// may use client before that call.
class SuggestDialogTest : public DialogsTest {
  protected:
    ClientInfo *client = nullptr;

    // The file list is set before OpenLexova, so the session is opened over the files the test
    // named.
    void open(const std::string &files)
    {
        mainFiles(files);
        client = CurrentClient();
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(OpenLexova(client), 0);
    }

    // Walks the engine's own first/next calls on the client's session, so a test compares the
    // dialog with the engine's order, not with a fixed list. A result of 0 or below ends the walk,
    // so a failing call gives a short or empty list; hence the size checks in the tests.
    std::vector<std::string> rankedSuggestions(const char *word)
    {
        std::vector<std::string> words;
        char buf[32];
        for (int16_t r = LEXOVA_GETFIRSTRANKEDSUGGESTION(client->sid, word, buf, sizeof buf); r > 0;
             r = LEXOVA_GETNEXTRANKEDSUGGESTION(client->sid, buf, sizeof buf))
            words.push_back(buf);
        return words;
    }
};

// Words near "chiar", and others that are not.
const char *const SeatThesaurus = ":seat.n\n"
                                  "Chairman, bench, chain, chair, chairs, cheer, stool, throne\n";

TEST_F(SuggestDialogTest, ListsTheRankedOrderClosestFirstAndLookUpReturnsTheSelection)
{
    box.write("seat.txt", SeatThesaurus);
    open("seat.txt");
    std::vector<std::string> expected = rankedSuggestions("chiar");
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(expected[0], "chair");
    // SuggestDialog does not return until the dialog ends, so checks and input are queued first
    // and run in that order. The reference to expected holds because the vector outlives the call.
    at("Suggestions", [&expected](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_SUGGESTIONS), expected);
        EXPECT_EQ(Selection(dialog, IDC_SUGGESTIONS), 0);
        EXPECT_TRUE(Enabled(dialog, IDOK));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SUGGESTIONS));
        EXPECT_FALSE(CursorIsBusy());
    });
    headless::PostClick(IDOK);
    char chosen[32] = "";
    EXPECT_EQ(SuggestDialog(0, "chiar", chosen, sizeof chosen), 1);
    EXPECT_STREQ(chosen, "chair");
}

// Each case expects exactly one line, which also shows that the other words of the file, the
// three-word name among them, stay out.
TEST_F(SuggestDialogTest, OnlyCloseWordsAreListedAndAccentsAreForgiven)
{
    box.write("words.txt", ":Rede.n\nRede, Ärger, Percy Bysshe Shelley, être, happy\n");
    open("words.txt");
    struct Case {
        const char *word;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"arger", {"Ärger"}},
        {"etre", {"être"}},
        {"hapy", {"happy"}},
        {"qqqqqqqqqqqqqqqq", {"(no suggestions)"}},
    };
    for (const Case &one : cases) {
        // The reference to one is good here because the dialog runs within the same pass of the
        // loop.
        at("Suggestions", [&one](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_SUGGESTIONS), one.lines) << one.word; });
        headless::PostKey(VK_ESCAPE);
        char chosen[32] = "";
        EXPECT_EQ(SuggestDialog(0, one.word, chosen, sizeof chosen), 2) << one.word;
    }
}

TEST_F(SuggestDialogTest, EnterAndDoubleClickTakeTheLineChosen)
{
    box.write("seat.txt", SeatThesaurus);
    open("seat.txt");
    std::vector<std::string> expected = rankedSuggestions("chiar");
    ASSERT_GE(expected.size(), 3u);

    headless::PostKey(VK_DOWN);
    headless::PostKey(VK_RETURN);
    char chosen[32] = "";
    EXPECT_EQ(SuggestDialog(0, "chiar", chosen, sizeof chosen), 1);
    EXPECT_EQ(std::string(chosen), expected[1]);

    headless::PostDoubleClickLine(IDC_SUGGESTIONS, 2);
    EXPECT_EQ(SuggestDialog(0, "chiar", chosen, sizeof chosen), 1);
    EXPECT_EQ(std::string(chosen), expected[2]);
}

// The placeholder is a selected line with item data -1, and Look up stays enabled. Taking it still
// returns 1 but overwrites the buffer with "", so a caller must not read 1 as "a word was chosen".
TEST_F(SuggestDialogTest, NoSuggestionsShowsThePlaceholderAndGivesAnEmptyChoice)
{
    box.write("empty.txt", "");
    open("empty.txt");
    at("Suggestions", [](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_SUGGESTIONS), std::vector<std::string>{"(no suggestions)"});
        EXPECT_EQ(ItemData(dialog, IDC_SUGGESTIONS, 0), -1);
        EXPECT_EQ(Selection(dialog, IDC_SUGGESTIONS), 0);
        EXPECT_TRUE(Enabled(dialog, IDOK));
    });
    headless::PostKey(VK_RETURN);
    char chosen[32] = "untouched";
    EXPECT_EQ(SuggestDialog(0, "hapy", chosen, sizeof chosen), 1);
    EXPECT_STREQ(chosen, "");
}

TEST_F(SuggestDialogTest, AFailingLookupLeavesTheListEmptyAndLookUpDisabled)
{
    open("mood.txt");
    LEXOVA_CLOSESESSION(client->sid); // the session id is no longer valid: -3
    // A failed lookup differs from one that finds nothing: there is no placeholder line, and Look
    // up is disabled.
    at("Suggestions", [](HWND dialog) {
        EXPECT_TRUE(Lines(dialog, IDC_SUGGESTIONS).empty());
        EXPECT_FALSE(Enabled(dialog, IDOK));
    });
    headless::PostClick(IDCANCEL);
    char chosen[32] = "untouched";
    EXPECT_EQ(SuggestDialog(0, "hapy", chosen, sizeof chosen), 2);
    EXPECT_STREQ(chosen, "untouched");
    EXPECT_TRUE(headless::MessageBoxes().empty());
    // The session was closed without the client record knowing, so its ids are set to -1 by hand,
    // lest later cleanup use ids that are gone.
    client->sid = -1;
    for (ClientThesEntry &entry : client->mainThes)
        entry.thesId = -1;
}

// A result of 2 goes with an unchanged buffer, whichever way the dialog is left.
TEST_F(SuggestDialogTest, CancelEscAndCloseReturnTwo)
{
    open("mood.txt");
    for (int way = 0; way < 3; ++way) {
        if (way == 0)
            headless::PostClick(IDCANCEL);
        else if (way == 1)
            headless::PostKey(VK_ESCAPE);
        else
            headless::PostCloseBox();
        char chosen[32] = "untouched";
        EXPECT_EQ(SuggestDialog(0, "hapy", chosen, sizeof chosen), 2) << way;
        EXPECT_STREQ(chosen, "untouched") << way;
    }
}

TEST_F(SuggestDialogTest, HelpOpensContext400)
{
    open("mood.txt");
    headless::PostClick(IDC_HELP);
    // The first Escape closes the help, the second the dialog, which then returns 2.
    headless::PostKey(VK_ESCAPE);
    headless::PostKey(VK_ESCAPE);
    char chosen[32];
    EXPECT_EQ(SuggestDialog(0, "hapy", chosen, sizeof chosen), 2);
    ASSERT_EQ(headless::HelpRequests().size(), 1u);
    EXPECT_EQ(headless::HelpRequests()[0].data, 400u);
    EXPECT_NE(headless::HelpRequests()[0].foundAt, "");
}

} // namespace
