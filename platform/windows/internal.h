// Inner interfaces of the windowing layer: the window record and its table, the
// per-class state of the controls, layout in cells, and what the dialog manager,
// the renderer and the front ends share. Nothing outside platform/windows uses it.
#pragma once

#include "platform/windows/windows.h"

#include <deque>
#include <string>
#include <vector>

namespace win {

// Messages of the layer's own, from the dialog manager to controls.
constexpr UINT WMI_CLICKLINE = 0x7FF0;   // wParam: line index; lParam: 1 for a double click
constexpr UINT WMI_CLICKFIELD = 0x7FF1;  // wParam: column in the field; lParam: 1 on the drop-down arrow
constexpr UINT WMI_SCROLL = 0x7FF2;      // wParam: lines to move the first shown line by (signed)

enum class Kind { Generic, Dialog, Static, Button, Edit, ListBox, ComboBox };

struct ListItem {
    std::string text;
    uint32_t data = 0;
};

// A list of lines with a selection and a first shown line (list boxes and the
// list part of combo boxes).
struct ListState {
    std::vector<ListItem> items;
    int selection = -1;
    int top = 0;
};

// An edit field's caret, selection and horizontal scroll (the text is the window text).
struct EditState {
    int caret = 0;
    int anchor = 0;  // selection runs between anchor and caret
    int scroll = 0;
    int limit = 0;   // 0: no limit
};

struct Window {
    bool used = false;
    HWND handle = 0;
    uint64_t serial = 0;  // creation order
    Kind kind = Kind::Generic;
    std::string className;
    WNDPROC proc = nullptr;
    DLGPROC dialogProc = nullptr;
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

    // buttons
    WORD check = 0;
    bool pushed = false;
    // edit fields and the edit part of combo boxes
    EditState edit;
    // list boxes and the list part of combo boxes
    ListState list;
    bool dropped = false;
    // dialogs
    bool modal = false;
    bool ended = false;
    int16_t result = 0;
    HWND focus = 0;       // the control that has (or last had) the focus in this dialog
    int16_t defaultId = 0;
    LPARAM initParam = 0;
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

// Control procedures (controls.cpp).
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DialogWindowProc(HWND, UINT, WPARAM, LPARAM);
DWORD ButtonType(const Window &w);
bool ComboHasEdit(const Window &w);
DWORD ComboType(const Window &w);
// Lines a list shows at once (cells), for scrolling.
int VisibleLines(const Window &w);
// Keeps the selection within the shown lines.
void ScrollToSelection(Window &w);
void SelectAllText(HWND hwnd);
void ClickButton(HWND hwnd);
std::vector<HWND> GroupOf(HWND control);
// Compare ignoring ASCII letter case.
int CompareNoCase(const std::string &a, const std::string &b);
bool StartsWithNoCase(const std::string &line, const std::string &prefix);

// Layout in cells (render.cpp). A rectangle is [left, right) x [top, bottom).
struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int column, int row) const { return column >= left && column < right && row >= top && row < bottom; }
};
// Where a top-level window and its client area lie on a screen of the given size.
CellRect DialogFrameRect(const Window &dialog, int columns, int rows);
CellRect DialogClientRect(const Window &dialog, int columns, int rows);
// A control's cells on the screen (closed combo boxes: their field row).
CellRect ControlRect(const Window &control, int columns, int rows);
// The dropped list of a combo box on the screen (lines area, without frame).
CellRect DroppedListRect(const Window &combo, int columns, int rows);
// The list lines area of a list box or a simple combo box.
CellRect ListLinesRect(const Window &control, int columns, int rows);
// The close mark's cells of a dialog.
CellRect CloseMarkRect(const Window &dialog, int columns, int rows);
// Current screen size (the front end's).
void ScreenSize(int &columns, int &rows);

// Input events from a front end.
enum class EventKind { Key, Char, Click, DoubleClick, ClickControl, DoubleClickControl, ClickLine,
                       DoubleClickLine, CloseBox, Resize, Call, WhileWaiting };
struct InputEvent {
    EventKind kind = EventKind::Key;
    WORD key = 0;        // VK_ code, or the character for Char
    WORD modifiers = 0;  // KEYMOD_ bits
    int16_t column = 0, row = 0;
    int16_t controlId = 0;
    int16_t line = 0;
    std::function<void(HWND)> call;
    std::function<void()> whileWaiting;
};

// Waits for the next input event of the front end in use; false when no input
// will come (headless script used up). The screen is rendered and shown first,
// with the library lock held; the lock is let go only for the wait itself.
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

// Terminal front end (terminal.cpp).
bool Terminal_Wait(InputEvent &event, const ScreenGrid &grid, int cursorColumn, int cursorRow);
void Terminal_Show(const ScreenGrid &grid, int cursorColumn, int cursorRow);
void Terminal_Size(int &columns, int &rows);
void Terminal_End();
bool Terminal_Active();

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

// The device context handed out with WM_CTLCOLOR for painting a control.
HDC PaintContext();
void ResetPaintContext();

}  // namespace win
