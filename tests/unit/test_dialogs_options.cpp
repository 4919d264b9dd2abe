// The options dialog, driven through the headless front end over a session
// opened for the test's task: the file list, categories and words it shows,
// adding, creating and removing files, new categories, adding and deleting words
// with the file on disk changed at once, and UserThesFiles written at Close.
#include "tests/unit/dialogs_harness.h"

#include "base/alloc.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using namespace dialogs_test;

namespace {

const char *const OptionsCaption = "Thesaurus Options";

class OptionsDialogTest : public DialogsTest {
  protected:
    // Set by open() and read by the steps that run inside the dialog, so a test can compare what
    // the window shows with the client's own table.
    ClientInfo *client = nullptr;

    // Both lists are set before OpenLexova, since a session that is already open does not read
    // them again. An ASSERT in a helper leaves just the helper, so a failed open does not by
    // itself stop the test that called it.
    void open(const std::string &users, const std::string &mains = "")
    {
        userFiles(users);
        mainFiles(mains);
        client = CurrentClient();
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(OpenLexova(client), 0);
    }

    void options(std::function<void(HWND)> check) { at(OptionsCaption, std::move(check)); }

    // Types a word into the edit field of the words box, replacing what it holds.
    void typeWord(const std::string &word)
    {
        options([](HWND dialog) {
            // The range is packed as for an edit field, start low and end high. The focus has to
            // move as well, because posted text goes to the control that has it.
            SendMessage(GetDlgItem(dialog, IDC_WORDS), CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
            SetFocus(GetDlgItem(dialog, IDC_WORDS));
        });
        headless::PostText(word.c_str());
    }

    int16_t run()
    {
        // The Close click goes in last, so everything else a test wants to happen must be queued
        // before it calls run(). OptionsDialog returns once that click has been handled.
        headless::PostClick(IDCANCEL);
        return OptionsDialog(0);
    }

    // Reads the disk at the moment of the call. Used inside a step, it shows the file while the
    // dialog is still open.
    std::string file(const std::string &name) { return Sandbox::read(box.path(name)); }
};

TEST_F(OptionsDialogTest, ShowsTheUserThesauriTheirCategoriesAndWords)
{
    open("mood.txt,house.txt", "house.txt");
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES), (std::vector<std::string>{"mood.txt", "house.txt"}));
        // The data of the two lines is 0 and 1. Entry index and thesaurus id are the same here,
        // because the user files are opened first and in order, so this check does not tell which
        // of the two is kept.
        EXPECT_EQ(ItemData(dialog, IDC_FILES, 0), 0);
        EXPECT_EQ(ItemData(dialog, IDC_FILES, 1), 1);
        EXPECT_EQ(Selection(dialog, IDC_FILES), 0);
        EXPECT_EQ(Lines(dialog, IDC_CATEGORY, true),
                  (std::vector<std::string>{"glad (adj.)", "happy (adj.)", "sad (adj.)"}));
        EXPECT_EQ(ItemData(dialog, IDC_CATEGORY, 0, true), LRESULT(LEXOVA_ADJECTIVE));
        EXPECT_EQ(Selection(dialog, IDC_CATEGORY, true), 0);
        EXPECT_EQ(Lines(dialog, IDC_WORDS, true), (std::vector<std::string>{"glad", "joyful", "pleased"}));
        EXPECT_EQ(Text(dialog, IDC_WORDS), "glad");
        for (int16_t id : {IDC_ADD_WORD, IDC_DELETE_WORD, IDC_NEW_CATEGORY, IDC_ADD_FILE, IDC_REMOVE_FILE})
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        EXPECT_TRUE(Visible(dialog, IDC_HELP));
    });
    // Another file brings its own categories, with the first one selected and that category's
    // words in the box. The selection therefore flows from file to category to word.
    headless::PostClickLine(IDC_FILES, 1);
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORY, true),
                  (std::vector<std::string>{"home (noun)", "house (noun)", "house (verb)"}));
        EXPECT_EQ(Text(dialog, IDC_WORDS), "dwelling");
    });
    headless::PostClickLine(IDC_CATEGORY, 2); // opens the drop-down list and picks a line
    options([](HWND dialog) {
        EXPECT_EQ(Selection(dialog, IDC_CATEGORY, true), 2);
        EXPECT_EQ(Lines(dialog, IDC_WORDS, true), (std::vector<std::string>{"accommodate", "house", "lodge"}));
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(OptionsDialogTest, AddAndDeleteReachTheFileAtOnce)
{
    open("mood.txt");
    headless::PostClickLine(IDC_CATEGORY, 1); // happy (adj.)
    typeWord("merry");
    headless::PostClick(IDC_ADD_WORD);
    options([this](HWND dialog) {
        EXPECT_NE(file("mood.txt").find("merry"), std::string::npos) << file("mood.txt");
        EXPECT_EQ(Text(dialog, IDC_CATEGORY), "happy (adj.)");
        EXPECT_EQ(Lines(dialog, IDC_WORDS, true),
                  (std::vector<std::string>{"cheerful", "glad", "happy", "joyful", "merry"}));
        EXPECT_EQ(Text(dialog, IDC_WORDS), "merry") << "the box shows the word added";
        EXPECT_GE(client->userThes[0].thesId, 0);
    });
    typeWord("cheerful");
    headless::PostClick(IDC_DELETE_WORD);
    options([this](HWND dialog) {
        EXPECT_EQ(file("mood.txt").find("cheerful"), std::string::npos) << file("mood.txt");
        EXPECT_EQ(Lines(dialog, IDC_WORDS, true), (std::vector<std::string>{"glad", "happy", "joyful", "merry"}));
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    // The session sees the edits too.
    char word[32];
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(client->sid, "merry", word, sizeof word), 1);
    EXPECT_STREQ(word, "happy.adj");
}

TEST_F(OptionsDialogTest, RefusedEditsAreReportedAndNothingIsSaved)
{
    open("mood.txt");
    std::string before = file("mood.txt");
    struct Case {
        int16_t button;
        const char *word;
        const char *text;
    };
    const Case cases[] = {
        {IDC_ADD_WORD, "1abc", "Error adding word to thesaurus (Invalid word)"},
        {IDC_ADD_WORD, "a,b", "Error adding word to thesaurus (Invalid word)"},
        {IDC_DELETE_WORD, "absent", "Error deleting word from thesaurus (Unknown word)"},
    };
    // A refused edit leaves the dialog open, so the three cases can run one after another in a
    // single visit, and the boxes are then compared in the same order.
    for (const Case &c : cases) {
        typeWord(c.word);
        headless::PostClick(c.button);
    }
    EXPECT_EQ(run(), 1);
    auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i], cases[i].text);
        EXPECT_EQ(headless::MessageBoxes()[i].caption, "Thesaurus");
        // Boxes raised from the dialog belong to a window, while those of OpenLexova have owner 0
        // because no dialog need be open then.
        EXPECT_NE(headless::MessageBoxes()[i].owner, 0);
    }
    EXPECT_EQ(file("mood.txt"), before);
}

