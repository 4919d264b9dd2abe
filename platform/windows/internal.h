// Inner interfaces of the windowing layer. Nothing outside platform/windows uses it.
//
// The layer offers the 16-bit desktop's window services under their own names
// (windows.h): windows and their procedures, dialogs from templates with the
// dialog keyboard and mouse, the built-in controls, message boxes, the file
// dialog, the help viewer, cursors, colours and brushes, resources, and two front
// ends that show one grid of character cells. It knows nothing of the thesaurus:
// the dialogs of dialogs/ and the demonstration program are its clients.
//
// Generic parts, which never ask which kind of control a window is:
//   windowtable.cpp    the window table, classes, messages and their queue, texts,
//                      enabled/visible state, the focus
//   dialogmanager.cpp  dialogs from templates, the modal loop, the dialog keyboard
//                      and mouse (the dialog window kind lives here too)
//   render.cpp         layout in cells and painting of the window tree
//   frontend.cpp, headless.cpp, terminal.cpp   where input comes from, where the
//                      screen goes
// One file per family of controls, each holding a WindowKind (below) with what
// the kind does, its window procedure and its own state:
//   static.cpp    static text
//   button.cpp    push, default push, check box, auto check box, three-state,
//                 radio, auto radio buttons and group boxes
//   edit.cpp      edit fields, and the editing the combo boxes' fields share
//   listbox.cpp   list boxes, and the list (LB_* messages, navigation, painting)
//                 the combo boxes' lists share
//   combobox.cpp  simple, drop-down and drop-down list combo boxes
// controls.h is what those files share among themselves. Services built on
// dialogs: msgbox.cpp, filedialog.cpp, help.cpp; and gdi.cpp, resources.cpp.
// utf8.cpp reads the characters of texts (UTF-8, or one byte each) for all of them.
#pragma once

#include "platform/windows/utf8.h"
#include "platform/windows/headless.h"
#include "platform/windows/windows.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace win {

// Messages of the layer's own, from the dialog manager to controls.
constexpr UINT WMI_CLICKLINE = 0x7FF0;   // wParam: line index; lParam: 1 for a double click
constexpr UINT WMI_CLICKFIELD = 0x7FF1;  // wParam: column in the field; lParam: 1 on the drop-down arrow
constexpr UINT WMI_SCROLL = 0x7FF2;      // wParam: lines to move the first shown line by (signed)

struct Window;
struct ListState;
struct Painter;

// Layout in cells (render.cpp). A rectangle is [left, right) x [top, bottom).
struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int column, int row) const { return column >= left && column < right && row >= top && row < bottom; }
};

// What the dialog manager needs to know of a control (WindowKind::dialogCode).
enum DialogCode : unsigned {
    DLG_NOFOCUS = 0x001,        // never takes the focus (static texts, group boxes)
    DLG_LABEL = 0x002,          // its mnemonic moves the focus to the control it labels
    DLG_NOMNEMONIC = 0x004,     // & in its text is shown as is
    DLG_BUTTON = 0x008,         // a button: Space presses it, arrows move within its group, its mnemonic presses it
    DLG_PUSHBUTTON = 0x010,     // Enter presses it when it has the focus; its mnemonic presses it without the focus
    DLG_DEFPUSHBUTTON = 0x020,  // a push button styled as the default one
    DLG_AUTORADIO = 0x040,      // reached by an arrow, it is checked
    DLG_TEXT = 0x080,           // a text field: reached by Tab its text is selected, Space is typed, it has the caret
    DLG_CHARS = 0x100,          // typed characters go to it (text fields; lists select the line of a letter)
};

// The three passes controls are painted in: group boxes first, then what may run
// on past its rectangle (static text, the text of check boxes and radio buttons),
// then the rest on top.
enum class PaintLayer { Background, RunningText, Front };

// What painting a control is given (render.cpp calls WindowKind::paint).
struct PaintArgs {
    const Window &dialog;  // the top-level window the control is in
    CellRect rect;         // the control's cells (ControlRect)
    bool focused;          // it has the focus and its dialog is the active one
    int columns, rows;     // the screen
};

// The state a kind of window keeps of its own (a list box's lines, a button's
// check ...), owned by the window.
struct ControlState {
    virtual ~ControlState() = default;
};

