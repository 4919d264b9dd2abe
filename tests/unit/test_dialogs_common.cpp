// The dialogs' common services: category display form, error texts and boxes,
// the entry search, the hourglass, the colours, and OpenLexova over small text
// thesauri in a sandbox.
#include "tests/unit/dialogs_harness.h"

#include "dialogs/strings.h"
#include "base/codes.h"
#include "base/alloc.h"
#include "platform/debugger.h"

#include <filesystem>

using namespace dialogs_test;

namespace {

TEST(DialogCategoryForm, FormatAndParseRoundTrip)
{
    struct Case {
        const char *category;
        const char *shown;
        uint32_t code;
        const char *parsed;
    };
    // The tree.x row has a class without a label, so its shown form is the bare word and the
    // suffix can come back only from the code. The top byte of 0x78000000 is 0x78, the ASCII code
    // of 'x'.
    const Case cases[] = {
        {"glad.adj", "glad (adj.)", LEXOVA_ADJECTIVE, "glad.adj"},
        {"quickly.adv", "quickly (adv.)", LEXOVA_ADVERB, "quickly.adv"},
        {"house.n", "house (noun)", LEXOVA_NOUN, "house.n"},
        {"run.v", "run (verb)", LEXOVA_VERB, "run.v"},
        {"tree.x", "tree", 0x78000000, "tree.x"},
        {"ice cream.n", "ice cream (noun)", LEXOVA_NOUN, "ice cream.n"},
    };
    for (const Case &c : cases) {
        char shown[64];
        FormatCategory(c.category, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.category;
        char parsed[32];
        // Parses the text just formatted, not the table's copy, so the two functions are tested
        // against each other. The class is passed as a code beside the text.
        ParseCategory(shown, c.code, parsed, sizeof parsed);
        EXPECT_STREQ(parsed, c.parsed) << c.category;
    }
}

TEST(DialogCategoryForm, FormatCutsToTheBuffer)
{
    // Eight bytes hold seven characters and the terminating NUL, so the eleven characters of "glad
    // (adj.)" are cut after "(a".
    char shown[8];
    FormatCategory("glad.adj", shown, sizeof shown);
    EXPECT_STREQ(shown, "glad (a");
}

TEST(DialogCategoryForm, ParseDropsTrailingWhiteSpaceBeforeTheLabel)
{
    char parsed[32];
    // The space, tab and space between word and label all go. In the second call there is no label
    // to remove: the leading spaces stay and the code alone supplies ".n".
    ParseCategory("glad \t (adj.)", LEXOVA_ADJECTIVE, parsed, sizeof parsed);
    EXPECT_STREQ(parsed, "glad.adj");
    ParseCategory("  lead", LEXOVA_NOUN, parsed, sizeof parsed);
    EXPECT_STREQ(parsed, "  lead.n");
}

// The message of a code (for boxes) and its constant's name (for log lines).
TEST(DialogErrorText, EveryCodeHasItsMessageAndName)
{
    struct Case {
        int code;
        const char *text;
        const char *name;
    };
    // The last four rows are not errors with a message: 0 is success, and 1, -23 and -1000 lie
    // outside the known codes. All four give an empty text, never a null pointer, and only the
    // name tells success from an unknown code.
    const Case cases[] = {
        {-1, "Too many Lexova sessions", "LEXOVA_TOO_MANY_SESSIONS_ERR"},
        {-2, "Out of memory", "LEXOVA_OUT_OF_MEMORY_ERR"},
        {-3, "Invalid Lexova session id", "LEXOVA_BAD_SESSION_ID_ERR"},
        {-4, "Too many open thesaurus files", "LEXOVA_TOO_MANY_THES_ERR"},
        {-10, "Error opening file", "LEXOVA_FILE_OPEN_ERR"},
        {-11, "Error writing to file", "LEXOVA_FILE_WRITE_ERR"},
        {-19, "Unsupported action", "LEXOVA_UNSUPPORTED_ACTION_ERR"},
        {-20, "Invalid category name", "LEXOVA_BAD_CAT_NAME_ERR"},
        {-21, "Invalid word", "LEXOVA_BAD_WORD_ERR"},
        {-22, "Category too large for a compressed thesaurus", "LEXOVA_TOO_LARGE_ERR"},
        {0, "", "OK"},
        {1, "", "unknown error"},
        {-23, "", "unknown error"},
        {-1000, "", "unknown error"},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(ErrorText(c.code), c.text) << c.code;
        EXPECT_STREQ(ErrorCodeName(c.code), c.name) << c.code;
    }
    // Also covers the codes the table leaves out, such as -5 to -9 and -12 to -18. As -23 has an
    // empty text above, LowestResultCode must not lie below -22; whoever lowers it for a new code
    // has to give that code a message too.
    for (int code = -1; code >= LowestResultCode; --code)
        EXPECT_STRNE(ErrorText(code), "") << code;
}

TEST(DialogStrings, TheTableHoldsTheTextsTheDialogsLoad)
{
    struct Case {
        uint16_t id;
        const char *text;
    };
    // Ids 16 and 36 hold the texts of the codes -1 and -21, which both fit 15 minus the code. The
    // rule does not reach -22: id 37 is "Antonyms:". The texts with %s are formats, so the number
    // of their placeholders matters as much as their wording.
    const Case cases[] = {
        {1, "(%s is unknown)"},
        {2, "Thesaurus"},
        {3, "Out of memory."},
        {4, "Can't open thesaurus database (%s)"},
        {8, "Error opening thesaurus file \"%s\" (%s)."},
        {10, "Error adding word to thesaurus (%s)"},
        {11, "Thesaurus files (*.tth)|*.tth|Text files (*.txt)|*.txt|All files (*.*)|*.*|"},
        {12, "Open Thesaurus File"},
        {13, "Error deleting word from thesaurus (%s)"},
        {16, "Too many Lexova sessions"},
        {36, "Invalid word"},
        {37, "Antonyms:"},
        {38, "(no synonyms)"},
        {39, "(no suggestions)"},
        {41, "adj."},
        {42, "adv."},
        {43, "noun"},
        {44, "verb"},
    };
    for (const Case &c : cases) {
        char text[128];
        LoadString(LexovaInstance(), c.id, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.id;
    }
}

TEST(DialogEntries, FirstFreeAndFindIgnoringCase)
{
    ClientThesEntry table[MaxClientThes];
    // The array is a plain local, so every entry is first made free by hand: thesId -1 marks it
    // free, whatever its path holds.
    for (ClientThesEntry &entry : table) {
        entry.path[0] = '\0';
        entry.thesId = -1;
    }
    EXPECT_EQ(FirstFreeEntry(table), 0);
    // An empty name must not match the empty paths of free entries.
    EXPECT_EQ(FindEntry(table, ""), -1);
    std::strcpy(table[0].path, "/data/Mood.txt");
    table[0].thesId = 3;
    std::strcpy(table[2].path, "/data/house.txt");
    // 0 is a valid thesaurus id, so an entry is in use from 0 upwards and a test for non-zero
    // would take this one for free.
    table[2].thesId = 0;
    std::strcpy(table[1].path, "/data/free.txt"); // a freed entry keeps its path
    // Entry 0 is in use with id 3 and entry 1 still has -1, so 1 is the first free one although
    // its path is filled in.
    EXPECT_EQ(FirstFreeEntry(table), 1);
    EXPECT_EQ(FindEntry(table, "/DATA/mood.TXT"), 0);
    EXPECT_EQ(FindEntry(table, "/data/house.txt"), 2);
    // The path is there but its entry is free, so it does not count. The next check drops the last
    // letter of a listed path: a mere prefix is no match either.
    EXPECT_EQ(FindEntry(table, "/data/free.txt"), -1);
    EXPECT_EQ(FindEntry(table, "/data/house.tx"), -1);
    for (ClientThesEntry &entry : table)
        entry.thesId = 1;
    // With each entry in use the answer is -1, which a caller must check before using it as an
    // index.
    EXPECT_EQ(FirstFreeEntry(table), -1);
}

class DialogServices : public DialogsTest {};

TEST_F(DialogServices, ErrorBoxFormatsItsStringUnderItsCaption)
{
    // The last two arguments fill the string's %s places in order. In the second call the string
    // has no places, so they go unused, and the caption id -1 gives an empty caption.
    EXPECT_EQ(ErrorBox(0, IDS_CANT_OPEN_FILE, IDS_CAPTION, "/x/a.txt", "Error opening file"), IDOK);
    EXPECT_EQ(ErrorBox(0, IDS_OUT_OF_MEMORY, -1, "", ""), IDOK);
    const auto &boxes = headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Error opening thesaurus file \"/x/a.txt\" (Error opening file).");
    EXPECT_EQ(boxes[0].caption, "Thesaurus");
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_EQ(boxes[0].owner, 0);
    EXPECT_EQ(boxes[1].text, "Out of memory.");
    EXPECT_EQ(boxes[1].caption, "");
}

TEST_F(DialogServices, ErrorBoxKeepsPercentSignsOfItsArguments)
{
    // The argument contains format characters itself. It must be inserted as data in a single
    // formatting step; using the result as a format again would read arguments that do not exist.
    ErrorBox(0, IDS_CANT_ADD_WORD, IDS_CAPTION, "50%s %d", "");
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].text, "Error adding word to thesaurus (50%s %d)");
}

