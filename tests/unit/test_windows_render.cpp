// Rendering: dialog units to cells, the whole window tree in one grid (frame,
// caption, close mark, controls, the key line below the dialog), every dialog
// template of the system inside an 80x24 screen, and small screens that clip
// without harm.
#include "tests/unit/windows_test_support.h"
#include "platform/windows/utf8.h"

#include "dialogs/templates.h"

#include <cstring>

// Runs dialogs, message boxes and the file dialog on a headless character screen and checks the
// cells and text they draw. A typical test first queues keys, text, clicks and callbacks with the
// headless Post calls, then calls the modal DialogBox, which works through that queue until a
// button or Escape makes endOnButtons end the dialog. The callbacks run while the dialog is up, so
// they take the snapshots and cell rectangles, by reference into locals that are checked after
// DialogBox returns. Render tests share a fixture that registers the SMALL and DROP templates;
// RenderSizes tests install and uninstall a screen for each size.
void RegisterShowcaseResources();

namespace {

using namespace win;
using namespace wintest;

// The dialog procedure behind most tests here. The id of the button pressed becomes DialogBox's
// result, which is how a test tells OK from Cancel; messages it does not handle return FALSE and
// get the default dialog handling.
int16_t endOnButtons(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // TRUE leaves the initial focus to the dialog manager, which gives it to the first tab stop.
    // In SMALL that is edit field 10, so text posted before any key lands there.
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, static_cast<int16_t>(wParam));
        return TRUE;
    }
    return FALSE;
}

// Units become cells at 4 per column and 8 per row. The edit field at x 28, 48 wide, starts at
// client column 7 and takes 12 cells: two brackets and ten for text. The list, 72 by 32, takes 18
// by 4 cells, of which 16 by 2 are inside its border. The order of the items is also the tab
// order, which the key line and small screen tests count on.
const DialogItemTemplate smallItems[] = {
    {"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT, -1, "&Word:", 4, 4, 24, 8},
    {"EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, "", 28, 4, 48, 12},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 11, "&Antonyms", 4, 20, 60, 10},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "OK", 80, 4, 36, 12},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, IDCANCEL, "Cancel", 80, 20, 36, 12},
    {"LISTBOX", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 12, "", 4, 32, 72, 32},
};
const DialogTemplate smallTemplate[] = {
    {"SMALL", 0, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "Small", 0, 0, 120, 64, 8, "",
     smallItems, sizeof smallItems / sizeof smallItems[0]},
};

// A combo box's height includes its dropped list, so 64 units reach far past the 20 units of the
// dialog itself. The open list therefore runs over the row below the frame, where the key line
// would be.
const DialogItemTemplate dropItems[] = {
    {"COMBOBOX", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 20, "", 4, 4, 60, 64},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "OK", 80, 4, 36, 12},
};
const DialogTemplate dropTemplate[] = {
    {"DROP", 0, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "Drop", 0, 0, 120, 20, 8, "",
     dropItems, sizeof dropItems / sizeof dropItems[0]},
};

// Adds this file's two templates to the headless set-up of the base class. The small screen tests
// do not use it, because they choose their own screen sizes.
class Render : public wintest::Headless {
  protected:
    void SetUp() override
    {
        wintest::Headless::SetUp();
        // The initializer of a function-local static runs once per process, so the templates are
        // registered by the first Render test only, though SetUp runs before each of them.
        static bool done = [] {
            RegisterDialogTemplates(TestInstance(), smallTemplate, 1);
            RegisterDialogTemplates(TestInstance(), dropTemplate, 1);
            return true;
        }();
        (void)done;
    }
};

// Splits a screen text into rows without their newlines. Each row ends in a newline, and the last
// one adds no empty entry: "a\nb\n" gives two rows, and a 24 row screen gives 24. Empty text gives
// no rows.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST_F(Render, ASmallDialogIsLaidOutAsItsTemplateSays)
{
    std::string screen;
    // Queued before the callback, so the word is already in the field when the screen is taken.
    headless::PostText("glad");
    headless::PostCall([&](HWND dialog) {
        SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("happy"));
        SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("joyful"));
        CheckDlgButton(dialog, 11, 1);
        screen = headless::ScreenText();
    });
    // Without a closing key the modal loop would have nothing to end it. Escape arrives as the
    // command IDCANCEL, which endOnButtons passes on as the result.
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(DialogBox(TestInstance(), "SMALL", 0, endOnButtons), IDCANCEL);
    // 120 x 64 units: 30 columns and 8 rows inside a frame, centred on 80 x 24
    // with the key line below it.
    std::vector<std::string> expected = {
        "",
        "",
        "",
        "",
        "",
        "",
        "                        +----------- Small ---------[x]+",
        "                        |                              |",
        "                        | Word: [glad      ] <  OK   > |",
        "                        |                              |",
        "                        | [X] Antonyms       [Cancel ] |",
        "                        | +----------------+           |",
        "                        | |happy           |           |",
        "                        | |joyful          |           |",
        "                        | +----------------+           |",
        "                        +------------------------------+",
        "                    Tab Next  Enter OK  Esc Cancel  ^W Close  Alt+letter Choose",
        "", "", "", "", "", "", "",
    };
    // The whole screen is compared, so a stray cell anywhere fails the test. The frame is 30 + 2 =
    // 32 columns wide and starts at (80 - 32) / 2 = 24. With its 10 rows and the key line it takes
    // 11 rows and starts at row 6, (24 - 11) / 2 rounded down. Blank cells at the end of a row are
    // not part of the text, so an empty row is "".
    EXPECT_EQ(Lines(screen), expected) << screen;
}

