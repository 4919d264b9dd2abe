// Edit fields (one line), and the editing that combo boxes' fields share with
// them: typed characters, the editing keys, the selection messages, the caret and
// the horizontal scroll. An edit field notifies its parent with EN_CHANGE.
#include "platform/windows/controls.h"

#include <algorithm>
#include <cctype>

namespace win {

namespace {

int selectionStart(const EditState &e) { return std::min(e.anchor, e.caret); }
int selectionEnd(const EditState &e) { return std::max(e.anchor, e.caret); }

void clampEdit(const Window &w, EditState &e)
{
    int n = static_cast<int>(w.text.size());
    e.caret = std::clamp(e.caret, 0, n);
    e.anchor = std::clamp(e.anchor, 0, n);
}

bool deleteSelection(Window &w, EditState &e)
{
    int a = selectionStart(e), b = selectionEnd(e);
    if (a == b)
        return false;
    w.text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    e.caret = e.anchor = a;
    return true;
}

// The most characters a field without horizontal scrolling takes: its width.
int fieldCapacity(const Window &w)
{
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect r = ControlRect(w, columns, rows);
    int width = r.right - r.left - ((w.style & WS_BORDER) ? 2 : 0) - 1;
    return std::max(width, 1);
}

}  // namespace

LRESULT EditMessage(Window &w, EditState &e, UINT message, WPARAM wParam, LPARAM lParam, bool &handled)
{
    handled = true;
    switch (message) {
    case EM_GETSEL:
        return MAKELPARAM(static_cast<WORD>(selectionStart(e)), static_cast<WORD>(selectionEnd(e)));
    case EM_SETSEL: {
        int start = static_cast<int16_t>(LOWORD(lParam));
        int end = static_cast<int16_t>(HIWORD(lParam));
        int n = static_cast<int>(w.text.size());
        if (start < 0) {
            e.anchor = e.caret;
            return TRUE;
        }
        if (end < 0 || end > n)
            end = n;
        e.anchor = std::min(start, n);
        e.caret = end;
        return TRUE;
    }
    case EM_LIMITTEXT:
        e.limit = wParam;
        return 0;
    default:
        handled = false;
        return 0;
    }
}

namespace {

// The limit counts bytes and never splits a UTF-8 character: the first byte of
// one needs room for all of it, and the bytes after a refused first byte are
// refused with it.
bool refusedByLimit(EditState &e, char c, int remaining)
{
    unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80 && e.refusedBytes > 0) {
        --e.refusedBytes;
        return true;
    }
    e.refusedBytes = 0;
    int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (e.limit <= 0 || remaining + length <= e.limit)
        return false;
    e.refusedBytes = length - 1;
    return true;
}

}  // namespace

bool EditChar(Window &w, EditState &e, char c, const EditRules &rules)
{
    if (static_cast<unsigned char>(c) < 32 || c == 127)
        return false;
    if (rules.readOnly)
        return false;
    if (rules.upperCase)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (rules.lowerCase)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    clampEdit(w, e);
    int remaining = static_cast<int>(w.text.size()) - (selectionEnd(e) - selectionStart(e));
    if (refusedByLimit(e, c, remaining))
        return false;
    int capacity = rules.fitWidth ? fieldCapacity(w) : 0;
    if (capacity > 0 && remaining >= capacity)
        return false;
    deleteSelection(w, e);
    w.text.insert(w.text.begin() + e.caret, c);
    ++e.caret;
    e.anchor = e.caret;
    return true;
}

