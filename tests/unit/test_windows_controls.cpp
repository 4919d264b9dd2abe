// The control classes of the windowing layer: each message's result and each
// notification, on controls made with CreateWindow under a parent that records
// the WM_COMMAND messages it receives.
#include "tests/unit/windows_test_support.h"

#include <cstring>

namespace {

using namespace win;
using wintest::Command;

// Notifications in order of arrival. It stands outside the fixture because parentProc is a plain
// function without access to the test object; SetUp empties it for each test.
std::vector<Command> received;

// A control reports with its id in wParam, its window handle in the low word of lParam and the
// notification code in the high word. Messages other than WM_COMMAND get the default treatment.
LRESULT parentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        received.push_back({static_cast<int16_t>(wParam), HIWORD(lParam)});
        // Checked on every notification of every test: the handle sent must be the one the parent
        // finds under the same id.
        EXPECT_EQ(LOWORD(lParam), GetDlgItem(hwnd, static_cast<int16_t>(wParam)));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Gives each test a fresh parent window and an empty record of notifications. Tests make their
// controls with Make and need not destroy them, because a parent takes its children along.
class Controls : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Comes before any window call, and TearDown undoes it last, after the parent is
        // destroyed.
        headless::Install();
        // The static runs the registration once for the whole process, at the first test. Later
        // tests reuse the class and its stored result.
        static bool registered = [] {
            WNDCLASS c{};
            c.lpfnWndProc = parentProc;
            c.lpszClassName = "ControlsTestParent";
            return RegisterClass(&c) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindow("ControlsTestParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
        ASSERT_NE(parent, 0);
        // Emptied after the parent is made, so neither its creation nor an earlier test leaves
        // anything that a check for silence would trip over.
        received.clear();
    }
    void TearDown() override
    {
        DestroyWindow(parent);
        headless::Uninstall();
    }
    // For a child window the menu argument of CreateWindow carries the control's id, the same id
    // that GetDlgItem looks up and WM_COMMAND reports.
    HWND Make(const char *className, DWORD style, int16_t id, int16_t cy = 40)
    {
        HWND h = CreateWindow(className, "", WS_CHILD | WS_VISIBLE | style, 4, 4, 80, cy, parent,
                              static_cast<HMENU>(id), 0, nullptr);
        EXPECT_NE(h, 0);
        return h;
    }
    // Serves list boxes and combo boxes alike, as both take the text in lParam. It gives the index
    // of the new line, which callers may ignore.
    LRESULT Add(HWND h, UINT message, const char *text) { return SendMessage(h, message, 0, reinterpret_cast<LPARAM>(text)); }
    // LB_GETTEXT and CB_GETLBTEXT carry no buffer size, so the lines used in these tests must stay
    // below 128 bytes. A negative result becomes "<err>", which no test uses as a line.
    std::string Text(HWND h, UINT message, int index)
    {
        char buffer[128] = "untouched";
        LRESULT n = SendMessage(h, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return n < 0 ? "<err>" : std::string(buffer);
    }
    // Looks through all the notifications since SetUp, not just the latest, so a code that an
    // earlier step caused counts as well.
    bool Received(int16_t id, WORD code)
    {
        for (const Command &c : received)
            if (c.id == id && c.code == code)
                return true;
        return false;
    }
    HWND parent = 0;
};

TEST_F(Controls, ListBoxAddsLinesAndGivesTheirIndex)
{
    HWND list = Make("LISTBOX", LBS_NOTIFY, 10);
    EXPECT_EQ(Add(list, LB_ADDSTRING, "zebra"), 0);
    EXPECT_EQ(Add(list, LB_ADDSTRING, "apple"), 1);  // unsorted: appended
    EXPECT_EQ(Add(list, LB_ADDSTRING, "Mango"), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(list, LB_GETTEXT, 1), "apple");
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 2, 0), 5);
    // Index 3 is one past the last of the three lines, the nearest index that must fail.
    EXPECT_EQ(Text(list, LB_GETTEXT, 3), "<err>");
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 7, 0), LB_ERR);
    EXPECT_TRUE(received.empty()) << "messages notify nothing";
}

