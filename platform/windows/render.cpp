// Layout and rendering: dialog units become character cells (4 horizontal units
// per column, 8 vertical units per row), and the whole tree of visible windows is
// painted into one grid of cells that both front ends show. Dialogs are centred;
// the caption sits in the frame's top line with the close mark at its right end,
// so a dialog needs only two rows more than its client area, and a dialog taller
// than the screen gives up the empty rows below its lowest control first. Below
// the active dialog, when there is room, a line names the keys that work in it.
#include "platform/windows/internal.h"

#include <algorithm>
#include <cstring>

namespace win {

namespace {

// ---- geometry

int unitsToColumn(int x) { return (x + 2) / 4; }

bool singleRow(const Window &w)
{
    switch (w.kind) {
    case Kind::Button: return ButtonType(w) != BS_GROUPBOX;
    case Kind::Edit: return (w.style & ES_MULTILINE) == 0;
    case Kind::Static: return w.cy < 16;
    case Kind::ComboBox: return ComboType(w) != CBS_SIMPLE;
    default: return false;
    }
}

// The control's cells relative to its dialog's client area.
CellRect relativeRect(const Window &w)
{
    CellRect r;
    r.left = unitsToColumn(w.x);
    r.right = std::max(unitsToColumn(w.x + w.cx), r.left + 1);
    if (w.kind == Kind::ComboBox && ComboType(w) != CBS_SIMPLE) {
        r.top = (w.y + 6) / 8;
        r.bottom = r.top + 1;
    } else if (singleRow(w)) {
        r.top = (w.y + w.cy / 2) / 8;
        r.bottom = r.top + 1;
    } else {
        r.top = (w.y + 4) / 8;
        r.bottom = std::max((w.y + w.cy + 4) / 8, r.top + 1);
    }
    return r;
}

int fullClientRows(const Window &dialog) { return std::max((dialog.cy + 4) / 8, 1); }

int neededClientRows(const Window &dialog)
{
    int needed = 1;
    for (HWND child : Children(dialog.handle)) {
        Window *c = Find(child);
        if (c)
            needed = std::max(needed, relativeRect(*c).bottom);
    }
    return needed;
}

int clientRows(const Window &dialog, int screenRows)
{
    int full = fullClientRows(dialog);
    if (full + 2 <= screenRows)
        return full;
    return std::min(full, std::max(neededClientRows(dialog), screenRows - 2));
}

// The template's width, widened (up to the screen) where a line of static text
// would run past it: a terminal's cells are wider than the proportional font the
// template was laid out for.
int clientColumns(const Window &dialog, int screenColumns)
{
    int columns = std::max(unitsToColumn(dialog.cx), 1);
    int widest = columns;
    for (HWND child : Children(dialog.handle)) {
        Window *c = Find(child);
        if (!c || !c->visible || c->kind != Kind::Static || !singleRow(*c))
            continue;
        int length = 0;
        for (size_t i = 0; i < c->text.size(); ++i)
            if (!(c->text[i] == '&' && i + 1 < c->text.size() && !(c->style & SS_NOPREFIX)))
                ++length;
        CellRect r = relativeRect(*c);
        int start = (c->style & 0x0F) == SS_CENTER ? std::max(r.left + (r.right - r.left - length) / 2, 0) : r.left;
        widest = std::max(widest, start + length + 1);
    }
    return std::max(columns, std::min(widest, screenColumns - 2));
}

const Window *dialogOf(const Window &control)
{
    const Window *w = &control;
    while (w && w->parent)
        w = Find(w->parent);
    return w;
}

// ---- painting

struct Painter {
    ScreenGrid &grid;
    CellRect clip;  // cells outside are left alone