TEST_F(OptionsDialogTest, ASaveThatFailsIsReportedAndTheListShowsTheFile)
{
    open("mood.txt");
    std::string before = file("mood.txt");
    // A thesaurus file made read-only after the dialog last looked makes the save fail.
    typeWord("merry");
    options([this](HWND) { std::filesystem::permissions(box.path("mood.txt"), std::filesystem::perms(0444)); });
    headless::PostClick(IDC_ADD_WORD);
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_WORDS, true), (std::vector<std::string>{"glad", "joyful", "pleased"}));
        EXPECT_EQ(Lines(dialog, IDC_FILES), std::vector<std::string>{"mood.txt"});
        // The cause stays: editing the file is off until it is chosen again.
        EXPECT_FALSE(Enabled(dialog, IDC_ADD_WORD));
        EXPECT_FALSE(Enabled(dialog, IDC_DELETE_WORD));
        EXPECT_FALSE(Enabled(dialog, IDC_NEW_CATEGORY));
        EXPECT_TRUE(Enabled(dialog, IDC_REMOVE_FILE));
    });
    EXPECT_EQ(run(), 1);
    auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Error adding word to thesaurus (Error writing to file: you may not write the file or its "
                        "folder. Add, Delete and New are off for it)");
    EXPECT_EQ(file("mood.txt"), before);
}