TEST_F(Render, CellsCarryFocusSelectionAndMnemonics)
{
    ScreenGrid grid;
    RECT list{}, edit{};
    headless::PostCall([&](HWND dialog) {
        SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("happy"));
        SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("joyful"));
        // The index counts from zero, so 1 selects "joyful", the second line.
        SendDlgItemMessage(dialog, 12, LB_SETCURSEL, 1, 0);
        SetFocus(GetDlgItem(dialog, 12));
        // The rectangles must be read while the dialog is up, since its windows are gone once
        // DialogBox returns. Both include the control's border, so a list's first line is at left
        // + 1, top + 1.
        GetWindowCellRect(GetDlgItem(dialog, 12), &list);
        GetWindowCellRect(GetDlgItem(dialog, 10), &edit);
        grid = headless::Screen();
    });
    headless::PostKey(VK_ESCAPE);
    DialogBox(TestInstance(), "SMALL", 0, endOnButtons);
    // The list's selected line (its second) is highlighted, the first is not.
    EXPECT_EQ(grid.at(list.left + 1, list.top + 2).ch, 'j');
    // The same column is read in both rows, so the two checks differ only in whether the line is
    // selected.
    EXPECT_EQ(grid.at(list.left + 1, list.top + 2).bg, 4);
    EXPECT_NE(grid.at(list.left + 1, list.top + 1).bg, 4);
    // "&Word:" underlines its W, two cells left of the edit field's bracket.
    EXPECT_EQ(grid.at(edit.left - 6, edit.top).ch, 'W');
    // The ampersand takes no cell: it only marks the next letter. The label starts one column
    // inside the client area and the edit field at column 7, so W is six cells left of the
    // bracket, and the "o" at -5 must be plain.
    EXPECT_TRUE(grid.at(edit.left - 6, edit.top).flags & CELL_UNDERLINE);
    EXPECT_FALSE(grid.at(edit.left - 5, edit.top).flags & CELL_UNDERLINE);
}

TEST_F(Render, TheBackgroundComesFromTheBrushOfWmCtlColor)
{
    // A lambda can be passed as a dialog procedure only if it captures nothing, so the brush and
    // the counter are statics that it can reach without a capture.
    static HBRUSH brush = 0;
    static int colorRequests = 0;
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> int16_t {
        if (message == WM_CTLCOLOR) {
            ++colorRequests;
            // The high word of lParam says what kind of window asks for its colours, the low word
            // which window it is; wParam holds the device context to set them in.
            int16_t type = static_cast<int16_t>(HIWORD(lParam));
            if (type == CTLCOLOR_DLG || type == CTLCOLOR_STATIC || type == CTLCOLOR_BTN) {
                // The text background is set apart from the brush: the brush fills the face, while
                // SetBkColor gives the colour behind the letters. Without it the static text could
                // show on a patch of another colour.
                SetBkColor(static_cast<HDC>(wParam), RGB(0, 128, 0));
                return static_cast<int16_t>(brush);
            }
            // Zero means no brush of its own, so the edit field and the list keep their default
            // colours. The check for background 15 in the edit field relies on this.
            return 0;
        }
        return endOnButtons(dialog, message, wParam, lParam);
    };
    // Must be created before DialogBox runs, because the procedure hands it out as soon as the
    // dialog is painted. It is deleted only after the dialog has closed and nothing paints with it
    // any more.
    brush = CreateSolidBrush(RGB(0, 128, 0));
    ScreenGrid grid;
    RECT frame{}, edit{};
    headless::PostCall([&](HWND dialog) {
        GetWindowCellRect(dialog, &frame);
        GetWindowCellRect(GetDlgItem(dialog, 10), &edit);
        grid = headless::Screen();
    });
    headless::PostKey(VK_ESCAPE);
    DialogBox(TestInstance(), "SMALL", 0, proc);
    EXPECT_GT(colorRequests, 0);
    EXPECT_EQ(grid.at(frame.left + 1, frame.top + 1).bg, 2) << "green dialog face";
    EXPECT_EQ(grid.at(edit.left - 6, edit.top).bg, 2) << "static text on the colour set with SetBkColor";
    EXPECT_EQ(grid.at(edit.left + 1, edit.top).bg, 15) << "edit fields keep the window colour";
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(Render, TheBusyCursorShowsAsABusyMark)
{
    std::string busy, idle;
    headless::PostCall([&](HWND) {
        // SetCursor returns the cursor it replaces, and ShowCursor keeps a count rather than a
        // flag. Both are therefore undone before the second snapshot, in reverse order, so that
        // the idle screen shows the state from before.
        HCURSOR saved = SetCursor(LoadCursor(0, IDC_WAIT));
        ShowCursor(TRUE);
        busy = headless::ScreenText();
        ShowCursor(FALSE);
        SetCursor(saved);
        idle = headless::ScreenText();
    });
    headless::PostKey(VK_ESCAPE);
    DialogBox(TestInstance(), "SMALL", 0, endOnButtons);
    EXPECT_NE(busy.find("(busy)"), std::string::npos) << busy;
    EXPECT_EQ(idle.find("(busy)"), std::string::npos);
}

TEST_F(Render, AnOpenDropDownListShowsBelowItsField)
{
    std::string screen;
    headless::PostCall([&](HWND dialog) {
        for (const char *w : {"sad", "glad", "happy"})
            SendDlgItemMessage(dialog, IdCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    });
    headless::PostKey(VK_TAB);
    headless::PostKey(VK_TAB);
    headless::PostKey(VK_F4);
    headless::PostCall([&](HWND) { screen = headless::ScreenText(); });
    headless::PostKey(VK_ESCAPE);  // closes the list
    headless::PostKey(VK_ESCAPE);  // cancels the dialog
    EXPECT_EQ(Run(), IDCANCEL);
    // The words go in as sad, glad, happy but are expected as glad, happy, sad on consecutive
    // rows, so this checks the sorting as well as the place of the list. Searching for "|glad"
    // ties each word to the list's left border.
    std::vector<std::string> lines = Lines(screen);
    int gladRow = -1, happyRow = -1, sadRow = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("|glad") != std::string::npos) gladRow = static_cast<int>(i);
        if (lines[i].find("|happy") != std::string::npos) happyRow = static_cast<int>(i);
        if (lines[i].find("|sad") != std::string::npos) sadRow = static_cast<int>(i);
    }
    EXPECT_GT(gladRow, 0) << screen;
    EXPECT_EQ(happyRow, gladRow + 1);
    EXPECT_EQ(sadRow, gladRow + 2);
}

