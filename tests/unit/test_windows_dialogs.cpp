// The dialog manager: the modal loop's results, WM_INITDIALOG and its focus rule,
// the owner disabled meanwhile, and the keyboard and mouse rules (Tab order,
// mnemonics, arrows, Space, Enter, Esc, the close mark, clicks, double clicks).
#include "tests/unit/windows_test_support.h"

#include "platform/windowlock.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace win;
using namespace wintest;

using Dialogs = wintest::Headless;

// The click is queued before Run, and the modal loop takes it once the dialog is up. The hook
// answers the resulting WM_COMMAND with EndDialog, whose value must come back from Run unchanged.
// PendingEvents at 0 shows that the dialog used its whole script and leaves nothing for a later
// one.
TEST_F(Dialogs, DialogBoxGivesTheValuePassedToEndDialog)
{
    recorder.endOnId = -100;  // only the procedure below ends it
    recorder.onCommand = [](HWND dialog, int16_t id, WORD) {
        if (id == IdApply)
            EndDialog(dialog, 4242);
    };
    headless::PostClick(IdApply);
    EXPECT_EQ(Run(), 4242);
    EXPECT_EQ(headless::PendingEvents(), 0u);
}

// A dialog's user value starts at 0, keeps what its procedure stores, and only
// under DWLP_USER; a handle that is no window has none.
TEST_F(Dialogs, AUserValueStaysWithItsDialog)
{
    int state = 0;
    // The address of a local serves as the stored value, so the test also shows that a full
    // pointer survives the trip through LPARAM and back.
    const LPARAM value = reinterpret_cast<LPARAM>(&state);
    recorder.onInit = [value](HWND dialog) {
        EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_USER), 0);
        EXPECT_EQ(SetWindowLongPtr(dialog, DWLP_USER, value), 0);
        EXPECT_EQ(SetWindowLongPtr(dialog, DWLP_USER + 8, 5), 0);
        EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_USER + 8), 0);
    };
    headless::PostCall([value](HWND dialog) {
        EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_USER), value);
        // SetWindowLongPtr returns the previous value, so this line checks the value stored during
        // WM_INITDIALOG and replaces it in one step.
        EXPECT_EQ(SetWindowLongPtr(dialog, DWLP_USER, 7), value);
        EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_USER), 7);
    });
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(GetWindowLongPtr(0, DWLP_USER), 0);
    EXPECT_EQ(SetWindowLongPtr(0, DWLP_USER, 1), 0);
}

// Three lookups miss in different ways: an unknown name, an unknown number, and a known name under
// an instance that has no such template. No events are scripted, because DialogBox has to give up
// before it creates a window or waits.
TEST_F(Dialogs, AMissingTemplateGivesMinusOne)
{
    EXPECT_EQ(DialogBox(TestInstance(), "NO_SUCH_DIALOG", 0, RecordingProc), -1);
    EXPECT_EQ(DialogBox(TestInstance(), 999, 0, RecordingProc), -1);
    EXPECT_EQ(DialogBox(GetModuleInstance("NOT_REGISTERED"), "TESTDLG", 0, RecordingProc), -1);
}

TEST_F(Dialogs, TemplatesAreFoundByNameOrNumberPerInstance)
{
    // Both arrays are static because the registry hands out the caller's own storage: the lookup
    // below must return the address of byNumber[0] itself.
    static const DialogItemTemplate items[] = {
        {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "OK", 4, 4, 40, 14}};
    static const DialogTemplate byNumber[] = {
        {nullptr, 101, WS_POPUP | WS_CAPTION, "Numbered", 0, 0, 60, 30, 8, "MS Sans Serif", items, 1}};
    // A second instance keeps the two sets of templates apart. Number 101 must be found here and
    // not under the test instance, and TESTDLG the other way round.
    HINSTANCE other = GetModuleInstance("WINTEST_NUMBERED");
    RegisterDialogTemplates(other, byNumber, 1);
    EXPECT_EQ(FindDialogTemplate(other, MAKEINTRESOURCE(101)), &byNumber[0]);
    EXPECT_EQ(FindDialogTemplate(other, "TESTDLG"), nullptr);
    EXPECT_EQ(FindDialogTemplate(TestInstance(), MAKEINTRESOURCE(101)), nullptr);
    EXPECT_NE(FindDialogTemplate(TestInstance(), "testdlg"), nullptr) << "names ignore case";
    headless::PostKey(VK_RETURN);
    EXPECT_EQ(DialogBox(other, 101, 0, RecordingProc), IDOK);
}

TEST_F(Dialogs, InitDialogComesFirstAndTrueFocusesTheFirstTabStop)
{
    // The handles are collected while the dialog is open and compared after Run, when the dialog
    // and its controls can no longer be asked.
    HWND focusSeen = 0, editSeen = 0;
    headless::PostCall([&](HWND dialog) {
        focusSeen = GetFocus();
        editSeen = GetDlgItem(dialog, IdEdit);
    });
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.front(), WM_INITDIALOG);
    EXPECT_EQ(recorder.initFocusParam, editSeen) << "wParam names the first tab-stop control";
    EXPECT_EQ(focusSeen, editSeen);
}