// A file another program changed since it was read is not overwritten: the box
// says so, once, and the dialog shows the file as it is now.
TEST_F(OptionsDialogTest, AFileChangedByAnotherProgramIsReadAgainAndSaid)
{
    open("mood.txt");
    typeWord("merry");
    // The file is rewritten after the word is typed and before Add is clicked. The dialog has read
    // the old content by then, which is the situation the save must notice.
    headless::PostCall([this](HWND) {
        box.write("mood.txt", ":glad.adj\nglad, jolly\n");
    });
    headless::PostClick(IDC_ADD_WORD);
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_WORDS, true), (std::vector<std::string>{"glad", "jolly"}));
        // Editing stays on, unlike after a failed permission, because the dialog now holds the
        // current content and the next edit can be saved.
        EXPECT_TRUE(Enabled(dialog, IDC_NEW_CATEGORY));
    });
    EXPECT_EQ(run(), 1);
    // Comparing the whole list also rules out a second box from the reading that follows.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Error adding word to thesaurus (Error writing to file: another program changed the "
                              "file since it was read; it is read again as it is now)"}));
    EXPECT_EQ(file("mood.txt"), ":glad.adj\nglad, jolly\n");
}

// A file whose reading left something out (a category given twice) opens for
// reading only: an edit says why, and Add, Delete and New are off for it.
TEST_F(OptionsDialogTest, AFileReadWithALossSaysWhyItCannotBeChanged)
{
    box.write("twice.txt", ":glad.adj\nglad, joyful\n:glad.adj\nhappy\n");
    open("twice.txt");
    std::string before = file("twice.txt");
    typeWord("merry");
    headless::PostClick(IDC_ADD_WORD);
    options([](HWND dialog) { EXPECT_FALSE(Enabled(dialog, IDC_ADD_WORD)); });
    EXPECT_EQ(run(), 1);
    auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Thesaurus file is read-only: reading the file left out a second category named "
                            "glad.adj in line 3, which a save would lose"),
              std::string::npos)
        << texts[0];
    EXPECT_EQ(file("twice.txt"), before);
}

TEST_F(OptionsDialogTest, AReopenThatFailsIsReportedAndItsLineDropped)
{
    open("mood.txt,house.txt");
    // Count what the edit and the save allocate on a copy, so that the reopen's
    // first allocation can be made to fail.
    box.write("copy/mood.txt", MoodThesaurus);
    // A session of its own keeps the trial edit away from the client's tables. The copy has the
    // same content as the real file, so the edit and the save should allocate the same number of
    // times.
    int16_t scratch = LEXOVA_OPENSESSION();
    int16_t copy = LEXOVA_OPENTHESAURUS(scratch, box.path("copy/mood.txt").c_str());
    ASSERT_GE(copy, 0);
    long start = Lexova_AllocationsMade();
    ASSERT_EQ(LEXOVA_ADDWORD(scratch, copy, "glad.adj", "merry"), 0);
    // Closing the thesaurus is what writes the edit to disk, so it belongs in the count. The
    // scratch session is closed after the count is taken.
    ASSERT_EQ(LEXOVA_CLOSETHESAURUS(scratch, copy), 0);
    long editAndSave = Lexova_AllocationsMade() - start;
    LEXOVA_CLOSESESSION(scratch);

    typeWord("merry");
    // The failure is armed inside a step, after the typing, because allocations made while the
    // dialog opened would otherwise be counted. If edit and save take 40, number 41 fails, and
    // that one belongs to the reopen.
    options([editAndSave](HWND) { Lexova_FailAllocationAfter(editAndSave + 1); });
    headless::PostClick(IDC_ADD_WORD);
    options([this](HWND dialog) {
        EXPECT_TRUE(Lexova_InjectedFailureFired());
        Lexova_FailAllocationAfter(0);
        // The dialog carries on with the remaining file: its line moves up to 0, is selected, and
        // its first category is shown. The client's entry 0 is free.
        EXPECT_EQ(Lines(dialog, IDC_FILES), std::vector<std::string>{"house.txt"});
        EXPECT_EQ(Selection(dialog, IDC_FILES), 0);
        EXPECT_EQ(Text(dialog, IDC_CATEGORY), "home (noun)");
        EXPECT_EQ(client->userThes[0].thesId, -1);
        EXPECT_NE(file("mood.txt").find("merry"), std::string::npos); // the save itself went through
    });
    EXPECT_EQ(run(), 1);
    // Switches the injection off once more, in case the step that does it was never reached.
    Lexova_FailAllocationAfter(0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error opening thesaurus file \"" + box.path("mood.txt") +
                                                   "\" (Out of memory)."});
    char files[256];
    LEXOVA_GETUSERTHESFILES(files, sizeof files);
    // The file that could not be reopened is also missing from the list written at Close, although
    // it is still on disk with its new word.
    EXPECT_STREQ(files, "house.txt");
}

