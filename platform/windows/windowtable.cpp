// The window table and the message machinery: window classes, creation and
// destruction, sending and posting messages, the message queue and its loop,
// window texts, enabled/visible state and the keyboard focus. Handles are small
// numbers into one table; a freed handle is not reused until the numbers wrap.
// The built-in classes are the kinds of the control files (StaticKind() ...);
// a window made of a class gets the class's kind and the state that kind keeps.
#include "platform/windows/internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <utility>

namespace win {

namespace {

// All code here shares one State: a fixed array of windows, the classes, the stacking order, the
// posted messages and the focus. CreateWindow looks up a class, takes a slot and then reaches the
// window through its procedure. SendMessage calls that procedure directly, while PostMessage
// appends to the queue that GetMessage drains; when the queue is empty, GetMessage turns input
// into posted messages. A procedure may create or destroy windows while it runs, so after sending
// a message go back to the handle and Find instead of trusting an earlier Window pointer.
constexpr size_t MaxWindows = 4096;

struct WindowClass {
    std::string name;  // upper case
    WNDPROC proc = nullptr;
    const WindowKind *kind = &GenericKind();
    WNDCLASS registered{};
};

struct State {
    // Sized once and not resized, so a reference to a slot stays valid while procedures create and
    // destroy windows; only the contents of the slot change.
    std::vector<Window> windows = std::vector<Window>(MaxWindows);
    size_t nextSlot = 0;
    // Grows with each window made, so it gives the creation order even after slot numbers have
    // wrapped.
    uint64_t serial = 0;
    std::vector<WindowClass> classes;
    std::vector<HWND> zOrder;  // top-level windows, bottom first
    std::deque<MSG> queue;
    // Quitting is a flag beside the queue, not an entry in it, so that PeekMessage can hold
    // WM_QUIT back until the posted messages are gone.
    bool quitPosted = false;
    int16_t quitCode = 0;
    HWND focus = 0;
};

State &state()
{
    static State s;
    return s;
}

std::string upper(const char *text)
{
    std::string out = text ? text : "";
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The class name is stored as the kind gives it, so it must already be upper case for findClass to
// match it.
void addBuiltIn(const WindowKind &kind)
{
    WindowClass c;
    c.name = kind.className();
    c.proc = kind.procedure();
    c.kind = &kind;
    state().classes.push_back(c);
}

// The first lookup adds the built-in classes, and RegisterClass looks a name up before adding it,
// so the built-ins come first. The result points into the class vector; do not keep it across a
// RegisterClass call, which may move the elements.
const WindowClass *findClass(const char *name)
{
    State &s = state();
    if (s.classes.empty()) {
        for (const WindowKind *kind : {&ButtonKind(), &StaticKind(), &EditKind(), &ListBoxKind(), &ComboBoxKind(),
                                       &DialogKind()})
            addBuiltIn(*kind);
    }
    std::string wanted = upper(name);
    for (const WindowClass &c : s.classes)
        if (c.name == wanted)
            return &c;
    return nullptr;
}

// Searches in a circle from one past the last slot handed out. The first window gets slot 0 and
// handle 1; if it is destroyed at once, the next still gets slot 1 and handle 2. After slot 4095
// (handle 4096) the search continues at slot 0. Null means that all slots are in use.
Window *allocate()
{
    State &s = state();
    for (size_t tries = 0; tries < MaxWindows; ++tries) {
        size_t slot = (s.nextSlot + tries) % MaxWindows;
        if (!s.windows[slot].used) {
            s.nextSlot = (slot + 1) % MaxWindows;
            Window &w = s.windows[slot];
            w = Window();
            w.used = true;
            w.handle = static_cast<HWND>(slot + 1);
            w.serial = ++s.serial;
            return &w;
        }
    }
    return nullptr;
}

// Climbs parent links but not owner links, so an owned dialog counts as its own top level. An
// unknown handle gives 0.
HWND topLevelOf(HWND hwnd)
{
    Window *w = Find(hwnd);
    while (w && w->parent && Find(w->parent))
        w = Find(w->parent);
    return w ? w->handle : 0;
}

// The kind of windows of registered classes: every default.
class GenericWindowKind final : public WindowKind {};

}  // namespace

const WindowKind &GenericKind()
{
    static const GenericWindowKind kind;
    return kind;
}

CellRect WindowKind::place(const Window &w) const { return PlaceInCells(w, singleRow(w)); }

CellRect WindowKind::listLines(const Window &w, int columns, int rows) const
{
    return ControlRect(w, columns, rows);
}

// No lines: the cell below where they would be (inside a border when there is room for one).
bool WindowKind::lineCell(HWND, Window &w, int, int columns, int rows, int &column, int &row) const
{
    CellRect r = ControlRect(w, columns, rows);
    // A border takes one cell from each side, so at least three cells each way are needed for an
    // inside to remain.
    if ((w.style & WS_BORDER) && r.bottom - r.top >= 3 && r.right - r.left >= 3)
        r = CellRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // With a border, a rectangle from column 5, row 2 to right 15, bottom 6 shrinks to 6, 3, 14, 5
    // and gives column 6, row 5.
    column = r.left;
    row = r.bottom;
    return true;
}

// Handle n lives in slot n - 1, so 0 can mean no window. The pointer is for immediate use: once
// the window is destroyed, the same slot may hold another one.
Window *Find(HWND hwnd)
{
    if (hwnd == 0 || hwnd > MaxWindows)
        return nullptr;
    Window &w = state().windows[hwnd - 1];
    return w.used ? &w : nullptr;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<const Window *> found;
    std::vector<HWND> out;
    // Top-level windows have parent 0, so without this check a null parent would return all of
    // them as children.
    if (!parent)
        return out;
    for (const Window &w : state().windows)
        if (w.used && w.parent == parent)
            found.push_back(&w);
    // Slot order stops matching creation order once handles wrap, so the serial decides. Callers
    // get a copied list of handles, which stays usable while they destroy the windows in it.
    std::sort(found.begin(), found.end(), [](const Window *a, const Window *b) { return a->serial < b->serial; });
    for (const Window *w : found)
        out.push_back(w->handle);
    return out;
}

std::vector<HWND> TopLevelOrder()
{
    std::vector<HWND> out;
    for (HWND h : state().zOrder) {
        Window *w = Find(h);
        if (w && w->visible)
            out.push_back(h);
    }
    return out;
}

// Erasing before appending keeps a handle in the list at most once, and it also works for a new
// window that is not listed yet.
void BringToTop(HWND hwnd)
{
    auto &z = state().zOrder;
    z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
    z.push_back(hwnd);
}

// The parent handles the notification before this returns, so the control may already be destroyed
// when its own code continues.
void Notify(HWND control, WORD code)
{
    Window *w = Find(control);
    if (!w || !w->parent)
        return;
    SendMessage(w->parent, WM_COMMAND, static_cast<WPARAM>(w->id), MAKELPARAM(control, code));
}

// Bypasses WM_SETTEXT, so the window's procedure does not learn of the change.
void SetTextQuiet(HWND hwnd, const std::string &text)
{
    if (Window *w = Find(hwnd))
        w->text = text;
}

// Compares byte by byte in lower case; when one text is the start of the other, the shorter sorts
// first. "abc" against "ABD" gives -1, and so does "ab" against "ABC".
int CompareNoCase(const std::string &a, const std::string &b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool StartsWithNoCase(const std::string &line, const std::string &prefix)
{
    if (prefix.size() > line.size())
        return false;
    return CompareNoCase(line.substr(0, prefix.size()), prefix) == 0;
}

// Names are compared without regard to case and against the built-in classes too, so a program
// cannot replace one of those; a duplicate returns 0.
ATOM RegisterClass(const WNDCLASS *windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    if (findClass(windowClass->lpszClassName))
        return 0;
    WindowClass c;
    c.name = upper(windowClass->lpszClassName);
    c.proc = windowClass->lpfnWndProc;
    c.registered = *windowClass;
    state().classes.push_back(c);
    // The size is taken after the insertion. With six built-in classes in front, the first
    // registered class gets 0xC000 + 7 = 0xC007.
    return static_cast<ATOM>(0xC000 + state().classes.size());
}

HWND CreateWindow(const char *className, const char *windowName, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance, void *param)
{
    const WindowClass *c = findClass(className);
    if (!c)
        return 0;
    Window *w = allocate();
    if (!w)
        return 0;
    // Everything needed from the class is copied before the first message is sent, because a
    // procedure may register classes and so invalidate c.
    w->kind = c->kind;
    w->state = c->kind->newState();
    w->className = c->name;
    w->proc = c->proc;
    w->style = style;
    w->text = windowName ? windowName : "";
    // The window stores 0 for a default position or size, while the CREATESTRUCT below passes on
    // the caller's values, CW_USEDEFAULT included.
    w->x = x == CW_USEDEFAULT ? 0 : x;
    w->y = y == CW_USEDEFAULT ? 0 : y;
    w->cx = width == CW_USEDEFAULT ? 0 : width;
    w->cy = height == CW_USEDEFAULT ? 0 : height;
    w->instance = instance;
    w->enabled = (style & WS_DISABLED) == 0;
    // For a child the menu argument carries the control id. Any other window records the given
    // parent as its owner and enters the stacking order, where TopLevelOrder skips it until it is
    // visible.
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = static_cast<int16_t>(menu);
    } else {
        w->owner = parent;
        BringToTop(w->handle);
    }
    HWND handle = w->handle;
    // Lives on this stack frame, so a procedure may use the pointer only while it handles the two
    // creation messages.
    CREATESTRUCT create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    // A window procedure that refuses WM_NCCREATE refuses the window.
    if (!SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        DestroyWindow(handle);
        return 0;
    }
    if (!Find(handle))
        return 0;
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    Window *made = Find(handle);
    if (!made)
        return 0;  // destroyed while being created
    // Showing comes last, so WM_SHOWWINDOW reaches a window whose WM_CREATE has already succeeded.
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

// The window sees WM_DESTROY while its children still exist, then children and owned windows go,
// and WM_NCDESTROY is the last message sent from here. The handle stays valid for Find until the
// slot is reset at the end.
BOOL DestroyWindow(HWND hwnd)
{
    Window *w = Find(hwnd);
    if (!w || w->destroying)
        return FALSE;
    // Set before any message goes out, so a procedure that calls DestroyWindow again from one of
    // them gets FALSE instead of a second teardown.
    w->destroying = true;
    if (w->visible && !w->parent)
        ShowWindow(hwnd, SW_HIDE);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : Children(hwnd))
        DestroyWindow(child);
    State &s = state();
    for (Window &other : s.windows)
        if (other.used && other.owner == hwnd && !other.destroying)
            DestroyWindow(other.handle);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    if (s.focus == hwnd)
        s.focus = 0;
    // A dialog remembers which control had the focus; that handle must be cleared before the slot
    // can be given to another window.
    for (Window &other : s.windows)
        if (other.used && other.focus == hwnd)
            other.focus = 0;
    s.zOrder.erase(std::remove(s.zOrder.begin(), s.zOrder.end(), hwnd), s.zOrder.end());
    // Messages still queued for the window are dropped with it.
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [hwnd](const MSG &m) { return m.hwnd == hwnd; }),
                  s.queue.end());
    if (Window *gone = Find(hwnd))
        *gone = Window();
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

// Runs the procedure at once, ahead of anything queued. A missing window gives 0, which a caller
// cannot tell from a procedure's own 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    if (!w || !w->proc)
        return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

// Handle 0 is accepted and queues a message for no window, which DispatchMessage later ignores.
// lParam is stored as it is, so anything it points to must live until the message is handled.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !Find(hwnd))
        return FALSE;
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    state().queue.push_back(m);
    return TRUE;
}