// What a kind of window does: its window procedure and class name, how it is laid
// out and painted into the cell grid, how the mouse hits it, and what the dialog
// manager's keyboard handling needs to know of it. One object per kind; each
// control family's file defines its own. The defaults are those of a window of a
// registered class (it paints nothing and takes no clicks).
class WindowKind {
  public:
    // The built-in class name (upper case) and window procedure; nullptr for the
    // kind of registered classes.
    virtual const char *className() const { return nullptr; }
    virtual WNDPROC procedure() const { return nullptr; }
    // A new window's own state (nullptr: none).
    virtual std::unique_ptr<ControlState> newState() const { return nullptr; }

    // DLG_ bits.
    virtual unsigned dialogCode(const Window &) const { return 0; }

    // Layout: one row of cells, and the cells relative to the dialog's client area.
    virtual bool singleRow(const Window &) const { return false; }
    virtual CellRect place(const Window &w) const;
    // How far (relative columns, one past) its one line of text reaches when that
    // may run past its rectangle: the dialog is widened for it. 0: no such text.
    virtual int textRight(const Window &) const { return 0; }

    // Painting.
    virtual PaintLayer paintLayer(const Window &) const { return PaintLayer::Front; }
    virtual void paint(Painter &, const PaintArgs &, Window &) const {}
    // Where the caret shows when it has the focus (the column in rect); false: none.
    virtual bool caretColumn(const Window &, const CellRect &, int &) const { return false; }

    // The mouse. A click of window hwnd at the screen cell (column, row) within its
    // rectangle rect (the focus was moved to it first), on a screen of columns x
    // rows cells.
    virtual void click(HWND /*hwnd*/, Window & /*w*/, const CellRect & /*rect*/, int /*column*/, int /*row*/,
                       bool /*doubleClick*/, int /*columns*/, int /*rows*/) const
    {
    }
    // Cells its text takes past rect, which a click hits too.
    virtual CellRect runOnRect(const Window &, const CellRect &) const { return CellRect{}; }
    // The column of rect's top row a scripted click on the control lands on.
    virtual int clickColumn(const Window &, const CellRect &r) const { return r.left + (r.right - r.left) / 2; }
    // The cell of line (shown first) for a scripted click on a line; false when it has none.
    virtual bool lineCell(HWND, Window &w, int line, int columns, int rows, int &column, int &row) const;

    // A part shown over everything else (a combo box's dropped list).
    virtual bool popupOpen(const Window &) const { return false; }
    // Closes it as cancelled.
    virtual void closePopup(HWND) const {}
    // A click at the screen cell (column, row) anywhere while it is open; true when
    // the popup took it.
    virtual bool clickPopup(HWND /*hwnd*/, Window & /*w*/, int /*column*/, int /*row*/, bool /*doubleClick*/,
                            int /*columns*/, int /*rows*/) const
    {
        return false;
    }
    virtual void paintPopup(Painter &, Window &, int, int) const {}

    // A text field's whole text selected (Tab brings the focus).
    virtual void selectAllText(Window &) const {}

    // The lines of a list box or of a combo box's list (nullptr: none), and where
    // they show (a drop-down combo box: when dropped).
    virtual ListState *list(Window &) const { return nullptr; }
    virtual CellRect listLines(const Window &w, int columns, int rows) const;

  protected:
    ~WindowKind() = default;  // the kinds are static objects, never deleted
};

// The kinds of the built-in classes, and of registered classes.
const WindowKind &StaticKind();
const WindowKind &ButtonKind();
const WindowKind &EditKind();
const WindowKind &ListBoxKind();
const WindowKind &ComboBoxKind();
const WindowKind &DialogKind();
const WindowKind &GenericKind();