TEST_F(Controls, ListBoxItemDataIsZeroUnlessSetAndMinusOneComparesAsError)
{
    HWND list = Make("LISTBOX", LBS_NOTIFY, 10);
    Add(list, LB_ADDSTRING, "one");
    Add(list, LB_ADDSTRING, "two");
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 1, static_cast<LPARAM>(0x76000000)), LB_OKAY);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 0x76000000);
    // All 32 bits set read back as -1, the value of LB_ERR. A caller that stores such data cannot
    // tell it from an error by the result alone.
    EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 0, static_cast<LPARAM>(static_cast<uint32_t>(0xFFFFFFFF))), LB_OKAY);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), -1);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 5, 1), LB_ERR);
}

TEST_F(Controls, ListBoxSelection)
{
    HWND list = Make("LISTBOX", LBS_NOTIFY, 10);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), LB_ERR) << "no line 0 in an empty list";
    for (const char *w : {"a", "b", "c", "d"})
        Add(list, LB_ADDSTRING, w);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3) << "gives the lines left";
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1) << "the selection follows its line";
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 1, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), -1) << "deleting the selected line removes the selection";
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 9, 0), LB_ERR);
    // Selects a line first, so that the next step has a selection to take away.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // -1 removes the selection. The result is LB_ERR although the request was carried out, so it
    // must not be read as a failure.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), -1);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), -1);
    EXPECT_TRUE(received.empty()) << "LB_SETCURSEL does not notify";
}