// WM_QUIT is reported only with an empty queue, so messages posted before or after PostQuitMessage
// come first. Without PM_REMOVE the message or the quit flag stays for the next call.
BOOL PeekMessage(MSG *message, HWND, UINT, UINT, UINT remove)
{
    State &s = state();
    if (s.queue.empty()) {
        if (!s.quitPosted)
            return FALSE;
        if (message) {
            *message = MSG{};
            message->message = WM_QUIT;
            message->wParam = static_cast<WPARAM>(s.quitCode);
        }
        if (remove & PM_REMOVE)
            s.quitPosted = false;
        return TRUE;
    }
    if (message)
        *message = s.queue.front();
    if (remove & PM_REMOVE)
        s.queue.pop_front();
    return TRUE;
}

// Input is not returned directly: it is posted, and the next pass takes it from the queue. A Call
// event runs its function here and yields no message of its own, so the loop goes on. When
// WaitForInput reports failure, the caller gets WM_QUIT with code 0.
BOOL GetMessage(MSG *message, HWND hwnd, UINT first, UINT last)
{
    MSG m{};
    for (;;) {
        if (PeekMessage(&m, hwnd, first, last, PM_REMOVE)) {
            if (message)
                *message = m;
            return m.message == WM_QUIT ? FALSE : TRUE;
        }
        // Nothing queued: input goes to whatever window has the focus.
        InputEvent event;
        if (!WaitForInput(event)) {
            if (message) {
                *message = MSG{};
                message->message = WM_QUIT;
            }
            return FALSE;
        }
        HWND target = GetFocus();
        if (event.kind == EventKind::Key)
            PostMessage(target, (event.modifiers & KEYMOD_ALT) ? WM_SYSKEYDOWN : WM_KEYDOWN, event.key,
                        event.modifiers);
        else if (event.kind == EventKind::Char)
            PostMessage(target, WM_CHAR, event.key, event.modifiers);
        else if (event.kind == EventKind::Call && event.call)
            event.call(ActiveModalDialog());
    }
}

