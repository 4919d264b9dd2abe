// Colours, brushes, device contexts, cursors and icons. Brushes are entries of a
// small object table (so tests can see that every brush made is deleted); the one
// device context is what WM_CTLCOLOR hands a dialog procedure while a control is
// painted. The wait cursor shows as a busy mark on the screen.
#include "platform/windows/internal.h"

namespace win {

namespace {

// Holds one shared state for drawing: a fixed table of solid brushes, the text and background
// colours of the single paint context, and the current cursor with its show count. A handle is
// plain arithmetic, a table slot added to 0x1000 or a stock index added to StockBase, so
// GetBrushColor gets back to the colour by subtracting. ResetPaintContext restores black on white,
// and SetBkColor and SetTextColor then change the colours until the next reset. Cursor calls
// redraw the screen only when they turn the busy state on or off.
constexpr HGDIOBJ StockBase = 0x7F00;  // stock objects: StockBase + index
constexpr HDC PaintDc = 0x7E01;
// Created brushes take handles 0x1000 to 0x13FF. A larger table must still end below PaintDc and
// StockBase, or the handle ranges would overlap.
constexpr size_t MaxObjects = 1024;

struct Brush {
    bool used = false;
    COLORREF color = 0;
};

struct GdiState {
    std::vector<Brush> brushes = std::vector<Brush>(MaxObjects);
    // Equals the number of entries with used set; CreateSolidBrush and DeleteObject change both
    // together.
    int live = 0;
    COLORREF dcBk = RGB(255, 255, 255);
    COLORREF dcText = RGB(0, 0, 0);
    // Raised by SetBkColor even when the colour given is the default white.
    bool dcBkSet = false;
    HCURSOR cursor = IDC_ARROW;
    int16_t showCount = 0;
};

GdiState &gdi()
{
    static GdiState s;
    return s;
}

COLORREF stockColor(int16_t index)
{
    switch (index) {
    case WHITE_BRUSH: return RGB(255, 255, 255);
    case LTGRAY_BRUSH: return RGB(192, 192, 192);
    case GRAY_BRUSH: return RGB(128, 128, 128);
    case DKGRAY_BRUSH: return RGB(64, 64, 64);
    // BLACK_BRUSH and NULL_BRUSH both end up here.
    default: return RGB(0, 0, 0);
    }
}

}  // namespace

COLORREF GetSysColor(int16_t index)
{
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(192, 192, 192);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION: return RGB(255, 255, 255);
    case COLOR_MENU: return RGB(255, 255, 255);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_INACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE: return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    default: return 0;
    }
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    GdiState &s = gdi();
    // The lowest free slot wins, so a deleted handle's value is given out again: with slots 0 and
    // 2 in use, the next brush is 0x1001.
    for (size_t i = 0; i < MaxObjects; ++i) {
        if (!s.brushes[i].used) {
            s.brushes[i].used = true;
            s.brushes[i].color = color;
            ++s.live;
            return static_cast<HBRUSH>(0x1000 + i);
        }
    }
    // The table is full. No brush has handle 0, so callers can test for it.
    return 0;
}

HGDIOBJ GetStockObject(int16_t object)
{
    if (object < WHITE_BRUSH || object > NULL_BRUSH)
        return 0;
    return static_cast<HGDIOBJ>(StockBase + object);
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiState &s = gdi();
    // Stock handles lie above this range, so deleting one gives FALSE and changes nothing.
    if (object < 0x1000 || object >= 0x1000 + MaxObjects)
        return FALSE;
    Brush &b = s.brushes[object - 0x1000];
    if (!b.used)
        return FALSE;
    b.used = false;
    --s.live;
    return TRUE;
}

COLORREF GetBrushColor(HBRUSH brush)
{
    GdiState &s = gdi();
    if (brush >= StockBase && brush <= StockBase + NULL_BRUSH)
        return stockColor(static_cast<int16_t>(brush - StockBase));
    // An unknown or deleted brush gives 0, the same value as black.
    if (brush < 0x1000 || brush >= 0x1000 + MaxObjects || !s.brushes[brush - 0x1000].used)
        return 0;
    return s.brushes[brush - 0x1000].color;
}

int GdiLiveObjectCount() { return gdi().live; }

HDC PaintContext() { return PaintDc; }

void ResetPaintContext()
{
    GdiState &s = gdi();
    s.dcBk = RGB(255, 255, 255);
    s.dcText = RGB(0, 0, 0);
    s.dcBkSet = false;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    if (dc != PaintDc)
        return 0;
    COLORREF previous = gdi().dcBk;
    gdi().dcBk = color;
    gdi().dcBkSet = true;
    return previous;
}

COLORREF GetBkColor(HDC dc) { return dc == PaintDc ? gdi().dcBk : 0; }

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    if (dc != PaintDc)
        return 0;
    COLORREF previous = gdi().dcText;
    gdi().dcText = color;
    return previous;
}

HCURSOR LoadCursor(HINSTANCE instance, WORD cursorId)
{
    if (instance != 0)
        return 0;
    // The handle is the id itself, which is why CursorIsBusy can compare the current cursor with
    // IDC_WAIT.
    switch (cursorId) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
        return cursorId;
    default:
        return 0;
    }
}

HCURSOR LoadCursor(HINSTANCE instance, const char *cursorName)
{
    if (IS_INTRESOURCE(cursorName))
        return LoadCursor(instance, static_cast<WORD>(reinterpret_cast<uintptr_t>(cursorName)));
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    GdiState &s = gdi();
    HCURSOR previous = s.cursor;
    // Taken before the cursor changes; the redraw comes after, so that it shows the new state.
    bool wasBusy = CursorIsBusy();
    s.cursor = cursor;
    if (wasBusy != CursorIsBusy())
        RefreshScreen();
    return previous;
}

HCURSOR GetCursor() { return gdi().cursor; }

int16_t ShowCursor(BOOL show)
{
    GdiState &s = gdi();
    bool wasBusy = CursorIsBusy();
    s.showCount = static_cast<int16_t>(s.showCount + (show ? 1 : -1));
    if (wasBusy != CursorIsBusy())
        RefreshScreen();
    return s.showCount;
}

// The count starts at 0, which means shown. With the wait cursor set, ShowCursor(FALSE) gives -1
// and ends the busy state, and ShowCursor(TRUE) brings it back; going from 0 to 1 redraws nothing.
bool CursorIsBusy() { return gdi().cursor == IDC_WAIT && gdi().showCount >= 0; }

HICON LoadIcon(HINSTANCE, WORD) { return 0; }
HICON LoadIcon(HINSTANCE, const char *) { return 0; }

BOOL MessageBeep(UINT) { return TRUE; }

}  // namespace win