TEST_F(DialogServices, BusyCursorShowsAndRestores)
{
    EXPECT_FALSE(CursorIsBusy());
    BusyCursor(1);
    EXPECT_TRUE(CursorIsBusy());
    BusyCursor(0);
    EXPECT_FALSE(CursorIsBusy());
}

TEST_F(DialogServices, ColourHandlingAnswersButtonsDialogsAndStaticsOnly)
{
    HBRUSH brush = CreateDialogBrush();
    ASSERT_NE(brush, 0);
    EXPECT_EQ(GetBrushColor(brush), GetSysColor(COLOR_BTNFACE));
    struct Case {
        int16_t type;
        bool answered;
    };
    // The message box type is refused along with the edit, list box and scroll bar types; only
    // buttons, dialogs and statics get the dialog's brush.
    const Case cases[] = {{CTLCOLOR_MSGBOX, false}, {CTLCOLOR_EDIT, false},   {CTLCOLOR_LISTBOX, false},
                          {CTLCOLOR_BTN, true},     {CTLCOLOR_DLG, true},     {CTLCOLOR_SCROLLBAR, false},
                          {CTLCOLOR_STATIC, true}};
    for (const Case &c : cases)
        EXPECT_EQ(DialogColour(brush, 0, MAKELPARAM(0, WORD(c.type))), c.answered ? int16_t(brush) : 0)
            << c.type;
    // The test made this brush without a dialog, so it has to delete it itself.
    EXPECT_TRUE(DeleteObject(brush));
}

