// What the control families share among themselves: the list of lines that list
// boxes and combo boxes hold (listbox.cpp), and the editing of a one-line field
// that edit fields and the field of combo boxes do (edit.cpp). The generic parts
// of the layer (window table, dialog manager, renderer) do not use it.
#pragma once

#include "platform/windows/internal.h"

#include <string>
#include <vector>

namespace win {

// ---- lists (listbox.cpp)

struct ListItem {
    std::string text;
    uint32_t data = 0;
};

// A list of lines with a selection and a first shown line.
struct ListState {
    std::vector<ListItem> items;
    int selection = -1;
    int top = 0;
    int left = 0;  // the first column shown of each line (lines wider than the list)
};

const char *MessageText(LPARAM lParam);  // lParam as a text ("" for none)

// Answers a list message on list, the list box's way: LB_ADDSTRING (kept in order
// when sorted), LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_SETCURSEL,
// LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN, LB_GETCOUNT, LB_FINDSTRING,
// LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_GETITEMDATA, LB_SETITEMDATA,
// LB_GETTOPINDEX, LB_SETTOPINDEX and WMI_SCROLL; handled is false for any other
// message. w is the window that shows the list (its kind's listLines).
LRESULT ListMessage(Window &w, ListState &list, bool sorted, UINT message, WPARAM wParam, LPARAM lParam,
                    bool &handled);
// The line of list beginning (or, exact, equal, in any case) with text, searching
// after start and round; LB_ERR when none.
LRESULT FindLine(const ListState &list, int16_t start, const char *text, bool exact);
// Lines the list of w shows at once (at least 1).
int VisibleLines(const Window &w);
// Keeps the selection within the shown lines.
void ScrollToSelection(const Window &w, ListState &list);
// Selects line (kept within the list) and shows it; gives whether the selection
// changed. Does nothing (false) in an empty list.
bool SelectLine(const Window &w, ListState &list, int line);
// The line a navigation key (arrows, Home, End, Page Up/Down) leads to (maybe
// outside the list: SelectLine keeps it within); false for any other key and in
// an empty list.
bool NavigationTarget(const Window &w, const ListState &list, WORD key, int &target);
// Right and Left scroll the lines sideways by a column, as far as the widest
// line needs; false for any other key.
bool ScrollSideways(const Window &w, ListState &list, WORD key);
// The next line after the selection that begins with c, or -1.
int LetterTarget(const ListState &list, char c);
// The cell of line for a scripted click, the list scrolled to show it first
// (a line past the end: the cell below the lines).
void ListLineCell(ListState &list, const CellRect &lines, int line, int &column, int &row);
// A click in the list's lines area: WMI_CLICKLINE on the line hit.
void ClickLines(HWND hwnd, const ListState &list, const CellRect &lines, int row, bool doubleClick);
void PaintList(Painter &p, const ListState &list, const CellRect &lines, bool focused, uint8_t fg, uint8_t bg);
// ^ and v in column when lines are hidden above or below.
void PaintScrollMarks(Painter &p, const ListState &list, const CellRect &lines, int column, uint8_t fg, uint8_t bg);

// ---- one-line editing (edit.cpp); the text is the window's text

// An edit field's caret, selection and horizontal scroll. Positions are bytes of
// the text, always at the start of a character (utf8.h): the caret, the selection
// and the editing keys move over whole characters.
struct EditState {
    int caret = 0;
    int anchor = 0;  // selection runs between anchor and caret
    int scroll = 0;  // the first byte shown
    int limit = 0;   // bytes; 0: no limit
    std::string typing;  // the first bytes of a UTF-8 character being typed
};

// What an edit field's style asks of its editing (a combo box's field: nothing).
struct EditRules {
    bool readOnly = false;
    bool upperCase = false;
    bool lowerCase = false;
    bool fitWidth = false;  // no horizontal scrolling: at most as many characters as the field is wide
};

// EM_GETSEL, EM_SETSEL, EM_LIMITTEXT; handled is false for any other message.
LRESULT EditMessage(Window &w, EditState &edit, UINT message, WPARAM wParam, LPARAM lParam, bool &handled);
// Applies a typed byte; true when the text changed. With UTF-8 texts a character
// of several bytes comes one byte at a time and goes in whole once its last byte
// came (bytes that make no valid character are dropped); it goes in only when the
// text then stays within the limit and, with fitWidth, the field's width.
bool EditChar(Window &w, EditState &edit, char c, const EditRules &rules);
// Whether text, of at most limit bytes (0: none), takes another character of bytes bytes.
bool FitsLimit(const std::string &text, int limit, size_t bytes);
// Applies an editing key; true when the text changed. handled tells whether the key was one.
bool EditKey(Window &w, EditState &edit, WORD key, WORD modifiers, const EditRules &rules, bool &handled);
void SelectAll(const Window &w, EditState &edit);
// Caret and selection back to the start (a new text), the limit kept.
void ResetEdit(EditState &edit);
// A click at column of the shown text puts the caret there.
void ClickInText(const Window &w, EditState &edit, int column);
// The caret's column in the shown text (password: one * for each character).
int CaretColumnInText(const Window &w, const EditState &edit, bool password = false);
// The text from its scroll position in width cells of row, the caret kept in view
// and the selection marked when focused; password shows * for each character.
void PaintEditText(Painter &p, Window &w, EditState &edit, int left, int row, int width, bool focused, bool password,
                   uint8_t fg, uint8_t bg);

}  // namespace win