bool EditKey(Window &w, EditState &e, WORD key, WORD modifiers, const EditRules &rules, bool &handled)
{
    clampEdit(w, e);
    bool shift = (modifiers & KEYMOD_SHIFT) != 0;
    int n = static_cast<int>(w.text.size());
    handled = true;
    auto move = [&](int to) {
        e.caret = std::clamp(to, 0, n);
        if (!shift)
            e.anchor = e.caret;
    };
    switch (key) {
    case VK_LEFT:
        if (!shift && selectionStart(e) != selectionEnd(e))
            move(selectionStart(e));
        else
            move(e.caret - 1);
        return false;
    case VK_RIGHT:
        if (!shift && selectionStart(e) != selectionEnd(e))
            move(selectionEnd(e));
        else
            move(e.caret + 1);
        return false;
    case VK_HOME:
        move(0);
        return false;
    case VK_END:
        move(n);
        return false;
    case VK_BACK:
        if (rules.readOnly)
            return false;
        if (deleteSelection(w, e))
            return true;
        if (e.caret == 0)
            return false;
        w.text.erase(static_cast<size_t>(e.caret - 1), 1);
        e.anchor = --e.caret;
        return true;
    case VK_DELETE:
        if (rules.readOnly)
            return false;
        if (deleteSelection(w, e))
            return true;
        if (e.caret >= n)
            return false;
        w.text.erase(static_cast<size_t>(e.caret), 1);
        return true;
    default:
        handled = false;
        return false;
    }
}

void SelectAll(const Window &w, EditState &e)
{
    e.anchor = 0;
    e.caret = static_cast<int>(w.text.size());
}

void ResetEdit(EditState &e) { e = EditState{0, 0, 0, e.limit}; }

void ClickInText(const Window &w, EditState &e, int column)
{
    e.caret = e.anchor = std::min<int>(e.scroll + column, static_cast<int>(w.text.size()));
}

void PaintEditText(Painter &p, Window &w, EditState &e, int left, int row, int width, bool focused, bool password,
                   uint8_t fg, uint8_t bg)
{
    if (width <= 0)
        return;
    int caret = std::clamp(e.caret, 0, static_cast<int>(w.text.size()));
    if (caret < e.scroll)
        e.scroll = caret;
    if (caret - e.scroll >= width)
        e.scroll = caret - width + 1;
    e.scroll = std::clamp(e.scroll, 0, std::max(static_cast<int>(w.text.size()), 0));
    int a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
    for (int i = 0; i < width; ++i) {
        int at = e.scroll + i;
        char c = at < static_cast<int>(w.text.size()) ? w.text[static_cast<size_t>(at)] : ' ';
        if (password && at < static_cast<int>(w.text.size()))
            c = '*';
        bool selected = focused && at >= a && at < b;
        p.put(left + i, row, c, selected ? 15 : fg, selected ? 4 : bg);
    }
}

namespace {

// ---- the edit field

struct EditFieldState : ControlState {
    EditState edit;
};

EditState &editOf(Window &w) { return static_cast<EditFieldState &>(*w.state).edit; }
const EditState &editOf(const Window &w) { return static_cast<const EditFieldState &>(*w.state).edit; }

EditRules rulesOf(const Window &w)
{
    EditRules rules;
    rules.readOnly = (w.style & ES_READONLY) != 0;
    rules.upperCase = (w.style & ES_UPPERCASE) != 0;
    rules.lowerCase = (w.style & ES_LOWERCASE) != 0;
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
        uint8_t textBg = 7;
        uint8_t bg = ControlColours(a.dialog, w.handle, CTLCOLOR_EDIT, GetSysColor(COLOR_WINDOW), textBg);
        if (w.kind != this)
            return;  // destroyed by the dialog procedure meanwhile
        uint8_t fg = w.enabled ? 0 : DimText;
        bool border = (w.style & WS_BORDER) != 0;
        bool password = (w.style & ES_PASSWORD) != 0;
        p.fill(CellRect{r.left, r.top, r.right, r.top + 1}, fg, bg);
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
        column = r.left + offset + std::max(edit.caret - edit.scroll, 0);
        return true;
    }

    void click(HWND hwnd, Window &w, const CellRect &r, int column, int, bool, int, int) const override
    {
        int offset = (w.style & WS_BORDER) ? 1 : 0;
        SendMessage(hwnd, WMI_CLICKFIELD, static_cast<WPARAM>(std::max(column - r.left - offset, 0)), 0);
    }

    void selectAllText(Window &w) const override { SelectAll(w, editOf(w)); }
};

}  // namespace

const WindowKind &EditKind()
{
    static const EditWindowKind kind;
    return kind;
}

}  // namespace win
