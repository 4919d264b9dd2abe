// The built-in control classes: static text, buttons (push, default push, check
// boxes, radio buttons, group boxes), edit fields, list boxes and the three kinds
// of combo box. Each procedure answers the messages the dialogs use with the
// platform's results and notifies its parent with WM_COMMAND as the platform does.
// Keyboard and mouse input reach them from the dialog manager.
#include "platform/windows/internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace win {

namespace {

// Answers the messages of static texts, buttons, edit fields, list boxes and combo boxes. The
// procedures at the end decode the parameters and call the helpers before them, which work
// directly on the Window's text, check, edit, list and dropped fields; list boxes and combo boxes
// share the list helpers, edit fields and combo boxes the edit ones. Changes the user makes are
// stored first and then notified, because the parent's handler may read the control or destroy it.
// A null text pointer in a message counts as empty text.
const char *textOf(LPARAM lParam) { return lParam ? reinterpret_cast<const char *>(lParam) : ""; }

// Message indexes are signed 16-bit values: 0xFFFF becomes -1, which the callers take as no line,
// the end of the list or a search from the top.
int16_t indexOf(WPARAM wParam) { return static_cast<int16_t>(wParam); }

// The sort flag is a different bit in each class, so the kind decides which one to test.
bool sorted(const Window &w)
{
    if (w.kind == Kind::ListBox)
        return (w.style & LBS_SORT) != 0;
    return (w.style & CBS_SORT) != 0;
}

// A combo box reports to its parent regardless of style; a list box does so only when created with
// LBS_NOTIFY.
bool notifies(const Window &w) { return w.kind == Kind::ComboBox || (w.style & LBS_NOTIFY) != 0; }

// ---- the list operations shared by list boxes and combo boxes

LRESULT listAdd(Window &w, const char *text)
{
    // Adds at the end, or in a sorted list before the first greater line, and returns the index
    // used. Equal texts keep their order of arrival: adding "Bob" to "Anna", "bob" gives index 2.
    ListItem item;
    item.text = text;
    auto &items = w.list.items;
    // Keeps indexes within the signed 16 bits that indexOf reads: the last line possible is 32766.
    if (items.size() >= 32767)
        return LB_ERRSPACE;
    size_t at = items.size();
    if (sorted(w)) {
        at = 0;
        while (at < items.size() && CompareNoCase(items[at].text, item.text) <= 0)
            ++at;
    }
    items.insert(items.begin() + static_cast<ptrdiff_t>(at), item);
    if (w.list.selection >= static_cast<int>(at))
        ++w.list.selection;
    return static_cast<LRESULT>(at);
}

// Inserts at the given place even when the list has the sort style. A negative index appends, as
// does one equal to the count; anything beyond is LB_ERR.
LRESULT listInsert(Window &w, int16_t index, const char *text)
{
    auto &items = w.list.items;
    if (items.size() >= 32767)
        return LB_ERRSPACE;
    size_t at = index < 0 ? items.size() : static_cast<size_t>(index);
    if (at > items.size())
        return LB_ERR;
    ListItem item;
    item.text = text;
    items.insert(items.begin() + static_cast<ptrdiff_t>(at), item);
    if (w.list.selection >= static_cast<int>(at))
        ++w.list.selection;
    return static_cast<LRESULT>(at);
}

// Removes a line and returns how many are left.
LRESULT listDelete(Window &w, int16_t index)
{
    auto &items = w.list.items;
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return LB_ERR;
    items.erase(items.begin() + index);
    // Deleting the selected line leaves none selected instead of passing the selection to a
    // neighbour; a selection further down moves up by one with its line.
    if (w.list.selection == index)
        w.list.selection = -1;
    else if (w.list.selection > index)
        --w.list.selection;
    // Keeps the first visible line inside the list: with two lines and top 1, deleting one leaves
    // a single line and top becomes 0.
    if (w.list.top > 0 && static_cast<size_t>(w.list.top) >= items.size())
        w.list.top = static_cast<int>(items.size()) - 1;
    return static_cast<LRESULT>(items.size());
}

bool validIndex(const Window &w, int16_t index)
{
    return index >= 0 && static_cast<size_t>(index) < w.list.items.size();
}

LRESULT listFind(const Window &w, int16_t start, const char *text, bool exact)
{
    const auto &items = w.list.items;
    int n = static_cast<int>(items.size());
    if (n == 0)
        return LB_ERR;
    std::string wanted = text;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        bool match = exact ? CompareNoCase(items[i].text, wanted) == 0 : StartsWithNoCase(items[i].text, wanted);
        if (match)
            return i;
    }
    return LB_ERR;
}