TEST_F(OptionsDialogTest, NewComposesTheNameAndTheFirstWordCreatesTheCategory)
{
    open("mood.txt");
    headless::PostClick(IDC_NEW_CATEGORY);
    at("New Category", [](HWND dialog) {
        SendMessage(GetDlgItem(dialog, IDC_CATEGORY_WORD), EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    });
    headless::PostText("merry");
    headless::PostClick(IDC_NOUN);
    headless::PostClick(IDOK);
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORY, true),
                  (std::vector<std::string>{"glad (adj.)", "happy (adj.)", "sad (adj.)", "merry (noun)"}));
        EXPECT_EQ(Selection(dialog, IDC_CATEGORY, true), 3);
        EXPECT_EQ(ItemData(dialog, IDC_CATEGORY, 3, true), LRESULT(LEXOVA_NOUN));
        EXPECT_TRUE(Lines(dialog, IDC_WORDS, true).empty());
    });
    typeWord("festivity");
    headless::PostClick(IDC_ADD_WORD);
    options([this](HWND dialog) {
        EXPECT_NE(file("mood.txt").find(":merry.n"), std::string::npos) << file("mood.txt");
        EXPECT_EQ(Text(dialog, IDC_CATEGORY), "merry (noun)");
        // the word of its name goes in with the first, so a lookup of merry finds it
        EXPECT_EQ(Lines(dialog, IDC_WORDS, true), (std::vector<std::string>{"festivity", "merry"}));
    });
    // A name whose display text is listed already selects that line.
    headless::PostClick(IDC_NEW_CATEGORY);
    at("New Category", [](HWND dialog) { SetWindowText(GetDlgItem(dialog, IDC_CATEGORY_WORD), "happy"); });
    headless::PostClick(IDOK);
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORY, true).size(), 4u);
        EXPECT_EQ(Text(dialog, IDC_CATEGORY), "happy (adj.)");
        EXPECT_EQ(Lines(dialog, IDC_WORDS, true).size(), 4u);
    });
    // Cancel adds nothing.
    headless::PostClick(IDC_NEW_CATEGORY);
    headless::PostKey(VK_ESCAPE);
    options([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_CATEGORY, true).size(), 4u); });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(OptionsDialogTest, AnEmptyCategoryWordIsRefusedInTheNewCategoryDialog)
{
    open("mood.txt");
    headless::PostClick(IDC_NEW_CATEGORY);
    at("New Category", [](HWND dialog) { SetWindowText(GetDlgItem(dialog, IDC_CATEGORY_WORD), ""); });
    headless::AnswerMessageBox(IDOK);
    headless::PostClick(IDOK);
    // Cancel leaves the inner dialog after the refusal, and the options dialog must then show its
    // three categories unchanged.
    headless::PostClick(IDCANCEL);
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_CATEGORY, true),
                  (std::vector<std::string>{"glad (adj.)", "happy (adj.)", "sad (adj.)"}));
    });
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Type the word the new category is named after."});
}

TEST_F(OptionsDialogTest, ASharedMnemonicMovesTheFocusAndPressesNothing)
{
    open("mood.txt");
    std::string before = file("mood.txt");
    // "N&ew..." and "D&elete" share E, "&Category" and "&Close" share C.
    options([](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_WORDS)); });
    // The search starts after the focused control and wraps around. From the words box, E reaches
    // Delete and then New. From there C reaches Close, wraps to Category and comes back to Close.
    // None of these is pressed, or the dialog would have ended or asked for a name.
    const std::pair<char, int16_t> steps[] = {
        {'e', IDC_DELETE_WORD}, {'e', IDC_NEW_CATEGORY}, {'c', IDCANCEL}, {'c', IDC_CATEGORY}, {'c', IDCANCEL}};
    for (const auto &[letter, focused] : steps) {
        headless::PostChar(letter, KEYMOD_ALT);
        // The init capture copies the value, because a name from a structured binding can't be
        // captured directly in C++17.
        options([focused = focused](HWND) { EXPECT_EQ(GetDlgCtrlID(GetFocus()), focused); });
    }
    headless::PostChar('r', KEYMOD_ALT); // "&Remove" alone has R: it is pressed
    options([](HWND dialog) { EXPECT_TRUE(Lines(dialog, IDC_FILES).empty()); });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(before, file("mood.txt")) << "nothing was deleted";
}

