// Layout and rendering: dialog units become character cells (4 horizontal units
// per column, 8 vertical units per row), and the whole tree of visible windows is
// painted into one grid of cells that both front ends show. Dialogs are centred;
// the caption sits in the frame's top line with the close mark at its right end,
// so a dialog needs only two rows more than its client area, and a dialog taller
// than the screen leaves (the frame and a key line) gives up the empty rows below
// its lowest control first, then those above its highest. Below the active
// dialog, when there is room, a line names the keys that work in it.
// Each control is placed and painted by its kind (static.cpp, button.cpp ...);
// this file asks no control what kind it is.
#include "platform/windows/internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace win {

namespace {

// ---- geometry

int fullClientRows(const Window &dialog) { return std::max((dialog.cy + 4) / 8, 1); }

int neededClientRows(const Window &dialog)
{
    int needed = 1;
    for (HWND child : Children(dialog.handle)) {
        Window *c = Find(child);
        if (c)
            needed = std::max(needed, RelativeRect(*c).bottom);
    }
    return needed;
}

// The row of the highest control: the empty rows above it can go when the
// screen is short.
int highestControlRow(const Window &dialog)
{
    int highest = -1;
    for (HWND child : Children(dialog.handle)) {
        Window *c = Find(child);
        if (c)
            highest = highest < 0 ? RelativeRect(*c).top : std::min(highest, RelativeRect(*c).top);
    }
    return std::max(highest, 0);
}

// A dialog takes its frame's two rows and, when it can, one more for its key
// line. One taller than that room gives up the empty rows below its lowest
// control first, then those above its highest.
constexpr int FrameAndKeyRows = 3;

int skippedTopRows(const Window &dialog, int screenRows)
{
    if (fullClientRows(dialog) + FrameAndKeyRows <= screenRows)
        return 0;
    int over = neededClientRows(dialog) + FrameAndKeyRows - screenRows;
    return std::clamp(over, 0, highestControlRow(dialog));
}

int clientRows(const Window &dialog, int screenRows)
{
    int full = fullClientRows(dialog);
    if (full + FrameAndKeyRows <= screenRows)
        return full;
    int skipped = skippedTopRows(dialog, screenRows);
    return std::min(full, std::max(neededClientRows(dialog), screenRows - FrameAndKeyRows + skipped)) - skipped;
}

// The template's width, widened (up to the screen) where a line of static text
// would run past it: a terminal's cells are wider than the proportional font the
// template was laid out for.
int clientColumns(const Window &dialog, int screenColumns)
{
    int columns = std::max(UnitsToColumn(dialog.cx), 1);
    int widest = columns;
    for (HWND child : Children(dialog.handle)) {
        Window *c = Find(child);
        if (c && c->visible)
            widest = std::max(widest, c->kind->textRight(*c));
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

void paintControl(Painter &p, const Window &dialog, Window &w, int columns, int rows, bool dialogActive)
{
    PaintArgs args{dialog, ControlRect(w, columns, rows), dialogActive && GetFocus() == w.handle, columns, rows};
    w.kind->paint(p, args, w);
}

// A button's name as the key line gives it: no & marks, no trailing dots.
std::string buttonName(const Window &button)
{
    std::string name = WithoutPrefix(button.text);
    while (!name.empty() && name.back() == '.')
        name.pop_back();
    return name;
}

// The line below the active dialog naming what the keys do with the focus where
// it is: Enter presses the focused push button or else the default one, Space
// takes the line of a list that tells of double clicks, letters choose the
// controls they mark (with Alt where the focused control takes letters itself).
std::string keyLineFor(const Window &dialog)
{
    std::string line = " Tab Next";
    Window *focus = Find(GetFocus());
    if (focus && focus->parent != dialog.handle)
        focus = nullptr;
    const Window *enterButton = nullptr;
    const Window *cancelButton = nullptr;
    const Window *okButton = nullptr;
    bool hasMnemonic = false;
    int16_t defaultId = DialogDefaultId(dialog);
    for (HWND child : Children(dialog.handle)) {
        const Window *c = Find(child);
        if (!c || !c->visible)
            continue;
        unsigned code = c->dialogCode();
        if (code & DLG_BUTTON) {
            if ((defaultId != 0 && c->id == defaultId) || (defaultId == 0 && (code & DLG_DEFPUSHBUTTON)))
                enterButton = c;
            if (c->id == IDCANCEL && (code & DLG_PUSHBUTTON))
                cancelButton = c;
            if (c->id == IDOK)
                okButton = c;
        }
        if (c->enabled && !(code & DLG_NOMNEMONIC) && WithoutPrefix(c->text) != c->text)
            hasMnemonic = true;
    }
    if (focus && focus->enabled && (focus->dialogCode() & DLG_PUSHBUTTON))
        enterButton = focus;
    if (enterButton && enterButton->enabled)
        line += "  Enter " + buttonName(*enterButton);
    if (focus && !(focus->dialogCode() & DLG_TEXT) && (focus->style & LBS_NOTIFY) && focus->kind->list(*focus))
        line += "  Space Choose";
    if (cancelButton || HostTakesCancel(dialog.handle)) {
        line += "  Esc " + (cancelButton ? buttonName(*cancelButton) : std::string("Cancel"));
        if (dialog.style & WS_SYSMENU)
            line += "  ^W Close";
    } else if (okButton && okButton->enabled && (dialog.style & WS_SYSMENU)) {
        line += "  ^W " + buttonName(*okButton);
    }
    if (hasMnemonic)
        line += focus && (focus->dialogCode() & DLG_CHARS) ? "  Alt+letter Choose " : "  Letter Choose ";
    return line;
}

// Whether cells [left, right) of row are free of every visible top-level window but dialog.
bool rowFree(const Window &dialog, int row, int left, int right, int columns, int rows)
{
    for (HWND top : TopLevelOrder()) {
        const Window *other = Find(top);
        if (!other || other == &dialog || !other->visible)
            continue;
        CellRect r = DialogFrameRect(*other, columns, rows);
        if (row >= r.top && row < r.bottom && left < r.right && right > r.left)
            return false;
    }
    return true;
}

// Where the active dialog is cut off by a screen too small for it, one line that
// says what it needs; "" when it fits.
std::string tooSmallNotice(const Window &dialog, int columns, int rows)
{
    int neededColumns = clientColumns(dialog, 1 << 14) + 2;
    int neededRows = neededClientRows(dialog) - highestControlRow(dialog) + 2;
    if (neededColumns <= columns && neededRows <= rows)
        return "";
    // Sizes read "80×24" where the screen shows UTF-8, "80x24" where it does not.
    const std::string by = TextIsUtf8() ? "\xC3\x97" : "x";
    auto size = [&](int width, int height) { return std::to_string(width) + by + std::to_string(height); };
    std::string notice = " this dialog needs " + size(neededColumns, neededRows) + "; the terminal is " +
                         size(columns, rows) + " ";
    if (TextColumns(notice) > columns)
        notice = " needs " + size(neededColumns, neededRows) + ", not " + size(columns, rows) + " ";
    return notice;
}

// The key line below the active dialog's frame, or else on the screen's last row,
// wherever it covers no other window; a screen too small for the dialog shows
// the notice on its last row instead.
void paintKeyLine(Painter &whole, const Window &dialog, const CellRect &frame, int columns, int rows)
{
    std::string notice = tooSmallNotice(dialog, columns, rows);
    if (!notice.empty()) {
        whole.text(0, rows - 1, notice, columns, palette::White, palette::Red);
        return;
    }
    std::string keys = keyLineFor(dialog);
    int width = TextColumns(keys);
    int start = std::max(frame.left, 0);
    if (start + width > columns)
        start = std::max(columns - width, 0);
    int end = std::min(start + width, columns);
    for (int row : {frame.bottom, rows - 1}) {
        if (row >= frame.bottom && row < rows && rowFree(dialog, row, start, end, columns, rows)) {
            whole.text(start, row, keys, columns - start, palette::White, palette::Black);
            return;
        }
    }
}

// A cell about to be overwritten: the other half of a wide character it is part
// of is left as a blank, so that no half of one stays on the screen.
void breakWideCharacter(ScreenGrid &grid, int column, int row)
{
    Cell *cells = &grid.cells[static_cast<size_t>(row) * grid.columns];
    if (cells[column].ch == CELL_CONTINUED && column > 0)
        cells[column - 1].ch = ' ';
    else if (column + 1 < grid.columns && cells[column + 1].ch == CELL_CONTINUED)
        cells[column + 1].ch = ' ';
}

}  // namespace

void Painter::put(int column, int row, char32_t ch, uint8_t fg, uint8_t bg, uint8_t flags)
{
    if (!clip.contains(column, row) || column < 0 || row < 0 || column >= grid.columns || row >= grid.rows)
        return;
    breakWideCharacter(grid, column, row);
    Cell &cell = grid.cells[static_cast<size_t>(row) * grid.columns + column];
    cell.ch = ch < 32 ? U' ' : ch;
    cell.fg = fg;
    cell.bg = bg;
    cell.flags = flags;
}

int Painter::character(int column, int row, const std::string &s, size_t at, int room, uint8_t fg, uint8_t bg,
                       uint8_t flags)
{
    ShownCharacter c = CharacterAt(s, at);
    if (c.columns <= 0 || room <= 0)
        return 0;
    if (c.columns == 1) {
        put(column, row, c.code, fg, bg, flags);
        return 1;
    }
    bool fits = room >= 2 && clip.contains(column, row) && clip.contains(column + 1, row) && column >= 0 &&
                column + 1 < grid.columns && row >= 0 && row < grid.rows;
    if (!fits) {
        put(column, row, ' ', fg, bg, flags);
        return 1;
    }
    put(column, row, c.code, fg, bg, flags);
    breakWideCharacter(grid, column + 1, row);
    Cell &rest = grid.cells[static_cast<size_t>(row) * grid.columns + column + 1];
    rest = grid.cells[static_cast<size_t>(row) * grid.columns + column];
    rest.ch = CELL_CONTINUED;
    return 2;
}

void Painter::fill(const CellRect &r, uint8_t fg, uint8_t bg)
{
    for (int row = r.top; row < r.bottom; ++row)
        for (int column = r.left; column < r.right; ++column)
            put(column, row, ' ', fg, bg);
}

// The cells of width that a text shows in: all of them when it fits, else one
// fewer, for the "…" that ends a cut text where the screen shows UTF-8 (each of
// the 8-bit code pages has the mark elsewhere or not at all: there the text is
// just cut).
int shownWidth(int columns, int width) { return columns > width && width >= 2 && TextIsUtf8() ? width - 1 : width; }

void Painter::text(int column, int row, const std::string &s, int width, uint8_t fg, uint8_t bg, uint8_t flags)
{
    int room = shownWidth(TextColumns(s), width);
    int at = 0;
    for (size_t i = 0; i < s.size() && at < room; i = NextCharacter(s, i))
        at += character(column + at, row, s, i, room - at, fg, bg, flags);
    if (room < width)
        put(column + at, row, CutMark, fg, bg, flags);
}

int Painter::label(int column, int row, const std::string &s, int width, uint8_t fg, uint8_t bg, bool prefix)
{
    int room = shownWidth(TextColumns(prefix ? WithoutPrefix(s) : s), width);
    int at = 0;
    for (size_t i = 0; i < s.size() && at < room; i = NextCharacter(s, i)) {
        uint8_t flags = 0;
        if (prefix && s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&')
                flags = CELL_UNDERLINE;
        }
        at += character(column + at, row, s, i, room - at, fg, bg, flags);
    }
    if (room < width)
        put(column + at++, row, CutMark, fg, bg);
    return at;
}

void Painter::frame(const CellRect &r, uint8_t fg, uint8_t bg)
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

std::string WithoutPrefix(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

ControlColour ControlColours(const Window &dialog, HWND control, int16_t type, COLORREF fallback)
{
    ResetPaintContext();
    HDC dc = PaintContext();
    SetBkColor(dc, fallback);
    LRESULT brush = SendMessage(dialog.handle, WM_CTLCOLOR, dc, MAKELPARAM(control, static_cast<WORD>(type)));
    COLORREF fill = brush ? GetBrushColor(static_cast<HBRUSH>(brush)) : fallback;
    return ControlColour{paletteIndex(fill), paletteIndex(brush ? GetBkColor(dc) : fallback)};
}

int UnitsToColumn(int x) { return (x + 2) / 4; }

CellRect PlaceInCells(const Window &w, bool singleRow)
{
    CellRect r;
    r.left = UnitsToColumn(w.x);
    r.right = std::max(UnitsToColumn(w.x + w.cx), r.left + 1);
    if (singleRow) {
        r.top = (w.y + w.cy / 2) / 8;
        r.bottom = r.top + 1;
    } else {
        r.top = (w.y + 4) / 8;
        r.bottom = std::max((w.y + w.cy + 4) / 8, r.top + 1);
    }
    return r;
}

CellRect RelativeRect(const Window &control) { return control.kind->place(control); }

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
    CellRect rel = RelativeRect(control);
    if (!dialog || dialog == &control)
        return rel;
    CellRect client = DialogClientRect(*dialog, columns, rows);
    int top = client.top - skippedTopRows(*dialog, rows);
    return CellRect{client.left + rel.left, top + rel.top, client.left + rel.right, top + rel.bottom};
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
        if (at(column, row).ch != CELL_CONTINUED)
            out += EncodeUtf8(at(column, row).ch);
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
        uint8_t bg = IsDialog(*dialog) ? ControlColours(*dialog, top, CTLCOLOR_DLG, GetSysColor(COLOR_BTNFACE)).fill
                                       : paletteIndex(GetSysColor(COLOR_WINDOW));
        p.fill(frame, NormalText, bg);
        uint8_t frameFg = isActive ? HighlightText : NormalText, frameBg = isActive ? HighlightBack : bg;
        p.frame(frame, NormalText, bg);
        for (int column = frame.left; column < frame.right; ++column)
            p.put(column, frame.top, column == frame.left || column == frame.right - 1 ? '+' : '-', frameFg, frameBg);
        if (dialog->style & WS_CAPTION || IsDialog(*dialog)) {
            std::string caption = " " + dialog->text + " ";
            int width = frame.right - frame.left - 6;
            int shown = std::min(TextColumns(caption), std::max(width, 0));
            int start = frame.left + std::max((frame.right - frame.left - shown) / 2, 1);
            p.text(start, frame.top, caption, width, frameFg, frameBg, CELL_BOLD);
        }
        if (dialog->style & WS_SYSMENU) {
            CellRect mark = CloseMarkRect(*dialog, columns, rows);
            p.text(mark.left, mark.top, "[x]", 3, frameFg, frameBg);
        }
        if (isActive && CursorIsBusy())
            p.text(frame.left + 1, frame.top, "(busy)", 6, palette::White, palette::Red);

        CellRect client = DialogClientRect(*dialog, columns, rows);
        Painter inside{grid, client};
        std::vector<HWND> children = Children(top);
        for (PaintLayer layer : {PaintLayer::Background, PaintLayer::RunningText, PaintLayer::Front}) {
            for (auto c = children.rbegin(); c != children.rend(); ++c) {
                Window *w = Find(*c);
                if (w && w->visible && w->kind->paintLayer(*w) == layer)
                    paintControl(inside, *dialog, *w, columns, rows, isActive);
            }
        }
        Painter whole{grid, CellRect{0, 0, columns, rows}};
        // The key line first: a dropped list shows over it.
        if (isActive && IsDialog(*dialog))
            paintKeyLine(whole, *dialog, frame, columns, rows);
        for (HWND child : children) {
            Window *w = Find(child);
            if (w && w->visible && w->kind->popupOpen(*w))
                w->kind->paintPopup(whole, *w, columns, rows);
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
    if (!w || !(w->dialogCode() & DLG_TEXT) || !IsWindowVisible(focus))
        return;
    if (dialogOf(*w) && dialogOf(*w)->handle != ActiveModalDialog() && ActiveModalDialog())
        return;
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect r = ControlRect(*w, columns, rows);
    if (!w->kind->caretColumn(*w, r, column)) {
        column = -1;
        return;
    }
    row = r.top;
    if (column >= columns || row >= rows)
        column = row = -1;
}

}  // namespace win