BOOL TranslateMessage(const MSG *message)
{
    // Characters arrive from the front ends already as WM_CHAR.
    return message && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG *message)
{
    if (!message || !message->hwnd)
        return 0;
    return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int16_t exitCode)
{
    state().quitPosted = true;
    state().quitCode = exitCode;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before the comparison, so SC_CLOSE + 2 still closes the
        // window. Going through WM_CLOSE lets the procedure handle the request before the default
        // destroys the window.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
        return TRUE;
    case WM_GETTEXT: {
        char *buffer = reinterpret_cast<char *>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // wParam is the buffer size with the terminator, and the zero check above keeps the
        // subtraction from wrapping. For "Hello" and size 4, n is 3: the buffer gets "Hel" and the
        // result is 3.
        size_t n = std::min<size_t>(w->text.size(), wParam - 1u);
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    default:
        return 0;
    }
}

HWND GetParent(HWND hwnd)
{
    Window *w = Find(hwnd);
    if (!w)
        return 0;
    return w->parent ? w->parent : w->owner;
}

// Searches direct children in creation order, so of two controls with the same id the older one is
// found.
HWND GetDlgItem(HWND dialog, int16_t id)
{
    if (!Find(dialog))
        return 0;
    for (HWND child : Children(dialog))
        if (Find(child)->id == id)
            return child;
    return 0;
}