TEST_F(OptionsDialogTest, AddCreatesANewThesaurusInTheUserFolder)
{
    open("mood.txt");
    headless::AnswerFileDialog("fresh.txt");
    headless::AnswerMessageBox(IDYES); // the create prompt
    headless::PostClick(IDC_ADD_FILE);
    options([this](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES), (std::vector<std::string>{"mood.txt", "fresh.txt"}));
        EXPECT_EQ(Selection(dialog, IDC_FILES), 1);
        EXPECT_TRUE(Lines(dialog, IDC_CATEGORY, true).empty());
        EXPECT_TRUE(Sandbox::exists(box.path("fresh.txt")));
        EXPECT_GE(client->userThes[1].thesId, 0);
        EXPECT_EQ(std::string(client->userThes[1].path), box.path("fresh.txt"));
    });
    EXPECT_EQ(run(), 1);
    const auto &dialogs = headless::FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Open Thesaurus File");
    EXPECT_EQ(dialogs[0].initialDir, folder);
    // It stays in the user folder, asks the name rule first, and shows text files.
    EXPECT_EQ(dialogs[0].flags, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_CREATEPROMPT | OFN_INITIALFOLDERONLY |
                                    OFN_ENABLEHOOK);
    EXPECT_EQ(dialogs[0].filterIndex, 2u);
    EXPECT_NE(dialogs[0].screen.find("[*.txt"), std::string::npos) << dialogs[0].screen;
    EXPECT_NE(dialogs[0].screen.find("|./ "), std::string::npos) << "the Folders list offers its folder alone";
    EXPECT_EQ(dialogs[0].screen.find("../"), std::string::npos) << dialogs[0].screen;
    using Filter = std::pair<std::string, std::string>;
    EXPECT_EQ(dialogs[0].filters, (std::vector<Filter>{{"Thesaurus files (*.tth)", "*.tth"},
                                                       {"Text files (*.txt)", "*.txt"},
                                                       {"All files (*.*)", "*.*"}}));
    char files[256];
    LEXOVA_GETUSERTHESFILES(files, sizeof files);
    EXPECT_STREQ(files, "mood.txt,fresh.txt");
    EXPECT_NE(file("lexova.ini").find("UserThesFiles=mood.txt,fresh.txt"), std::string::npos) << file("lexova.ini");
}

// A user thesaurus folder that does not exist yet (an installed tree's, under
// $XDG_DATA_HOME) is made when Add... is first used, and the new file goes there.
TEST_F(OptionsDialogTest, AddMakesTheUserFolderWhenItIsMissing)
{
    std::string userFolder = box.path("data/lexova");
    setText(settings.UserThesPath, sizeof settings.UserThesPath, userFolder);
    // With an empty list nothing is opened from the missing folder, so the session starts without
    // an error box.
    open("");
    headless::AnswerFileDialog("mine.txt");
    headless::AnswerMessageBox(IDYES);  // the create prompt
    headless::PostClick(IDC_ADD_FILE);
    options([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_FILES), (std::vector<std::string>{"mine.txt"})); });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(Sandbox::exists(userFolder + "/mine.txt"));
    ASSERT_EQ(headless::FileDialogs().size(), 1u);
    EXPECT_EQ(headless::FileDialogs()[0].initialDir, userFolder);
}

// A settings write that fails at Close is said, with the profile and the cause,
// never silent (here the profile's folder is a file).
// The list reaches the profile at Close when the user changed it; a write that
// fails is said once in a process, not at every Close.
TEST_F(OptionsDialogTest, AFailedSettingsWriteAtCloseIsReportedOnce)
{
    open("mood.txt,house.txt");
    box.write("plain", "not a folder\n");
    std::string profile = box.path("plain/lexova.ini");
    setText(settings.profileFile, sizeof settings.profileFile, profile);
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(boxTexts().empty()) << "nothing changed, nothing written";
    for (int close = 0; close < 2; ++close) {
        options([](HWND dialog) { SendMessage(GetDlgItem(dialog, IDC_FILES), LB_SETCURSEL, 0, 0); });
        headless::PostClick(IDC_REMOVE_FILE);
        EXPECT_EQ(run(), 1);
    }
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Your settings could not be saved to " + profile +
                                                    " (Not a directory)."}));
}

