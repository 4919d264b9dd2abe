// Combo boxes: simple (a field over a list always shown), drop-down (a field and a
// list that drops below it) and drop-down list (the selected line in place of a
// field). The list is the list box's (its CB_* list messages are answered as the
// LB_* ones on the same kind of list); the field is edited as an edit field is.
// Notifies CBN_SELCHANGE, CBN_EDITUPDATE/CBN_EDITCHANGE, CBN_DROPDOWN/CBN_CLOSEUP,
// CBN_SELENDOK/CBN_SELENDCANCEL and, on a simple one, CBN_DBLCLK.
#include "platform/windows/controls.h"

#include <algorithm>
#include <cctype>

namespace win {

namespace {

// Answers the messages of combo boxes, paints them and turns mouse clicks into messages.
// ComboBoxProc offers a message first to the field, when there is one, then to the list, and
// handles what is left itself. ComboBoxWindowKind draws and hit-tests, sending its clicks back to
// that procedure. Both work on the ComboState attached to the window, while the shown text lives
// in the window's own text and has to be kept in step with the list's selection. State is changed
// before the parent is notified, since the parent's handler may query the control or destroy it.
static_assert(CB_ERR == LB_ERR && CB_ERRSPACE == LB_ERRSPACE && CB_OKAY == LB_OKAY,
              "a combo box gives the list's results as they are");

// Made by newState for each combo box. The field's characters are not here but in Window::text;
// edit holds only the editing state that goes with them.
struct ComboState : ControlState {
    ListState list;
    EditState edit;  // the field (not used by a drop-down list)
    // Stays false for a simple combo box, because setDropped refuses that type.
    bool dropped = false;
};

// The cast is unchecked, so it holds only for a window whose state came from
// ComboBoxWindowKind::newState.
ComboState &comboOf(Window &w) { return static_cast<ComboState &>(*w.state); }
const ComboState &comboOf(const Window &w) { return static_cast<const ComboState &>(*w.state); }

// The type is a number in the two lowest style bits, not a set of flags, so it is compared whole
// after masking: CBS_DROPDOWNLIST with CBS_SORT is 0x0103 and gives 3.
DWORD comboType(const Window &w) { return w.style & 0x03; }
bool hasEdit(const Window &w) { return comboType(w) != CBS_DROPDOWNLIST; }
bool sorted(const Window &w) { return (w.style & CBS_SORT) != 0; }

// The LB_* message a CB_* one is answered as on the list, or 0.
UINT listMessageOf(UINT message)
{
    // CB_RESETCONTENT, CB_SETCURSEL and CB_SELECTSTRING are left out on purpose of this table:
    // they also change the field's text, so ComboBoxProc handles them itself.
    switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    // Already the list's own message, so it maps to itself and reaches the list through the same
    // path.
    case WMI_SCROLL: return WMI_SCROLL;
    default: return 0;
    }
}

// The edit message a CB_* field message is answered as, or WM_NULL.
UINT editMessageOf(UINT message)
{
    switch (message) {
    case CB_GETEDITSEL: return EM_GETSEL;
    case CB_SETEDITSEL: return EM_SETSEL;
    case CB_LIMITTEXT: return EM_LIMITTEXT;
    default: return WM_NULL;
    }
}

// Runs a list message on the combo box's list, with the sort order read from the combo's style.
// The handled flag is dropped, so callers must pass only messages the list knows.
LRESULT onList(Window &w, UINT listMessage, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    return ListMessage(w, comboOf(w).list, sorted(w), listMessage, wParam, lParam, handled);
}

// The dropped list on the screen (lines area, without frame): below the field, as
// many lines as the template's height gives (and the screen has room for).
CellRect droppedListRect(const Window &combo, int columns, int rows)
{
    CellRect field = ControlRect(combo, columns, rows);
    CellRect rel = RelativeRect(combo);
    // With y 16, cy 60 and rel.top 2 this is (16 + 60 + 4) / 8 - 2 = 8 rows, counted from the
    // field's row. Taking off 3, for the field and the two frame rows, leaves at most 5 lines.
    int templateBottom = (combo.y + combo.cy + 4) / 8 - rel.top;  // rows the template gives below the field
    // An empty list still counts as one line, so that the popup has a blank row to show.
    int count = std::max(static_cast<int>(comboOf(combo).list.items.size()), 1);
    int lines = std::max(std::min(count, templateBottom - 3), 1);
    // Room on the screen below the field (the list may cover the dialog's frame).
    int room = rows - (field.bottom + 2);
    // The 2 in room stands for the frame's top and bottom rows. With field.bottom 20 on a 25-row
    // screen, room is 3: lines on rows 21 to 23, frame on 20 and 24.
    if (lines > room)
        lines = std::max(room, 1);
    CellRect r;
    r.left = field.left + 1;
    r.right = std::max(field.right - 1, r.left + 1);
    r.top = field.bottom + 1;
    r.bottom = r.top + lines;
    return r;
}

// The lines of a simple combo box: below the field, inside a frame when there is
// room for one.
CellRect simpleLinesRect(const Window &w, int columns, int rows)
{
    // For a control on rows 5 to 11 (bottom 12), the part below the field has 6 rows; the frame
    // takes the first and last, leaving lines on 7 to 10. With fewer than 3 rows a frame would
    // leave no line, so the lines fill the space.
    CellRect r = ControlRect(w, columns, rows);
    r = CellRect{r.left, r.top + 1, r.right, r.bottom};
    if (r.bottom - r.top >= 3)
        r = CellRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    return r;
}

// Selects a line on the user's behalf and copies its text to the window, so that the field follows
// the list. The parent hears of it when the line changed or notifyChange asks for it regardless.
// The notification comes last and goes by handle, because the window may be gone once it returns.
void selectLine(HWND hwnd, int line, bool notifyChange)
{
    Window *w = Find(hwnd);
    if (!w)
        return;
    ComboState &combo = comboOf(*w);
    if (combo.list.items.empty())
        return;
    bool changed = SelectLine(*w, combo.list, line);
    w->text = combo.list.items[static_cast<size_t>(combo.list.selection)].text;
    if (hasEdit(*w))
        SelectAll(*w, combo.edit);
    if (changed || notifyChange)
        Notify(hwnd, CBN_SELCHANGE);
}

// Keys pass notifyChange as false, so pressing Up on a line that stays selected sends no
// CBN_SELCHANGE.
void navigate(HWND hwnd, Window &w, WORD key)
{
    int target = 0;
    if (NavigationTarget(w, comboOf(w).list, key, target))
        selectLine(hwnd, target, false);
}

// Does nothing when the state is already the wanted one, so each real opening or closing is
// notified once. The flag is set first, so that a parent asking CB_GETDROPPEDSTATE from its
// handler gets the new state.
void setDropped(HWND hwnd, bool dropped)
{
    Window *w = Find(hwnd);
    if (!w || comboType(*w) == CBS_SIMPLE || comboOf(*w).dropped == dropped)
        return;
    ComboState &combo = comboOf(*w);
    combo.dropped = dropped;
    if (dropped) {
        ScrollToSelection(*w, combo.list);
        Notify(hwnd, CBN_DROPDOWN);
    } else {
        Notify(hwnd, CBN_CLOSEUP);
    }
}

// Opens a closed list, or closes an open one as chosen.
void toggleDropped(HWND hwnd, bool open)
{
    // The parent gets CBN_CLOSEUP from setDropped before CBN_SELENDOK.
    setDropped(hwnd, open);
    if (!open)
        Notify(hwnd, CBN_SELENDOK);
}

void editNotify(HWND hwnd)
{
    Notify(hwnd, CBN_EDITUPDATE);
    Notify(hwnd, CBN_EDITCHANGE);
}

// The order of the tests matters. Alt+Down must be taken as opening the list before plain Down is
// taken as navigation, and Enter or Escape belong to the combo box only while the list is dropped.
// The field gets what remains.
LRESULT keyDown(HWND hwnd, Window &w, WORD key, WORD modifiers)
{
    ComboState &combo = comboOf(w);
    bool edit = hasEdit(w);
    bool dropKind = comboType(w) != CBS_SIMPLE;
    if (dropKind && (key == VK_F4 || ((modifiers & KEYMOD_ALT) && (key == VK_DOWN || key == VK_UP)))) {
        toggleDropped(hwnd, !combo.dropped);
        return 0;
    }
    if (combo.dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
        setDropped(hwnd, false);
        Notify(hwnd, key == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
        return 0;
    }
    // Home and End move through the list only without a field; with one they go on to EditKey.
    if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
        (!edit && (key == VK_HOME || key == VK_END))) {
        navigate(hwnd, w, key);
        return 0;
    }
    if (edit) {
        bool handled = false;
        if (EditKey(w, combo.edit, key, modifiers, EditRules{}, handled))
            editNotify(hwnd);
    }
    return 0;
}

// Expects hwnd to name a live combo box. References into its state stay good only while the window
// exists, so after a notification the handle has to be looked up again before they are used.
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    ComboState &combo = comboOf(*w);
    ListState &list = combo.list;
    bool edit = hasEdit(*w);
    if (edit) {
        bool handled = false;
        // Messages without an edit counterpart go in as WM_NULL, and carry on below when the field
        // does not handle them.
        LRESULT r = EditMessage(*w, combo.edit, editMessageOf(message), wParam, lParam, handled);
        if (handled)
            return message == CB_SETEDITSEL ? TRUE : r;
    }
    if (UINT listMessage = listMessageOf(message))
        return onList(*w, listMessage, wParam, lParam);
    switch (message) {
    // The text is cleared together with the list, as it may have come from a line that no longer
    // exists.
    case CB_RESETCONTENT:
        onList(*w, LB_RESETCONTENT, 0, 0);
        w->text.clear();
        ResetEdit(combo.edit);
        return CB_OKAY;
    case CB_SETCURSEL: {
        LRESULT index = onList(*w, LB_SETCURSEL, wParam, 0);
        // A bad index, -1 included, leaves the combo box with no selection and no text. The caller
        // gets CB_ERR even when clearing was what it wanted.
        if (index == LB_ERR) {
            list.selection = -1;
            w->text.clear();
            ResetEdit(combo.edit);
            return CB_ERR;
        }
        w->text = list.items[static_cast<size_t>(index)].text;
        SelectAll(*w, combo.edit);
        return index;
    }
    case CB_SELECTSTRING: {
        // Selection goes through CB_SETCURSEL, so that line and field change in one place. When
        // nothing is found the old selection stays, unlike CB_SETCURSEL with a bad index.
        LRESULT found = FindLine(list, static_cast<int16_t>(wParam), MessageText(lParam), false);
        if (found != CB_ERR)
            SendMessage(hwnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        return found;
    }
    case CB_SHOWDROPDOWN:
        setDropped(hwnd, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return combo.dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
        return edit ? TRUE : CB_ERR;
    case WM_SETTEXT:
        // Without a field the text can only be that of a line, so setting it means selecting the
        // matching line; with no match nothing changes.
        if (!edit) {
            LRESULT found = FindLine(list, -1, MessageText(lParam), true);
            if (found == CB_ERR)
                return CB_ERR;
            list.selection = static_cast<int>(found);
            w->text = list.items[static_cast<size_t>(found)].text;
            return TRUE;
        }
        // With a field any text is taken, and the list's selection is left as it was.
        w->text = MessageText(lParam);
        ResetEdit(combo.edit);
        return TRUE;
    case WM_KILLFOCUS:
        if (combo.dropped) {
            setDropped(hwnd, false);
            Notify(hwnd, CBN_SELENDCANCEL);
        }
        return 0;
    case WM_KEYDOWN:
        return keyDown(hwnd, *w, wParam, static_cast<WORD>(lParam));
    case WM_CHAR:
        if (edit) {
            if (EditChar(*w, combo.edit, static_cast<char>(wParam), EditRules{}))
                editNotify(hwnd);
        } else if (std::isgraph(static_cast<unsigned char>(wParam))) {
            int target = LetterTarget(list, static_cast<char>(wParam));
            if (target >= 0)
                selectLine(hwnd, target, false);
        }
        return 0;
    case WMI_CLICKFIELD:
        // On a drop-down list the whole row acts as the arrow, there being no text to place a
        // caret in.
        if (lParam || !edit)
            toggleDropped(hwnd, !combo.dropped);
        else
            ClickInText(*w, combo.edit, wParam);
        return 0;
    case WMI_CLICKLINE: {
        // Read as signed 16 bits, so that 0xFFFF becomes -1 and is turned away by the range check.
        int line = static_cast<int16_t>(wParam);
        if (line < 0 || line >= static_cast<int>(list.items.size()))
            return 0;
        // Passes true: clicking the line already selected still sends CBN_SELCHANGE.
        selectLine(hwnd, line, true);
        // The parent may have destroyed the window while handling CBN_SELCHANGE, so w is used
        // further only if the handle still leads to it.
        if (Find(hwnd) != w)
            return 0;
        if (comboOf(*w).dropped)
            setDropped(hwnd, false);
        Notify(hwnd, CBN_SELENDOK);
        if (lParam && comboType(*w) == CBS_SIMPLE && Find(hwnd))
            Notify(hwnd, CBN_DBLCLK);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Holds no data of its own: the methods work on the window they are given, so one constant object
// serves all combo boxes.
class ComboBoxWindowKind final : public WindowKind {
  public:
    const char *className() const override { return "COMBOBOX"; }
    WNDPROC procedure() const override { return ComboBoxProc; }
    std::unique_ptr<ControlState> newState() const override { return std::make_unique<ComboState>(); }
    unsigned dialogCode(const Window &w) const override { return hasEdit(w) ? DLG_TEXT | DLG_CHARS : DLG_CHARS; }

    bool singleRow(const Window &w) const override { return comboType(w) != CBS_SIMPLE; }

    // A closed drop-down combo box is its field's row.
    CellRect place(const Window &w) const override
    {
        if (comboType(w) == CBS_SIMPLE)
            return PlaceInCells(w, false);
        CellRect r = PlaceInCells(w, true);
        // The template's height describes the dropped list, so only y counts here: y 14 gives (14
        // + 6) / 8 = row 2, and the control is one row high whatever cy says.
        r.top = (w.y + 6) / 8;
        r.bottom = r.top + 1;
        return r;
    }

    void paint(Painter &p, const PaintArgs &a, Window &w) const override
    {
        const CellRect &r = a.rect;
        auto [bg, textBg] = ControlColours(a.dialog, w.handle, CTLCOLOR_EDIT, GetSysColor(COLOR_WINDOW));
        if (w.kind != this)
            return;  // destroyed by the dialog procedure meanwhile
        // Fetched only after the check above, since the state might not outlive the window.
        ComboState &combo = comboOf(w);
        uint8_t fg = w.enabled ? NormalText : DimText;
        DWORD type = comboType(w);
        bool focused = a.focused;
        // A drop-down type keeps its last column for the arrow. With left 10 and right 30 the
        // brackets stand at 10 and 28, the arrow at 29, and the text gets the 17 columns between
        // the brackets.
        int fieldRight = type == CBS_SIMPLE ? r.right : r.right - 1;
        p.fill(CellRect{r.left, r.top, fieldRight, r.top + 1}, fg, bg);
        p.put(r.left, r.top, '[', fg, textBg);
        p.put(fieldRight - 1, r.top, ']', fg, textBg);
        if (type == CBS_DROPDOWNLIST) {
            const ListState &list = combo.list;
            std::string shown = list.selection >= 0 ? list.items[static_cast<size_t>(list.selection)].text : "";
            CellRect inner{r.left + 1, r.top, fieldRight - 1, r.top + 1};
            p.fill(inner, focused ? HighlightText : fg, focused ? HighlightBack : bg);
            p.text(inner.left, r.top, shown, inner.right - inner.left, focused ? HighlightText : fg, focused ? HighlightBack : bg);
        } else {
            PaintEditText(p, w, combo.edit, r.left + 1, r.top, fieldRight - r.left - 2, focused, false, fg, bg);
        }
        if (type != CBS_SIMPLE) {
            p.put(r.right - 1, r.top, 'v', focused ? HighlightText : fg, focused ? HighlightBack : textBg);
            return;
        }
        CellRect box{r.left, r.top + 1, r.right, r.bottom};
        if (box.bottom > box.top) {
            p.fill(box, fg, bg);
            CellRect lines = simpleLinesRect(w, a.columns, a.rows);
            // Must be the same test as in simpleLinesRect, or the frame would be drawn over lines.
            if (box.bottom - box.top >= 3)
                p.frame(box, fg, bg);
            PaintList(p, combo.list, lines, focused, fg, bg);
            PaintScrollMarks(p, combo.list, lines, box.right - 1, fg, bg);
        }
    }

    bool caretColumn(const Window &w, const CellRect &r, int &column) const override
    {
        const EditState &edit = comboOf(w).edit;
        // The 1 skips the opening bracket.
        column = r.left + 1 + CaretColumnInText(w, edit);
        return true;
    }

    // The field's row (its arrow: open or close the list), or a simple one's lines.
    void click(HWND hwnd, Window &w, const CellRect &r, int column, int row, bool doubleClick, int columns,
               int rows) const override
    {
        if (row == r.top) {
            bool arrow = comboType(w) != CBS_SIMPLE && column == r.right - 1;
            // Sends the column within the text, counted after the bracket: with r.left 10, column
            // 14 gives 3. A click on the bracket itself gives 0 instead of -1.
            SendMessage(hwnd, WMI_CLICKFIELD, static_cast<WPARAM>(std::max(column - r.left - 1, 0)), arrow ? 1 : 0);
            return;
        }
        CellRect lines = simpleLinesRect(w, columns, rows);
        if (lines.contains(column, row))
            ClickLines(hwnd, comboOf(w).list, lines, row, doubleClick);
        else if (row == lines.top - 1)
            SendMessage(hwnd, WMI_SCROLL, static_cast<WPARAM>(-1), 0);
        else if (row == lines.bottom)
            SendMessage(hwnd, WMI_SCROLL, 1, 0);
    }

    // A drop-down one's list is dropped first.
    bool lineCell(HWND hwnd, Window &w, int line, int columns, int rows, int &column, int &row) const override
    {
        CellRect lines;
        if (comboType(w) != CBS_SIMPLE) {
            if (!comboOf(w).dropped) {
                SendMessage(hwnd, CB_SHOWDROPDOWN, TRUE, 0);
                SetFocus(hwnd);
                // Both calls above can run the parent's code, so the window is checked before its
                // state is read again.
                if (Find(hwnd) != &w || w.kind != this)
                    return false;
            }
            lines = droppedListRect(w, columns, rows);
        } else {
            lines = simpleLinesRect(w, columns, rows);
        }
        ListLineCell(comboOf(w).list, lines, line, column, row);
        return true;
    }

    bool popupOpen(const Window &w) const override { return comboOf(w).dropped; }

    // CBN_SELENDCANCEL is sent without looking at the state, so this is meant to be called while
    // the list is open.
    void closePopup(HWND hwnd) const override
    {
        SendMessage(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
        Notify(hwnd, CBN_SELENDCANCEL);
    }

    // On a line: chooses it; on the frame's top or bottom row: scrolls; outside
    // the list and the field: closes the list.
    bool clickPopup(HWND hwnd, Window &w, int column, int row, bool doubleClick, int columns,
                    int rows) const override
    {
        CellRect lines = droppedListRect(w, columns, rows);
        if (lines.contains(column, row)) {
            ClickLines(hwnd, comboOf(w).list, lines, row, doubleClick);
            return true;
        }
        // The same frame that paintPopup draws; the two must agree for clicks to land where the
        // user sees them. Its side columns swallow a click without effect.
        CellRect box{lines.left - 1, lines.top - 1, lines.right + 1, lines.bottom + 1};
        if (box.contains(column, row)) {
            if (row == box.top)
                SendMessage(hwnd, WMI_SCROLL, static_cast<WPARAM>(-1), 0);
            else if (row == box.bottom - 1)
                SendMessage(hwnd, WMI_SCROLL, 1, 0);
            return true;
        }
        // A click on the field returns false and leaves the list open, so that the ordinary click
        // can follow: on the arrow it then closes the list as chosen, not as cancelled.
        if (!ControlRect(w, columns, rows).contains(column, row)) {
            closePopup(hwnd);
            return true;
        }
        return false;
    }

    void paintPopup(Painter &p, Window &w, int columns, int rows) const override
    {
        const ListState &list = comboOf(w).list;
        CellRect lines = droppedListRect(w, columns, rows);
        CellRect box{lines.left - 1, lines.top - 1, lines.right + 1, lines.bottom + 1};
        p.fill(box, NormalText, palette::White);
        p.frame(box, NormalText, palette::White);
        PaintList(p, list, lines, true, NormalText, palette::White);
        PaintScrollMarks(p, list, lines, box.right - 1, NormalText, palette::White);
    }

    void selectAllText(Window &w) const override { SelectAll(w, comboOf(w).edit); }

    ListState *list(Window &w) const override { return &comboOf(w).list; }

    CellRect listLines(const Window &w, int columns, int rows) const override
    {
        return comboType(w) == CBS_SIMPLE ? simpleLinesRect(w, columns, rows) : droppedListRect(w, columns, rows);
    }
};

}  // namespace

const WindowKind &ComboBoxKind()
{
    // Built on first use and kept until the program ends; paint and lineCell compare a window's
    // kind with this object's address.
    static const ComboBoxWindowKind kind;
    return kind;
}

}  // namespace win