int16_t GetDlgCtrlID(HWND hwnd)
{
    Window *w = Find(hwnd);
    return w ? w->id : 0;
}

DWORD GetWindowStyle(HWND hwnd)
{
    Window *w = Find(hwnd);
    return w ? w->style : 0;
}

LPARAM SetWindowLongPtr(HWND hwnd, int16_t index, LPARAM value)
{
    Window *w = Find(hwnd);
    if (!w || index != DWLP_USER)
        return 0;
    return std::exchange(w->user, value);
}

LPARAM GetWindowLongPtr(HWND hwnd, int16_t index)
{
    Window *w = Find(hwnd);
    return w && index == DWLP_USER ? w->user : 0;
}

// Returns whether the window was disabled before, not whether the call worked. The flag and the
// WS_DISABLED bit change together so that GetWindowStyle agrees with IsWindowEnabled; WM_ENABLE is
// sent only on a real change.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window *w = Find(hwnd);
    if (!w)
        return FALSE;
    bool wasDisabled = !w->enabled;
    w->enabled = enable != 0;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (wasDisabled == !w->enabled)
        return wasDisabled ? TRUE : FALSE;
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    if (!enable && GetFocus() == hwnd) {
        // A disabled control cannot keep the focus; the dialog keeps it meanwhile.
        state().focus = 0;
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window *w = Find(hwnd);
    return w && w->enabled ? TRUE : FALSE;
}