TEST_F(OptionsDialogTest, AFileListedAlreadyIsSelectedAndNotOpenedAgain)
{
    open("mood.txt,house.txt");
    // Paths are compared without regard to case, so this name counts as the listed house.txt.
    // Where the file system does tell case apart there is no such file, and the Yes below answers
    // the create prompt.
    headless::AnswerFileDialog(box.path("HOUSE.txt").c_str());
    headless::AnswerMessageBox(IDYES);
    headless::AnswerFileDialog(box.path("house.txt").c_str());
    headless::PostClick(IDC_ADD_FILE);
    headless::PostClickLine(IDC_FILES, 0);
    headless::PostClick(IDC_ADD_FILE);
    options([this](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES), (std::vector<std::string>{"mood.txt", "house.txt"}));
        EXPECT_EQ(Selection(dialog, IDC_FILES), 1);
        EXPECT_EQ(client->userThes[2].thesId, -1);
    });
    EXPECT_EQ(run(), 1);
}

// A file of another folder, whether it exists there or not, is refused with a box
// that names the user thesaurus folder: nothing is opened, listed or made in its
// place (an empty namesake in the user folder would look like the user's file
// lost). The file dialog refuses such a name before it asks anything (no "Create
// the file?" for a name that would be refused) and stays open for another. A path
// that reaches the user folder another way is that folder.
TEST_F(OptionsDialogTest, AFileOfAnotherFolderIsRefusedAndNothingIsMade)
{
    open("mood.txt");
    box.write("elsewhere/house.txt", HouseThesaurus);
    headless::AnswerFileDialog(box.path("elsewhere/house.txt").c_str());
    headless::AnswerFileDialog(box.path("elsewhere/other.txt").c_str());
    headless::AnswerFileDialog(box.path("elsewhere/../house.txt").c_str());
    headless::PostClick(IDC_ADD_FILE);
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES), (std::vector<std::string>{"mood.txt", "house.txt"}));
        EXPECT_EQ(Text(dialog, IDC_CATEGORY), "home (noun)");
    });
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(Sandbox::exists(box.path("other.txt")));
    EXPECT_FALSE(Sandbox::exists(box.path("elsewhere/other.txt")));
    std::vector<std::string> texts = boxTexts();
    ASSERT_GE(texts.size(), 2u);
    for (const char *name : {"elsewhere/house.txt", "elsewhere/other.txt"})
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            "\"" + box.path(name) + "\" is not in the folder of your thesauri, " + folder +
                                ": only files there can be added."),
                  texts.end())
            << name;
}

// A name with a comma is refused before the file dialog asks to create it.
TEST_F(OptionsDialogTest, ANameWithACommaIsRefusedBeforeAnyQuestion)
{
    open("mood.txt");
    headless::AnswerFileDialog("a,b.txt");
    headless::PostClick(IDC_ADD_FILE);
    options([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_FILES), (std::vector<std::string>{"mood.txt"})); });
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can't add \"a,b.txt\": commas separate the names in the file list."});
    EXPECT_FALSE(Sandbox::exists(box.path("a,b.txt")));
}

TEST_F(OptionsDialogTest, AFileThatNeitherOpensNorCanBeMadeIsReported)
{
    open("mood.txt");
    box.write("bad.txt", ":9bad.n\nword\n"); // exists, but its category name is invalid
    headless::AnswerFileDialog(box.path("bad.txt").c_str());
    headless::PostClick(IDC_ADD_FILE);
    options([this](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES), std::vector<std::string>{"mood.txt"});
        EXPECT_EQ(FirstFreeEntry(client->userThes), 1);
    });
    EXPECT_EQ(run(), 1);
    // Why it does not open, not that it cannot be made (it exists).
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error opening thesaurus file \"" + box.path("bad.txt") +
                                                   "\" (Invalid category name: 9bad.n)."});
}

TEST_F(OptionsDialogTest, RemoveClosesTheFileAndCloseWritesTheList)
{
    open("mood.txt,house.txt");
    headless::PostClick(IDC_REMOVE_FILE);
    options([this](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES), std::vector<std::string>{"house.txt"});
        EXPECT_EQ(Selection(dialog, IDC_FILES), 0);
        EXPECT_EQ(Text(dialog, IDC_CATEGORY), "home (noun)");
        // Removing the file frees entry 0 and does not move house.txt down, so the table can have
        // gaps while the list box has none.
        EXPECT_EQ(client->userThes[0].thesId, -1);
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(Sandbox::exists(box.path("mood.txt")));
    char files[256];
    LEXOVA_GETUSERTHESFILES(files, sizeof files);
    EXPECT_STREQ(files, "house.txt");
    EXPECT_NE(file("lexova.ini").find("UserThesFiles=house.txt"), std::string::npos);
    char category[32];
    // The session finds no category for "glad" any more. The file was really closed, and not just
    // taken off the list.
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(client->sid, "glad", category, sizeof category), 0);
}