// Every dialog template of the system, inside an 80 x 24 screen: the frame on the
// screen, every control inside the dialog's client area.
TEST_F(Render, EveryTemplateOfTheSystemFitsAnEightyByTwentyFourScreen)
{
    RegisterShowcaseResources();
    // The templates are registered under a module name of their own, so their names cannot be
    // mixed up with those registered for TestInstance.
    HINSTANCE lib = GetModuleInstance("RENDER_LIBRARY");
    RegisterDialogTemplates(lib, LexovaTemplates, LexovaTemplateCount);
    struct Case {
        HINSTANCE instance;
        const char *name;
        const char *what;
    } cases[] = {
        {lib, "THESAURUS", "THESAURUS"},
        {lib, "OPTION", "OPTION"},
        {lib, "NEW_CAT", "NEW_CAT"},
        {lib, "SUGGEST", "SUGGEST"},
        {GetModuleInstance("SHOWCS16"), MAKEINTRESOURCE(101), "101"},
        {GetModuleInstance("SHOWCS16"), MAKEINTRESOURCE(102), "102"},
    };
    for (const Case &c : cases) {
        // Set by the callback and checked after DialogBox, so a case whose callback never ran
        // cannot pass merely because no check failed.
        bool checked = false;
        headless::PostCall([&](HWND dialog) {
            checked = true;
            RECT frame{};
            // An ASSERT in a lambda returns from the lambda only, so the Escape queued below still
            // ends this dialog and the loop goes on to the next case.
            ASSERT_TRUE(GetWindowCellRect(dialog, &frame));
            EXPECT_GE(frame.left, 0) << c.what;
            EXPECT_GE(frame.top, 0) << c.what;
            // Right and bottom lie one past the last cell, so 80 and 24 are allowed: a frame
            // ending there uses the last column and row.
            EXPECT_LE(frame.right, 80) << c.what;
            EXPECT_LE(frame.bottom, 24) << c.what;
            // One list of ids serves all the templates. An id that a dialog does not have, or a
            // control without a cell rectangle, is skipped below, so an id missing from this list
            // is never checked.
            for (int16_t id : {1, 2, 1000, 1001, 1002, 1003, 1004, 1009, 1014, 1018, 1019, 1021, 1022, 1023, 1024,
                               1031, 1032, 1033, 1034, 1035, 1036, 1037, 1042, 1043}) {
                RECT r{};
                HWND control = GetDlgItem(dialog, id);
                if (!control || !GetWindowCellRect(control, &r))
                    continue;
                // The frame's rectangle includes its border, so the comparisons are strict. With
                // frame.left 24 a control may start at 25; with frame.right 56 the border is
                // column 55, and a control may end at 55 at most, its last cell being 54.
                EXPECT_GT(r.left, frame.left) << c.what << " control " << id;
                EXPECT_GT(r.top, frame.top) << c.what << " control " << id;
                EXPECT_LT(r.right, frame.right) << c.what << " control " << id;
                EXPECT_LT(r.bottom, frame.bottom) << c.what << " control " << id;
            }
            std::string caption(128, '\0');
            // GetWindowText returns the length it copied, and resizing to that drops the unused
            // null characters, which would otherwise become part of the text searched for.
            caption.resize(static_cast<size_t>(GetWindowText(dialog, caption.data(), 128)));
            EXPECT_NE(headless::ScreenText().find(caption), std::string::npos) << c.what;
        });
        headless::PostKey(VK_ESCAPE);
        EXPECT_EQ(DialogBox(c.instance, c.name, 0, endOnButtons), IDCANCEL) << c.what;
        EXPECT_TRUE(checked) << c.what;
    }
    // The OPTION dialog (184 units high) gives up its empty top row, so that its
    // key line still shows on the last row.
    std::string screen;
    headless::PostCall([&](HWND) { screen = headless::ScreenText(); });
    headless::PostKey(VK_ESCAPE);
    DialogBox(lib, "OPTION", 0, endOnButtons);
    // Two frames side by side that touched or overlapped would show two corners next to each
    // other.
    EXPECT_EQ(screen.find("++"), std::string::npos) << "no frame runs over another\n" << screen;
    std::vector<std::string> lines = Lines(screen);
    // Checked with ASSERT because the lines below index rows up to 23 directly: the caption on row
    // 0, the lower edge on row 22 and the key line on row 23.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_NE(lines[0].find("Thesaurus Options"), std::string::npos) << screen;
    EXPECT_NE(lines[1].find("Thesaurus Files"), std::string::npos) << screen;
    EXPECT_NE(lines[22].find("+------"), std::string::npos) << screen;
    EXPECT_NE(lines[23].find("Tab Next"), std::string::npos) << screen;
}