TEST_F(Controls, FindStringMatchesLineBeginningsAndExactLinesIgnoringCase)
{
    HWND list = Make("LISTBOX", LBS_NOTIFY, 10);
    // The first and third line differ in case and ending only, so a search for "house" can stop at
    // either, depending on where it starts and whether the whole line must match.
    for (const char *w : {"house.tth", "Garden.txt", "HOUSE", "home"})
        Add(list, LB_ADDSTRING, w);
    struct Case {
        UINT message;
        int start;
        const char *text;
        LRESULT expected;
    } cases[] = {
        {LB_FINDSTRING, -1, "garden", 1},
        {LB_FINDSTRING, -1, "HOUSE", 0},
        {LB_FINDSTRING, 0, "house", 2},   // starts after line 0
        {LB_FINDSTRING, 2, "house", 0},   // wraps round
        {LB_FINDSTRING, -1, "hom", 3},
        {LB_FINDSTRING, -1, "houses", LB_ERR},
        {LB_FINDSTRING, -1, "ouse", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, "house", 2},
        {LB_FINDSTRINGEXACT, -1, "garden.TXT", 1},
        {LB_FINDSTRINGEXACT, -1, "garden", LB_ERR},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SendMessage(list, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.expected)
            << c.text << " from " << c.start;
}

TEST_F(Controls, SortedListsOrderLinesIgnoringCase)
{
    // With LBS_SORT the result of LB_ADDSTRING is the place the line went to at that moment.
    // "pear" gets 0 but has moved to 2 once "Apple" and "banana" stand before it.
    HWND list = Make("LISTBOX", LBS_NOTIFY | LBS_SORT, 10);
    EXPECT_EQ(Add(list, LB_ADDSTRING, "pear"), 0);
    EXPECT_EQ(Add(list, LB_ADDSTRING, "Apple"), 0);
    EXPECT_EQ(Add(list, LB_ADDSTRING, "banana"), 1);
    // By byte values "Zucchini" would come before "banana" and get 1; 3 shows that case is
    // ignored.
    EXPECT_EQ(Add(list, LB_ADDSTRING, "Zucchini"), 3);
    EXPECT_EQ(Text(list, LB_GETTEXT, 0), "Apple");
    EXPECT_EQ(Text(list, LB_GETTEXT, 3), "Zucchini");
    HWND combo = Make("COMBOBOX", CBS_DROPDOWN | CBS_SORT, 11, 60);
    EXPECT_EQ(Add(combo, CB_ADDSTRING, "sad"), 0);
    EXPECT_EQ(Add(combo, CB_ADDSTRING, "Glad"), 0);
    EXPECT_EQ(Add(combo, CB_ADDSTRING, "happy"), 1);
    EXPECT_EQ(Text(combo, CB_GETLBTEXT, 2), "sad");
}

TEST_F(Controls, GetItemTextIsBounded)
{
    HWND list = Make("LISTBOX", LBS_NOTIFY, 10);
    Add(list, LB_ADDSTRING, "a rather long line of text");
    char small[8];
    // Filled with a letter, so the comparison below succeeds only if the call itself writes the
    // closing NUL.
    std::memset(small, 'x', sizeof small);
    // The size counts the NUL: of 8 bytes 7 are text, and the result is the number copied, not the
    // length of the line.
    EXPECT_EQ(GetItemText(list, 0, small, 8), 7);
    EXPECT_STREQ(small, "a rathe");
    EXPECT_EQ(GetItemText(list, 1, small, 8), LB_ERR);
    // After a failure the buffer holds an empty string, not the text of the call before.
    EXPECT_STREQ(small, "");
}

TEST_F(Controls, ComboBoxSelectionCopiesTheLineIntoItsEditField)
{
    HWND combo = Make("COMBOBOX", CBS_DROPDOWN | CBS_SORT, 11, 60);
    Add(combo, CB_ADDSTRING, "glad");
    Add(combo, CB_ADDSTRING, "happy");
    // Typed text is not a selection: the field holds five characters while CB_GETCURSEL still
    // gives CB_ERR.
    SetWindowText(combo, "typed");
    EXPECT_EQ(GetWindowTextLength(combo), 5);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    char text[32];
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "happy");
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GLAD")), 0);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("gla")), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("HA")), 1);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 0, 0x61646A00), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 0, 0), 0x61646A00);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 4, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(GetWindowTextLength(combo), 0) << "CB_RESETCONTENT empties the edit field too";
    // A combo box stays silent even for SetWindowText, unlike the edit control, which sends
    // EN_CHANGE for it.
    EXPECT_TRUE(received.empty());
}

TEST_F(Controls, DropDownListShowsItsSelectedLineAsText)
{
    HWND combo = Make("COMBOBOX", CBS_DROPDOWNLIST, 12, 56);
    Add(combo, CB_ADDSTRING, "glad (adj.)");
    Add(combo, CB_ADDSTRING, "house (noun)");
    char text[32];
    // Without a selection a drop-down list has no text, though it already holds two lines.
    EXPECT_EQ(GetWindowText(combo, text, sizeof text), 0);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "house (noun)");
    // As with a list box, -1 removes the selection and still answers CB_ERR. The window text goes
    // with it.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(GetWindowTextLength(combo), 0);
}

TEST_F(Controls, ButtonsKeepTheirCheck)
{
    HWND check = Make("BUTTON", BS_AUTOCHECKBOX, 20, 10);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 0);
    SendMessage(check, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
    EXPECT_TRUE(received.empty()) << "BM_SETCHECK does not notify";
    // BM_CLICK acts as a user's click does: it turns the check from 1 to 0 and notifies the
    // parent, neither of which BM_SETCHECK does by itself.
    SendMessage(check, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 0);
    EXPECT_TRUE(Received(20, BN_CLICKED));
    HWND push = Make("BUTTON", BS_PUSHBUTTON, 21, 12);
    SendMessage(push, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0) << "a push button has no check";
}