TEST_F(Dialogs, InitDialogFalseKeepsTheFocusTheProcedureSet)
{
    // With FALSE as the answer to WM_INITDIALOG the dialog manager must not move the focus. The
    // hook sets it to the list, which is not the first tab stop, so a default focus would be
    // noticed.
    recorder.initResult = FALSE;
    recorder.onInit = [](HWND dialog) { SetFocus(GetDlgItem(dialog, IdList)); };
    bool onList = false;
    headless::PostCall([&](HWND dialog) { onList = GetFocus() == GetDlgItem(dialog, IdList); });
    headless::PostKey(VK_ESCAPE);
    Run();
    EXPECT_TRUE(onList);
}

TEST_F(Dialogs, EndDialogDuringInitialisationNeverShowsTheDialog)
{
    // With no event scripted, a loop that did start waiting would end with -1 for the used-up
    // script. Getting -7 therefore shows that the value given during initialisation was kept and
    // the loop was skipped.
    recorder.onInit = [](HWND dialog) { EndDialog(dialog, -7); };
    EXPECT_EQ(Run(), -7);
    for (UINT m : recorder.messages)
        EXPECT_NE(m, WM_SHOWWINDOW);
    EXPECT_EQ(headless::LastWaitScreen(), "") << "the loop never waited";
}

TEST_F(Dialogs, ShowWindowIsSentWhenShownAndHidden)
{
    headless::PostKey(VK_ESCAPE);
    Run();
    // Each WM_SHOWWINDOW adds 1: one arrives when the dialog appears and one when it is taken
    // away, which makes 2.
    int shows = 0;
    for (UINT m : recorder.messages)
        shows += m == WM_SHOWWINDOW;
    EXPECT_EQ(shows, 2);
}