// A message of two-byte letters is wrapped by cells and never cut inside a letter:
// no replacement mark shows, and every letter comes out whole.
TEST_F(Render, AMessageOfUtf8LettersWrapsWholeLetters)
{
    std::string letters = "x"; // one byte first, so a cut by bytes falls inside a letter
    for (int i = 0; i < 120; ++i)
        letters += "\xC3\xBC"; // ü, one cell, two bytes: one word wider than the box
    // No key is queued for this box: the call returns by itself, and its screen is kept in the
    // MessageBoxes list, where it is read afterwards.
    MessageBox(0, ("W\xC3\xB6rter: " + letters).c_str(), "Thesaurus", MB_OK);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    std::string screen = headless::MessageBoxes()[0].screen;
    EXPECT_EQ(screen.find("\xEF\xBF\xBD"), std::string::npos) << "a letter was cut\n" << screen;
    size_t shown = 0;
    // Steps by the two bytes of one letter. The "ö" of the heading word shares the first byte but
    // not the second, so it is not counted and the total must be exactly 120.
    for (size_t at = screen.find("\xC3\xBC"); at != std::string::npos; at = screen.find("\xC3\xBC", at + 2))
        ++shown;
    EXPECT_EQ(shown, 120u) << screen;
    // Measured in cells, not bytes: a row of 50 such letters holds 100 bytes but takes only 50
    // columns.
    for (const std::string &line : Lines(screen))
        EXPECT_LE(TextColumns(line), 80) << line;
}

TEST_F(Render, MessageBoxesAndTheFileDialogFitTheScreen)
{
    std::string longText(300, 'x');
    // Puts a blank at every eighth place, which leaves words of seven letters, so the text can be
    // wrapped between words.
    for (size_t i = 7; i < longText.size(); i += 8)
        longText[i] = ' ';
    MessageBox(0, longText.c_str(), "Thesaurus", MB_YESNOCANCEL | MB_ICONQUESTION);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    std::vector<std::string> box = Lines(headless::MessageBoxes()[0].screen);
    ASSERT_EQ(box.size(), 24u);
    int top = -1, bottom = -1;
    for (size_t i = 0; i < box.size(); ++i) {
        EXPECT_LE(box[i].size(), 80u);
        // The caption row is itself part of a frame, so it is tested first and never counts as the
        // bottom. After it each later frame row overwrites the value, which leaves the last one.
        if (box[i].find("Thesaurus") != std::string::npos)
            top = static_cast<int>(i);
        else if (top >= 0 && box[i].find("+---") != std::string::npos)
            bottom = static_cast<int>(i);
    }
    EXPECT_GE(top, 0);
    EXPECT_GT(bottom, top);
    std::string all = headless::MessageBoxes()[0].screen;
    for (const char *label : {"Yes", "No", "Cancel", "(?)"})
        EXPECT_NE(all.find(label), std::string::npos) << label;

    char file[256] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = 72;
    // The filter is a list of pairs, a description and a pattern, each ended by a null, with one
    // more null ending the list. The literal's own terminator supplies that last one.
    ofn.lpstrFilter = "Thesaurus files (*.tth)\0*.tth\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "Open Thesaurus File";
    // Has to come before GetOpenFileName, which is modal: it sets the answer in advance, and the
    // call then returns FALSE as for a cancelled dialog.
    headless::CancelFileDialog();
    EXPECT_FALSE(GetOpenFileName(&ofn));
    ASSERT_EQ(headless::FileDialogs().size(), 1u);
    std::string dialog = headless::FileDialogs()[0].screen;
    for (const char *label : {"Open Thesaurus File", "File name:", "Folders:", "List files of type:", "OK", "Cancel",
                              "Thesaurus files (*.tth)", "Tab Next"})
        EXPECT_NE(dialog.find(label), std::string::npos) << label << "\n" << dialog;
}