// Each dialog keeps its brush with its own state and deletes it however it ends,
// also when one runs over another; a procedure a host runs without a state (its
// own DialogBox) works the same way.
TEST_F(DialogServices, EveryDialogDeletesItsBrushHoweverItEnds)
{
    mainFiles("mood.txt");
    userFiles("house.txt");
    // Brushes are counted against this number, taken before the first dialog, because other
    // objects may be alive already.
    int live = GdiLiveObjectCount();
    char out[32] = "";
    headless::PostKey(VK_RETURN);
    // Enter accepts the untouched dialog, which returns 1 and the name "new.adj"; Esc makes both
    // this dialog and the suggestions return 2. Both ways out must leave the count as it was.
    EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 1);
    EXPECT_STREQ(out, "new.adj");
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(NewCategoryDialog(0, out, sizeof out), 2);
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(SuggestDialog(0, "hapy", out, sizeof out), 2);
    EXPECT_EQ(GdiLiveObjectCount(), live);

    // The thesaurus dialog, its options dialog over it and a new category dialog
    // over that, each with a brush of its own while the others wait.
    headless::PostClick(IDC_OPTIONS);
    headless::PostClick(IDC_NEW_CATEGORY);
    at("New Category", [live](HWND) { EXPECT_EQ(GdiLiveObjectCount(), live + 3); });
    // The dialogs end from the top down: the first Esc closes New Category, the second the
    // options, and OK then ends the thesaurus dialog.
    headless::PostKey(VK_ESCAPE);
    headless::PostKey(VK_ESCAPE);
    headless::PostClick(IDOK);
    EXPECT_EQ(LEXOVA_DIALOG(0), 0);
    EXPECT_EQ(GdiLiveObjectCount(), live);

    headless::PostText("fresh");
    headless::PostKey(VK_RETURN);
    // Here the dialog procedure is run directly, with no output buffer to fill, and must still
    // return 1 on Enter and leave no brush behind.
    EXPECT_EQ(DialogBox(LexovaInstance(), "NEW_CAT", 0, NEWCATDLGPROC), 1);
    EXPECT_EQ(GdiLiveObjectCount(), live);
    EXPECT_FALSE(headless::ScriptExhausted());
}

