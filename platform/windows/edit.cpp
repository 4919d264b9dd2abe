// Edit fields (one line), and the editing that combo boxes' fields share with
// them: typed characters, the editing keys, the selection messages, the caret and
// the horizontal scroll. An edit field notifies its parent with EN_CHANGE.
#include "platform/windows/controls.h"

#include <algorithm>
#include <cctype>

namespace win {

namespace {

// The caret is the end that moves and the anchor the end that stays, both as byte offsets into the
// text. Shift+Left from 5 to 3 leaves anchor 5 and caret 3, so callers take the ordered range 3 to
// 5 from here.
int selectionStart(const EditState &e) { return std::min(e.anchor, e.caret); }
int selectionEnd(const EditState &e) { return std::max(e.anchor, e.caret); }
int textLength(const Window &w) { return static_cast<int>(w.text.size()); }

// A position within the text, at the start of a character.
int characterStart(const Window &w, int at)
{
    // Offsets outside the text are clamped first, then moved back to a boundary: in a UTF-8 text
    // that starts with a two-byte character, offset 1 becomes 0.
    return static_cast<int>(CharacterStartAtOrBefore(w.text, static_cast<size_t>(std::clamp(at, 0, textLength(w)))));
}
// The loops that walk the text run while their offset is below an end, so they depend on this
// moving forward.
int nextCharacter(const Window &w, int at) { return static_cast<int>(NextCharacter(w.text, static_cast<size_t>(at))); }
int previousCharacter(const Window &w, int at)
{
    return static_cast<int>(PreviousCharacter(w.text, static_cast<size_t>(at)));
}

// The text can be replaced while the offsets stay behind, so typing, keys and painting call this
// before they use them. The scroll offset is left to PaintEditText.
void clampEdit(const Window &w, EditState &e)
{
    e.caret = characterStart(w, e.caret);
    e.anchor = characterStart(w, e.anchor);
}

// Returns true only when bytes were removed, which callers pass on as "the text changed". The
// offsets must lie within the text, since erase throws for a start past the end.
bool deleteSelection(Window &w, EditState &e)
{
    int a = selectionStart(e), b = selectionEnd(e);
    if (a == b)
        return false;
    w.text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    e.caret = e.anchor = a;
    return true;
}

// The most cells the text of a field without horizontal scrolling takes: its width.
int fieldCapacity(const Window &w)
{
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect r = ControlRect(w, columns, rows);
    // A border costs two cells, and one more is kept for the caret behind the last character: a
    // bordered field 12 cells wide takes 12 - 2 - 1 = 9.
    int width = r.right - r.left - ((w.style & WS_BORDER) ? 2 : 0) - 1;
    return std::max(width, 1);
}

// Takes one typed byte; true with the bytes of a whole character in typed. With
// UTF-8 texts the first bytes of a longer character wait in e.typing.
bool takeTypedByte(EditState &e, char c, std::string &typed)
{
    unsigned char byte = static_cast<unsigned char>(c);
    // A byte that is a character by itself drops any half-received one. Control codes below 32 and
    // 127 are refused here, so they never enter the text.
    if (byte < 0x80 || !TextIsUtf8()) {
        e.typing.clear();
        typed = std::string(1, c);
        return byte >= 32 && byte != 127;
    }
    if (Utf8SequenceLength(byte) > 1)
        e.typing.clear();  // a new character begins
    else if (e.typing.empty())
        return false;      // a continuation byte with nothing to continue
    e.typing += c;
    // The first byte tells how many are needed. For C3 A9 the first call stores C3 and returns
    // false, and the second reaches two bytes and goes on.
    if (static_cast<int>(e.typing.size()) < Utf8SequenceLength(static_cast<unsigned char>(e.typing[0])))
        return false;
    // The swap leaves the old contents of typed in e.typing, hence the clear after it.
    typed.swap(e.typing);
    e.typing.clear();
    Utf8Sequence sequence = DecodeUtf8(typed, 0);
    // The decoder must accept all collected bytes as one character, and a character with a
    // negative column count is refused because the cell arithmetic could not place it.
    return sequence.valid && sequence.bytes == static_cast<int>(typed.size()) && CodePointColumns(sequence.code) >= 0;
}

// Letter case as the style asks: ASCII letters only with UTF-8 texts, where a
// single byte past ASCII is no character.
void applyCase(std::string &typed, const EditRules &rules)
{
    if (typed.size() != 1 || (TextIsUtf8() && static_cast<unsigned char>(typed[0]) >= 0x80))
        return;
    // toupper and tolower are undefined for negative values, so the byte goes through unsigned
    // char.
    unsigned char c = static_cast<unsigned char>(typed[0]);
    if (rules.upperCase)
        typed[0] = static_cast<char>(std::toupper(c));
    // Computed from the original byte and written last, so lower case wins when both rules are
    // set.
    if (rules.lowerCase)
        typed[0] = static_cast<char>(std::tolower(c));
}

}  // namespace

// A limit of zero or less means no limit. The count is in bytes, not characters: with limit 5 and
// 4 bytes present, a one-byte character fits and a two-byte one does not.
bool FitsLimit(const std::string &text, int limit, size_t bytes)
{
    return limit <= 0 || text.size() + bytes <= static_cast<size_t>(limit);
}

// Answers the messages that do not depend on the kind of control. For the others handled comes
// back false and the caller goes on with its own switch.
LRESULT EditMessage(Window &w, EditState &e, UINT message, WPARAM wParam, LPARAM lParam, bool &handled)
{
    handled = true;
    switch (message) {
    case EM_GETSEL:
        return MAKELPARAM(static_cast<WORD>(selectionStart(e)), static_cast<WORD>(selectionEnd(e)));
    case EM_SETSEL: {
        // Both ends arrive as signed 16-bit halves of lParam, so FFFF reads as -1. A negative
        // start drops the selection at the caret; a negative end means the end of the text, so 0
        // and -1 select everything.
        int start = static_cast<int16_t>(LOWORD(lParam));
        int end = static_cast<int16_t>(HIWORD(lParam));
        int n = textLength(w);
        if (start < 0) {
            e.anchor = e.caret;
            return TRUE;
        }
        if (end < 0 || end > n)
            end = n;
        // The caret goes to the end position even when that lies before the start; selectionStart
        // and selectionEnd put the two in order later.
        e.anchor = characterStart(w, start);
        e.caret = characterStart(w, end);
        return TRUE;
    }
    case EM_LIMITTEXT:
        // Text already longer than the new limit is not cut; the limit is checked when a character
        // is typed.
        e.limit = wParam;
        return 0;
    default:
        handled = false;
        return 0;
    }
}

// Returns true only when the text changed, so the caller knows when to notify. A byte that merely
// begins a longer character returns false.
bool EditChar(Window &w, EditState &e, char c, const EditRules &rules)
{
    if (rules.readOnly)
        return false;
    std::string typed;
    if (!takeTypedByte(e, c, typed))
        return false;
    applyCase(typed, rules);
    clampEdit(w, e);
    // The checks run on a copy without the selection, because typing replaces it: with limit 5 and
    // "hello" fully selected, one letter still fits. A refused character leaves both text and
    // selection as they were.
    std::string remaining = w.text;
    remaining.erase(static_cast<size_t>(selectionStart(e)), static_cast<size_t>(selectionEnd(e) - selectionStart(e)));
    if (!FitsLimit(remaining, e.limit, typed.size()))
        return false;
    if (rules.fitWidth && TextColumns(remaining) + TextColumns(typed) > fieldCapacity(w))
        return false;
    deleteSelection(w, e);
    // deleteSelection has put the caret at the start of the removed range, so this is where the
    // new character belongs.
    w.text.insert(static_cast<size_t>(e.caret), typed);
    e.caret += static_cast<int>(typed.size());
    e.anchor = e.caret;
    return true;
}

bool EditKey(Window &w, EditState &e, WORD key, WORD modifiers, const EditRules &rules, bool &handled)
{
    clampEdit(w, e);
    // An editing key ends a half-typed character; otherwise its first bytes could join bytes typed
    // at another place.
    e.typing.clear();
    bool shift = (modifiers & KEYMOD_SHIFT) != 0;
    int n = textLength(w);
    handled = true;
    // With Shift the anchor stays and the selection grows or shrinks; without it the anchor
    // follows and the selection is gone.
    auto move = [&](int to) {
        e.caret = std::clamp(to, 0, n);
        if (!shift)
            e.anchor = e.caret;
    };
    switch (key) {
    case VK_LEFT:
        // Without Shift an arrow key first collapses a selection to its edge rather than stepping:
        // with 0 to 2 selected, Left goes to 0 and Right to 2.
        if (!shift && selectionStart(e) != selectionEnd(e))
            move(selectionStart(e));
        else
            move(previousCharacter(w, e.caret));
        return false;
    case VK_RIGHT:
        if (!shift && selectionStart(e) != selectionEnd(e))
            move(selectionEnd(e));
        else
            move(nextCharacter(w, e.caret));
        return false;
    case VK_HOME:
        move(0);
        return false;
    case VK_END:
        move(n);
        return false;
    case VK_BACK:
        // A read-only field still reports the key as handled and only leaves the text alone; the
        // movement keys above work as usual.
        if (rules.readOnly)
            return false;
        if (deleteSelection(w, e))
            return true;
        if (e.caret == 0)
            return false;
        // With nothing selected, the anchor is set one character back and that range is deleted,
        // so a character of several bytes goes as a whole.
        e.anchor = previousCharacter(w, e.caret);
        return deleteSelection(w, e);
    case VK_DELETE:
        if (rules.readOnly)
            return false;
        if (deleteSelection(w, e))
            return true;
        if (e.caret >= n)
            return false;
        e.anchor = nextCharacter(w, e.caret);
        return deleteSelection(w, e);
    default:
        handled = false;
        return false;
    }
}

void SelectAll(const Window &w, EditState &e)
{
    e.anchor = 0;
    e.caret = textLength(w);
}

// Meant for a replaced text: caret, anchor, scroll and pending bytes start afresh, while the limit
// set by EM_LIMITTEXT survives.
void ResetEdit(EditState &e) { e = EditState{0, 0, 0, e.limit, {}}; }

// Column counts cells from the left edge of the visible text. The walk starts at the scroll offset
// and stops before the character that covers the column, so a click on the right half of a
// two-cell character puts the caret in front of it. Past the end it stops at the text's end.
void ClickInText(const Window &w, EditState &e, int column)
{
    e.typing.clear();
    int at = characterStart(w, e.scroll);
    for (int shown = 0; at < textLength(w);) {
        int columns = CharacterAt(w.text, static_cast<size_t>(at)).columns;
        if (shown + columns > column)
            break;
        shown += columns;
        at = nextCharacter(w, at);
    }
    e.caret = e.anchor = at;
}

int CaretColumnInText(const Window &w, const EditState &e, bool password)
{
    if (e.caret <= e.scroll)
        return 0;
    if (!password)
        return TextColumns(w.text, static_cast<size_t>(e.scroll), static_cast<size_t>(e.caret));
    // A password shows one star for each character whatever its width or byte count, so characters
    // are counted instead of columns.
    int stars = 0;
    for (int at = e.scroll; at < e.caret; at = nextCharacter(w, at))
        ++stars;
    return stars;
}

void PaintEditText(Painter &p, Window &w, EditState &e, int left, int row, int width, bool focused, bool password,
                   uint8_t fg, uint8_t bg)
{
    if (width <= 0)
        return;
    clampEdit(w, e);
    // The scroll is settled in three steps: back to the caret if it lies left of the view, forward
    // until the caret's cell is inside the width, then back again over unused cells.
    e.scroll = characterStart(w, std::min(e.scroll, e.caret));
    while (e.scroll < e.caret && CaretColumnInText(w, e, password) >= width)
        e.scroll = nextCharacter(w, e.scroll);
    // No cells stay blank at the right while text is scrolled out at the left: after
    // a deletion or a replacement the text before the caret shows as far as it fits.
    while (e.scroll > 0) {
        int earlier = previousCharacter(w, e.scroll);
        // A copy with the caret at the text's end measures how much would show from one character
        // earlier. With ten one-cell characters, width 5 and scroll 7, offset 6 needs 4 columns
        // and is taken; offset 5 needs 5 and is not, which keeps a cell for the caret.
        EditState from = e;
        from.scroll = earlier;
        from.caret = textLength(w);
        if (CaretColumnInText(w, from, password) >= width)
            break;
        e.scroll = earlier;
    }
    int a = selectionStart(e), b = selectionEnd(e);
    int column = 0;
    for (int at = e.scroll; at < textLength(w) && column < width; at = nextCharacter(w, at)) {
        bool selected = focused && at >= a && at < b;
        uint8_t cellFg = selected ? HighlightText : fg, cellBg = selected ? HighlightBack : bg;
        if (password)
            column += p.character(left + column, row, "*", 0, width - column, cellFg, cellBg);
        else
            column += p.character(left + column, row, w.text, static_cast<size_t>(at), width - column, cellFg, cellBg);
    }
    // Blanks overwrite what a longer text may have left in these cells.
    for (; column < width; ++column)
        p.put(left + column, row, ' ', fg, bg);
}

namespace {

// ---- the edit field

struct EditFieldState : ControlState {
    EditState edit;
};

// The cast holds only for windows whose state came from EditWindowKind::newState.
EditState &editOf(Window &w) { return static_cast<EditFieldState &>(*w.state).edit; }
const EditState &editOf(const Window &w) { return static_cast<const EditFieldState &>(*w.state).edit; }

EditRules rulesOf(const Window &w)
{
    EditRules rules;
    rules.readOnly = (w.style & ES_READONLY) != 0;
    rules.upperCase = (w.style & ES_UPPERCASE) != 0;
    rules.lowerCase = (w.style & ES_LOWERCASE) != 0;
    // Without ES_AUTOHSCROLL, typing stops at the field's width.
    rules.fitWidth = (w.style & ES_AUTOHSCROLL) == 0;
    return rules;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    EditState &edit = editOf(*w);
    bool handled = false;
    LRESULT r = EditMessage(*w, edit, message, wParam, lParam, handled);
    if (handled)
        return r;
    switch (message) {
    case WM_SETTEXT:
        w->text = MessageText(lParam);
        // The old offsets belong to the old text, so they are reset before the parent hears of the
        // change.
        ResetEdit(edit);
        Notify(hwnd, EN_CHANGE);
        return TRUE;
    case WM_CHAR:
        if (EditChar(*w, edit, static_cast<char>(wParam), rulesOf(*w)))
            Notify(hwnd, EN_CHANGE);
        return 0;
    case WM_KEYDOWN: {
        bool changed = EditKey(*w, edit, wParam, static_cast<WORD>(lParam), rulesOf(*w), handled);
        if (changed)
            Notify(hwnd, EN_CHANGE);
        return 0;
    }
    case WMI_CLICKFIELD:
        ClickInText(*w, edit, wParam);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

class EditWindowKind final : public WindowKind {
  public:
    const char *className() const override { return "EDIT"; }
    WNDPROC procedure() const override { return EditProc; }
    std::unique_ptr<ControlState> newState() const override { return std::make_unique<EditFieldState>(); }
    unsigned dialogCode(const Window &) const override { return DLG_TEXT | DLG_CHARS; }
    bool singleRow(const Window &w) const override { return (w.style & ES_MULTILINE) == 0; }

    void paint(Painter &p, const PaintArgs &a, Window &w) const override
    {
        const CellRect &r = a.rect;
        auto [bg, textBg] = ControlColours(a.dialog, w.handle, CTLCOLOR_EDIT, GetSysColor(COLOR_WINDOW));
        if (w.kind != this)
            return;  // destroyed by the dialog procedure meanwhile
        uint8_t fg = w.enabled ? NormalText : DimText;
        bool border = (w.style & WS_BORDER) != 0;
        bool password = (w.style & ES_PASSWORD) != 0;
        p.fill(CellRect{r.left, r.top, r.right, r.top + 1}, fg, bg);
        // The brackets take two cells; below three cells no room would be left for text, so they
        // are dropped.
        if (border && r.right - r.left >= 3) {
            p.put(r.left, r.top, '[', fg, textBg);
            p.put(r.right - 1, r.top, ']', fg, textBg);
            PaintEditText(p, w, editOf(w), r.left + 1, r.top, r.right - r.left - 2, a.focused, password, fg, bg);
        } else {
            PaintEditText(p, w, editOf(w), r.left, r.top, r.right - r.left, a.focused, password, fg, bg);
        }
    }

    bool caretColumn(const Window &w, const CellRect &r, int &column) const override
    {
        const EditState &edit = editOf(w);
        int offset = (w.style & WS_BORDER) ? 1 : 0;
        // Uses the scroll offset that PaintEditText last settled, so the caret agrees with the
        // text on screen after a paint.
        column = r.left + offset + CaretColumnInText(w, edit, (w.style & ES_PASSWORD) != 0);
        return true;
    }

    void click(HWND hwnd, Window &w, const CellRect &r, int column, int, bool, int, int) const override
    {
        int offset = (w.style & WS_BORDER) ? 1 : 0;
        // The click goes through the window procedure with a column relative to the text. With
        // r.left 10 and a border, column 13 becomes 2; a click on the left bracket would give -1
        // and is raised to 0.
        SendMessage(hwnd, WMI_CLICKFIELD, static_cast<WPARAM>(std::max(column - r.left - offset, 0)), 0);
    }

    void selectAllText(Window &w) const override { SelectAll(w, editOf(w)); }
};

}  // namespace

const WindowKind &EditKind()
{
    // There is one shared object without state of its own; paint compares w.kind with its address
    // to see whether the window is still an edit field.
    static const EditWindowKind kind;
    return kind;
}

}  // namespace win