TEST_F(Controls, AutoRadioButtonsOfOneGroupUncheckEachOther)
{
    // WS_GROUP begins a group that runs on through the controls made after it until the next
    // WS_GROUP. So a, b and c belong together and other stands alone; the order of these calls
    // matters.
    HWND a = Make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 30, 10);
    HWND b = Make("BUTTON", BS_AUTORADIOBUTTON, 31, 10);
    HWND c = Make("BUTTON", BS_AUTORADIOBUTTON, 32, 10);
    HWND other = Make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 33, 10);
    SendMessage(a, BM_SETCHECK, 1, 0);
    SendMessage(other, BM_SETCHECK, 1, 0);
    SendMessage(b, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 1) << "BM_SETCHECK alone leaves the others";
    // Takes back the second check by hand, so that a is the one button the click on c has to
    // clear.
    SendMessage(b, BM_SETCHECK, 0, 0);
    SendMessage(c, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1) << "another group is untouched";
    EXPECT_TRUE(Received(32, BN_CLICKED));
}

TEST_F(Controls, WindowTextsAreCopiedWithinTheirSize)
{
    HWND edit = Make("EDIT", ES_AUTOHSCROLL | WS_BORDER, 40, 12);
    EXPECT_TRUE(SetWindowText(edit, "thesaurus"));
    EXPECT_EQ(GetWindowTextLength(edit), 9);
    char buffer[6];
    // Filled with a letter so that a missing NUL would show. Of the 6 bytes 5 go to the text
    // "thesa".
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetWindowText(edit, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "thesa");
    // A buffer of one byte has room for the NUL alone, so nothing is copied, yet the string is
    // still ended.
    char one[1] = {'x'};
    EXPECT_EQ(GetWindowText(edit, one, 1), 0);
    EXPECT_EQ(one[0], '\0');
    // Window 0 is no window. The call gives 0 and empties the buffer, which still held "thesa".
    EXPECT_EQ(GetWindowText(0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // The text was set by the program, not typed, and an edit control reports that change too.
    EXPECT_TRUE(Received(40, EN_CHANGE));
}

TEST_F(Controls, EnableShowAndFocus)
{
    HWND edit = Make("EDIT", ES_AUTOHSCROLL, 40, 12);
    HWND list = Make("LISTBOX", LBS_NOTIFY, 41);
    EXPECT_TRUE(IsWindowEnabled(edit));
    EXPECT_FALSE(EnableWindow(edit, FALSE)) << "gives whether it was disabled before";
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_TRUE(EnableWindow(edit, TRUE));
    EXPECT_TRUE(IsWindowVisible(list));
    // ShowWindow gives whether the window was visible before the call, so hiding a visible list
    // gives true and showing it again gives false.
    EXPECT_TRUE(ShowWindow(list, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_FALSE(ShowWindow(list, SW_SHOW));
    SetFocus(edit);
    // SetFocus gives the window that had the focus before, here the edit field of the line above.
    EXPECT_EQ(SetFocus(list), edit);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(GetDlgItem(parent, 41), list);
    EXPECT_EQ(GetDlgItem(parent, 99), 0);
    EXPECT_EQ(GetDlgCtrlID(edit), 40);
}

TEST_F(Controls, ComboBoxAnswersItsListMessagesAsAListBoxDoes)
{
    HWND list = Make("LISTBOX", LBS_SORT, 13);
    HWND combo = Make("COMBOBOX", CBS_DROPDOWN | CBS_SORT, 14, 60);
    // Sends the same request to both controls in its LB_ and CB_ form and expects equal results,
    // so the checks below need to name the value once. This works for errors because LB_ERR and
    // CB_ERR are the same number.
    auto both = [&](UINT lb, UINT cb, WPARAM wParam, const char *text) {
        LRESULT a = SendMessage(list, lb, wParam, reinterpret_cast<LPARAM>(text));
        LRESULT b = SendMessage(combo, cb, wParam, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(a, b) << "message " << lb << " / " << cb;
        return a;
    };
    // After sorting, the lines are Apple, apricot, fig, pear. The insertion of kiwi at 1 then
    // makes Apple, kiwi, apricot, fig, pear, and the indices below count on that order.
    for (const char *line : {"pear", "Apple", "fig", "apricot"})
        both(LB_ADDSTRING, CB_ADDSTRING, 0, line);
    EXPECT_EQ(both(LB_INSERTSTRING, CB_INSERTSTRING, 1, "kiwi"), 1) << "inserted where asked, sorted or not";
    EXPECT_EQ(both(LB_INSERTSTRING, CB_INSERTSTRING, 9, "none"), LB_ERR);
    EXPECT_EQ(both(LB_GETCOUNT, CB_GETCOUNT, 0, nullptr), 5);
    EXPECT_EQ(both(LB_FINDSTRING, CB_FINDSTRING, static_cast<WPARAM>(-1), "AP"), 0);
    EXPECT_EQ(both(LB_FINDSTRING, CB_FINDSTRING, 0, "ap"), 2) << "searches after the start line";
    EXPECT_EQ(both(LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "FIG"), 3);
    EXPECT_EQ(both(LB_GETTEXTLEN, CB_GETLBTEXTLEN, 2, nullptr), 7);
    EXPECT_EQ(both(LB_GETTEXTLEN, CB_GETLBTEXTLEN, 5, nullptr), LB_ERR);
    EXPECT_EQ(Text(list, LB_GETTEXT, 4), Text(combo, CB_GETLBTEXT, 4));
    EXPECT_EQ(both(LB_SETITEMDATA, CB_SETITEMDATA, 3, nullptr), LB_OKAY);
    EXPECT_EQ(both(LB_GETITEMDATA, CB_GETITEMDATA, 3, nullptr), 0);
    // Selects "apricot". Deleting "Apple" at 0 leaves four lines, and the selection moves from 2
    // to 1.
    EXPECT_EQ(both(LB_SETCURSEL, CB_SETCURSEL, 2, nullptr), 2);
    EXPECT_EQ(both(LB_DELETESTRING, CB_DELETESTRING, 0, nullptr), 4);
    EXPECT_EQ(both(LB_GETCURSEL, CB_GETCURSEL, 0, nullptr), 1) << "the selection follows its line";
    char buffer[16];
    EXPECT_EQ(GetItemText(list, 1, buffer, sizeof buffer), 7);
    EXPECT_EQ(GetItemText(combo, 1, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "apricot");

    // Where they differ: the combo box's field follows its selection.
    EXPECT_EQ(both(LB_SELECTSTRING, CB_SELECTSTRING, static_cast<WPARAM>(-1), "PE"), 3);
    char text[16];
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "pear");
    // Index 7 is past the last of the four lines. Both controls answer with the same error but
    // treat the old selection differently.
    EXPECT_EQ(both(LB_SETCURSEL, CB_SETCURSEL, 7, nullptr), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3) << "a list box keeps its selection for a line it has not";
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "a combo box loses it";
    EXPECT_EQ(GetWindowTextLength(combo), 0);
    EXPECT_EQ(SendMessage(combo, LB_GETCOUNT, 0, 0), 0) << "LB_ messages are not a combo box's";
    EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 0) << "nor CB_ messages a list box's";
    EXPECT_TRUE(received.empty());
}

TEST_F(Controls, ComboBoxFieldMessagesNeedAField)
{
    // CBS_DROPDOWN has a field the user can type in; CBS_DROPDOWNLIST only shows its selected
    // line, so messages about a field have nothing to act on there.
    HWND dropDown = Make("COMBOBOX", CBS_DROPDOWN, 15, 60);
    HWND dropDownList = Make("COMBOBOX", CBS_DROPDOWNLIST, 16, 60);
    HWND edit = Make("EDIT", ES_AUTOHSCROLL, 17, 12);
    EXPECT_EQ(SendMessage(dropDown, CB_LIMITTEXT, 4, 0), 0);
    EXPECT_EQ(SendMessage(dropDownList, CB_LIMITTEXT, 4, 0), CB_ERR);
    SetFocus(dropDown);
    // Six characters against a limit of 4: the last two are refused, and the four before them
    // stay.
    for (char c : std::string("abcdef"))
        SendMessage(dropDown, WM_CHAR, static_cast<WPARAM>(c), 0);
    char text[16];
    GetWindowText(dropDown, text, sizeof text);
    EXPECT_STREQ(text, "abcd") << "CB_LIMITTEXT limits the field";
    // The range travels in lParam, start in the low word and end in the high word. CB_GETEDITSEL
    // gives it back packed the same way.
    EXPECT_EQ(SendMessage(dropDown, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)), TRUE);
    EXPECT_EQ(SendMessage(dropDown, CB_GETEDITSEL, 0, 0), MAKELPARAM(1, 3));
    // The answer is 0 and not CB_ERR, so it looks the same as an empty selection at the start.
    EXPECT_EQ(SendMessage(dropDownList, CB_GETEDITSEL, 0, 0), 0);
    char buffer[8];
    EXPECT_EQ(GetItemText(edit, 0, buffer, sizeof buffer), LB_ERR) << "an edit field has no lines";
}

TEST_F(Controls, PageUpNearTheTopSelectsTheFirstLine)
{
    HWND list = Make("LISTBOX", LBS_NOTIFY, 18);
    HWND combo = Make("COMBOBOX", CBS_DROPDOWN, 19, 60);
    for (const char *line : {"one", "two", "three"}) {
        Add(list, LB_ADDSTRING, line);
        Add(combo, CB_ADDSTRING, line);
    }
    SendMessage(list, LB_SETCURSEL, 1, 0);
    // A key press counts as the user's action, so it sends LBN_SELCHANGE, which LB_SETCURSEL does
    // not.
    SendMessage(list, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0) << "a page up from line 1 stops at the first line";
    EXPECT_TRUE(Received(18, LBN_SELCHANGE));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetWindowText(combo, "typed");
    SendMessage(combo, WM_KEYDOWN, VK_PRIOR, 0);
    char text[16];
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "one") << "the first line is chosen again, into the field";
    EXPECT_FALSE(Received(19, CBN_SELCHANGE)) << "the selection did not change";
}

// ---- editing UTF-8 text: the caret, the selection and the limit go by whole characters

// One step of editing: typed bytes (one WM_CHAR each, as the terminal sends them)
// or a key with its modifiers.
struct EditStep {
    std::string typed;
    WORD key = 0;
    WORD modifiers = 0;
};
EditStep Typed(const std::string &bytes) { return EditStep{bytes, 0, 0}; }
EditStep Key(WORD key, WORD modifiers = 0) { return EditStep{"", key, modifiers}; }

// Plays the steps in order on one control. It needs no focus, because the messages go straight to
// the window given.
void Apply(HWND edit, const std::vector<EditStep> &steps)
{
    for (const EditStep &step : steps) {
        for (char c : step.typed)
            SendMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
        if (step.key)
            SendMessage(edit, WM_KEYDOWN, step.key, step.modifiers);
    }
}

// Takes up to 63 bytes of the window's text, more than any test here puts into a field.
std::string windowText(HWND h)
{
    char text[64];
    GetWindowText(h, text, sizeof text);
    return text;
}

// These are string literals, so they join the literals beside them. Keeping the bytes apart from
// the text also matters: a hex escape takes in every hex digit that follows, so "\xbc" and "ber"
// in one literal would read as one longer escape.
#define U_UML "\xc3\xbc"        // ü, two bytes
#define E_CIRC "\xc3\xaa"       // ê, two bytes
#define ZHONG "\xe4\xb8\xad"    // 中, three bytes, two cells wide
#define WEN "\xe6\x96\x87"      // 文
#define GRIN "\xf0\x9f\x98\x80"  // U+1F600, four bytes

TEST_F(Controls, EditKeysMoveDeleteAndSelectWholeCharacters)
{
    // Selections are counted in bytes. In "a", U_UML, "b" the middle letter covers bytes 1 and 2,
    // so selecting it gives 1 to 3. An empty selection has equal ends, which stand for the caret:
    // after "be" it is 2, 2.
    struct Case {
        const char *what;
        std::vector<EditStep> steps;
        std::string text;
        int selectionStart, selectionEnd;  // bytes
    } cases[] = {
        {"Backspace removes the last letter", {Typed(U_UML "ber"), Key(VK_BACK), Key(VK_BACK), Key(VK_BACK)}, U_UML, 2, 2},
        {"Backspace removes a two-byte letter whole", {Typed("be" U_UML), Key(VK_BACK)}, "be", 2, 2},
        {"Backspace removes a four-byte character whole", {Typed("a" GRIN), Key(VK_BACK)}, "a", 1, 1},
        {"Delete at the start", {Typed(U_UML "ber"), Key(VK_HOME), Key(VK_DELETE)}, "ber", 0, 0},
        {"Right steps over a letter", {Typed(U_UML "ber"), Key(VK_HOME), Key(VK_RIGHT), Key(VK_BACK)}, "ber", 0, 0},
        {"Right then Delete", {Typed("x" U_UML "y"), Key(VK_HOME), Key(VK_RIGHT), Key(VK_DELETE)}, "xy", 1, 1},
        {"Left steps over a letter", {Typed("a" U_UML "b"), Key(VK_LEFT), Key(VK_LEFT), Key(VK_BACK)}, U_UML "b", 0, 0},
        {"Left over wide characters", {Typed(ZHONG WEN), Key(VK_LEFT), Key(VK_BACK)}, WEN, 0, 0},
        {"Shift+Right selects a letter", {Typed("a" U_UML "b"), Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT, KEYMOD_SHIFT)},
         "a" U_UML "b", 1, 3},
        {"typing replaces the selected letter",
         {Typed("a" U_UML "b"), Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT, KEYMOD_SHIFT), Typed("x")}, "axb", 2, 2},
        {"Shift+Left selects letters, Backspace deletes them",
         {Typed(E_CIRC "tre"), Key(VK_LEFT, KEYMOD_SHIFT), Key(VK_LEFT, KEYMOD_SHIFT), Key(VK_LEFT, KEYMOD_SHIFT),
          Key(VK_BACK)},
         E_CIRC, 2, 2},
        {"Left ends a selection at its start",
         {Typed(E_CIRC "tre"), Key(VK_LEFT, KEYMOD_SHIFT), Key(VK_LEFT, KEYMOD_SHIFT), Key(VK_LEFT, KEYMOD_SHIFT),
          Key(VK_LEFT, KEYMOD_SHIFT), Key(VK_LEFT)},
         E_CIRC "tre", 0, 0},
        // Typed bytes that make no character are dropped.
        {"a stray continuation byte", {Typed("a\xbc" "b")}, "ab", 2, 2},
        {"a lead byte followed by ASCII", {Typed("\xc3" "x")}, "x", 1, 1},
        {"an overlong form", {Typed("\xe0\x80\x80" "y")}, "y", 1, 1},
        {"a surrogate", {Typed("\xed\xa0\x80")}, "", 0, 0},
        {"a C1 control", {Typed("\xc2\x85")}, "", 0, 0},
    };
    for (const Case &c : cases) {
        // Each case gets its own control, so no text, caret or half-typed character carries over
        // from the case before.
        HWND edit = Make("EDIT", WS_BORDER | ES_AUTOHSCROLL, 30);
        Apply(edit, c.steps);
        EXPECT_EQ(windowText(edit), c.text) << c.what;
        LRESULT selection = SendMessage(edit, EM_GETSEL, 0, 0);
        EXPECT_EQ(LOWORD(selection), c.selectionStart) << c.what;
        EXPECT_EQ(HIWORD(selection), c.selectionEnd) << c.what;
        // Destroyed at once because all the cases use one id; parentProc compares the sender with
        // what GetDlgItem finds under that id, and an older control could be found instead.
        DestroyWindow(edit);
    }
}