// The key line (row 16 below SMALL) names what the keys do where the focus is.
TEST_F(Render, TheKeyLineFollowsTheFocus)
{
    std::vector<std::string> keyLines;
    auto note = [&](HWND) {
        // The line is centred, so its indent changes with the length of its text. Cutting the
        // leading blanks leaves only the words to compare.
        std::string line = Lines(headless::ScreenText())[16];
        keyLines.push_back(line.substr(line.find_first_not_of(' ')));
    };
    headless::PostCall(note);  // the word field
    for (int stop = 0; stop < 4; ++stop) {
        headless::PostKey(VK_TAB);  // Antonyms, OK, Cancel, the list
        headless::PostCall(note);
    }
    headless::PostKey(VK_ESCAPE);
    DialogBox(TestInstance(), "SMALL", 0, endOnButtons);
    // In the edit field and the list a plain letter is input for the control, so choosing takes
    // Alt; on the buttons and the check box the letter alone is enough. Enter means OK until
    // Cancel has the focus, which makes Cancel the default button, and goes back to OK on the
    // list.
    EXPECT_EQ(keyLines, (std::vector<std::string>{
                            "Tab Next  Enter OK  Esc Cancel  ^W Close  Alt+letter Choose",
                            "Tab Next  Enter OK  Esc Cancel  ^W Close  Letter Choose",
                            "Tab Next  Enter OK  Esc Cancel  ^W Close  Letter Choose",
                            "Tab Next  Enter Cancel  Esc Cancel  ^W Close  Letter Choose",
                            "Tab Next  Enter OK  Space Choose  Esc Cancel  ^W Close  Alt+letter Choose"}));
}