// One sequence fills the thesaurus dialog's list box and the options dialog's
// combo box: the shown form as the line, the word class code as its data.
TEST_F(DialogServices, CategoryLinesGoIntoListAndComboBoxes)
{
    // The two controls need different messages to read an item's data back, so each row pairs the
    // kind with its own message.
    struct Case {
        const char *className;
        LineControl kind;
        UINT getData;
    } const controls[] = {
        {"LISTBOX", LineControl::ListBox, LB_GETITEMDATA},
        {"COMBOBOX", LineControl::ComboBox, CB_GETITEMDATA},
    };
    for (const Case &c : controls) {
        HWND control = CreateWindow(c.className, "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20, 0, 0, 0, nullptr);
        ASSERT_NE(control, 0) << c.className;
        // The return value is the index of the new line: 0 for the first, 1 for the second.
        EXPECT_EQ(AddCategoryLine(control, c.kind, "glad.adj"), 0) << c.className;
        EXPECT_EQ(AddCategoryLine(control, c.kind, "tree.x"), 1) << c.className;
        char text[64] = "";
        GetItemText(control, 0, text, sizeof text);
        EXPECT_STREQ(text, "glad (adj.)") << c.className;
        GetItemText(control, 1, text, sizeof text);
        EXPECT_STREQ(text, "tree") << c.className;
        EXPECT_EQ(uint32_t(SendMessage(control, c.getData, 0, 0)), LEXOVA_ADJECTIVE) << c.className;
        // The line reads just "tree", so the item data is the only place in the control that still
        // holds the class. ParseCategory needs it to make "tree.x" again.
        EXPECT_EQ(uint32_t(SendMessage(control, c.getData, 1, 0)), 0x78000000u) << c.className;
        DestroyWindow(control);
    }
}

TEST_F(DialogServices, OpenLexovaOpensUserThenMainFiles)
{
    userFiles("house.txt");
    mainFiles("mood.txt");
    ClientInfo *client = CurrentClient();
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(OpenLexova(client), 0);
    ASSERT_GE(client->sid, 0);
    // The ids show the order of opening: the user file got 0 and the main file 1, although each is
    // entry 0 of its own table.
    EXPECT_EQ(client->userThes[0].thesId, 0);
    EXPECT_EQ(std::string(client->userThes[0].path), folder + "/house.txt");
    EXPECT_EQ(client->mainThes[0].thesId, 1);
    EXPECT_EQ(std::string(client->mainThes[0].path), folder + "/mood.txt");
    EXPECT_EQ(client->userThes[1].thesId, -1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    char category[32];
    EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(client->sid, "glad", category, sizeof category), 1);

    // A session already open is used as it is.
    int16_t sid = client->sid;
    // The setting is emptied while the session is open. The second call must return 0 without
    // reading it, so the main file keeps its entry and its id 1.
    mainFiles("");
    EXPECT_EQ(OpenLexova(client), 0);
    EXPECT_EQ(client->sid, sid);
    EXPECT_EQ(client->mainThes[0].thesId, 1);
}

// A folder setting near its length and a long file name join to a path past 255
// characters: it is opened whole, never cut to another file's name.
TEST_F(DialogServices, ALongFolderAndNameOpenWhole)
{
    std::string deep = folder;
    // Each step adds 31 characters, a slash and 30 letters, until the folder has at least 230.
    // With another slash and the 94 characters of the name the path reaches at least 325, while
    // each single part stays short enough for a file system.
    while (deep.size() < 230) {
        deep += "/" + std::string(30, 'd');
        std::filesystem::create_directory(deep);
    }
    std::string name = std::string(90, 'n') + ".txt";
    // box.write takes a name relative to the sandbox, so the folder and the slash after it are cut
    // off first.
    box.write(deep.substr(folder.size() + 1) + "/" + name, MoodThesaurus);
    // strncpy writes no NUL when the source fills the count. Clearing the array and copying one
    // byte less than its size keeps the setting terminated.
    std::memset(settings.UserThesPath, 0, sizeof settings.UserThesPath);
    std::strncpy(settings.UserThesPath, deep.c_str(), sizeof settings.UserThesPath - 1);
    userFiles(name);
    ClientInfo *client = CurrentClient();
    ASSERT_EQ(OpenLexova(client), 0);
    // The streamed part is evaluated only when the check fails, that is when there is at least one
    // box to index.
    EXPECT_TRUE(headless::MessageBoxes().empty()) << boxTexts()[0];
    EXPECT_GE(client->userThes[0].thesId, 0);
    EXPECT_EQ(std::string(client->userThes[0].path), deep + "/" + name);
    EXPECT_GT(std::string(client->userThes[0].path).size(), 255u);
}

TEST_F(DialogServices, AMissingFileGivesOneBoxAndOneLogLine)
{
    mainFiles("mood.txt,missing.txt,house.txt");
    DebuggerCapture log;
    ClientInfo *client = CurrentClient();
    // A file that does not open is not a failure of the session: the result is still 0 and the
    // files after it are opened.
    ASSERT_EQ(OpenLexova(client), 0);
    std::string missing = folder + "/missing.txt";
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Error opening thesaurus file \"" + missing +
                                                   "\" (Error opening file: No such file or directory)."});
    EXPECT_EQ(headless::MessageBoxes()[0].caption, "Thesaurus");
    EXPECT_EQ(headless::MessageBoxes()[0].owner, 0);
    EXPECT_TRUE(log.hasLine("LEXOVA_FILE_OPEN_ERR error opening " + missing)) << log.text();
    EXPECT_GE(client->mainThes[0].thesId, 0);
    EXPECT_GE(client->mainThes[1].thesId, 0); // house.txt took the next free entry
    EXPECT_EQ(std::string(client->mainThes[1].path), folder + "/house.txt");
    EXPECT_EQ(client->mainThes[2].thesId, -1);
}