TEST_F(Dialogs, TheOwnerIsDisabledWhileTheDialogRuns)
{
    WNDCLASS c{};
    c.lpfnWndProc = DefWindowProc;
    c.lpszClassName = "DialogsOwner";
    RegisterClass(&c);
    // The owner is a real top-level window of its own class, made and destroyed by this test. It
    // has to outlive the dialog so that its enabled state can be read after Run.
    HWND owner = CreateWindow("DialogsOwner", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, 0, 0, 0, nullptr);
    ASSERT_NE(owner, 0);
    bool disabled = false;
    // The owner's state has to be sampled from inside the loop, because it is enabled again by the
    // time Run returns.
    headless::PostCall([&](HWND) { disabled = !IsWindowEnabled(owner); });
    headless::PostKey(VK_ESCAPE);
    Run(owner);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_F(Dialogs, AUsedUpScriptEndsEveryOpenDialogWithMinusOne)
{
    // The single click is spent on opening the inner dialog, so the inner loop finds the script
    // empty and ends with -1. The outer loop then finds it empty as well and gives -1 too, instead
    // of waiting for input that cannot come.
    int16_t inner = 0;
    recorder.onCommand = [&](HWND dialog, int16_t id, WORD) {
        if (id == IdApply)
            inner = DialogBox(TestInstance(), "TESTDLG", dialog, RecordingProc);
    };
    headless::PostClick(IdApply);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(inner, -1);
    EXPECT_TRUE(headless::ScriptExhausted());
}

TEST_F(Dialogs, NestedDialogsReturnToTheOuterOne)
{
    int16_t inner = 0;
    HWND activeInside = 0, activeAfter = 0, outer = 0;
    // The hook runs inside the outer dialog's WM_COMMAND. What it queues before the nested
    // DialogBox is consumed by the inner loop, and what it queues afterwards is left for the outer
    // loop, so the order of these calls decides which dialog gets which event.
    recorder.onCommand = [&](HWND dialog, int16_t id, WORD) {
        // The inner dialog uses the same procedure, but its script presses OK and not Apply, so
        // this branch is not entered again and no third dialog opens.
        if (id == IdApply) {
            outer = dialog;
            headless::PostCall([&](HWND active) { activeInside = active; });
            headless::PostKey(VK_RETURN);
            inner = DialogBox(TestInstance(), "TESTDLG", dialog, RecordingProc);
            headless::PostCall([&](HWND active) { activeAfter = active; });
            headless::PostKey(VK_ESCAPE);
        }
    };
    headless::PostClick(IdApply);
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(inner, IDOK);
    EXPECT_NE(activeInside, outer);
    EXPECT_EQ(activeAfter, outer);
}

TEST_F(Dialogs, TheWindowLockIsLetGoOnlyWhileTheLoopWaits)
{
    // The lock is taken before the dialog opens and stays in scope past Run. The other thread can
    // get in only if the waiting loop gives up this outer hold as well as its own.
    WindowLock held;  // as an exported function holding it calls DialogBox
    bool otherTaskRan = false;
    headless::PostWhileWaiting([&] {
        // Another task takes the lock and calls in while the dialog waits.
        // (Detached, so that a lock never let go fails the test instead of hanging it.)
        auto entered = std::make_shared<std::promise<void>>();
        // The future is taken before the thread starts. The promise itself is shared, since the
        // detached thread may still be using it after this callback has returned.
        std::future<void> done = entered->get_future();
        std::thread([entered] {
            WindowLock lock;
            entered->set_value();
        }).detach();
        // The wait blocks the dialog's own thread, so success means the lock was free at that
        // moment. After ten seconds the flag stays false and the test fails.
        otherTaskRan = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_TRUE(otherTaskRan);
}

// ---- keyboard

TEST_F(Dialogs, TabAndShiftTabFollowTheTabStopsInTemplateOrder)
{
    // The first note runs before a Tab is sent and records the initial focus. Eight Tabs add eight
    // ids, ending on IdSimple, and Shift+Tab steps back to IdApply, which gives ten entries. Of
    // the radio group only its first button appears, because the group counts as one stop.
    std::vector<int16_t> order;
    auto note = [&](HWND) { order.push_back(GetDlgCtrlID(GetFocus())); };
    headless::PostCall(note);
    for (int i = 0; i < 8; ++i) {
        headless::PostKey(VK_TAB);
        headless::PostCall(note);
    }
    headless::PostKey(VK_TAB, KEYMOD_SHIFT);
    headless::PostCall(note);
    headless::PostKey(VK_ESCAPE);
    Run();
    std::vector<int16_t> expected = {IdEdit, IdList, IdCombo, IdCheck, IdRadio1, IDOK, IDCANCEL, IdApply, IdSimple,
                                     IdApply};
    EXPECT_EQ(order, expected);
}

TEST_F(Dialogs, TabSkipsDisabledAndHiddenControlsAndSelectsAnEditFieldsText)
{
    // The list and the combo box directly follow the edit field in the tab order. With one
    // disabled and the other hidden, a single Tab must land on the check box, and a single
    // Shift+Tab must come back over both.
    recorder.onInit = [](HWND dialog) {
        EnableWindow(GetDlgItem(dialog, IdList), FALSE);
        ShowWindow(GetDlgItem(dialog, IdCombo), SW_HIDE);
        SetDlgItemText(dialog, IdEdit, "old");
    };
    int16_t afterEdit = 0;
    std::string text;
    headless::PostKey(VK_TAB);
    headless::PostCall([&](HWND) { afterEdit = GetDlgCtrlID(GetFocus()); });
    headless::PostKey(VK_TAB, KEYMOD_SHIFT);  // back to the edit field, its text selected
    headless::PostText("new");  // replaces the selected text
    headless::PostCall([&](HWND dialog) {
        char buffer[32];
        GetDlgItemText(dialog, IdEdit, buffer, sizeof buffer);
        text = buffer;
    });
    headless::PostKey(VK_ESCAPE);
    Run();
    // If Tab did not select the field's text, typing would add to "old" and the text check below
    // would fail.
    EXPECT_EQ(afterEdit, IdCheck);
    EXPECT_EQ(text, "new");
}

TEST_F(Dialogs, TypingEditsTheFieldAndNotifiesEachChange)
{
    std::string text;
    // The text goes hellp, hell, hello, then ello after Home and Delete, then Hello.
    headless::PostText("hellp");
    headless::PostKey(VK_BACK);
    headless::PostText("o");
    headless::PostKey(VK_HOME);
    headless::PostKey(VK_DELETE);
    headless::PostText("H");
    headless::PostCall([&](HWND dialog) {
        char buffer[32];
        GetDlgItemText(dialog, IdEdit, buffer, sizeof buffer);
        text = buffer;
    });
    headless::PostKey(VK_ESCAPE);
    Run();
    EXPECT_EQ(text, "Hello");
    // The nine changes are five typed letters, one Backspace, one "o", one Delete and one "H".
    // Home moves the caret without changing the text and must not be counted.
    EXPECT_EQ(recorder.count(IdEdit, EN_CHANGE), 9);
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscGivesCancel)
{
    struct Case {
        WORD key;
        int16_t expected;
    } cases[] = {{VK_RETURN, IDOK}, {VK_ESCAPE, IDCANCEL}};
    for (const Case &c : cases) {
        // A fresh recorder for each case keeps the first run's clicks from satisfying the second
        // run's check.
        recorder = Recorder();
        headless::PostKey(c.key);
        EXPECT_EQ(Run(), c.expected);
        EXPECT_TRUE(recorder.saw(c.expected, BN_CLICKED));
    }
}

TEST_F(Dialogs, EnterOnAFocusedPushButtonPressesThatButton)
{
    // The mouse click is itself one press of Apply and Enter is the second, hence the count of 2.
    // The dialog stays open after both, so Esc is needed to end it.
    headless::PostClick(IdApply);  // the focus moves to Apply
    headless::PostKey(VK_RETURN);
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(recorder.count(IdApply, BN_CLICKED), 2);
    EXPECT_FALSE(recorder.saw(IDOK, BN_CLICKED));
}

TEST_F(Dialogs, EnterDoesNothingWhileTheDefaultButtonIsDisabled)
{
    // The dialog ends through Esc, so IDCANCEL as the result already shows that Enter did not
    // press OK. The recorder confirms that no click was even reported to the procedure.
    recorder.onInit = [](HWND dialog) { EnableWindow(GetDlgItem(dialog, IDOK), FALSE); };
    headless::PostKey(VK_RETURN);
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_FALSE(recorder.saw(IDOK, BN_CLICKED));
}

TEST_F(Dialogs, EnterGivesIdOkWithoutADefaultButton)
{
    // Neither item has BS_DEFPUSHBUTTON and no control has the id IDOK. Enter in the edit field
    // must still send the command IDOK, and must not press Close merely because it is the only
    // button.
    static const DialogItemTemplate items[] = {
        {"EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 50, "", 4, 4, 60, 12},
        {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, "&Close", 4, 20, 40, 14}};
    static const DialogTemplate t[] = {
        {"NODEFAULT", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU, "No default", 0, 0, 80, 40, 8, "", items, 2}};
    RegisterDialogTemplates(TestInstance(), t, 1);
    recorder.endOnId = IdApply;  // nothing ends it but the script
    headless::PostKey(VK_RETURN);
    // The -1 comes from the used-up script: the procedure saw IDOK but did not end the dialog on
    // it, so the loop went on and found nothing more to read.
    EXPECT_EQ(DialogBox(TestInstance(), "NODEFAULT", 0, RecordingProc), -1);
    EXPECT_TRUE(recorder.saw(IDOK, BN_CLICKED));
}

TEST_F(Dialogs, TheCloseMarkAndItsKeyGiveIdCancel)
{
    // Each case pairs a label for failure messages with a function that queues its input. The
    // queueing is put off until the loop below so that one case's events cannot run into
    // another's.
    struct Case {
        const char *how;
        std::function<void()> post;
    } cases[] = {
        {"close box", [] { headless::PostCloseBox(); }},
        {"ctrl-w", [] { headless::PostKey('W', KEYMOD_CTRL); }},
        {"alt-f4", [] { headless::PostKey(VK_F4, KEYMOD_ALT); }},
        {"click on the mark", [] {
             // The place of the mark is known only once the dialog is laid out, so the click is
             // worked out and queued from inside the running loop.
             headless::PostCall([](HWND dialog) {
                 RECT r;
                 // The right edge is one past the last column, so right - 3 is the third column
                 // from the end: column 37 when right is 40.
                 ASSERT_TRUE(GetWindowCellRect(dialog, &r));
                 headless::Screen();
                 // The mark "[x]" sits at the right end of the frame's top line.
                 headless::PostClickAt(static_cast<int16_t>(r.right - 3), r.top);
             });
         }},
    };
    for (const Case &c : cases) {
        recorder = Recorder();
        c.post();
        EXPECT_EQ(Run(), IDCANCEL) << c.how;
        EXPECT_TRUE(recorder.saw(IDCANCEL, BN_CLICKED)) << c.how;
        // An unused-up script shows that the cancel came from the input itself and not from the
        // loop running out of events.
        EXPECT_FALSE(headless::ScriptExhausted()) << c.how;
    }
}

TEST_F(Dialogs, AlwaysIgnoredCancelLeavesTheDialogOpen)
{
    // Esc and the close box only send the command IDCANCEL; closing is up to the procedure. This
    // one ignores it twice and ends on Apply, so the count must be 2 and the result IdApply.
    recorder.endOnAnyButton = false;
    recorder.endOnId = IdApply;
    headless::PostKey(VK_ESCAPE);
    headless::PostCloseBox();
    headless::PostClick(IdApply);
    EXPECT_EQ(Run(), IdApply);
    EXPECT_EQ(recorder.count(IDCANCEL, BN_CLICKED), 2);
}

// The host's cancel is a plain function that can capture nothing, so the handles it receives are
// kept in this function's static vector. The vector lives as long as the program, so a test has to
// clear it before counting.
std::vector<HWND> &hostCancels()
{
    static std::vector<HWND> dialogs;
    return dialogs;
}
void recordHostCancel(HWND dialog) { hostCancels().push_back(dialog); }

// A procedure separate from the recorder, for the dialog opened over the outer one. Its own cancel
// is thus not added to the recorder's count, which must stay 0. It returns TRUE for WM_INITDIALOG
// to accept the default focus and 0 for the rest.
int16_t endsOnCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && int16_t(wParam) == IDCANCEL)
        EndDialog(dialog, IDCANCEL);
    return message == WM_INITDIALOG;
}

// With a host's cancel set, every cancel of the outermost dialog goes to the host
// and none to the procedure; a dialog over it cancels as before; the key line of
// a dialog without a Cancel button says Esc cancels only while the host takes it.
TEST_F(Dialogs, AHostsCancelTakesTheOutermostDialogsCancelsOnly)
{
    static const DialogItemTemplate items[] = {
        {"EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 50, "", 4, 4, 60, 12},
        {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, IdApply, "&Apply", 4, 20, 40, 14}};
    static const DialogTemplate t[] = {
        {"NOCANCEL", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU, "No cancel", 0, 0, 120, 40, 8, "", items, 2}};
    RegisterDialogTemplates(TestInstance(), t, 1);
    // Searches the whole screen text for the hint and ignores the handle, so it tells about the
    // dialog on show at the time of the call.
    auto keyLine = [](HWND) {
        std::string screen = headless::ScreenText();
        return screen.find("Esc Cancel  ^W Close") != std::string::npos;
    };
    // The first run has no host's cancel set: the hint is missing from the key line, yet Esc still
    // reaches the procedure as one IDCANCEL.
    recorder.endOnAnyButton = false;
    recorder.endOnId = IdApply;
    headless::PostCall([&](HWND dialog) { EXPECT_FALSE(keyLine(dialog)); });
    headless::PostKey(VK_ESCAPE);
    headless::PostClick(IdApply);
    EXPECT_EQ(DialogBox(TestInstance(), "NOCANCEL", 0, RecordingProc), IdApply);
    EXPECT_EQ(recorder.count(IDCANCEL, BN_CLICKED), 1);

    hostCancels().clear();
    // Setting a cancel function returns the one it replaces. Here nullptr confirms that none was
    // left over.
    ASSERT_EQ(SetOutermostCancel(recordHostCancel), nullptr);
    recorder = Recorder();
    recorder.endOnAnyButton = false;
    recorder.endOnId = IdApply;
    HWND outer = 0;
    headless::PostCall([&](HWND dialog) {
        outer = dialog;
        EXPECT_TRUE(keyLine(dialog));
    });
    // Four ways to cancel the outer dialog follow, and each must call the host once with the outer
    // handle. That is why four copies of it are expected below.
    headless::PostKey(VK_ESCAPE);
    headless::PostKey('W', KEYMOD_CTRL);
    headless::PostKey(VK_F4, KEYMOD_ALT);
    headless::PostCloseBox();
    // This callback runs a nested loop, so the next event, Esc, goes to the inner dialog. When
    // that has ended, the click on Apply reaches the outer one.
    headless::PostCall([](HWND dialog) { EXPECT_EQ(DialogBox(TestInstance(), "NOCANCEL", dialog, endsOnCancel), IDCANCEL); });
    headless::PostKey(VK_ESCAPE);  // the dialog over it: its own cancel
    headless::PostClick(IdApply);
    EXPECT_EQ(DialogBox(TestInstance(), "NOCANCEL", 0, RecordingProc), IdApply);
    // The setting outlasts the dialog, as the returned pointer shows, so it has to be taken back
    // here or later dialogs would send their cancels to this recorder.
    EXPECT_EQ(SetOutermostCancel(nullptr), recordHostCancel);
    EXPECT_EQ(hostCancels(), std::vector<HWND>(4, outer));
    EXPECT_EQ(recorder.count(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(headless::ScriptExhausted());
}

// An edit field and a combo box's field keep the text before the caret in view:
// a long word scrolled out at the left and then replaced by a short one (Tab
// selects it all) or by one letter shows the new text whole, not its end.
TEST_F(Dialogs, EditFieldsShowTheTextBeforeTheCaretAfterAReplacement)
{
    // Cuts a control's cells out of its top screen row. The columns serve directly as string
    // offsets, so the row must hold one char per cell up to the control's right edge.
    auto shown = [](HWND dialog, int16_t id) {
        RECT r;
        headless::Screen();
        EXPECT_TRUE(GetWindowCellRect(GetDlgItem(dialog, id), &r));
        std::string line = headless::Screen().line(r.top);
        return line.substr(static_cast<size_t>(r.left), static_cast<size_t>(r.right - r.left));
    };
    std::string edit26, editHappy, editX, combo26, comboHappy;
    headless::PostText("abcdefghijklmnopqrstuvwxyz");
    headless::PostCall([&](HWND dialog) { edit26 = shown(dialog, IdEdit); });
    // Leaving the field and coming back by Tab selects its whole text, so "happy" replaces the 26
    // letters.
    headless::PostKey(VK_TAB, KEYMOD_SHIFT);
    headless::PostKey(VK_TAB);
    headless::PostText("happy");
    headless::PostCall([&](HWND dialog) { editHappy = shown(dialog, IdEdit); });
    // This text is added after "happy" and scrolls the field again. EM_SETSEL from 0 to 0xFFFF
    // then selects it all without a change of focus, which covers the second way to a replacement.
    headless::PostText("abcdefghijklmnopqrstuvwxyz0123");
    headless::PostCall([](HWND dialog) { SendDlgItemMessage(dialog, IdEdit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF)); });
    headless::PostText("x");
    headless::PostCall([&](HWND dialog) { editX = shown(dialog, IdEdit); });
    headless::PostKey(VK_TAB);
    headless::PostKey(VK_TAB);
    headless::PostText("abcdefghijklmnopqrstuvwxyz");
    headless::PostCall([&](HWND dialog) { combo26 = shown(dialog, IdCombo); });
    headless::PostKey(VK_TAB, KEYMOD_SHIFT);
    headless::PostKey(VK_TAB);
    headless::PostText("happy");
    headless::PostCall([&](HWND dialog) { comboHappy = shown(dialog, IdCombo); });
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(edit26.find("abc"), std::string::npos) << edit26;  // scrolled: the end shows
    // Finding the text at offset 0 means it stands right after the field's left bracket. The blank
    // after it shows that nothing of the old text remains, as it would if the view had stayed
    // scrolled.
    EXPECT_EQ(editHappy.rfind("[happy ", 0), 0u) << editHappy;
    EXPECT_EQ(editX.rfind("[x ", 0), 0u) << editX;
    EXPECT_EQ(combo26.find("abc"), std::string::npos) << combo26;
    EXPECT_EQ(comboHappy.rfind("[happy ", 0), 0u) << comboHappy;
}

TEST_F(Dialogs, MnemonicsWithAltAndPlainLetters)
{
    // The box is read straight after Alt+C, before the later keys can affect it.
    bool checked = false;
    int16_t afterName = 0;
    headless::PostChar('c', KEYMOD_ALT);      // "&Check" from the edit field: needs Alt
    headless::PostCall([&](HWND dialog) { checked = IsDlgButtonChecked(dialog, IdCheck) == 1; });
    headless::PostChar('n', KEYMOD_ALT);      // "&Name:" leads to the edit field after it
    headless::PostCall([&](HWND) { afterName = GetDlgCtrlID(GetFocus()); });
    headless::PostText("c");                  // typed into the edit field, no mnemonic
    headless::PostKey(VK_TAB);                // list, word box, then the check box
    headless::PostKey(VK_TAB);
    headless::PostKey(VK_TAB);
    headless::PostChar('a');                  // plain letter: no edit field has the focus
    headless::PostKey(VK_ESCAPE);
    Run();
    EXPECT_TRUE(checked);
    EXPECT_EQ(afterName, IdEdit);
    // A plain "c" taken as a mnemonic while the edit field has the focus would press the box again
    // and make this 2.
    EXPECT_EQ(recorder.count(IdCheck, BN_CLICKED), 1);
    EXPECT_EQ(recorder.count(IdApply, BN_CLICKED), 1);
}

// Keys and the wheel on a list box of twelve lines, four shown at once.
TEST_F(Dialogs, ListKeysEndSpaceRightAndTheWheel)
{
    recorder.onInit = [](HWND dialog) {
        HWND list = GetDlgItem(dialog, IdList);
        // These eleven lines take the indexes 0 to 10, and the wide one added after them is index
        // 11. The temporary string lives until SendMessage returns, which is long enough for the
        // list to take its text.
        for (int line = 0; line < 11; ++line)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("line " + std::to_string(line)).c_str()));
        // Two letters of two bytes first: a line scrolls sideways by characters.
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\xC3\xA4\xC3\xB6" "a-line-wider-than-its-list-box"));
        SetFocus(list);
    };
    recorder.initResult = FALSE;
    std::vector<LRESULT> seen;
    // Adds two numbers per call, the selected line and then the topmost visible line, so the
    // expected vector reads in pairs.
    auto note = [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IdList);
        seen.push_back(SendMessage(list, LB_GETCURSEL, 0, 0));
        seen.push_back(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    };
    const int16_t column = 17, row = 8;  // a cell of the list's lines (client area at 15, 4)
    headless::PostCall([&](HWND dialog) {
        RECT r{};
        GetWindowCellRect(GetDlgItem(dialog, IdList), &r);
        // The wheel acts on what lies under the given cell. Checking that the cell is inside the
        // list's border makes a changed layout fail here and not as a puzzling scroll position.
        ASSERT_TRUE(column > r.left && column < r.right - 1 && row > r.top && row < r.bottom - 1);
    });
    headless::PostKey(VK_DOWN);
    headless::PostKey(VK_END);
    headless::PostCall(note);  // the last line, shown
    headless::PostKey(VK_SPACE);
    for (int i = 0; i < 4; ++i)
        headless::PostKey(VK_RIGHT);
    headless::PostCall([](HWND) {
        std::string screen = headless::ScreenText();
        // Scrolled four characters; what is still cut at the right ends in "…".
        EXPECT_NE(screen.find("|line-wider-than-i\u2026|"), std::string::npos) << screen;
    });
    headless::PostKey(VK_HOME);
    headless::PostWheelAt(column, row, 3);
    headless::PostCall(note);  // scrolled, the selection kept
    headless::PostWheelAt(column, row, 30);
    headless::PostCall(note);  // as far as the last line
    headless::PostWheelAt(column, row, -1);
    headless::PostWheelAt(1, 1, 3);  // outside the dialog: nothing
    headless::PostCall(note);
    headless::PostKey(VK_ESCAPE);
    Run();
    // End gives selection 11 with top 12 - 4 = 8. Home returns to 0, and three wheel steps move
    // the top to 3 with the selection still 0. Thirty steps stop at 8, one step back gives 7, and
    // the wheel outside the dialog leaves that as it is.
    EXPECT_EQ(seen, (std::vector<LRESULT>{11, 8, 0, 3, 0, 8, 0, 7}));
    EXPECT_EQ(recorder.count(IdList, LBN_DBLCLK), 1) << "Space takes the line as a double click";
}

TEST_F(Dialogs, ATextLimitTakesWholeCharactersOnly)
{
    // The limit counts bytes of UTF-8. After four bytes one is free: the euro sign would make
    // seven and is dropped whole, "c" makes five, and "d" finds no room.
    recorder.onInit = [](HWND dialog) { SendMessage(GetDlgItem(dialog, IdEdit), EM_LIMITTEXT, 5, 0); };
    std::vector<std::string> texts;
    auto note = [&](HWND dialog) {
        char text[16] = "";
        GetWindowText(GetDlgItem(dialog, IdEdit), text, sizeof text);
        texts.push_back(text);
    };
    headless::PostText("ab\xC3\xA9");  // a, b, e-acute: four bytes
    headless::PostCall(note);
    // The literal is split because "c" is also a hex digit and would otherwise be read as part of
    // the escape before it.
    headless::PostText("\xE2\x82\xAC" "c");  // the euro sign needs three bytes: refused whole; c fits
    headless::PostCall(note);
    headless::PostText("d");  // at the limit
    headless::PostCall(note);
    headless::PostKey(VK_ESCAPE);
    Run();
    EXPECT_EQ(texts, (std::vector<std::string>{"ab\xC3\xA9", "ab\xC3\xA9" "c", "ab\xC3\xA9" "c"}));
}

TEST_F(Dialogs, ArrowsMoveWithinARadioGroupAndCheckAsTheyGo)
{
    recorder.onInit = [](HWND dialog) { CheckDlgButton(dialog, IdRadio1, 1); };
    std::vector<int> checks;
    // The buttons weigh 1, 2 and 4, so a sum names exactly which ones are checked. Two checked at
    // once would show up, for example as 3.
    auto note = [&](HWND dialog) {
        checks.push_back(IsDlgButtonChecked(dialog, IdRadio1) * 1 + IsDlgButtonChecked(dialog, IdRadio2) * 2 +
                         IsDlgButtonChecked(dialog, IdRadio3) * 4);
    };
    headless::PostChar('2', KEYMOD_ALT);
    headless::PostCall(note);
    headless::PostKey(VK_DOWN);
    headless::PostCall(note);
    headless::PostKey(VK_DOWN);  // wraps to the first of the group
    headless::PostCall(note);
    headless::PostKey(VK_UP);
    headless::PostCall(note);
    headless::PostKey(VK_SPACE);
    headless::PostCall(note);
    headless::PostKey(VK_ESCAPE);
    Run();
    // Alt+2 checks the second button (2), Down the third (4), Down wraps to the first (1) and Up
    // wraps back to the third (4). Space on a checked radio button leaves it checked, so 4 comes
    // again.
    EXPECT_EQ(checks, (std::vector<int>{2, 4, 1, 4, 4}));
}

TEST_F(Dialogs, SpaceTogglesACheckBoxAndPressesAButton)
{
    bool checked = false;
    headless::PostChar('c', KEYMOD_ALT);  // checks and focuses the box
    headless::PostKey(VK_SPACE);          // unchecks it
    headless::PostKey(VK_SPACE);          // checks it again
    headless::PostCall([&](HWND dialog) { checked = IsDlgButtonChecked(dialog, IdCheck) == 1; });
    headless::PostClick(IdApply);
    headless::PostKey(VK_SPACE);
    headless::PostKey(VK_ESCAPE);
    Run();
    EXPECT_TRUE(checked);
    // Alt+C and two Spaces make three clicks, an odd number, so the box that began unchecked ends
    // up checked.
    EXPECT_EQ(recorder.count(IdCheck, BN_CLICKED), 3);
    EXPECT_EQ(recorder.count(IdApply, BN_CLICKED), 2);
}

TEST_F(Dialogs, ArrowsInAListSelectAndNotify)
{
    recorder.onInit = [](HWND dialog) {
        for (const char *w : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"})
            SendDlgItemMessage(dialog, IdList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    };
    std::vector<LRESULT> selections;
    auto note = [&](HWND dialog) { selections.push_back(SendDlgItemMessage(dialog, IdList, LB_GETCURSEL, 0, 0)); };
    headless::PostKey(VK_TAB);
    headless::PostCall(note);
    headless::PostKey(VK_DOWN);
    headless::PostCall(note);
    headless::PostKey(VK_DOWN);
    headless::PostKey(VK_END);
    headless::PostCall(note);
    headless::PostKey(VK_DOWN);  // already at the end: no change, no notification
    headless::PostChar('g');     // the next line beginning with g
    headless::PostCall(note);
    headless::PostKey(VK_ESCAPE);
    Run();
    // The focus alone selects nothing, hence -1. The lines keep the order they were added in, so
    // "gamma" is index 2, and the search for "g" has to wrap round from the last line to find it.
    EXPECT_EQ(selections, (std::vector<LRESULT>{-1, 0, 5, 2}));
    EXPECT_EQ(recorder.count(IdList, LBN_SELCHANGE), 4);
}

TEST_F(Dialogs, ComboBoxKeyboardNotifiesSelectionAndEditChanges)
{
    recorder.onInit = [](HWND dialog) {
        for (const char *w : {"sad", "glad", "happy"})
            SendDlgItemMessage(dialog, IdCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    };
    std::string afterDown, afterTyping;
    bool dropped = false;
    auto text = [](HWND dialog) {
        char buffer[32];
        GetDlgItemText(dialog, IdCombo, buffer, sizeof buffer);
        return std::string(buffer);
    };
    // Two Tabs lead from the edit field past the list to the combo box.
    headless::PostKey(VK_TAB);
    headless::PostKey(VK_TAB);
    headless::PostKey(VK_DOWN);
    headless::PostCall([&](HWND dialog) { afterDown = text(dialog); });
    headless::PostText("ly");
    headless::PostCall([&](HWND dialog) { afterTyping = text(dialog); });
    headless::PostKey(VK_F4);
    headless::PostCall([&](HWND dialog) { dropped = SendDlgItemMessage(dialog, IdCombo, CB_GETDROPPEDSTATE, 0, 0) != 0; });
    headless::PostKey(VK_DOWN);
    headless::PostKey(VK_RETURN);  // closes the list, does not press OK
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(afterDown, "glad") << "sorted: glad, happy, sad";
    EXPECT_EQ(afterTyping, "ly") << "typing replaces the selected text";
    EXPECT_TRUE(dropped);
    // The two selection changes come from the two Down keys, one with the list closed and one with
    // it open. The two edit changes are the letters "l" and "y"; text put in by a selection does
    // not count as an edit.
    EXPECT_EQ(recorder.count(IdCombo, CBN_SELCHANGE), 2);
    EXPECT_EQ(recorder.count(IdCombo, CBN_EDITCHANGE), 2);
    EXPECT_EQ(recorder.count(IdCombo, CBN_SELENDOK), 1);
    EXPECT_FALSE(recorder.saw(IDOK, BN_CLICKED));
}

// ---- mouse

TEST_F(Dialogs, ClicksOnListLinesSelectAndDoubleClicksNotifyBoth)
{
    recorder.onInit = [](HWND dialog) {
        for (const char *w : {"one", "two", "three"})
            SendDlgItemMessage(dialog, IdList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    };
    LRESULT afterClick = 0;
    HWND focus = 0, list = 0;
    // Lines are counted from 0, so this clicks "two".
    headless::PostClickLine(IdList, 1);
    headless::PostCall([&](HWND dialog) {
        afterClick = SendDlgItemMessage(dialog, IdList, LB_GETCURSEL, 0, 0);
        focus = GetFocus();
        list = GetDlgItem(dialog, IdList);
    });
    headless::PostDoubleClickLine(IdList, 2);
    headless::PostClickLine(IdList, 7);  // below the last line: nothing
    headless::PostKey(VK_ESCAPE);
    Run();
    EXPECT_EQ(afterClick, 1);
    EXPECT_EQ(focus, list);
    // The test needs at least three commands: two selection changes and one double click. Stopping
    // here keeps the order check below from working on an incomplete record.
    ASSERT_GE(recorder.commands.size(), 3u);
    EXPECT_EQ(recorder.count(IdList, LBN_SELCHANGE), 2);
    EXPECT_EQ(recorder.count(IdList, LBN_DBLCLK), 1);
    // The double click's selection change comes before its LBN_DBLCLK.
    size_t sel = 0, dbl = 0;
    // Keeps the last position of each notification. The last selection change belongs to the
    // double click, since the click below the lines sends none.
    for (size_t i = 0; i < recorder.commands.size(); ++i) {
        if (recorder.commands[i].id == IdList && recorder.commands[i].code == LBN_SELCHANGE)
            sel = i;
        if (recorder.commands[i].id == IdList && recorder.commands[i].code == LBN_DBLCLK)
            dbl = i;
    }
    EXPECT_LT(sel, dbl);
}

TEST_F(Dialogs, ClickingADropDownLinePicksItAndClosesTheList)
{
    recorder.onInit = [](HWND dialog) {
        for (const char *w : {"beta", "alpha"})
            SendDlgItemMessage(dialog, IdCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    };
    std::string text;
    // Starts as true so that the check fails if the callback does not run.
    bool dropped = true;
    headless::PostClickLine(IdCombo, 1);
    headless::PostCall([&](HWND dialog) {
        char buffer[32];
        GetDlgItemText(dialog, IdCombo, buffer, sizeof buffer);
        text = buffer;
        dropped = SendDlgItemMessage(dialog, IdCombo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    });
    headless::PostKey(VK_ESCAPE);
    Run();
    EXPECT_EQ(text, "beta");
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(recorder.saw(IdCombo, CBN_SELCHANGE));
    EXPECT_TRUE(recorder.saw(IdCombo, CBN_SELENDOK));
}

TEST_F(Dialogs, ClickingASimpleComboLineCopiesItIntoTheField)
{
    recorder.onInit = [](HWND dialog) {
        for (const char *w : {"word", "another"})
            SendDlgItemMessage(dialog, IdSimple, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    };
    std::string text;
    headless::PostClickLine(IdSimple, 1);
    headless::PostCall([&](HWND dialog) {
        char buffer[32];
        GetDlgItemText(dialog, IdSimple, buffer, sizeof buffer);
        text = buffer;
    });
    headless::PostKey(VK_ESCAPE);
    Run();
    EXPECT_EQ(text, "word");
    EXPECT_TRUE(recorder.saw(IdSimple, CBN_SELCHANGE));
}

TEST_F(Dialogs, ClicksOnDisabledControlsDoNothing)
{
    recorder.onInit = [](HWND dialog) { EnableWindow(GetDlgItem(dialog, IdApply), FALSE); };
    headless::PostClick(IdApply);
    // The click on the enabled check box is the counterpart: it shows that clicks do work in this
    // dialog and that the script carries on after the ignored one.
    headless::PostClick(IdCheck);
    headless::PostKey(VK_ESCAPE);
    Run();
    EXPECT_FALSE(recorder.saw(IdApply, BN_CLICKED));
    EXPECT_TRUE(recorder.saw(IdCheck, BN_CLICKED));
}

}  // namespace