TEST_F(Render, AKeyLineNeverCoversAnotherDialogNorADroppedList)
{
    // The message box opens from inside the running dialog, so its recorded screen shows both: the
    // box on top and SMALL behind it, still in the place the layout test gives it, with its lower
    // edge on row 15.
    headless::PostCall([](HWND dialog) { MessageBox(dialog, "Over the small dialog", "Box", MB_OK); });
    headless::PostKey(VK_ESCAPE);
    DialogBox(TestInstance(), "SMALL", 0, endOnButtons);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    std::vector<std::string> box = Lines(headless::MessageBoxes()[0].screen);
    ASSERT_EQ(box.size(), 24u);
    EXPECT_EQ(box[15], "                        +------------------------------+") << "SMALL's frame is whole";
    EXPECT_NE(box[23].find("Tab Next  Enter OK"), std::string::npos) << "on the last row instead";

    std::string dropped;
    headless::PostCall([](HWND dialog) {
        for (const char *line : {"one", "two", "three", "four", "five"})
            SendDlgItemMessage(dialog, 20, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        // Opens the list by message, without needing the focus. The screen is taken in a separate
        // callback after this one.
        SendDlgItemMessage(dialog, 20, CB_SHOWDROPDOWN, TRUE, 0);
    });
    headless::PostCall([&](HWND) { dropped = headless::ScreenText(); });
    // The first Escape only closes the dropped list; the second reaches the dialog and cancels it.
    headless::PostKey(VK_ESCAPE);
    headless::PostKey(VK_ESCAPE);
    DialogBox(TestInstance(), "DROP", 0, endOnButtons);
    EXPECT_NE(dropped.find("|two "), std::string::npos) << dropped;
    EXPECT_EQ(dropped.find("Tab Next"), std::string::npos) << "the list covers the key line\n" << dropped;
}

TEST(RenderSizes, AScreenTooSmallForADialogSaysSoInOneLine)
{
    // Registered here as well, because these tests do not use the Render fixture and may run
    // without any of its tests before them.
    RegisterDialogTemplates(TestInstance(), smallTemplate, 1);
    struct Case {
        int16_t columns, rows;
        // SMALL needs 8 client rows and 2 for the frame, 10 in all, or 9 once its empty top row is
        // dropped. So 60 by 8 is one row short, 31 by 12 one column short, and 32 by 9 fits
        // exactly. The long notice takes 45 cells, too many for 31 columns, hence the short
        // wording there.
        const char *notice;  // on the last row; nullptr: none, the dialog fits
    } cases[] = {
        {60, 8, " this dialog needs 32\u00d79; the terminal is 60\u00d78"},
        {31, 12, " needs 32\u00d79, not 31\u00d712"},
        {32, 9, nullptr},  // without its empty top row
    };
    for (const Case &c : cases) {
        headless::Install(c.columns, c.rows);
        std::string screen;
        headless::PostCall([&](HWND) { screen = headless::ScreenText(); });
        headless::PostKey(VK_TAB);
        // Tab has moved the focus to the check box, which is not a push button, so Enter presses
        // the default button, OK. The result IDOK shows that input works even where the dialog
        // cannot be drawn.
        headless::PostKey(VK_RETURN);  // the keys still work: OK
        EXPECT_EQ(DialogBox(TestInstance(), "SMALL", 0, endOnButtons), IDOK) << c.columns << "x" << c.rows;
        std::vector<std::string> lines = Lines(screen);
        ASSERT_EQ(lines.size(), size_t(c.rows));
        // Only the start of the row is compared. The length is counted in bytes on both sides, so
        // the two-byte "×" does not upset the comparison.
        if (c.notice)
            EXPECT_EQ(lines.back().substr(0, std::strlen(c.notice)), c.notice) << screen;
        else
            EXPECT_EQ(screen.find("needs"), std::string::npos) << screen;
        headless::Uninstall();
    }
}

TEST(RenderSizes, SmallAndChangingScreensNeverBreakADialog)
{
    HINSTANCE lib = GetModuleInstance("RENDER_LIBRARY");
    RegisterDialogTemplates(lib, LexovaTemplates, LexovaTemplateCount);
    struct Size {
        int16_t columns, rows;
    } sizes[] = {{40, 10}, {20, 5}, {1, 1}, {0, 0}, {80, 23}, {79, 24}, {200, 60}};
    for (const Size &size : sizes) {
        headless::Install(size.columns, size.rows);
        std::string screen;
        // Queued ahead of the resizes, so the screen still has the rows it was installed with, and
        // the count of newlines below can be held against size.rows. With no rows the text holds
        // no newline at all.
        headless::PostCall([&](HWND) { screen = headless::ScreenText(); });
        for (int i = 0; i < 12; ++i)
            headless::PostKey(VK_TAB);
        headless::PostClickAt(5, 5);
        headless::PostClickLine(1021, 3);
        // The screen shrinks or grows under an open dialog, takes a key at the new size and then
        // goes back, so the layout is worked out again in both directions before the dialog
        // closes.
        headless::PostResize(30, 8);
        headless::PostKey(VK_DOWN);
        headless::PostResize(size.columns, size.rows);
        headless::PostKey(VK_ESCAPE);
        headless::PostKey(VK_ESCAPE);
        headless::PostKey(VK_ESCAPE);
        int16_t r = DialogBox(lib, "OPTION", 0, endOnButtons);
        EXPECT_EQ(r, IDCANCEL) << size.columns << "x" << size.rows;
        EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), size.rows);
        headless::Uninstall();
    }
}

// What a text shows as, cell by cell: a UTF-8 character in one cell (a wide one in
// two, the second marked CELL_CONTINUED), every byte that begins no valid sequence
// as one replacement mark, and the screen's text in UTF-8.
TEST_F(Render, TextsShowAsTheirUtf8CharactersOneReplacementMarkPerInvalidByte)
{
    constexpr char32_t mark = 0xFFFD;
    const std::string markUtf8 = "\xef\xbf\xbd";
    struct Case {
        std::string text;
        std::vector<char32_t> cells;  // from the line's first cell; the next cell is blank
        std::string shown;            // how the screen's text has it
    } cases[] = {
        {"\xc3\xbc" "ber", {U'\u00fc', 'b', 'e', 'r'}, "\xc3\xbc" "ber"},
        {"\xe4\xb8\xad" "x", {U'\u4e2d', CELL_CONTINUED, 'x'}, "\xe4\xb8\xad" "x"},
        {"\xf0\x9f\x98\x80" "x", {U'\U0001f600', CELL_CONTINUED, 'x'}, "\xf0\x9f\x98\x80" "x"},
        // Latin-1, not UTF-8: still readable, one mark for the byte.
        {"m\xfc" "de", {'m', mark, 'd', 'e'}, "m" + markUtf8 + "de"},
        // A lead byte without its continuation bytes, a stray continuation byte.
        {"\xc3" "x", {mark, 'x'}, markUtf8 + "x"},
        {"\xe2\x82" "x", {mark, mark, 'x'}, markUtf8 + markUtf8 + "x"},
        {"a\xbc" "b", {'a', mark, 'b'}, "a" + markUtf8 + "b"},
        // An overlong form, a surrogate, a code point past U+10FFFF.
        {"\xc0\xaf", {mark, mark}, markUtf8 + markUtf8},
        {"\xed\xa0\x80", {mark, mark, mark}, markUtf8 + markUtf8 + markUtf8},
        {"\xf4\x90\x80\x80", {mark, mark, mark, mark}, markUtf8 + markUtf8 + markUtf8 + markUtf8},
        // A valid character that cannot be shown (a C1 control) is one mark.
        {"\xc2\x85" "x", {mark, 'x'}, markUtf8 + "x"},
    };
    for (const Case &c : cases) {
        ScreenGrid grid;
        std::string screen;
        RECT list{};
        headless::PostCall([&](HWND dialog) {
            SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.text.c_str()));
            GetWindowCellRect(GetDlgItem(dialog, 12), &list);
            grid = headless::Screen();
            screen = headless::ScreenText();
        });
        headless::PostKey(VK_ESCAPE);
        DialogBox(TestInstance(), "SMALL", 0, endOnButtons);
        int16_t row = list.top + 1;
        // Runs one past the expected cells, where a blank must follow. This catches a text that
        // comes out a cell too long, such as a byte that gave two marks.
        for (size_t i = 0; i <= c.cells.size(); ++i) {
            char32_t expected = i < c.cells.size() ? c.cells[i] : U' ';
            EXPECT_EQ(static_cast<uint32_t>(grid.at(static_cast<int16_t>(list.left + 1 + i), row).ch),
                      static_cast<uint32_t>(expected))
                << "cell " << i << " of " << c.shown;
        }
        // The text has no entry for the second cell of a wide character, so it follows the border
        // and precedes the blank without a gap, though the grid uses two cells for it.
        EXPECT_NE(grid.line(row).find("|" + c.shown + " "), std::string::npos) << grid.line(row);
        EXPECT_NE(screen.find("|" + c.shown + " "), std::string::npos) << screen;
    }
}