// The box gives the library's reason beside the code's text: the system's cause,
// else what the library found, without the code's own words again.
TEST_F(DialogServices, AFileThatDoesNotOpenSaysWhyInTheLibrarysWords)
{
    // The length is given because the text has a NUL in it: three characters, the NUL and four
    // more make 8. Without it the string would end after "gar".
    box.write("binary.tth", std::string("gar\0bage", 8));
    // A word may contain a digit but not begin with one, so "w1" passes and the box names only
    // "1st".
    box.write("badword.txt", ":a.n\nw1, 1st\n");
    mainFiles("binary.tth,badword.txt");
    ASSERT_EQ(OpenLexova(CurrentClient()), 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Error opening thesaurus file \"" + folder + "/binary.tth\" (Unsupported action: " +
                                  folder + "/binary.tth is binary data (a NUL byte), not a thesaurus).",
                              "Error opening thesaurus file \"" + folder + "/badword.txt\" (Invalid word: 1st).",
                          }));
}

TEST_F(DialogServices, FilesBeyondSixteenFailWithTooManyThesauri)
{
    // Twenty files are asked for and sixteen can be open. The ten user files come first and take
    // the ids 0 to 9, m0 to m5 take 10 to 15, and m6 to m9 are left over with one box each.
    std::string users, mains;
    for (int file = 0; file < 10; ++file) {
        box.write("u" + std::to_string(file) + ".txt", HouseThesaurus);
        box.write("m" + std::to_string(file) + ".txt", MoodThesaurus);
        users += (file ? "," : "") + std::string("u") + std::to_string(file) + ".txt";
        mains += (file ? "," : "") + std::string("m") + std::to_string(file) + ".txt";
    }
    userFiles(users);
    mainFiles(mains);
    ClientInfo *client = CurrentClient();
    ASSERT_EQ(OpenLexova(client), 0);
    auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 4u);
    for (int file = 6; file < 10; ++file)
        EXPECT_EQ(texts[file - 6], "Error opening thesaurus file \"" + folder + "/m" + std::to_string(file) +
                                       ".txt\" (Too many open thesaurus files).");
    EXPECT_EQ(client->userThes[9].thesId, 9);
    EXPECT_EQ(client->mainThes[5].thesId, 15);
    // The first file refused leaves its entry free.
    EXPECT_EQ(client->mainThes[6].thesId, -1);
}