struct Window {
    bool used = false;
    HWND handle = 0;
    uint64_t serial = 0;  // creation order
    const WindowKind *kind = &GenericKind();
    std::string className;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    int16_t id = 0;
    std::string text;
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units (children: in the dialog's client area)
    HWND parent = 0;
    HWND owner = 0;
    HINSTANCE instance = 0;
    bool enabled = true;
    bool visible = false;
    bool destroying = false;
    HWND focus = 0;  // top-level windows: the control that has (or last had) the focus in it
    LPARAM user = 0;  // the window's user value (DWLP_USER)
    std::unique_ptr<ControlState> state;  // the kind's own (made by kind->newState())

    unsigned dialogCode() const { return kind->dialogCode(*this); }
};

// The window of a handle, or nullptr.
Window *Find(HWND hwnd);
// Children of a window in creation (template) order.
std::vector<HWND> Children(HWND parent);
// Visible top-level windows from bottom to top.
std::vector<HWND> TopLevelOrder();
void BringToTop(HWND hwnd);
// Sends WM_COMMAND with a notification from control to its parent.
void Notify(HWND control, WORD code);
// Sets the window text without notifications (the controls' own use).
void SetTextQuiet(HWND hwnd, const std::string &text);
// Compare ignoring ASCII letter case.
int CompareNoCase(const std::string &a, const std::string &b);
bool StartsWithNoCase(const std::string &line, const std::string &prefix);

// Dialogs (dialogmanager.cpp).
LRESULT DialogWindowProc(HWND, UINT, WPARAM, LPARAM);
bool IsDialog(const Window &w);
// The dialog's default push button id (DM_SETDEFID, or the template's first
// default push button); 0 for none or a window that is no dialog.
int16_t DialogDefaultId(const Window &dialog);
// What DialogBoxParam (or a run-time dialog) was given for WM_INITDIALOG.
LPARAM DialogInitParam(HWND dialog);
// The controls of the group of a control: from the nearest WS_GROUP control at or
// before it up to the next WS_GROUP control.
std::vector<HWND> GroupOf(HWND control);

// Layout in cells (render.cpp).
// Where a top-level window and its client area lie on a screen of the given size.
CellRect DialogFrameRect(const Window &dialog, int columns, int rows);
CellRect DialogClientRect(const Window &dialog, int columns, int rows);
// A control's cells on the screen (closed combo boxes: their field row).
CellRect ControlRect(const Window &control, int columns, int rows);
// A control's cells relative to its dialog's client area (its kind's place()).
CellRect RelativeRect(const Window &control);
// The usual placing of a control of one row or of several: dialog units to cells.
CellRect PlaceInCells(const Window &control, bool singleRow);
int UnitsToColumn(int x);
// The close mark's cells of a dialog.
CellRect CloseMarkRect(const Window &dialog, int columns, int rows);
// Current screen size (the front end's).
void ScreenSize(int &columns, int &rows);

// Input events from a front end.
enum class EventKind { Key, Char, Click, DoubleClick, ClickControl, DoubleClickControl, ClickLine,
                       DoubleClickLine, Wheel, CloseBox, Resize, Call, WhileWaiting };
struct InputEvent {
    EventKind kind = EventKind::Key;
    WORD key = 0;        // VK_ code, or the character for Char
    WORD modifiers = 0;  // KEYMOD_ bits
    int16_t column = 0, row = 0;
    int16_t controlId = 0;
    int16_t line = 0;    // ClickLine: the line; Wheel: lines to scroll by (negative: up)
    std::function<void(HWND)> call;
    std::function<void()> whileWaiting;
};

// Waits for the next input event of the front end in use; false when no input
// will come (headless script used up). The screen is rendered and shown first,
// with the window lock held; the lock is let go only for the wait itself.
bool WaitForInput(InputEvent &event);
// Shows the current screen at once (the terminal; a busy mark after SetCursor).
void RefreshScreen();
// Leaves the terminal's screen mode when the outermost modal loop ends.
void ModalDepthChanged(int depth);

// Handles one input event in the active modal dialog (dialogmanager.cpp).
void HandleInput(HWND dialog, const InputEvent &event);
// Runs a modal loop for an already created dialog window until EndDialog.
// autoAnswer, when given, is asked each time the loop would wait; it may end the
// dialog itself (the headless answers of message boxes and file dialogs).
int16_t RunModal(HWND dialog, HWND owner, const std::function<bool(HWND)> &autoAnswer = {});
int ModalDepth();
// The innermost modal dialog (the one input goes to), or 0.
HWND ActiveModalDialog();
// Whether a cancel of dialog goes to the host's handler (SetOutermostCancel).
bool HostTakesCancel(HWND dialog);

// Terminal front end (terminal.cpp).
bool Terminal_Wait(InputEvent &event, const ScreenGrid &grid, int cursorColumn, int cursorRow);
void Terminal_Show(const ScreenGrid &grid, int cursorColumn, int cursorRow);
void Terminal_Size(int &columns, int &rows);
void Terminal_End();
bool Terminal_Active();
// Whether the terminal's locale has UTF-8 for its character set (LC_CTYPE is taken
// from the environment first when the program left it at "C").
bool Terminal_Utf8();

// Headless front end (headless.cpp).
bool Headless_Wait(InputEvent &event);
bool Headless_TakeMessageBoxAnswer(int16_t &answer);
bool Headless_TakeFileAnswer(bool &cancel, std::string &path);
void Headless_RecordMessageBox(const headless::MessageBoxRecord &record);
void Headless_RecordFileDialog(const headless::FileDialogRecord &record);
void Headless_RecordHelp(const headless::HelpRecord &record);
void Headless_SetLastWaitScreen(const std::string &screen);
void Headless_Size(int &columns, int &rows);
// Set when the script ran out: every open modal loop ends with -1.
bool AbortAllModal();
void ClearAbortAllModal();
void SetAbortAllModal();

// Where the caret should show (focused edit field), or -1.
void CaretCell(int &column, int &row);

// Builds a dialog window (and its controls) at run time from a template without
// registering it (message boxes, the file dialog, the help viewer).
HWND CreateDialogFromTemplate(const DialogTemplate &dialogTemplate, HINSTANCE instance, HWND owner,
                              DLGPROC procedure, LPARAM initParam);
int16_t RunDialogTemplate(const DialogTemplate &dialogTemplate, HINSTANCE instance, HWND owner,
                          DLGPROC procedure, LPARAM initParam,
                          const std::function<bool(HWND)> &autoAnswer = {});

// A dialog template made at run time; keeps the texts it points to.
struct BuiltTemplate {
    DialogTemplate dialog{};
    std::vector<DialogItemTemplate> items;
    std::deque<std::string> texts;
    const char *keep(const std::string &text);
    void add(const char *className, DWORD style, int16_t id, const std::string &text, int x, int y, int cx, int cy);
    const DialogTemplate &finish(const std::string &caption, DWORD style, int cx, int cy);
};

// Painting into the grid (render.cpp): cells outside clip are left alone.
struct Painter {
    ScreenGrid &grid;
    CellRect clip;