// Returns the length without the terminating zero. The buffer's size is not passed, so the caller
// must provide at least that length plus one, usually by asking for the length first. A null
// buffer gets the length alone.
LRESULT listCopyText(const Window &w, int16_t index, LPARAM buffer)
{
    if (!validIndex(w, index))
        return LB_ERR;
    const std::string &text = w.list.items[index].text;
    if (buffer) {
        char *out = reinterpret_cast<char *>(buffer);
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return static_cast<LRESULT>(text.size());
}

// ---- edit operations shared by edit fields and the edit part of combo boxes

int selectionStart(const Window &w) { return std::min(w.edit.anchor, w.edit.caret); }
// The anchor stays where a selection began and the caret moves, so either may be the greater;
// these two put them in order.
int selectionEnd(const Window &w) { return std::max(w.edit.anchor, w.edit.caret); }

// The text can become shorter without the caret being moved, so positions are brought back into 0
// to n before they are used as indexes.
void clampEdit(Window &w)
{
    int n = static_cast<int>(w.text.size());
    w.edit.caret = std::clamp(w.edit.caret, 0, n);
    w.edit.anchor = std::clamp(w.edit.anchor, 0, n);
}

// Positions must be within the text already, since erase throws when its start is past the end.
// The caret ends where the removed part began.
bool deleteSelection(Window &w)
{
    int a = selectionStart(w), b = selectionEnd(w);
    if (a == b)
        return false;
    w.text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    w.edit.caret = w.edit.anchor = a;
    return true;
}

// The most characters a field without horizontal scrolling takes: its width.
int fieldCapacity(const Window &w)
{
    // A result of 0 means that the width sets no limit, which holds for fields that scroll and for
    // combo boxes.
    if (w.kind != Kind::Edit || (w.style & ES_AUTOHSCROLL))
        return 0;
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect r = ControlRect(w, columns, rows);
    // For a bordered field 20 columns wide: 20 - 2 - 1 = 17 characters. The result is kept at 1 or
    // more, since 0 would read as no limit.
    int width = r.right - r.left - ((w.style & WS_BORDER) ? 2 : 0) - 1;
    return std::max(width, 1);
}

// Applies a typed character; true when the text changed.
bool editChar(Window &w, char c)
{
    // Control characters and DEL are refused. The cast matters because char may be signed, and
    // characters from 128 up would then be negative and seem to be below 32.
    if (static_cast<unsigned char>(c) < 32 || c == 127)
        return false;
    // The kind is tested along with the style, here and below, because the same bits mean other
    // things in other classes.
    if (w.kind == Kind::Edit && (w.style & ES_READONLY))
        return false;
    if (w.style & ES_UPPERCASE && w.kind == Kind::Edit)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (w.style & ES_LOWERCASE && w.kind == Kind::Edit)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    clampEdit(w);
    // Selected characters are about to be replaced and do not count: a full field of 10 with 3
    // selected has 7 remaining and takes the character.
    int remaining = static_cast<int>(w.text.size()) - (selectionEnd(w) - selectionStart(w));
    if (w.edit.limit > 0 && remaining >= w.edit.limit)
        return false;
    int capacity = fieldCapacity(w);
    if (capacity > 0 && remaining >= capacity)
        return false;
    // Deleted only after every refusal has been ruled out, so a rejected character leaves the
    // selection as it was.
    deleteSelection(w);
    w.text.insert(w.text.begin() + w.edit.caret, c);
    ++w.edit.caret;
    w.edit.anchor = w.edit.caret;
    return true;
}

// Applies an editing key; true when the text changed. handled tells whether the key was one.
bool editKey(Window &w, WORD key, WORD modifiers, bool &handled)
{
    clampEdit(w);
    bool shift = (modifiers & KEYMOD_SHIFT) != 0;
    int n = static_cast<int>(w.text.size());
    handled = true;
    // With Shift the anchor stays behind and the selection grows or shrinks; without it the anchor
    // joins the caret and the selection ends. The target may lie outside the text, as it is
    // clamped here.
    auto move = [&](int to) {
        w.edit.caret = std::clamp(to, 0, n);
        if (!shift)
            w.edit.anchor = w.edit.caret;
    };
    switch (key) {
    case VK_LEFT:
        // Without Shift a selection collapses to its left end, and the caret does not go one
        // further.
        if (!shift && selectionStart(w) != selectionEnd(w))
            move(selectionStart(w));
        else
            move(w.edit.caret - 1);
        return false;
    case VK_RIGHT:
        if (!shift && selectionStart(w) != selectionEnd(w))
            move(selectionEnd(w));
        else
            move(w.edit.caret + 1);
        return false;
    case VK_HOME:
        move(0);
        return false;
    case VK_END:
        move(n);
        return false;
    case VK_BACK:
        // Read-only fields still report the key as handled, though nothing changes.
        if (w.kind == Kind::Edit && (w.style & ES_READONLY))
            return false;
        if (deleteSelection(w))
            return true;
        if (w.edit.caret == 0)
            return false;
        // Erases the character before the caret, then steps the caret and anchor back over the
        // gap.
        w.text.erase(static_cast<size_t>(w.edit.caret - 1), 1);
        w.edit.anchor = --w.edit.caret;
        return true;
    case VK_DELETE:
        if (w.kind == Kind::Edit && (w.style & ES_READONLY))
            return false;
        if (deleteSelection(w))
            return true;
        // Here n is still the current length, because the branch that shortens the text has
        // already returned.
        if (w.edit.caret >= n)
            return false;
        w.text.erase(static_cast<size_t>(w.edit.caret), 1);
        return true;
    default:
        handled = false;
        return false;
    }
}

// Answers the edit messages in their EM_* form, for edit fields and for combo boxes, which
// translate theirs first. For anything else handled comes back false and the caller carries on
// with its own cases.
LRESULT editCommon(Window &w, UINT message, WPARAM wParam, LPARAM lParam, bool &handled)
{
    handled = true;
    switch (message) {
    case EM_GETSEL:
        return MAKELPARAM(static_cast<WORD>(selectionStart(w)), static_cast<WORD>(selectionEnd(w)));
    case EM_SETSEL: {
        // The start is in the low word and the end in the high one, both signed. A start of -1
        // removes the selection at the caret; an end of -1 means the end of the text, so 0 and -1
        // select everything. On a text of 5 characters a start of 9 becomes 5.
        int start = static_cast<int16_t>(LOWORD(lParam));
        int end = static_cast<int16_t>(HIWORD(lParam));
        int n = static_cast<int>(w.text.size());
        if (start < 0) {
            w.edit.anchor = w.edit.caret;
            return TRUE;
        }
        if (end < 0 || end > n)
            end = n;
        w.edit.anchor = std::min(start, n);
        w.edit.caret = end;
        return TRUE;
    }
    case EM_LIMITTEXT:
        // A limit of 0 means none to editChar. Text already longer is not cut; the limit only
        // stops further typing.
        w.edit.limit = wParam;
        return 0;
    default:
        handled = false;
        return 0;
    }
}

// The caret goes to the end, so typing replaces the whole text and Shift+Left shortens the
// selection from the right.
void selectAllText(Window &w)
{
    w.edit.anchor = 0;
    w.edit.caret = static_cast<int>(w.text.size());
}

// ---- radio groups

// The controls of the group of a control: from the nearest WS_GROUP control at or
// before it up to the next WS_GROUP control.
std::vector<HWND> groupOf(HWND control)
{
    // Gives an empty result for a control that is gone or has no parent.
    Window *w = Find(control);
    std::vector<HWND> out;
    if (!w || !w->parent)
        return out;
    std::vector<HWND> all = Children(w->parent);
    auto it = std::find(all.begin(), all.end(), control);
    if (it == all.end())
        return out;
    size_t at = static_cast<size_t>(it - all.begin());
    size_t start = at;
    // Walks back until a control carries WS_GROUP, which may be this one, or until the first
    // child. With A and D marked among A, B, C, D, asking for C gives A, B, C.
    while (start > 0 && !(Find(all[start])->style & WS_GROUP))
        --start;
    size_t end = start + 1;
    while (end < all.size() && !(Find(all[end])->style & WS_GROUP))
        ++end;
    out.assign(all.begin() + static_cast<ptrdiff_t>(start), all.begin() + static_cast<ptrdiff_t>(end));
    return out;
}

// Does what a click means for the button's type, then sends BN_CLICKED. A disabled button ignores
// it, and a group box neither changes nor notifies.
void clickButton(HWND hwnd)
{
    Window *w = Find(hwnd);
    if (!w || !w->enabled)
        return;
    switch (ButtonType(*w)) {
    case BS_AUTOCHECKBOX:
        w->check = w->check ? 0 : 1;
        break;
    case BS_AUTO3STATE:
        // Steps through the three states: 0, 1, 2 and back to 0.
        w->check = static_cast<WORD>((w->check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        // Clears the other automatic radio buttons of the group before setting this one, so one
        // stays checked. The kind is tested before the button type, as other classes use those
        // style bits differently.
        for (HWND other : groupOf(hwnd)) {
            Window *o = Find(other);
            if (o && other != hwnd && o->kind == Kind::Button && ButtonType(*o) == BS_AUTORADIOBUTTON)
                o->check = 0;
        }
        w->check = 1;
        break;
    case BS_GROUPBOX:
        return;
    // Push buttons and the types without automatic checking change nothing here; the parent acts
    // on the notification.
    default:
        break;
    }
    Notify(hwnd, BN_CLICKED);
}

// ---- list navigation

void selectLine(HWND hwnd, int line, bool notifyChange)
{
    // Selects a line for the keyboard or mouse, scrolls it into view and brings a combo box's text
    // in line with it. Notification is last, since the window may not survive it.
    Window *w = Find(hwnd);
    if (!w)
        return;
    int n = static_cast<int>(w->list.items.size());
    if (n == 0)
        return;
    line = std::clamp(line, 0, n - 1);
    bool changed = line != w->list.selection;
    w->list.selection = line;
    ScrollToSelection(*w);
    if (w->kind == Kind::ComboBox && ComboHasEdit(*w)) {
        w->text = w->list.items[line].text;
        selectAllText(*w);
    } else if (w->kind == Kind::ComboBox) {
        w->text = w->list.items[line].text;
    }
    // Keys that leave the line unchanged stay silent; a click passes notifyChange and is reported
    // even on the selected line.
    if ((changed || notifyChange) && notifies(*w))
        Notify(hwnd, w->kind == Kind::ComboBox ? CBN_SELCHANGE : LBN_SELCHANGE);
}

// Works out the target line and leaves the limits to selectLine. With nothing selected, the arrow
// and page keys go to the first line. The result tells whether the key is a navigation key, so it
// is true on an empty list too.
bool navigationKey(HWND hwnd, WORD key)
{
    Window *w = Find(hwnd);
    int n = static_cast<int>(w->list.items.size());
    // A page is one less than the visible lines, so one line stays in sight as a landmark: 8
    // visible lines move by 7. At least 1, or the page keys would not move in a one-line list.
    int page = std::max(VisibleLines(*w) - 1, 1);
    int current = w->list.selection;
    int target;
    switch (key) {
    case VK_UP: target = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: target = current < 0 ? 0 : current + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_PRIOR: target = current < 0 ? 0 : current - page; break;
    case VK_NEXT: target = current < 0 ? 0 : current + page; break;
    default: return false;
    }
    if (n > 0)
        selectLine(hwnd, target, false);
    return true;
}

// Selects the next line that begins with the typed letter (after the selection).
void letterSelect(HWND hwnd, char c)
{
    Window *w = Find(hwnd);
    // The search starts after the selection and wraps, so typing the same letter again goes round
    // the matching lines. If the selected line is the sole match it is found again, and nothing is
    // notified.
    LRESULT found = listFind(*w, static_cast<int16_t>(w->list.selection), std::string(1, c).c_str(), false);
    if (found != LB_ERR)
        selectLine(hwnd, static_cast<int>(found), false);
}

// A simple combo box and an unchanged state are turned away, so one opening gives one
// CBN_DROPDOWN. The selection is scrolled into view before the parent hears of it.
void setDropped(HWND hwnd, bool dropped)
{
    Window *w = Find(hwnd);
    if (!w || w->kind != Kind::ComboBox || ComboType(*w) == CBS_SIMPLE || w->dropped == dropped)
        return;
    w->dropped = dropped;
    if (dropped) {
        ScrollToSelection(*w);
        Notify(hwnd, CBN_DROPDOWN);
    } else {
        Notify(hwnd, CBN_CLOSEUP);
    }
}

}  // namespace

// The button type is a number in the low four bits, so it must be compared after masking and not
// tested bit by bit.
DWORD ButtonType(const Window &w) { return w.style & 0x0F; }
DWORD ComboType(const Window &w) { return w.style & 0x03; }
bool ComboHasEdit(const Window &w) { return w.kind == Kind::ComboBox && ComboType(w) != CBS_DROPDOWNLIST; }

// Measures the dropped list for the drop-down types, whether or not it is open, and the control's
// own lines otherwise. Never less than 1, so page and scroll sums stay valid for a tiny control.
int VisibleLines(const Window &w)
{
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect r = w.kind == Kind::ComboBox && ComboType(w) != CBS_SIMPLE ? DroppedListRect(w, columns, rows)
                                                                         : ListLinesRect(w, columns, rows);
    return std::max(r.bottom - r.top, 1);
}

void ScrollToSelection(Window &w)
{
    int lines = VisibleLines(w);
    if (w.list.selection < 0)
        return;
    if (w.list.selection < w.list.top)
        w.list.top = w.list.selection;
    else if (w.list.selection >= w.list.top + lines)
        w.list.top = w.list.selection - lines + 1;
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    switch (message) {
    case BM_GETCHECK:
        return w->check;
    case BM_SETCHECK:
        // Push buttons and group boxes keep no check state, so the message is ignored for them.
        // Values above 2 count as checked: 5 is stored as 1.
        if (ButtonType(*w) != BS_PUSHBUTTON && ButtonType(*w) != BS_DEFPUSHBUTTON && ButtonType(*w) != BS_GROUPBOX)
            w->check = static_cast<WORD>(wParam > 2 ? 1 : wParam);
        return 0;
    case BM_GETSTATE:
        // The check state takes the two low bits and the flags lie above it: checked, pushed and
        // focused gives 1 | 4 | 8 = 13.
        return w->check | (w->pushed ? 0x0004 : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        w->pushed = wParam != 0;
        return 0;
    case BM_SETSTYLE:
        // Replaces only the type bits; the rest of the style, such as WS_GROUP, must survive.
        w->style = (w->style & ~0x0Fu) | (static_cast<DWORD>(wParam) & 0x0F);
        return 0;
    case BM_CLICK:
    case WM_LBUTTONDOWN:
        clickButton(hwnd);
        return 0;
    case WM_LBUTTONDBLCLK:
        // A second click of a double click counts as a click again.
        clickButton(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            clickButton(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    bool handled = false;
    LRESULT r = editCommon(*w, message, wParam, lParam, handled);
    if (handled)
        return r;
    switch (message) {
    case WM_SETTEXT:
        w->text = textOf(lParam);
        // New text puts caret, anchor and scroll back to the start but keeps the limit, which
        // belongs to the field and not to its text.
        w->edit = EditState{0, 0, 0, w->edit.limit};
        Notify(hwnd, EN_CHANGE);
        return TRUE;
    case WM_CHAR:
        if (editChar(*w, static_cast<char>(wParam)))
            Notify(hwnd, EN_CHANGE);
        return 0;
    case WM_KEYDOWN: {
        bool changed = editKey(*w, wParam, static_cast<WORD>(lParam), handled);
        if (changed)
            Notify(hwnd, EN_CHANGE);
        return 0;
    }
    case WMI_CLICKFIELD:
        // The clicked column is counted from the first visible character: scrolled by 5, column 3
        // means position 8. Beyond the text the caret goes to its end.
        w->edit.caret = w->edit.anchor = std::min<int>(w->edit.scroll + wParam, static_cast<int>(w->text.size()));
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    ListState &list = w->list;
    switch (message) {
    case LB_ADDSTRING:
        return listAdd(*w, textOf(lParam));
    case LB_INSERTSTRING:
        return listInsert(*w, indexOf(wParam), textOf(lParam));
    case LB_DELETESTRING:
        return listDelete(*w, indexOf(wParam));
    case LB_RESETCONTENT:
        list = ListState();
        return LB_OKAY;
    case LB_SETCURSEL: {
        int16_t index = indexOf(wParam);
        // Index -1 clears the selection and still returns LB_ERR. An index past the end returns
        // the same but leaves the selection alone. Neither this nor a successful call notifies the
        // parent.
        if (index < 0) {
            list.selection = -1;
            return LB_ERR;
        }
        if (!validIndex(*w, index))
            return LB_ERR;
        list.selection = index;
        ScrollToSelection(*w);
        return index;
    }
    case LB_GETCURSEL:
        return list.selection < 0 ? LB_ERR : list.selection;
    case LB_GETTEXT:
        return listCopyText(*w, indexOf(wParam), lParam);
    case LB_GETTEXTLEN:
        return validIndex(*w, indexOf(wParam)) ? static_cast<LRESULT>(list.items[indexOf(wParam)].text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(list.items.size());
    case LB_FINDSTRING:
        return listFind(*w, indexOf(wParam), textOf(lParam), false);
    case LB_FINDSTRINGEXACT:
        return listFind(*w, indexOf(wParam), textOf(lParam), true);
    case LB_SELECTSTRING: {
        LRESULT found = listFind(*w, indexOf(wParam), textOf(lParam), false);
        if (found != LB_ERR) {
            list.selection = static_cast<int>(found);
            ScrollToSelection(*w);
        }
        return found;
    }
    case LB_GETITEMDATA:
        // The 32 stored bits are returned as a signed number, so data of 0xFFFFFFFF comes back as
        // -1 and looks the same as LB_ERR.
        return validIndex(*w, indexOf(wParam)) ? static_cast<LRESULT>(static_cast<int32_t>(list.items[indexOf(wParam)].data))
                                              : LB_ERR;
    case LB_SETITEMDATA:
        if (!validIndex(*w, indexOf(wParam)))
            return LB_ERR;
        list.items[indexOf(wParam)].data = static_cast<uint32_t>(lParam);
        return LB_OKAY;
    case LB_GETTOPINDEX:
        return list.top;
    case LB_SETTOPINDEX:
        if (!validIndex(*w, indexOf(wParam)))
            return LB_ERR;
        // Any existing line may be put on top, even the last, which leaves blank rows below;
        // WMI_SCROLL stops earlier.
        list.top = indexOf(wParam);
        return LB_OKAY;
    case WM_KEYDOWN:
        navigationKey(hwnd, wParam);
        return 0;
    case WM_CHAR:
        if (std::isgraph(static_cast<unsigned char>(wParam)))
            letterSelect(hwnd, static_cast<char>(wParam));
        return 0;
    case WMI_CLICKLINE: {
        int line = static_cast<int16_t>(wParam);
        if (line < 0 || line >= static_cast<int>(list.items.size()))
            return 0;
        selectLine(hwnd, line, true);
        if (lParam && notifies(*w) && Find(hwnd))
            Notify(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WMI_SCROLL: {
        int lines = VisibleLines(*w);
        // The furthest scroll still fills the view: 20 lines with 6 visible give 14. A list that
        // fits gives 0 and does not scroll.
        int maxTop = std::max(static_cast<int>(list.items.size()) - lines, 0);
        list.top = std::clamp(list.top + static_cast<int16_t>(wParam), 0, maxTop);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Field messages are tried first, in their EM_* form, and only on types that have a field. The
// list messages then use the same helpers as a list box, while those that change the selection
// also update the window's text.
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    ListState &list = w->list;
    bool hasEdit = ComboHasEdit(*w);
    if (hasEdit) {
        bool handled = false;
        LRESULT r = editCommon(*w, message == CB_GETEDITSEL ? EM_GETSEL : message == CB_SETEDITSEL ? EM_SETSEL
                                                                 : message == CB_LIMITTEXT        ? EM_LIMITTEXT
                                                                                                  : WM_NULL,
                               wParam, lParam, handled);
        if (handled)
            return message == CB_SETEDITSEL ? TRUE : r;
    }
    switch (message) {
    case CB_ADDSTRING:
        return listAdd(*w, textOf(lParam));
    case CB_INSERTSTRING:
        return listInsert(*w, indexOf(wParam), textOf(lParam));
    case CB_DELETESTRING:
        return listDelete(*w, indexOf(wParam));
    case CB_RESETCONTENT:
        list = ListState();
        w->text.clear();
        w->edit = EditState{0, 0, 0, w->edit.limit};
        return CB_OKAY;
    case CB_SETCURSEL: {
        int16_t index = indexOf(wParam);
        // Unlike a list box, an index past the end also clears the selection, and the text with
        // it.
        if (index < 0 || !validIndex(*w, index)) {
            list.selection = -1;
            w->text.clear();
            w->edit = EditState{0, 0, 0, w->edit.limit};
            return CB_ERR;
        }
        list.selection = index;
        w->text = list.items[index].text;
        selectAllText(*w);
        ScrollToSelection(*w);
        return index;
    }
    case CB_GETCURSEL:
        return list.selection < 0 ? CB_ERR : list.selection;
    case CB_GETLBTEXT:
        return listCopyText(*w, indexOf(wParam), lParam);
    case CB_GETLBTEXTLEN:
        return validIndex(*w, indexOf(wParam)) ? static_cast<LRESULT>(list.items[indexOf(wParam)].text.size()) : CB_ERR;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(list.items.size());
    case CB_FINDSTRING:
        return listFind(*w, indexOf(wParam), textOf(lParam), false);
    case CB_FINDSTRINGEXACT:
        return listFind(*w, indexOf(wParam), textOf(lParam), true);
    case CB_SELECTSTRING: {
        LRESULT found = listFind(*w, indexOf(wParam), textOf(lParam), false);
        // Sent as a message so that selection, text and scrolling are updated by the CB_SETCURSEL
        // case. A failed search changes nothing.
        if (found != CB_ERR)
            SendMessage(hwnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        return found;
    }
    case CB_GETITEMDATA:
        return validIndex(*w, indexOf(wParam)) ? static_cast<LRESULT>(static_cast<int32_t>(list.items[indexOf(wParam)].data))
                                              : CB_ERR;
    case CB_SETITEMDATA:
        if (!validIndex(*w, indexOf(wParam)))
            return CB_ERR;
        list.items[indexOf(wParam)].data = static_cast<uint32_t>(lParam);
        return CB_OKAY;
    case CB_SHOWDROPDOWN:
        setDropped(hwnd, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return w->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
        return hasEdit ? TRUE : CB_ERR;
    case WM_SETTEXT:
        if (!hasEdit) {
            // A drop-down list can show only one of its lines, so the text must match one,
            // ignoring case. The line's own spelling is then stored, not the caller's.
            LRESULT found = listFind(*w, -1, textOf(lParam), true);
            if (found == CB_ERR)
                return CB_ERR;
            list.selection = static_cast<int>(found);
            w->text = list.items[found].text;
            return TRUE;
        }
        w->text = textOf(lParam);
        w->edit = EditState{0, 0, 0, w->edit.limit};
        return TRUE;
    case WM_KILLFOCUS:
        // Losing the focus closes an open list as cancelled: CBN_CLOSEUP, then CBN_SELENDCANCEL.
        if (w->dropped) {
            setDropped(hwnd, false);
            Notify(hwnd, CBN_SELENDCANCEL);
        }
        return 0;
    case WM_KEYDOWN: {
        WORD key = wParam;
        WORD modifiers = static_cast<WORD>(lParam);
        bool dropKind = ComboType(*w) != CBS_SIMPLE;
        // Tested before the navigation keys, or Alt+Down would move the selection instead of
        // opening the list.
        if (dropKind && (key == VK_F4 || ((modifiers & KEYMOD_ALT) && (key == VK_DOWN || key == VK_UP)))) {
            bool open = !w->dropped;
            setDropped(hwnd, open);
            if (!open)
                Notify(hwnd, CBN_SELENDOK);
            return 0;
        }
        // With the list closed, Enter and Escape are not taken here.
        if (w->dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
            setDropped(hwnd, false);
            Notify(hwnd, key == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
            return 0;
        }
        // With a field, Home and End are left for the caret.
        if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
            (!hasEdit && (key == VK_HOME || key == VK_END))) {
            navigationKey(hwnd, key);
            return 0;
        }
        if (hasEdit) {
            bool handled = false;
            if (editKey(*w, key, modifiers, handled))
                Notify(hwnd, CBN_EDITUPDATE), Notify(hwnd, CBN_EDITCHANGE);
        }
        return 0;
    }
    case WM_CHAR:
        if (hasEdit) {
            if (editChar(*w, static_cast<char>(wParam)))
                Notify(hwnd, CBN_EDITUPDATE), Notify(hwnd, CBN_EDITCHANGE);
        } else if (std::isgraph(static_cast<unsigned char>(wParam))) {
            letterSelect(hwnd, static_cast<char>(wParam));
        }
        return 0;
    case WMI_CLICKFIELD:
        // The arrow, or any part of a drop-down list's row, toggles the list; closing it this way
        // counts as choosing.
        if (lParam || !hasEdit) {
            bool open = !w->dropped;
            setDropped(hwnd, open);
            if (!open)
                Notify(hwnd, CBN_SELENDOK);
        } else {
            w->edit.caret = w->edit.anchor = std::min<int>(w->edit.scroll + wParam, static_cast<int>(w->text.size()));
        }
        return 0;
    case WMI_CLICKLINE: {
        int line = static_cast<int16_t>(wParam);
        if (line < 0 || line >= static_cast<int>(list.items.size()))
            return 0;
        selectLine(hwnd, line, true);
        // The parent may have destroyed the combo box during CBN_SELCHANGE, so the handle is
        // checked before w is read again.
        if (!Find(hwnd))
            return 0;
        if (w->dropped)
            setDropped(hwnd, false);
        Notify(hwnd, CBN_SELENDOK);
        // Only a simple combo box reports double clicks, since the others have just closed their
        // list.
        if (lParam && ComboType(*w) == CBS_SIMPLE && Find(hwnd))
            Notify(hwnd, CBN_DBLCLK);
        return 0;
    }
    case WMI_SCROLL: {
        int lines = VisibleLines(*w);
        int maxTop = std::max(static_cast<int>(list.items.size()) - lines, 0);
        // The step is signed: 0xFFFF moves one line up, and the clamp stops it at the first line.
        list.top = std::clamp(list.top + static_cast<int16_t>(wParam), 0, maxTop);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Selects an edit field's whole text (the dialog manager, when Tab brings the focus).
void SelectAllText(HWND hwnd)
{
    // A handle that no longer names a window is ignored.
    if (Window *w = Find(hwnd))
        selectAllText(*w);
}

// Clicks a button as the mouse or Space would (also mnemonics).
void ClickButton(HWND hwnd) { clickButton(hwnd); }

std::vector<HWND> GroupOf(HWND control) { return groupOf(control); }

}  // namespace win