// Only Add... can act without a file: the rest is disabled from the start.
void expectOnlyAddEnabled(HWND dialog)
{
    EXPECT_TRUE(Lines(dialog, IDC_FILES).empty());
    EXPECT_TRUE(Lines(dialog, IDC_CATEGORY, true).empty());
    EXPECT_TRUE(Lines(dialog, IDC_WORDS, true).empty());
    EXPECT_EQ(Text(dialog, IDC_CATEGORY), "");
    EXPECT_EQ(Text(dialog, IDC_WORDS), "");
    for (int16_t id : {IDC_CATEGORY, IDC_WORDS, IDC_ADD_WORD, IDC_DELETE_WORD, IDC_NEW_CATEGORY, IDC_REMOVE_FILE})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_TRUE(Enabled(dialog, IDC_ADD_FILE));
}

TEST_F(OptionsDialogTest, WithoutUserThesauriOnlyAddCanAct)
{
    open("", "mood.txt");
    options(expectOnlyAddEnabled);
    // Clicks on disabled buttons must do nothing. The same state is checked again after them, and
    // no box may have appeared.
    headless::PostClick(IDC_NEW_CATEGORY);
    headless::PostClick(IDC_ADD_WORD);
    headless::PostClick(IDC_DELETE_WORD);
    options(expectOnlyAddEnabled);
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    // The buffer starts with "x", so the empty result shows that the call wrote an empty list and
    // did not leave the buffer alone.
    char files[256] = "x";
    LEXOVA_GETUSERTHESFILES(files, sizeof files);
    EXPECT_STREQ(files, "");
    EXPECT_GE(client->mainThes[0].thesId, 0); // the main thesauri are not touched
}

TEST_F(OptionsDialogTest, AddIsDisabledWhileAllSixteenEntriesAreInUse)
{
    std::string users;
    for (int file = 0; file < 16; ++file) {
        box.write("u" + std::to_string(file) + ".txt", HouseThesaurus);
        users += (file ? "," : "") + std::string("u") + std::to_string(file) + ".txt";
    }
    open(users);
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES).size(), 16u);
        // The table has sixteen entries. With u0 to u15 open none is free, and Add stays off until
        // Remove gives one back.
        EXPECT_FALSE(Enabled(dialog, IDC_ADD_FILE));
    });
    headless::PostClick(IDC_REMOVE_FILE);
    options([](HWND dialog) { EXPECT_TRUE(Enabled(dialog, IDC_ADD_FILE)); });
    EXPECT_EQ(run(), 1);
    char files[256];
    LEXOVA_GETUSERTHESFILES(files, sizeof files);
    std::string rest;
    for (int file = 1; file < 16; ++file)
        rest += (file > 1 ? "," : "") + std::string("u") + std::to_string(file) + ".txt";
    // The first file was selected and removed, so u1 to u15 remain in their old order: 15 names
    // and 14 commas, 110 characters, which fit the buffer.
    EXPECT_EQ(files, rest);
}

TEST_F(OptionsDialogTest, ACompressedUserThesaurusCannotBeListed)
{
    ASSERT_EQ(CompressText(box.path("mood.txt"), box.path("mood.tth")), 0);
    open("mood.tth");
    // Listed by the setting it shows no categories, and it is no internal error.
    options([](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES), std::vector<std::string>{"mood.tth"});
        EXPECT_TRUE(Lines(dialog, IDC_CATEGORY, true).empty());
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(OptionsDialogTest, AddRefusesACompressedThesaurusOrANameWithAComma)
{
    ASSERT_EQ(CompressText(box.path("mood.txt"), box.path("mood.tth")), 0);
    box.write("a,b.txt", HouseThesaurus);
    open("house.txt");
    for (const char *name : {"mood.tth", "a,b.txt"}) {
        headless::AnswerFileDialog(name);
        headless::AnswerMessageBox(IDOK);
        headless::PostClick(IDC_ADD_FILE);
        options([](HWND dialog) {
            EXPECT_EQ(Lines(dialog, IDC_FILES), std::vector<std::string>{"house.txt"});
            EXPECT_EQ(Text(dialog, IDC_CATEGORY), "home (noun)");
        });
    }
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"\"mood.tth\" is a compressed thesaurus, which can't be edited; use a text file.",
                                        "Can't add \"a,b.txt\": commas separate the names in the file list."}));
    EXPECT_EQ(client->userThes[1].thesId, -1);
    char files[256];
    LEXOVA_GETUSERTHESFILES(files, sizeof files);
    EXPECT_STREQ(files, "house.txt");
    EXPECT_EQ(file("lexova.ini").find("mood.tth"), std::string::npos) << file("lexova.ini");
    EXPECT_EQ(file("lexova.ini").find("a,b.txt"), std::string::npos) << file("lexova.ini");
}