    // One cell (a character below 32 shows as a blank).
    void put(int column, int row, char32_t ch, uint8_t fg, uint8_t bg, uint8_t flags = 0);
    // The character at byte at of a text in its cells (none for a combining mark,
    // two for a wide one: a blank when room or the clip has only one); the cells taken.
    int character(int column, int row, const std::string &s, size_t at, int room, uint8_t fg, uint8_t bg,
                  uint8_t flags = 0);
    void fill(const CellRect &r, uint8_t fg, uint8_t bg);
    // A text in at most width cells.
    void text(int column, int row, const std::string &s, int width, uint8_t fg, uint8_t bg, uint8_t flags = 0);
    // Text with & marking the mnemonic letter ("&&" is a plain &); gives the width drawn.
    int label(int column, int row, const std::string &s, int width, uint8_t fg, uint8_t bg, bool prefix = true);
    void frame(const CellRect &r, uint8_t fg, uint8_t bg);
};
// The colours the controls paint with: text, the text of a disabled control, and
// the focus or a selection (light text on blue).
constexpr uint8_t NormalText = palette::Black;
constexpr uint8_t DimText = palette::DarkGrey;
constexpr uint8_t HighlightText = palette::White;
constexpr uint8_t HighlightBack = palette::Blue;
// A text without its & marks.
std::string WithoutPrefix(const std::string &s);
// A control's two backgrounds: the fill (its brush) and behind its text.
struct ControlColour {
    uint8_t fill;
    uint8_t text;
};
// Asks the dialog procedure for a control's colours (WM_CTLCOLOR of type): the
// colour of the brush it returns and the background it set for text (fallback for
// both when it returns no brush).
ControlColour ControlColours(const Window &dialog, HWND control, int16_t type, COLORREF fallback);

// The device context handed out with WM_CTLCOLOR for painting a control.
HDC PaintContext();
void ResetPaintContext();

}  // namespace win