// Any command but SW_HIDE shows the window. If nothing changes, no message is sent and a window
// already visible is not raised; the result is the earlier visibility.
BOOL ShowWindow(HWND hwnd, int16_t command)
{
    Window *w = Find(hwnd);
    if (!w)
        return FALSE;
    bool wasVisible = w->visible;
    bool show = command != SW_HIDE;
    if (show == wasVisible)
        return wasVisible ? TRUE : FALSE;
    w->visible = show;
    if (show)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    if (!w->parent && show)
        BringToTop(hwnd);
    SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!show && GetFocus() == hwnd)
        state().focus = 0;
    return wasVisible ? TRUE : FALSE;
}

// A child counts as visible only when all its ancestors are; owners play no part.
BOOL IsWindowVisible(HWND hwnd)
{
    Window *w = Find(hwnd);
    if (!w || !w->visible)
        return FALSE;
    return w->parent ? IsWindowVisible(w->parent) : TRUE;
}

BOOL UpdateWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

HWND SetFocus(HWND hwnd)
{
    State &s = state();
    HWND previous = s.focus;
    if (hwnd && !Find(hwnd))
        return 0;
    if (hwnd == previous)
        return previous;
    // Changed before the messages go out, so GetFocus already gives the new window inside
    // WM_KILLFOCUS. SetFocus(0) sends only that message.
    s.focus = hwnd;
    if (previous && Find(previous))
        SendMessage(previous, WM_KILLFOCUS, hwnd, 0);
    if (hwnd) {
        HWND top = topLevelOf(hwnd);
        // The top-level window remembers its focused control, but not itself when it takes the
        // focus directly.
        if (Window *dialog = Find(top); dialog && top != hwnd)
            dialog->focus = hwnd;
        SendMessage(hwnd, WM_SETFOCUS, previous, 0);
    }
    return previous;
}

HWND GetFocus() { return Find(state().focus) ? state().focus : 0; }

HWND GetActiveWindow()
{
    HWND modal = ActiveModalDialog();
    if (modal)
        return modal;
    auto order = TopLevelOrder();
    return order.empty() ? 0 : order.back();
}

// The text is asked for by message, so a procedure can supply its own. The buffer is emptied first
// and holds a valid string even if nothing is written.
int16_t GetWindowText(HWND hwnd, char *buffer, int16_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    if (!Find(hwnd))
        return 0;
    return static_cast<int16_t>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetWindowText(HWND hwnd, const char *text)
{
    if (!Find(hwnd))
        return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int16_t GetWindowTextLength(HWND hwnd)
{
    return static_cast<int16_t>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int16_t GetDlgItemText(HWND dialog, int16_t id, char *buffer, int16_t size)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return GetWindowText(item, buffer, size);
}

BOOL SetDlgItemText(HWND dialog, int16_t id, const char *text) { return SetWindowText(GetDlgItem(dialog, id), text); }

BOOL CheckDlgButton(HWND dialog, int16_t id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

// A missing control becomes handle 0, for which SendMessage returns 0, so it reads as unchecked.
UINT IsDlgButtonChecked(HWND dialog, int16_t id)
{
    return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

}  // namespace win