// A list line that fits shows whole; one a cell wider ends in "…" in its last cell.
TEST_F(Render, ATextCutToFitEndsInTheCutMark)
{
    ScreenGrid fits, cut;
    RECT list{};
    int width = 0;
    headless::PostCall([&](HWND dialog) {
        SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(80, 'a').c_str()));
        ScreenGrid grid = headless::Screen();
        GetWindowCellRect(GetDlgItem(dialog, 12), &list);
        // Measures the list instead of assuming its width: 80 letters cannot fit, so the row is
        // filled with "a" up to the cut mark. SMALL's list has 16 inner cells, so the loop stops
        // at 15, and adding the mark's cell makes 16.
        while (grid.at(static_cast<int16_t>(list.left + 1 + width), list.top + 1).ch == 'a')
            ++width;
        EXPECT_EQ(grid.at(static_cast<int16_t>(list.left + 1 + width), list.top + 1).ch, U'\u2026');
        ++width;
        SendDlgItemMessage(dialog, 12, LB_RESETCONTENT, 0, 0);
        // With a width of 16 this is 15 "a" and a "z", exactly as wide as the list. The second
        // line has one "z" more, 17 cells, so its cells 1 to 15 keep their "a" and the mark
        // replaces the first "z".
        std::string whole = std::string(static_cast<size_t>(width - 1), 'a') + "z";
        SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(whole.c_str()));
        SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((whole + "z").c_str()));
        fits = headless::Screen();
    });
    headless::PostKey(VK_ESCAPE);
    DialogBox(TestInstance(), "SMALL", 0, endOnButtons);
    ASSERT_GT(width, 2);
    int16_t last = static_cast<int16_t>(list.left + width);
    EXPECT_EQ(fits.at(last, list.top + 1).ch, 'z');
    EXPECT_EQ(fits.at(last - 1, list.top + 2).ch, 'a');
    EXPECT_EQ(fits.at(last, list.top + 2).ch, U'\u2026');
}

// A wide character with one cell left for it shows as a blank there, and never
// half of it.
TEST_F(Render, AWideCharacterWithoutRoomForBothCellsShowsAsABlank)
{
    ScreenGrid grid;
    RECT list{};
    int width = 0;
    headless::PostCall([&](HWND dialog) {
        SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(80, 'a').c_str()));
        grid = headless::Screen();
        GetWindowCellRect(GetDlgItem(dialog, 12), &list);
        while (grid.at(static_cast<int16_t>(list.left + 1 + width), list.top + 1).ch == 'a')
            ++width;
        if (grid.at(static_cast<int16_t>(list.left + 1 + width), list.top + 1).ch == U'\u2026')
            ++width;  // the cut mark in the last cell
        // The wide character would take the last cell before the cut mark and the
        // mark's own.
        std::string line = std::string(static_cast<size_t>(width - 2), 'a') + "\xe4\xb8\xad" + "b";
        SendDlgItemMessage(dialog, 12, LB_RESETCONTENT, 0, 0);
        SendDlgItemMessage(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        grid = headless::Screen();
    });
    headless::PostKey(VK_ESCAPE);
    DialogBox(TestInstance(), "SMALL", 0, endOnButtons);
    ASSERT_GT(width, 2);
    int16_t last = static_cast<int16_t>(list.left + width);  // the list line's last cell
    EXPECT_EQ(grid.at(last - 2, list.top + 1).ch, 'a');
    EXPECT_EQ(grid.at(last - 1, list.top + 1).ch, ' ');
    EXPECT_EQ(grid.at(last, list.top + 1).ch, U'\u2026');  // the line is cut
    // The cell after the last belongs to the border; a second half written there would have broken
    // it.
    EXPECT_NE(grid.at(last + 1, list.top + 1).ch, CELL_CONTINUED);
    EXPECT_EQ(grid.line(list.top + 1).find("\xe4\xb8\xad"), std::string::npos);
}