TEST_F(DialogServices, NoSessionGivesTheCodeAndALogLine)
{
    std::vector<int16_t> taken;
    // Opens sessions until one is refused. The negative result ends the loop before it is stored,
    // so the list holds only ids that can be closed below.
    for (int16_t sid; (sid = LEXOVA_OPENSESSION()) >= 0;)
        taken.push_back(sid);
    DebuggerCapture log;
    ClientInfo *client = CurrentClient();
    EXPECT_EQ(OpenLexova(client), LEXOVA_TOO_MANY_SESSIONS_ERR);
    // The code is kept in sid as well. Being negative, it does not pass for an open session, which
    // is why the later call can try again.
    EXPECT_EQ(client->sid, LEXOVA_TOO_MANY_SESSIONS_ERR);
    EXPECT_TRUE(log.hasLine("LEXOVA_TOO_MANY_SESSIONS_ERR error opening session")) << log.text();
    for (int16_t sid : taken)
        LEXOVA_CLOSESESSION(sid);
    // The next call tries again.
    EXPECT_EQ(OpenLexova(client), 0);
    EXPECT_GE(client->sid, 0);
}

TEST_F(DialogServices, NoMemoryForTheNamesClosesTheSessionAgain)
{
    mainFiles("mood.txt");
    ClientInfo *client = CurrentClient();
    ASSERT_NE(client, nullptr);
    // How many allocations opening a session takes, so the next one is the names'.
    long before = Lexova_AllocationsMade();
    int16_t probe = LEXOVA_OPENSESSION();
    // Measured and not written as a number, so the test still hits the right allocation when the
    // cost of opening a session changes. The probe is closed again before the real call.
    long sessionAllocations = Lexova_AllocationsMade() - before;
    LEXOVA_CLOSESESSION(probe);

    DebuggerCapture log;
    // If opening a session took 5 allocations, 6 is passed here: the session opens, and the
    // allocation after it fails.
    Lexova_FailAllocationAfter(sessionAllocations + 1);
    EXPECT_EQ(OpenLexova(client), LEXOVA_OUT_OF_MEMORY_ERR);
    EXPECT_TRUE(Lexova_InjectedFailureFired());
    // The injection is switched off before anything else runs, so that the second OpenLexova below
    // can get its memory.
    Lexova_FailAllocationAfter(0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Out of memory."});
    EXPECT_EQ(headless::MessageBoxes()[0].caption, "Thesaurus");
    EXPECT_TRUE(log.hasLine("OpenLexova: out of memory"));
    // The session had been opened by then, so sid must go back to -1; a leftover id would make the
    // next call take the session as open and skip the files.
    EXPECT_EQ(client->sid, -1);
    // Nothing is left half open: the next call opens the session and its files.
    ASSERT_EQ(OpenLexova(client), 0);
    EXPECT_GE(client->mainThes[0].thesId, 0);
}

} // namespace