TEST_F(OptionsDialogTest, RemovingTheOnlyFileEmptiesTheBoxesAndFocusesAdd)
{
    open("mood.txt");
    // Remove has the focus when it is pressed and is disabled by its own action. The focus must
    // then move to Add, the button that can still act, or the keyboard would be stuck on a dead
    // control.
    options([](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_REMOVE_FILE)); });
    headless::PostKey(VK_SPACE);
    options([](HWND dialog) {
        expectOnlyAddEnabled(dialog);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_ADD_FILE));
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(OptionsDialogTest, ALongWordIsNotTakenPastThirtyOneCharacters)
{
    open("mood.txt");
    typeWord(std::string(40, 'x'));
    // 31 characters and a terminator fill the 32 byte buffers that words are kept in elsewhere in
    // these tests, so the field stops there.
    options([](HWND dialog) { EXPECT_EQ(Text(dialog, IDC_WORDS), std::string(31, 'x')); });
    EXPECT_EQ(run(), 1);
}

// Enter in the words box presses Add: the word typed is added and shown.
TEST_F(OptionsDialogTest, EnterInTheWordsBoxAddsTheWord)
{
    open("mood.txt");
    headless::PostClickLine(IDC_CATEGORY, 1); // happy (adj.)
    typeWord("merry");
    headless::PostKey(VK_RETURN);
    options([this](HWND dialog) {
        EXPECT_NE(file("mood.txt").find("merry"), std::string::npos) << file("mood.txt");
        EXPECT_EQ(Text(dialog, IDC_WORDS), "merry");
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

// A file the user may not write turns Add, Delete and New off as soon as it is
// selected, before any edit fails on it (root: a file without write permission).
TEST_F(OptionsDialogTest, AReadOnlyFileTurnsItsEditsOffWhenSelected)
{
    box.write("house.txt", HouseThesaurus);
    ASSERT_EQ(chmod(box.path("house.txt").c_str(), 0444), 0);
    open("mood.txt,house.txt");
    auto edits = [](HWND dialog) {
        return std::vector<bool>{IsWindowEnabled(GetDlgItem(dialog, IDC_ADD_WORD)) != 0,
                                 IsWindowEnabled(GetDlgItem(dialog, IDC_DELETE_WORD)) != 0,
                                 IsWindowEnabled(GetDlgItem(dialog, IDC_NEW_CATEGORY)) != 0};
    };
    options([&](HWND dialog) { EXPECT_EQ(edits(dialog), (std::vector<bool>{true, true, true})) << "mood.txt"; });
    headless::PostClickLine(IDC_FILES, 1);
    options([&](HWND dialog) {
        EXPECT_EQ(Lines(dialog, IDC_FILES)[1], "house.txt");
        EXPECT_EQ(edits(dialog), (std::vector<bool>{false, false, false}));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_REMOVE_FILE)));
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(OptionsDialogTest, EnterIsIgnoredEscClosesAndHelpOpensContext200)
{
    open("mood.txt");
    headless::PostKey(VK_RETURN);
    options([](HWND dialog) { EXPECT_EQ(Lines(dialog, IDC_FILES).size(), 1u); });
    headless::PostClick(IDC_HELP);
    headless::PostKey(VK_ESCAPE);
    // An empty step, but it needs the options dialog to be in front. It proves that the first Esc
    // closed just the help viewer.
    options([](HWND) {});
    headless::PostKey(VK_ESCAPE);
    // Calls the dialog directly, since run() would queue a Close click and hide whether Esc ended
    // it.
    EXPECT_EQ(OptionsDialog(0), 1);
    EXPECT_FALSE(headless::ScriptExhausted());
    ASSERT_EQ(headless::HelpRequests().size(), 1u);
    EXPECT_EQ(headless::HelpRequests()[0].data, 200u);
}

} // namespace