// An edit field scrolls and takes clicks by cells: a wide character takes two, the
// caret's cell stays in view, and a click on either half of one lands before it.
TEST_F(Render, AnEditFieldShowsWideCharactersInTwoCellsEach)
{
    const std::string zhong = "\xe4\xb8\xad";  // 中
    std::string typedEnd, home, text;
    RECT edit{};
    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += zhong;
    // Eight characters take 16 cells in a field of ten, so the field has to scroll while they are
    // typed.
    headless::PostText(eight.c_str());
    headless::PostCall([&](HWND dialog) {
        GetWindowCellRect(GetDlgItem(dialog, 10), &edit);
        typedEnd = headless::Screen().line(edit.top);
    });
    headless::PostKey(VK_HOME);
    headless::PostCall([&](HWND) { home = headless::Screen().line(edit.top); });
    // The click is posted from inside a callback because edit is filled in only once the dialog
    // runs; posted beforehand it would use a zero left edge. The steps after it are posted here
    // too, Escape last, so that they follow the click.
    headless::PostCall([&](HWND) {
        // Past the bracket, the second character covers cells 2 and 3, so offset 3 hits its right
        // half. The caret goes before it, and the "x" lands after the first character.
        headless::PostClickAt(static_cast<int16_t>(edit.left + 1 + 3), edit.top);  // the second half of the second
        headless::PostText("x");
        headless::PostCall([&](HWND dialog) {
            char buffer[64];
            GetDlgItemText(dialog, 10, buffer, sizeof buffer);
            text = buffer;
        });
        headless::PostKey(VK_ESCAPE);
    });
    DialogBox(TestInstance(), "SMALL", 0, endOnButtons);
    // Ten cells inside the brackets: the last four characters and the caret's cell.
    EXPECT_NE(typedEnd.find("[" + zhong + zhong + zhong + zhong + "  ]"), std::string::npos) << typedEnd;
    // At the start of the text the caret stands on the first character and needs no cell of its
    // own, so five characters fill all ten cells.
    EXPECT_NE(home.find("[" + zhong + zhong + zhong + zhong + zhong + "]"), std::string::npos) << home;
    // Each character is three bytes, so substr(3) is the text after the first one.
    EXPECT_EQ(text, zhong + "x" + eight.substr(3));
}

// The code points of cells from to to of a row.
std::u32string cellsOf(const ScreenGrid &grid, int16_t row, int from, int to)
{
    std::u32string cells;
    for (int column = from; column < to; ++column)
        cells += grid.at(static_cast<int16_t>(column), row).ch;
    return cells;
}

// Static text wraps and centres by cells: a row takes as many letters as it has
// cells, never part of one.
TEST_F(Render, StaticTextWrapsAndCentresUtf8ByCells)
{
    std::u32string wrappedRows[2], centred;
    headless::PostCall([&](HWND dialog) {
        ShowWindow(GetDlgItem(dialog, 12), SW_HIDE);  // the list box would cover the first
        // 20 x 24 units: five cells wide, three rows; 24 x 8 units: six cells.
        HWND wrapped = CreateWindow("STATIC", "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4",
                                    WS_CHILD | WS_VISIBLE | SS_LEFT, 4, 40, 20, 24, dialog, static_cast<HMENU>(40), 0,
                                    nullptr);
        HWND centre = CreateWindow("STATIC", "\xc3\xa4\xc3\xa4", WS_CHILD | WS_VISIBLE | SS_CENTER, 60, 48, 24, 8,
                                   dialog, static_cast<HMENU>(41), 0, nullptr);
        RECT w{}, c{};
        GetWindowCellRect(wrapped, &w);
        GetWindowCellRect(centre, &c);
        ScreenGrid grid = headless::Screen();
        // Six letters in five cells: five on the first row, one and four blanks on the second.
        // Counted in bytes, five cells would hold only two and a half letters.
        wrappedRows[0] = cellsOf(grid, w.top, w.left, w.left + 5);
        wrappedRows[1] = cellsOf(grid, w.top + 1, w.left, w.left + 5);
        centred = cellsOf(grid, c.top, c.left, c.right);
    });
    headless::PostKey(VK_ESCAPE);
    DialogBox(TestInstance(), "SMALL", 0, endOnButtons);
    EXPECT_TRUE(wrappedRows[0] == U"\u00e4\u00e4\u00e4\u00e4\u00e4");
    EXPECT_TRUE(wrappedRows[1] == U"\u00e4    ");
    // Two letters in six cells leave four blanks, two on each side. Counted as four bytes, they
    // would have only one blank on the left.
    EXPECT_TRUE(centred == U"  \u00e4\u00e4  ");
}

}  // namespace