    void put(int column, int row, char c, uint8_t fg, uint8_t bg, uint8_t flags = 0)
    {
        if (!clip.contains(column, row) || column < 0 || row < 0 || column >= grid.columns || row >= grid.rows)
            return;
        Cell &cell = grid.cells[static_cast<size_t>(row) * grid.columns + column];
        cell.ch = (static_cast<unsigned char>(c) < 32) ? ' ' : c;
        cell.fg = fg;
        cell.bg = bg;
        cell.flags = flags;
    }
    void fill(const CellRect &r, uint8_t fg, uint8_t bg)
    {
        for (int row = r.top; row < r.bottom; ++row)
            for (int column = r.left; column < r.right; ++column)
                put(column, row, ' ', fg, bg);
    }
    void text(int column, int row, const std::string &s, int width, uint8_t fg, uint8_t bg, uint8_t flags = 0)
    {
        for (int i = 0; i < static_cast<int>(s.size()) && i < width; ++i)
            put(column + i, row, s[static_cast<size_t>(i)], fg, bg, flags);
    }
    // Text with & marking the mnemonic letter ("&&" is a plain &); gives the width drawn.
    int label(int column, int row, const std::string &s, int width, uint8_t fg, uint8_t bg, bool prefix = true)
    {
        int at = 0;
        for (size_t i = 0; i < s.size() && at < width; ++i) {
            uint8_t flags = 0;
            if (prefix && s[i] == '&' && i + 1 < s.size()) {
                ++i;
                if (s[i] != '&')
                    flags = CELL_UNDERLINE;
            }
            put(column + at, row, s[i], fg, bg, flags);
            ++at;
        }
        return at;
    }
    void frame(const CellRect &r, uint8_t fg, uint8_t bg)
    {
        for (int column = r.left; column < r.right; ++column) {
            put(column, r.top, '-', fg, bg);
            put(column, r.bottom - 1, '-', fg, bg);
        }
        for (int row = r.top; row < r.bottom; ++row) {
            put(r.left, row, '|', fg, bg);
            put(r.right - 1, row, '|', fg, bg);
        }
        put(r.left, r.top, '+', fg, bg);
        put(r.right - 1, r.top, '+', fg, bg);
        put(r.left, r.bottom - 1, '+', fg, bg);
        put(r.right - 1, r.bottom - 1, '+', fg, bg);
    }
};

const uint8_t Palette[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

uint8_t paletteIndex(COLORREF color)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = GetRValue(color) - Palette[i][0];
        long dg = GetGValue(color) - Palette[i][1];
        long db = GetBValue(color) - Palette[i][2];
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

std::string withoutPrefix(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

// Asks the dialog procedure for a control's colours (WM_CTLCOLOR); gives the
// background of the brush it returns, or fallback.
uint8_t controlBackground(const Window &dialog, HWND control, int16_t type, COLORREF fallback, uint8_t &textBg)
{
    ResetPaintContext();
    HDC dc = PaintContext();
    SetBkColor(dc, fallback);
    LRESULT brush = SendMessage(dialog.handle, WM_CTLCOLOR, dc, MAKELPARAM(control, static_cast<WORD>(type)));
    COLORREF fill = brush ? GetBrushColor(static_cast<HBRUSH>(brush)) : fallback;
    textBg = paletteIndex(brush ? GetBkColor(dc) : fallback);
    return paletteIndex(fill);
}

void paintList(Painter &p, const Window &w, const CellRect &lines, bool focused, uint8_t fg, uint8_t bg)
{
    const ListState &list = w.list;
    int height = lines.bottom - lines.top;
    int width = lines.right - lines.left;
    for (int i = 0; i < height; ++i) {
        int index = list.top + i;
        if (index >= static_cast<int>(list.items.size()))
            break;
        bool selected = index == list.selection;
        uint8_t lf = fg, lb = bg;
        if (selected) {
            lf = 15;
            lb = focused ? 4 : 8;
        }
        CellRect row{lines.left, lines.top + i, lines.right, lines.top + i + 1};
        p.fill(row, lf, lb);
        p.text(lines.left, lines.top + i, list.items[static_cast<size_t>(index)].text, width, lf, lb);
    }
}

void paintScrollMarks(Painter &p, const Window &w, const CellRect &lines, int column, uint8_t fg, uint8_t bg)
{
    int height = lines.bottom - lines.top;
    if (w.list.top > 0)
        p.put(column, lines.top, '^', fg, bg);
    if (w.list.top + height < static_cast<int>(w.list.items.size()))
        p.put(column, lines.bottom - 1, 'v', fg, bg);
}

void paintEditText(Painter &p, Window &w, int left, int row, int width, bool focused, uint8_t fg, uint8_t bg)
{
    if (width <= 0)
        return;
    int caret = std::clamp(w.edit.caret, 0, static_cast<int>(w.text.size()));
    if (caret < w.edit.scroll)
        w.edit.scroll = caret;
    if (caret - w.edit.scroll >= width)
        w.edit.scroll = caret - width + 1;
    w.edit.scroll = std::clamp(w.edit.scroll, 0, std::max(static_cast<int>(w.text.size()), 0));
    int a = std::min(w.edit.anchor, w.edit.caret), b = std::max(w.edit.anchor, w.edit.caret);
    for (int i = 0; i < width; ++i) {
        int at = w.edit.scroll + i;
        char c = at < static_cast<int>(w.text.size()) ? w.text[static_cast<size_t>(at)] : ' ';
        if ((w.style & ES_PASSWORD) && w.kind == Kind::Edit && at < static_cast<int>(w.text.size()))
            c = '*';
        bool selected = focused && at >= a && at < b;
        p.put(left + i, row, c, selected ? 15 : fg, selected ? 4 : bg);
    }
}

void paintControl(Painter &p, const Window &dialog, Window &w, int columns, int rows, bool dialogActive)
{
    CellRect r = ControlRect(w, columns, rows);
    bool focused = dialogActive && GetFocus() == w.handle;
    bool enabled = w.enabled;
    uint8_t dim = 8;
    uint8_t textBg = 7;
    switch (w.kind) {
    case Kind::Static: {
        uint8_t bg = controlBackground(dialog, w.handle, CTLCOLOR_STATIC, GetSysColor(COLOR_BTNFACE), textBg);
        (void)bg;
        DWORD align = w.style & 0x0F;
        bool prefix = (w.style & SS_NOPREFIX) == 0;
        std::string shown = prefix ? withoutPrefix(w.text) : w.text;
        int width = r.right - r.left;
        int start = r.left;
        if (align == SS_CENTER)
            start = std::max(r.left + (width - static_cast<int>(shown.size())) / 2, 0);
        else if (align == SS_RIGHT && static_cast<int>(shown.size()) < width)
            start = r.right - static_cast<int>(shown.size());
        if (singleRow(w)) {
            // Text longer than its rectangle runs on to the right (a terminal's
            // cells are wider than the proportional font the layout was made for).
            p.label(start, r.top, w.text, p.clip.right - start, enabled ? 0 : dim, textBg, prefix);
        } else {
            // Several rows: word-wrapped within the rectangle.
            std::string rest = shown;
            for (int row = r.top; row < r.bottom && !rest.empty(); ++row) {
                size_t take = std::min<size_t>(rest.size(), static_cast<size_t>(width));
                if (take < rest.size()) {
                    size_t space = rest.rfind(' ', take);
                    if (space != std::string::npos && space > 0)
                        take = space;
                }
                p.text(r.left, row, rest.substr(0, take), width, enabled ? 0 : dim, textBg);
                rest.erase(0, take);
                while (!rest.empty() && rest[0] == ' ')
                    rest.erase(0, 1);
            }
        }
        break;
    }
    case Kind::Button: {
        controlBackground(dialog, w.handle, CTLCOLOR_BTN, GetSysColor(COLOR_BTNFACE), textBg);
        DWORD type = ButtonType(w);
        uint8_t fg = enabled ? 0 : dim;
        if (type == BS_GROUPBOX) {
            p.frame(r, fg, textBg);
            if (!w.text.empty()) {
                p.put(r.left + 1, r.top, ' ', fg, textBg);
                int drawn = p.label(r.left + 2, r.top, w.text, r.right - r.left - 4, fg, textBg);
                p.put(r.left + 2 + drawn, r.top, ' ', fg, textBg);
            }
        } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            bool isDefault = dialog.defaultId != 0 ? w.id == dialog.defaultId : type == BS_DEFPUSHBUTTON;
            uint8_t bfg = focused ? 15 : fg, bbg = focused ? 4 : textBg;
            if (w.pushed)
                bfg = 15, bbg = 0;
            int width = r.right - r.left;
            std::string shown = withoutPrefix(w.text);
            std::string label = w.text;
            // A label too long for its brackets loses its trailing dots first.
            if (static_cast<int>(shown.size()) + 2 > width)
                while (!shown.empty() && shown.back() == '.' && !label.empty() && label.back() == '.') {
                    shown.pop_back();
                    label.pop_back();
                }
            p.fill(CellRect{r.left, r.top, r.right, r.top + 1}, bfg, bbg);
            int len = static_cast<int>(shown.size());
            bool brackets = len + 2 <= width;
            if (brackets) {
                p.put(r.left, r.top, isDefault ? '<' : '[', bfg, bbg);
                p.put(r.right - 1, r.top, isDefault ? '>' : ']', bfg, bbg);
            }
            int inner = brackets ? width - 2 : width;
            int start = (brackets ? r.left + 1 : r.left) + std::max((inner - len) / 2, 0);
            p.label(start, r.top, label, inner, bfg, bbg);
        } else {
            // Check boxes and radio buttons: a mark, then the text (which may run on).
            bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
            char mark = w.check == 1 ? (radio ? '*' : 'X') : w.check == 2 ? '?' : ' ';
            uint8_t mfg = focused ? 15 : fg, mbg = focused ? 4 : textBg;
            p.put(r.left, r.top, radio ? '(' : '[', mfg, mbg);
            p.put(r.left + 1, r.top, mark, mfg, mbg);
            p.put(r.left + 2, r.top, radio ? ')' : ']', mfg, mbg);
            p.put(r.left + 3, r.top, ' ', fg, textBg);
            p.label(r.left + 4, r.top, w.text, p.clip.right - r.left - 4, fg, textBg);
        }
        break;
    }
    case Kind::Edit: {
        uint8_t bg = controlBackground(dialog, w.handle, CTLCOLOR_EDIT, GetSysColor(COLOR_WINDOW), textBg);
        uint8_t fg = enabled ? 0 : dim;
        bool border = (w.style & WS_BORDER) != 0;
        p.fill(CellRect{r.left, r.top, r.right, r.top + 1}, fg, bg);
        if (border && r.right - r.left >= 3) {
            p.put(r.left, r.top, '[', fg, textBg);
            p.put(r.right - 1, r.top, ']', fg, textBg);
            paintEditText(p, w, r.left + 1, r.top, r.right - r.left - 2, focused, fg, bg);
        } else {
            paintEditText(p, w, r.left, r.top, r.right - r.left, focused, fg, bg);
        }
        break;
    }
    case Kind::ListBox: {
        uint8_t bg = controlBackground(dialog, w.handle, CTLCOLOR_LISTBOX, GetSysColor(COLOR_WINDOW), textBg);
        uint8_t fg = enabled ? 0 : dim;
        p.fill(r, fg, bg);
        CellRect lines = ListLinesRect(w, columns, rows);
        if (w.style & WS_BORDER)
            p.frame(r, focused ? 4 : fg, bg);
        paintList(p, w, lines, focused, fg, bg);
        paintScrollMarks(p, w, lines, (w.style & WS_BORDER) ? r.right - 1 : r.right - 1, focused ? 4 : fg, bg);
        break;
    }
    case Kind::ComboBox: {
        uint8_t bg = controlBackground(dialog, w.handle, CTLCOLOR_EDIT, GetSysColor(COLOR_WINDOW), textBg);
        uint8_t fg = enabled ? 0 : dim;
        DWORD type = ComboType(w);
        int fieldRight = type == CBS_SIMPLE ? r.right : r.right - 1;
        p.fill(CellRect{r.left, r.top, fieldRight, r.top + 1}, fg, bg);
        p.put(r.left, r.top, '[', fg, textBg);
        p.put(fieldRight - 1, r.top, ']', fg, textBg);
        if (type == CBS_DROPDOWNLIST) {
            bool sel = focused;
            std::string shown = w.list.selection >= 0 ? w.list.items[static_cast<size_t>(w.list.selection)].text : "";
            CellRect inner{r.left + 1, r.top, fieldRight - 1, r.top + 1};
            p.fill(inner, sel ? 15 : fg, sel ? 4 : bg);
            p.text(inner.left, r.top, shown, inner.right - inner.left, sel ? 15 : fg, sel ? 4 : bg);
        } else {
            paintEditText(p, w, r.left + 1, r.top, fieldRight - r.left - 2, focused, fg, bg);
        }
        if (type != CBS_SIMPLE) {
            p.put(r.right - 1, r.top, 'v', focused ? 15 : fg, focused ? 4 : textBg);
        } else {
            CellRect box{r.left, r.top + 1, r.right, r.bottom};
            if (box.bottom > box.top) {
                p.fill(box, fg, bg);
                CellRect lines = ListLinesRect(w, columns, rows);
                if (box.bottom - box.top >= 3)
                    p.frame(box, fg, bg);
                paintList(p, w, lines, focused, fg, bg);
                paintScrollMarks(p, w, lines, box.right - 1, fg, bg);
            }
        }
        break;
    }
    default:
        break;
    }
}

void paintDroppedList(Painter &p, Window &w, int columns, int rows)
{
    CellRect lines = DroppedListRect(w, columns, rows);
    CellRect box{lines.left - 1, lines.top - 1, lines.right + 1, lines.bottom + 1};
    p.fill(box, 0, 15);
    p.frame(box, 0, 15);
    paintList(p, w, lines, true, 0, 15);
    paintScrollMarks(p, w, lines, box.right - 1, 0, 15);
}

std::string keyLineFor(const Window &dialog)
{
    std::string line = " Tab Next";
    const Window *defaultButton = nullptr;
    const Window *cancelButton = nullptr;
    bool hasEdit = false;
    for (HWND child : Children(dialog.handle)) {
        const Window *c = Find(child);
        if (!c || !c->visible)
            continue;
        if (c->kind == Kind::Button) {
            DWORD type = ButtonType(*c);
            if ((dialog.defaultId != 0 && c->id == dialog.defaultId) ||
                (dialog.defaultId == 0 && type == BS_DEFPUSHBUTTON))
                defaultButton = c;
            if (c->id == IDCANCEL && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON))
                cancelButton = c;
        }
        if (c->kind == Kind::Edit || ComboHasEdit(*c))
            hasEdit = true;
    }
    if (defaultButton) {
        std::string name = withoutPrefix(defaultButton->text);
        while (!name.empty() && name.back() == '.')
            name.pop_back();
        line += "  Enter " + name;
    }
    if (cancelButton) {
        std::string name = withoutPrefix(cancelButton->text);
        line += "  Esc " + name;
        if (dialog.style & WS_SYSMENU)
            line += "  ^W Close";
    }
    line += hasEdit ? "  Alt+letter Choose " : "  Letter Choose ";
    return line;
}

}  // namespace

void ScreenSize(int &columns, int &rows)
{
    if (CurrentFrontEnd() == FrontEnd::Terminal)
        Terminal_Size(columns, rows);
    else
        Headless_Size(columns, rows);
}

CellRect DialogFrameRect(const Window &dialog, int columns, int rows)
{
    int width = clientColumns(dialog, columns) + 2;
    int height = clientRows(dialog, rows) + 2;
    CellRect r;
    r.left = std::max((columns - width) / 2, 0);
    if (height + 1 <= rows)
        r.top = std::max((rows - height - 1) / 2, 0);
    else
        r.top = std::max((rows - height) / 2, 0);
    r.right = r.left + width;
    r.bottom = r.top + height;
    return r;
}

CellRect DialogClientRect(const Window &dialog, int columns, int rows)
{
    CellRect f = DialogFrameRect(dialog, columns, rows);
    return CellRect{f.left + 1, f.top + 1, f.right - 1, f.bottom - 1};
}

CellRect ControlRect(const Window &control, int columns, int rows)
{
    const Window *dialog = dialogOf(control);
    CellRect rel = relativeRect(control);
    if (!dialog || dialog == &control)
        return rel;
    CellRect client = DialogClientRect(*dialog, columns, rows);
    return CellRect{client.left + rel.left, client.top + rel.top, client.left + rel.right, client.top + rel.bottom};
}

CellRect DroppedListRect(const Window &combo, int columns, int rows)
{
    CellRect field = ControlRect(combo, columns, rows);
    CellRect rel = relativeRect(combo);
    int templateBottom = (combo.y + combo.cy + 4) / 8 - rel.top;  // rows the template gives below the field
    int count = std::max(static_cast<int>(combo.list.items.size()), 1);
    int lines = std::max(std::min(count, templateBottom - 3), 1);
    // Room on the screen below the field (the list may cover the dialog's frame).
    int room = rows - (field.bottom + 2);
    if (lines > room)
        lines = std::max(room, 1);
    CellRect r;
    r.left = field.left + 1;
    r.right = std::max(field.right - 1, r.left + 1);
    r.top = field.bottom + 1;
    r.bottom = r.top + lines;
    return r;
}

CellRect ListLinesRect(const Window &control, int columns, int rows)
{
    CellRect r = ControlRect(control, columns, rows);
    if (control.kind == Kind::ComboBox) {
        r = CellRect{r.left, r.top + 1, r.right, r.bottom};
        if (r.bottom - r.top >= 3)
            r = CellRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        return r;
    }
    if ((control.style & WS_BORDER) && r.bottom - r.top >= 3 && r.right - r.left >= 3)
        return CellRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    return r;
}

CellRect CloseMarkRect(const Window &dialog, int columns, int rows)
{
    CellRect f = DialogFrameRect(dialog, columns, rows);
    return CellRect{f.right - 4, f.top, f.right - 1, f.top + 1};
}

std::string ScreenGrid::line(int16_t row) const
{
    std::string out;
    if (row < 0 || row >= rows)
        return out;
    for (int16_t column = 0; column < columns; ++column)
        out += at(column, row).ch;
    return out;
}

std::string ScreenGrid::text() const
{
    std::string out;
    for (int16_t row = 0; row < rows; ++row) {
        std::string l = line(row);
        while (!l.empty() && l.back() == ' ')
            l.pop_back();
        out += l;
        out += '\n';
    }
    return out;
}

void RenderScreen(ScreenGrid &grid, int16_t columns, int16_t rows)
{
    grid.columns = std::max<int16_t>(columns, 0);
    grid.rows = std::max<int16_t>(rows, 0);
    Cell desktop;
    desktop.ch = ' ';
    desktop.fg = 15;
    desktop.bg = paletteIndex(GetSysColor(COLOR_BACKGROUND));
    grid.cells.assign(static_cast<size_t>(grid.columns) * grid.rows, desktop);
    if (grid.columns == 0 || grid.rows == 0)
        return;
    HWND active = ActiveModalDialog();
    std::vector<HWND> order = TopLevelOrder();
    // The active modal dialog paints last (on top of anything it owns or not).
    auto it = std::find(order.begin(), order.end(), active);
    if (it != order.end()) {
        order.erase(it);
        order.push_back(active);
    }
    for (HWND top : order) {
        Window *dialog = Find(top);
        if (!dialog || !dialog->visible)
            continue;
        CellRect frame = DialogFrameRect(*dialog, columns, rows);
        Painter p{grid, CellRect{0, 0, columns, rows}};
        bool isActive = top == active || (active == 0 && top == order.back());
        uint8_t textBg = 7;
        uint8_t bg = dialog->kind == Kind::Dialog
                         ? controlBackground(*dialog, top, CTLCOLOR_DLG, GetSysColor(COLOR_BTNFACE), textBg)
                         : paletteIndex(GetSysColor(COLOR_WINDOW));
        p.fill(frame, 0, bg);
        uint8_t frameFg = isActive ? 15 : 0, frameBg = isActive ? 4 : bg;
        p.frame(frame, isActive ? 0 : 0, bg);
        for (int column = frame.left; column < frame.right; ++column)
            p.put(column, frame.top, column == frame.left || column == frame.right - 1 ? '+' : '-', frameFg, frameBg);
        if (dialog->style & WS_CAPTION || dialog->kind == Kind::Dialog) {
            std::string caption = " " + dialog->text + " ";
            int width = frame.right - frame.left - 6;
            if (static_cast<int>(caption.size()) > width)
                caption = caption.substr(0, static_cast<size_t>(std::max(width, 0)));
            int start = frame.left + std::max((frame.right - frame.left - static_cast<int>(caption.size())) / 2, 1);
            p.text(start, frame.top, caption, width, frameFg, frameBg, CELL_BOLD);
        }
        if (dialog->style & WS_SYSMENU) {
            CellRect mark = CloseMarkRect(*dialog, columns, rows);
            p.text(mark.left, mark.top, "[x]", 3, frameFg, frameBg);
        }
        if (isActive && CursorIsBusy())
            p.text(frame.left + 1, frame.top, "(busy)", 6, 15, 1);

        CellRect client = DialogClientRect(*dialog, columns, rows);
        Painter inside{grid, client};
        std::vector<HWND> children = Children(top);
        auto paintPass = [&](auto wanted) {
            for (auto c = children.rbegin(); c != children.rend(); ++c) {
                Window *w = Find(*c);
                if (w && w->visible && wanted(*w))
                    paintControl(inside, *dialog, *w, columns, rows, isActive);
            }
        };
        auto isGroup = [](const Window &w) { return w.kind == Kind::Button && ButtonType(w) == BS_GROUPBOX; };
        auto runsOn = [&](const Window &w) {
            return !isGroup(w) && (w.kind == Kind::Static ||
                                   (w.kind == Kind::Button && ButtonType(w) != BS_PUSHBUTTON &&
                                    ButtonType(w) != BS_DEFPUSHBUTTON));
        };
        paintPass(isGroup);
        paintPass(runsOn);
        paintPass([&](const Window &w) { return !isGroup(w) && !runsOn(w); });
        Painter whole{grid, CellRect{0, 0, columns, rows}};
        for (HWND child : children) {
            Window *w = Find(child);
            if (w && w->visible && w->kind == Kind::ComboBox && w->dropped)
                paintDroppedList(whole, *w, columns, rows);
        }
        if (isActive && dialog->kind == Kind::Dialog && frame.bottom < rows) {
            std::string keys = keyLineFor(*dialog);
            int start = std::max(frame.left, 0);
            if (start + static_cast<int>(keys.size()) > columns)
                start = std::max(columns - static_cast<int>(keys.size()), 0);
            whole.text(start, frame.bottom, keys, columns - start, 15, 0);
        }
    }
}

BOOL GetWindowCellRect(HWND hwnd, RECT *rect)
{
    Window *w = Find(hwnd);
    if (!w || !rect || !IsWindowVisible(hwnd))
        return FALSE;
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect r = w->parent ? ControlRect(*w, columns, rows) : DialogFrameRect(*w, columns, rows);
    rect->left = static_cast<int16_t>(r.left);
    rect->top = static_cast<int16_t>(r.top);
    rect->right = static_cast<int16_t>(r.right);
    rect->bottom = static_cast<int16_t>(r.bottom);
    return TRUE;
}

void CaretCell(int &column, int &row)
{
    column = row = -1;
    HWND focus = GetFocus();
    Window *w = Find(focus);
    if (!w || !(w->kind == Kind::Edit || ComboHasEdit(*w)) || !IsWindowVisible(focus))
        return;
    if (dialogOf(*w) && dialogOf(*w)->handle != ActiveModalDialog() && ActiveModalDialog())
        return;
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect r = ControlRect(*w, columns, rows);
    int offset = (w->kind == Kind::ComboBox || (w->style & WS_BORDER)) ? 1 : 0;
    column = r.left + offset + std::max(w->edit.caret - w->edit.scroll, 0);
    row = r.top;
    if (column >= columns || row >= rows)
        column = row = -1;
}

}  // namespace win
