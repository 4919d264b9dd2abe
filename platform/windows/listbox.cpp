// List boxes, and the list that combo boxes share with them: the LB_* messages on
// a list of lines, moving the selection with keys and letters, scrolling, and
// painting the lines. A list box selects a line on a click and notifies its parent
// (LBN_SELCHANGE, LBN_DBLCLK) when it has LBS_NOTIFY.
#include "platform/windows/controls.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace win {

namespace {

// Takes the low 16 bits as a signed number, so 0xFFFF becomes -1, which the handlers treat as "no
// line", "at the end" or "from the start".
int16_t indexOf(WPARAM wParam) { return static_cast<int16_t>(wParam); }

bool validIndex(const ListState &list, int16_t index)
{
    return index >= 0 && static_cast<size_t>(index) < list.items.size();
}

// In a sorted list the scan also passes lines that compare equal, so a duplicate lands after those
// already there: adding "b" to "A", "B", "c" gives index 2. This counts on the existing lines
// being in order, ignoring case.
LRESULT addLine(ListState &list, const char *text, bool sorted)
{
    ListItem item;
    item.text = text;
    auto &items = list.items;
    // The limit keeps each index within the int16_t the messages carry: with 32767 lines the last
    // index is 32766.
    if (items.size() >= 32767)
        return LB_ERRSPACE;
    size_t at = items.size();
    if (sorted) {
        at = 0;
        while (at < items.size() && CompareNoCase(items[at].text, item.text) <= 0)
            ++at;
    }
    items.insert(items.begin() + static_cast<ptrdiff_t>(at), item);
    // A line put in at or before the selected one pushes it down, so the index follows to keep the
    // same line selected. With no selection (-1) the test is never true.
    if (list.selection >= static_cast<int>(at))
        ++list.selection;
    return static_cast<LRESULT>(at);
}

// A negative index appends, as does one equal to the number of lines; anything larger is refused.
// The place is taken as given, even in a sorted list.
LRESULT insertLine(ListState &list, int16_t index, const char *text)
{
    auto &items = list.items;
    if (items.size() >= 32767)
        return LB_ERRSPACE;
    size_t at = index < 0 ? items.size() : static_cast<size_t>(index);
    if (at > items.size())
        return LB_ERR;
    ListItem item;
    item.text = text;
    items.insert(items.begin() + static_cast<ptrdiff_t>(at), item);
    if (list.selection >= static_cast<int>(at))
        ++list.selection;
    return static_cast<LRESULT>(at);
}

// Returns the number of lines left. Deleting the selected line leaves nothing selected, while
// deleting one above it moves the index up by one; the parent is not notified of either.
LRESULT deleteLine(ListState &list, int16_t index)
{
    auto &items = list.items;
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return LB_ERR;
    items.erase(items.begin() + index);
    if (list.selection == index)
        list.selection = -1;
    else if (list.selection > index)
        --list.selection;
    // Keeps the first shown line within the list: with top at 4 of 5 lines, a deletion leaves 4
    // lines and top becomes 3.
    if (list.top > 0 && static_cast<size_t>(list.top) >= items.size())
        list.top = static_cast<int>(items.size()) - 1;
    return static_cast<LRESULT>(items.size());
}

// The buffer must have room for the whole text and its terminating zero, as no size is passed.
// With a null buffer only the length is returned.
LRESULT copyLine(const ListState &list, int16_t index, LPARAM buffer)
{
    if (!validIndex(list, index))
        return LB_ERR;
    const std::string &text = list.items[index].text;
    if (buffer) {
        char *out = reinterpret_cast<char *>(buffer);
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return static_cast<LRESULT>(text.size());
}

// ---- the list box

struct ListBoxState : ControlState {
    ListState list;
};

// The cast holds only for windows whose state came from ListBoxWindowKind::newState().
ListState &listOf(Window &w) { return static_cast<ListBoxState &>(*w.state).list; }

bool notifies(const Window &w) { return (w.style & LBS_NOTIFY) != 0; }

}  // namespace

const char *MessageText(LPARAM lParam) { return lParam ? reinterpret_cast<const char *>(lParam) : ""; }

LRESULT FindLine(const ListState &list, int16_t start, const char *text, bool exact)
{
    const auto &items = list.items;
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

// Asks the window's kind for the area, so it serves combo boxes' lists as well. The result is at
// least 1, even for an area without rows, so page and scroll arithmetic has a usable height.
int VisibleLines(const Window &w)
{
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect r = w.kind->listLines(w, columns, rows);
    return std::max(r.bottom - r.top, 1);
}

void ScrollToSelection(const Window &w, ListState &list)
{
    int lines = VisibleLines(w);
    if (list.selection < 0)
        return;
    if (list.selection < list.top)
        list.top = list.selection;
    else if (list.selection >= list.top + lines)
        list.top = list.selection - lines + 1;
}

// Clamps line into the list, so callers may pass targets beyond either end. The result tells
// whether the selection changed; the view is brought to the line in either case.
bool SelectLine(const Window &w, ListState &list, int line)
{
    int n = static_cast<int>(list.items.size());
    if (n == 0)
        return false;
    line = std::clamp(line, 0, n - 1);
    bool changed = line != list.selection;
    list.selection = line;
    ScrollToSelection(w, list);
    return changed;
}

bool NavigationTarget(const Window &w, const ListState &list, WORD key, int &target)
{
    int n = static_cast<int>(list.items.size());
    int page = std::max(VisibleLines(w) - 1, 1);
    int current = list.selection;
    switch (key) {
    case VK_UP: target = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: target = current < 0 ? 0 : current + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_PRIOR: target = current < 0 ? 0 : current - page; break;
    case VK_NEXT: target = current < 0 ? 0 : current + page; break;
    default: return false;
    }
    return n > 0;
}

// True means the key was Left or Right, even if the list could not move any further.
bool ScrollSideways(const Window &w, ListState &list, WORD key)
{
    if (key != VK_RIGHT && key != VK_LEFT)
        return false;
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect lines = w.kind->listLines(w, columns, rows);
    int widest = 0; // in cells: a line scrolls by characters, not bytes
    for (const ListItem &item : list.items)
        widest = std::max(widest, TextColumns(item.text));
    // The limit is how far the widest line overhangs: a 30-cell line in a 20-cell area scrolls by
    // at most 10. When all lines fit it is 0, which also brings an earlier offset back.
    int most = std::max(widest - (lines.right - lines.left), 0);
    list.left = std::clamp(list.left + (key == VK_RIGHT ? 1 : -1), 0, most);
    return true;
}

// Because the search starts after the selection, typing the same letter again steps through the
// lines beginning with it and wraps. A sole match that is already selected is returned again.
int LetterTarget(const ListState &list, char c)
{
    LRESULT found = FindLine(list, static_cast<int16_t>(list.selection), std::string(1, c).c_str(), false);
    return found == LB_ERR ? -1 : static_cast<int>(found);
}

// Clears handled for messages it does not know, so that the calling window procedure can go on
// with them. Changes made here send no notifications; those come from the keyboard and mouse
// handling.
LRESULT ListMessage(Window &w, ListState &list, bool sorted, UINT message, WPARAM wParam, LPARAM lParam,
                    bool &handled)
{
    handled = true;
    switch (message) {
    case LB_ADDSTRING:
        return addLine(list, MessageText(lParam), sorted);
    case LB_INSERTSTRING:
        return insertLine(list, indexOf(wParam), MessageText(lParam));
    case LB_DELETESTRING:
        return deleteLine(list, indexOf(wParam));
    case LB_RESETCONTENT:
        // Replaces the whole state, so the selection and both scroll positions go along with the
        // lines.
        list = ListState();
        return LB_OKAY;
    case LB_SETCURSEL: {
        int16_t index = indexOf(wParam);
        // Clearing the selection succeeds but still returns LB_ERR. An index past the end returns
        // the same value and leaves the selection alone.
        if (index < 0) {
            list.selection = -1;
            return LB_ERR;
        }
        if (!validIndex(list, index))
            return LB_ERR;
        list.selection = index;
        ScrollToSelection(w, list);
        return index;
    }
    case LB_GETCURSEL:
        return list.selection < 0 ? LB_ERR : list.selection;
    case LB_GETTEXT:
        return copyLine(list, indexOf(wParam), lParam);
    case LB_GETTEXTLEN:
        return validIndex(list, indexOf(wParam)) ? static_cast<LRESULT>(list.items[indexOf(wParam)].text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(list.items.size());
    case LB_FINDSTRING:
        return FindLine(list, indexOf(wParam), MessageText(lParam), false);
    case LB_FINDSTRINGEXACT:
        return FindLine(list, indexOf(wParam), MessageText(lParam), true);
    case LB_SELECTSTRING: {
        // Matches by prefix, ignoring case; when nothing matches, the old selection stays.
        LRESULT found = FindLine(list, indexOf(wParam), MessageText(lParam), false);
        if (found != LB_ERR) {
            list.selection = static_cast<int>(found);
            ScrollToSelection(w, list);
        }
        return found;
    }
    case LB_GETITEMDATA:
        // The stored 32 bits are returned as a signed number, so 0xFFFFFFFF comes back as -1.
        return validIndex(list, indexOf(wParam)) ? static_cast<LRESULT>(static_cast<int32_t>(list.items[indexOf(wParam)].data))
                                                 : LB_ERR;
    case LB_SETITEMDATA:
        if (!validIndex(list, indexOf(wParam)))
            return LB_ERR;
        list.items[indexOf(wParam)].data = static_cast<uint32_t>(lParam);
        return LB_OKAY;
    case LB_GETTOPINDEX:
        return list.top;
    case LB_SETTOPINDEX:
        // Any existing line may become the first one shown, even if that leaves blank rows below;
        // only WMI_SCROLL stops at a full last page.
        if (!validIndex(list, indexOf(wParam)))
            return LB_ERR;
        list.top = indexOf(wParam);
        return LB_OKAY;
    case WMI_SCROLL: {
        int lines = VisibleLines(w);
        // Stops where the last page is full: 12 lines with 5 shown allow top up to 7. A list
        // shorter than the view stays at 0.
        int maxTop = std::max(static_cast<int>(list.items.size()) - lines, 0);
        list.top = std::clamp(list.top + static_cast<int16_t>(wParam), 0, maxTop);
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
}

void ListLineCell(ListState &list, const CellRect &lines, int line, int &column, int &row)
{
    int height = lines.bottom - lines.top;
    // Bring the line into view first, as a user would scroll to it.
    if (line >= static_cast<int>(list.items.size()))
        line = list.top + height;  // below the lines: an empty place
    else if (line < list.top)
        list.top = line;
    else if (line >= list.top + height)
        list.top = line - height + 1;
    column = lines.left;
    row = lines.top + (line - list.top);
}

// Turns a screen row into a line index: with top at 10, a click two rows below the first gives 12.
// The index can lie past the last line, so the receiving procedure has to check it.
void ClickLines(HWND hwnd, const ListState &list, const CellRect &lines, int row, bool doubleClick)
{
    SendMessage(hwnd, WMI_CLICKLINE, static_cast<WPARAM>(list.top + row - lines.top), doubleClick ? 1 : 0);
}

// Paints only rows that have a line; the rows below the last one keep the background the caller
// filled in.
void PaintList(Painter &p, const ListState &list, const CellRect &lines, bool focused, uint8_t fg, uint8_t bg)
{
    int height = lines.bottom - lines.top;
    int width = lines.right - lines.left;
    for (int i = 0; i < height; ++i) {
        int index = list.top + i;
        if (index >= static_cast<int>(list.items.size()))
            break;
        bool selected = index == list.selection;
        uint8_t lf = fg, lb = bg;
        if (selected) {
            lf = HighlightText;
            // Without the focus the selected line turns grey instead of blue, so it can still be
            // told apart.
            lb = focused ? HighlightBack : palette::DarkGrey;
        }
        CellRect row{lines.left, lines.top + i, lines.right, lines.top + i + 1};
        p.fill(row, lf, lb);
        const std::string &text = list.items[static_cast<size_t>(index)].text;
        // list.left counts cells while substr needs bytes, hence the conversion. A line that ends
        // before the scrolled position shows only its fill.
        size_t hidden = BytesWithinColumns(text, list.left); // the cells scrolled off to the left
        if (hidden < text.size())
            p.text(lines.left, lines.top + i, text.substr(hidden), width, lf, lb);
    }
}

// Must run after the lines are painted, as the marks overwrite whatever is in their column. With
// 12 lines and 5 shown, the lower mark disappears once top reaches 7.
void PaintScrollMarks(Painter &p, const ListState &list, const CellRect &lines, int column, uint8_t fg, uint8_t bg)
{
    int height = lines.bottom - lines.top;
    if (list.top > 0)
        p.put(column, lines.top, '^', fg, bg);
    if (list.top + height < static_cast<int>(list.items.size()))
        p.put(column, lines.bottom - 1, 'v', fg, bg);
}

// Unlike LB_GETTEXT, this respects the buffer's size: "window" with size 5 yields "wind" and
// returns 4. The cut counts bytes, not characters. Once the buffer is accepted it is emptied
// first, so a later failure leaves an empty string.
LRESULT GetItemText(HWND control, int16_t index, char *buffer, int16_t size)
{
    Window *w = Find(control);
    if (!buffer || size <= 0)
        return LB_ERR;
    buffer[0] = 0;
    ListState *list = w ? w->kind->list(*w) : nullptr;
    if (!list)
        return LB_ERR;
    if (index < 0 || static_cast<size_t>(index) >= list->items.size())
        return LB_ERR;
    const std::string &text = list->items[index].text;
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

namespace {

// With notifyChange the parent hears of the line even if it was already selected, as for a click;
// keys pass false and report only real changes. Notify comes last because the parent's handler may
// alter or destroy the window, and nothing here uses w or list afterwards.
void selectLineAndNotify(HWND hwnd, int line, bool notifyChange)
{
    Window *w = Find(hwnd);
    if (!w)
        return;
    ListState &list = listOf(*w);
    if (list.items.empty())
        return;
    bool changed = SelectLine(*w, list, line);
    if ((changed || notifyChange) && notifies(*w))
        Notify(hwnd, LBN_SELCHANGE);
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    ListState &list = listOf(*w);
    bool handled = false;
    // The shared list messages come first; only what they leave unhandled reaches the keyboard and
    // mouse cases below.
    LRESULT r = ListMessage(*w, list, (w->style & LBS_SORT) != 0, message, wParam, lParam, handled);
    if (handled)
        return r;
    switch (message) {
    case WM_KEYDOWN: {
        // Space takes the selected line as a double click on it would.
        if (wParam == VK_SPACE) {
            if (list.selection >= 0 && notifies(*w))
                Notify(hwnd, LBN_DBLCLK);
            return 0;
        }
        int target = 0;
        // Keys that do not move the selection fall through to sideways scrolling, which ignores
        // all but Left and Right.
        if (NavigationTarget(*w, list, wParam, target))
            selectLineAndNotify(hwnd, target, false);
        else
            ScrollSideways(*w, list, wParam);
        return 0;
    }
    case WM_CHAR:
        // The cast to unsigned char is needed because isgraph is undefined for negative values.
        // Blanks and control characters select nothing.
        if (std::isgraph(static_cast<unsigned char>(wParam))) {
            int target = LetterTarget(list, static_cast<char>(wParam));
            if (target >= 0)
                selectLineAndNotify(hwnd, target, false);
        }
        return 0;
    case WMI_CLICKLINE: {
        int line = static_cast<int16_t>(wParam);
        // A click on an empty row below the last line leaves the selection as it is and notifies
        // nobody.
        if (line < 0 || line >= static_cast<int>(list.items.size()))
            return 0;
        selectLineAndNotify(hwnd, line, true);
        // A double click sends LBN_SELCHANGE first and LBN_DBLCLK second, the latter only if the
        // window still exists after the parent handled the former.
        if (lParam && notifies(*w) && Find(hwnd))
            Notify(hwnd, LBN_DBLCLK);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The lines area: inside the border when there is room for one.
CellRect linesRect(const Window &w, int columns, int rows)
{
    CellRect r = ControlRect(w, columns, rows);
    // A border takes one cell on each side, so at least 3 by 3 cells are needed to leave room for
    // a line; a smaller box uses its whole rectangle. Painting, clicks and scrolling share this
    // area, which keeps the cells hit in step with those shown.
    if ((w.style & WS_BORDER) && r.bottom - r.top >= 3 && r.right - r.left >= 3)
        return CellRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    return r;
}

// Holds no data of its own: what differs between list boxes is in each window's ListBoxState, so
// one constant object serves them all.
class ListBoxWindowKind final : public WindowKind {
  public:
    const char *className() const override { return "LISTBOX"; }
    WNDPROC procedure() const override { return ListBoxProc; }
    std::unique_ptr<ControlState> newState() const override { return std::make_unique<ListBoxState>(); }
    unsigned dialogCode(const Window &) const override { return DLG_CHARS; }

    void paint(Painter &p, const PaintArgs &a, Window &w) const override
    {
        const CellRect &r = a.rect;
        uint8_t bg = ControlColours(a.dialog, w.handle, CTLCOLOR_LISTBOX, GetSysColor(COLOR_WINDOW)).fill;
        if (w.kind != this)
            return;  // destroyed by the dialog procedure meanwhile
        uint8_t fg = w.enabled ? NormalText : DimText;
        // The order matters: the fill would wipe out anything drawn earlier, and the scroll marks
        // go on last because they sit in the rightmost column, over the border if there is one.
        p.fill(r, fg, bg);
        CellRect lines = linesRect(w, a.columns, a.rows);
        if (w.style & WS_BORDER)
            p.frame(r, a.focused ? HighlightBack : fg, bg);
        PaintList(p, listOf(w), lines, a.focused, fg, bg);
        PaintScrollMarks(p, listOf(w), lines, r.right - 1, a.focused ? HighlightBack : fg, bg);
    }

    void click(HWND hwnd, Window &w, const CellRect &r, int column, int row, bool doubleClick, int columns,
               int rows) const override
    {
        // Lines are tested first. With a border, its top and bottom rows, where the scroll marks
        // show, scroll by one line; without one the lines fill the rectangle and those branches
        // are not reached.
        CellRect lines = linesRect(w, columns, rows);
        if (lines.contains(column, row))
            ClickLines(hwnd, listOf(w), lines, row, doubleClick);
        else if (row == r.top)
            SendMessage(hwnd, WMI_SCROLL, static_cast<WPARAM>(-1), 0);
        else if (row == r.bottom - 1)
            SendMessage(hwnd, WMI_SCROLL, 1, 0);
    }

    bool lineCell(HWND, Window &w, int line, int columns, int rows, int &column, int &row) const override
    {
        ListLineCell(listOf(w), linesRect(w, columns, rows), line, column, row);
        return true;
    }

    // Lets generic code such as GetItemText reach the lines without knowing the control's kind.
    ListState *list(Window &w) const override { return &listOf(w); }
    CellRect listLines(const Window &w, int columns, int rows) const override { return linesRect(w, columns, rows); }
};

}  // namespace

const WindowKind &ListBoxKind()
{
    // Each call returns the same object, which the comparison of w.kind with this in paint()
    // relies on.
    static const ListBoxWindowKind kind;
    return kind;
}

}  // namespace win