TEST_F(Controls, EditSelectionsSetInsideACharacterBeginAtItsStart)
{
    HWND edit = Make("EDIT", WS_BORDER | ES_AUTOHSCROLL, 31);
    SetWindowText(edit, "a" ZHONG "b");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, 3));  // both inside 中 (bytes 1-3)
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELPARAM(1, 1));
    // Byte 4 lies just after the wide character, 1 + 3, so this range already runs between whole
    // characters and is kept.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 4));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELPARAM(0, 4));
}

TEST_F(Controls, EditLimitCountsBytesAndNeverSplitsACharacter)
{
    // The limit is in bytes, and a character that does not fit is dropped whole. With limit 4 the
    // first three-byte character fits, the second would make 6, and "x" makes 4 and goes in. With
    // limit 31, 30 + 2 = 32 is refused and the "b" after it still fits.
    struct Case {
        int limit;
        std::vector<EditStep> steps;
        std::string text;
    } cases[] = {
        {5, {Typed("abcd" U_UML)}, "abcd"},
        {5, {Typed("abc" U_UML)}, "abc" U_UML},
        {4, {Typed(ZHONG ZHONG "x")}, ZHONG "x"},
        {31, {Typed(std::string(29, 'a') + U_UML)}, std::string(29, 'a') + U_UML},
        {31, {Typed(std::string(30, 'a') + U_UML + "b")}, std::string(30, 'a') + "b"},
        // A selected character gives its bytes back to the one typed over it.
        {5, {Typed("abc" U_UML), Key(VK_LEFT, KEYMOD_SHIFT), Typed(ZHONG)}, "abc" U_UML},
        {5, {Typed("abc" U_UML), Key(VK_LEFT, KEYMOD_SHIFT), Typed(E_CIRC)}, "abc" E_CIRC},
    };
    // In the replacing cases "abc" and the selected letter use all 5 bytes. Three bytes typed over
    // its two would make 6, so the old letter stays; two bytes over two make 5, so the new one
    // takes its place.
    for (const Case &c : cases) {
        HWND edit = Make("EDIT", WS_BORDER | ES_AUTOHSCROLL, 32);
        SendMessage(edit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
        Apply(edit, c.steps);
        EXPECT_EQ(windowText(edit), c.text) << "limit " << c.limit;
        DestroyWindow(edit);
    }
}

TEST_F(Controls, EditLetterCaseStylesChangeAsciiLettersOnly)
{
    // Each control gets letters of the opposite case, led by a letter beyond ASCII that also has
    // the other case. That letter must come out with its two bytes unchanged.
    HWND upper = Make("EDIT", WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE, 33);
    HWND lower = Make("EDIT", WS_BORDER | ES_AUTOHSCROLL | ES_LOWERCASE, 34);
    Apply(upper, {Typed(U_UML "ber")});
    Apply(lower, {Typed("\xc3\x9c" "BER")});  // Ü
    EXPECT_EQ(windowText(upper), U_UML "BER");
    EXPECT_EQ(windowText(lower), "\xc3\x9c" "ber");
}

TEST_F(Controls, ComboBoxFieldsEditWholeCharactersToo)
{
    HWND combo = Make("COMBOBOX", CBS_DROPDOWN, 35, 60);
    // The text is 5 bytes long. Left goes from 5 to 3, over the last letter, and Backspace then
    // removes bytes 1 and 2, the letter before the caret.
    Apply(combo, {Typed("s" U_UML "\xc3\x9f"), Key(VK_LEFT), Key(VK_BACK)});  // süß
    EXPECT_EQ(windowText(combo), "s\xc3\x9f");
}

}  // namespace
