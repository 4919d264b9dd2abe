// The windowing layer: a small message-based window system with the names of the
// 16-bit desktop services the dialogs and the demonstration program are written
// against (windows and their procedures, dialogs and controls, message boxes, the
// file dialog, the help viewer, cursors, colours and brushes, resources). It
// knows nothing of the thesaurus. internal.h describes its layering: which file
// holds what, and the one place per kind of control.
//
// Conventions:
//  1. Everything lives in namespace win. Handles (HWND, HINSTANCE, HBRUSH, ...) are
//     16-bit numbers; 0 means "none" (pass 0, not NULL, for a missing handle).
//  2. WPARAM and UINT are 16-bit; LPARAM and LRESULT are pointer-sized, so a message
//     can carry a string pointer. WM_COMMAND gives the control id in wParam and packs
//     the notification code in bits 16-31 and the control's handle in bits 0-15 of
//     lParam (HIWORD/LOWORD).
//  3. List and combo box item data is 32-bit; LB_GETITEMDATA and CB_GETITEMDATA give
//     it sign-extended, so an item value of -1 (0xFFFFFFFF) compares equal to LB_ERR.
//  4. Every copy into a caller's buffer that takes a size copies at most size-1
//     characters and terminates the buffer. LB_GETTEXT and CB_GETLBTEXT, which take
//     no size, write the whole line (LB_GETTEXTLEN + 1 bytes); GetItemText is the
//     bounded form.
//  5. Dialog units map to character cells: 4 horizontal units per column, 8 vertical
//     units per row. The whole window tree renders into one grid of cells, which the
//     terminal front end (ncurses) shows and the headless front end keeps for tests.
//  6. A modal loop (DialogBox, MessageBox, the file dialog, the help viewer) lets go
//     of the library-wide lock only while it waits for input.
//  7. The headless front end's test interface (scripted input, answers, records)
//     is in headless.h, for tests only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win {

// ---------------------------------------------------------------- basic types

using BOOL = int16_t;
using UINT = uint16_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using BYTE = uint8_t;
using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;

using HANDLE = uint16_t;
using HWND = uint16_t;
using HINSTANCE = uint16_t;
using HMODULE = uint16_t;
using HTASK = uint16_t;
using HMENU = uint16_t;
using HICON = uint16_t;
using HCURSOR = uint16_t;
using HBRUSH = uint16_t;
using HGDIOBJ = uint16_t;
using HDC = uint16_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Window procedure (the demo's WINPROC) and dialog procedure (THESDLGPROC ...).
using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
using DLGPROC = int16_t (*)(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

constexpr WORD LOWORD(LPARAM value) { return static_cast<WORD>(static_cast<uintptr_t>(value) & 0xFFFF); }
constexpr WORD HIWORD(LPARAM value) { return static_cast<WORD>((static_cast<uintptr_t>(value) >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// A resource given by number where a name is expected (DialogBox(inst, MAKEINTRESOURCE(101), ...)).
inline const char *MAKEINTRESOURCE(WORD id) { return reinterpret_cast<const char *>(static_cast<uintptr_t>(id)); }
inline bool IS_INTRESOURCE(const char *name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

struct POINT {
    int16_t x;
    int16_t y;
};

struct RECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char *lpszMenuName;
    const char *lpszClassName;
};

// What WM_CREATE (and WM_NCCREATE) carry in lParam.
struct CREATESTRUCT {
    void *lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int16_t cy;
    int16_t cx;
    int16_t y;
    int16_t x;
    LONG style;
    const char *lpszName;
    const char *lpszClass;
    DWORD dwExStyle;
};

// ---------------------------------------------------------------- messages

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SHOWWINDOW = 0x0018;   // wParam: TRUE shown, FALSE hidden
constexpr UINT WM_CTLCOLOR = 0x0019;     // wParam: HDC; lParam: control in low word, CTLCOLOR_ type in high word
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;      // wParam: VK_ code
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;         // wParam: character
constexpr UINT WM_SYSKEYDOWN = 0x0104;   // a key with Alt
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;   // wParam: the control that gets the focus when TRUE is returned
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;   // wParam: SC_CLOSE
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_LBUTTONDOWN = 0x0201;  // lParam: cell column (low word) and row (high word) in the window
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM SC_CLOSE = 0xF060;

// Dialog manager messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;  // gives MAKELPARAM(id, DC_HASDEFID) or 0
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// Button messages and notifications.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;  // wParam: 0 unchecked, 1 checked
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;
constexpr WORD BST_UNCHECKED = 0;
constexpr WORD BST_CHECKED = 1;
constexpr WORD BST_FOCUS = 0x0008;

// Edit messages and notifications.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;     // lParam: start (low word), end (high word); end 0xFFFF = text end
constexpr UINT EM_LIMITTEXT = 0x00C5;  // wParam: the most characters (0 = no limit)
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;

// List box messages (index in wParam, text or data in lParam).
constexpr UINT LB_ADDSTRING = 0x0180;      // gives the new line's index
constexpr UINT LB_INSERTSTRING = 0x0181;   // wParam: index, 0xFFFF = end
constexpr UINT LB_DELETESTRING = 0x0182;   // gives the number of lines left, or LB_ERR
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;      // wParam 0xFFFF removes the selection (and gives LB_ERR)
constexpr UINT LB_GETCURSEL = 0x0188;      // LB_ERR (-1) without a selection
constexpr UINT LB_GETTEXT = 0x0189;        // lParam: buffer of LB_GETTEXTLEN+1 bytes; gives the length or LB_ERR
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;     // wParam: search starts after this line (0xFFFF: from the start); matches a line's beginning, any case
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMDATA = 0x0199;    // 32-bit value, 0 unless set, sign-extended; LB_ERR for no line
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;  // whole line, any case
constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;
constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SELCANCEL = 3;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

// Combo box messages (the list box operations under CB_ names).
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;      // lParam: buffer of CB_GETLBTEXTLEN+1 bytes
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;   // also empties the edit field
constexpr UINT CB_FINDSTRING = 0x014C;     // line beginning, any case
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;      // copies the line into the edit field; 0xFFFF empties it
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;  // whole line, any case
constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;
constexpr WORD CBN_ERRSPACE = static_cast<WORD>(-1);
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

// ---------------------------------------------------------------- styles

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;

constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_NOPREFIX = 0x80;

constexpr DWORD BS_PUSHBUTTON = 0x00;
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
constexpr DWORD BS_CHECKBOX = 0x02;
constexpr DWORD BS_AUTOCHECKBOX = 0x03;
constexpr DWORD BS_RADIOBUTTON = 0x04;
constexpr DWORD BS_3STATE = 0x05;
constexpr DWORD BS_AUTO3STATE = 0x06;
constexpr DWORD BS_GROUPBOX = 0x07;
constexpr DWORD BS_AUTORADIOBUTTON = 0x09;

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_STANDARD = 0x00A00003;

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr int16_t CW_USEDEFAULT = static_cast<int16_t>(0x8000);

constexpr int16_t SW_HIDE = 0;
constexpr int16_t SW_SHOWNORMAL = 1;
constexpr int16_t SW_NORMAL = 1;
constexpr int16_t SW_SHOW = 5;

// Dialog and message box results.
constexpr int16_t IDOK = 1;
constexpr int16_t IDCANCEL = 2;
constexpr int16_t IDABORT = 3;
constexpr int16_t IDRETRY = 4;
constexpr int16_t IDIGNORE = 5;
constexpr int16_t IDYES = 6;
constexpr int16_t IDNO = 7;

// MessageBox types.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

// Virtual keys.
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F4 = 0x73;

// Modifier bits of posted keys (headless input, and what the terminal reads).
constexpr WORD KEYMOD_SHIFT = 0x01;
constexpr WORD KEYMOD_CTRL = 0x02;
constexpr WORD KEYMOD_ALT = 0x04;

// ---------------------------------------------------------------- module instances and resources

// One control of a dialog template. className is "BUTTON", "STATIC", "EDIT",
// "LISTBOX" or "COMBOBOX"; style holds the WS_ bits and the class's own bits
// (WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP ...); position and size
// in dialog units.
struct DialogItemTemplate {
    const char *className;
    DWORD style;
    int16_t id;
    const char *text;
    int16_t x, y, cx, cy;
};

// A dialog template: found by name (number 0) or by number (name nullptr).
// Controls in tab order, as the template lists them.
struct DialogTemplate {
    const char *name;
    WORD number;
    DWORD style;
    const char *caption;
    int16_t x, y, cx, cy;
    int16_t pointSize;
    const char *faceName;
    const DialogItemTemplate *items;
    size_t itemCount;
};

// One entry of a module's string table.
struct StringResource {
    WORD id;
    const char *text;
};

// The instance handle of a module ("LEXOVA16", "SHOWCS16"); the same name always
// gives the same handle, made on first use.
HINSTANCE GetModuleInstance(const char *moduleName);
// The module name of an instance, or "" for an unknown one.
const char *GetModuleName(HINSTANCE instance);
// Adds dialog templates to a module's resources (the arrays must outlive the
// process's use of them; later entries with the same name or number win).
void RegisterDialogTemplates(HINSTANCE instance, const DialogTemplate *templates, size_t count);
// Adds strings to a module's string table (the array must stay valid).
void RegisterStringTable(HINSTANCE instance, const StringResource *strings, size_t count);
// The template registered for instance under name (or MAKEINTRESOURCE number), or nullptr.
const DialogTemplate *FindDialogTemplate(HINSTANCE instance, const char *name);

// Registers a module's resources from a namespace-scope object at load time.
struct ResourceRegistration {
    ResourceRegistration(const char *moduleName, const DialogTemplate *templates, size_t templateCount,
                         const StringResource *strings, size_t stringCount);
};

// Copies string id of instance's table into buffer (at most size-1 characters,
// terminated); gives the length copied, 0 (and an empty buffer) for a missing id.
int16_t LoadString(HINSTANCE instance, UINT id, char *buffer, int16_t size);

// Bounded formatting with the formats the dialogs use (%s, %d, %ld, %u, %x, %c,
// %%, with flags and widths): writes at most size-1 characters and terminates;
// gives the number of characters written.
int16_t wsprintf(char *buffer, int16_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));

// Stands in for the code thunk of a procedure: gives the procedure itself.
DLGPROC MakeProcInstance(DLGPROC procedure, HINSTANCE instance);
WNDPROC MakeProcInstance(WNDPROC procedure, HINSTANCE instance);
void FreeProcInstance(DLGPROC procedure);

// ---------------------------------------------------------------- windows, classes, messages

// Registers a window class (names compare without regard to case); gives its atom, 0 when taken.
ATOM RegisterClass(const WNDCLASS *windowClass);
// Creates a window of a registered or built-in class; sends WM_NCCREATE and
// WM_CREATE (lParam: CREATESTRUCT). Gives its handle, or 0 when the class is
// unknown, the table is full or WM_CREATE gave -1. For a child, menu is the id.
HWND CreateWindow(const char *className, const char *windowName, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance, void *param);
// Sends WM_DESTROY to the window and then destroys its children and owned windows.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// Calls the window's procedure at once; 0 for a handle that is no window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam, LPARAM lParam);
// Appends a message to the queue that GetMessage and the modal loops read.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the next message; FALSE for WM_QUIT. With an empty queue it waits for
// input from the front end; with no input left (headless) it gives FALSE.
BOOL GetMessage(MSG *message, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(MSG *message, HWND hwnd, UINT first, UINT last, UINT remove);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
BOOL TranslateMessage(const MSG *message);
LRESULT DispatchMessage(const MSG *message);
void PostQuitMessage(int16_t exitCode);
// The default handling: WM_CLOSE destroys the window, WM_SYSCOMMAND SC_CLOSE sends
// WM_CLOSE, WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH work on the window text.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetParent(HWND hwnd);
HWND GetDlgItem(HWND dialog, int16_t id);
int16_t GetDlgCtrlID(HWND hwnd);
DWORD GetWindowStyle(HWND hwnd);
// A window's user value (index DWLP_USER; pointer-sized, 0 until set): what a
// dialog procedure keeps of its own, such as the state DialogBoxParam handed it.
// SetWindowLongPtr gives the previous value; both give 0 for another index or a
// handle that is no window.
constexpr int16_t DWLP_USER = 8;
LPARAM SetWindowLongPtr(HWND hwnd, int16_t index, LPARAM value);
LPARAM GetWindowLongPtr(HWND hwnd, int16_t index);
// Enables or disables input; gives TRUE when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// SW_SHOW or SW_HIDE (sends WM_SHOWWINDOW when the state changes); gives TRUE
// when the window was visible before.
BOOL ShowWindow(HWND hwnd, int16_t command);
BOOL IsWindowVisible(HWND hwnd);
BOOL UpdateWindow(HWND hwnd);
// Moves the keyboard focus; gives the window that had it (0 for none or a bad handle).
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
// Copies at most size-1 characters of the window's text (for a combo box: its
// edit field or selected line) and terminates; gives the number copied.
int16_t GetWindowText(HWND hwnd, char *buffer, int16_t size);
BOOL SetWindowText(HWND hwnd, const char *text);
int16_t GetWindowTextLength(HWND hwnd);
int16_t GetDlgItemText(HWND dialog, int16_t id, char *buffer, int16_t size);
BOOL SetDlgItemText(HWND dialog, int16_t id, const char *text);
BOOL CheckDlgButton(HWND dialog, int16_t id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int16_t id);
// Bounded LB_GETTEXT / CB_GETLBTEXT: copies at most size-1 characters of line
// index of a list box or combo box; gives the length copied or LB_ERR.
LRESULT GetItemText(HWND control, int16_t index, char *buffer, int16_t size);

// ---------------------------------------------------------------- dialogs

// Runs the dialog of template (a name, or MAKEINTRESOURCE(number)) of instance
// modally: creates it and its controls, sends WM_INITDIALOG (TRUE from it puts the
// focus on the first tab-stop control), shows it (WM_SHOWWINDOW), disables owner
// meanwhile, and gives the value passed to EndDialog; -1 when the template is
// missing or the dialog cannot be made.
int16_t DialogBox(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC procedure);
int16_t DialogBox(HINSTANCE instance, WORD templateNumber, HWND owner, DLGPROC procedure);
int16_t DialogBoxParam(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC procedure,
                       LPARAM initParam);
// Ends the modal loop of dialog with result once the current message is handled.
BOOL EndDialog(HWND dialog, int16_t result);
// The default dialog handling; the dialog manager calls it when the dialog
// procedure gives FALSE. The keyboard of a dialog: Tab/Shift-Tab through the
// WS_TABSTOP controls (an edit field reached so has its text selected); Enter
// presses the focused push button, else the default push button (nothing when it
// is disabled), else sends IDOK; Esc sends IDCANCEL; the close mark, Ctrl-W and
// Alt-F4 (WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE) send IDCANCEL too, except in a
// dialog that has an OK button and no Cancel button, where they press OK; Alt+letter, or the plain letter
// when the focus is on a button, acts on the control whose text marks it with &
// (a static text's mnemonic focuses the control after it); arrows move within a
// list or combo box, or from button to button within a WS_GROUP group, checking
// auto radio buttons; Space presses a focused button; F4 or Alt+Down opens a combo
// box's list. Letters typed in a list box select the next line that begins with them.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A host's cancel for the outermost dialog it runs. By default a dialog's procedure
// alone decides what a cancel (Esc, Ctrl-W, Alt-F4, the close mark) does: it gets
// IDCANCEL, and a procedure that ignores it keeps its dialog open. With a handler
// set, a cancel of the outermost open dialog of a module's template (not a message
// box, file dialog or help viewer, nor a dialog opened over it) goes to the handler
// instead, and the key line shows "Esc Cancel". Gives the handler set before
// (nullptr: none); nullptr puts the default back.
using CANCELPROC = void (*)(HWND dialog);
CANCELPROC SetOutermostCancel(CANCELPROC handler);

// Shows a modal message box and gives the id of the button pressed (IDOK ...);
// owner may be 0. The default button is the first one (MB_DEFBUTTON2/3 move it).
int16_t MessageBox(HWND owner, const char *text, const char *caption, UINT type);
BOOL MessageBeep(UINT type);

// ---------------------------------------------------------------- file dialog

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
// Ours: the dialog stays in the initial folder (its Folders list shows that folder
// alone, and a folder name typed is not entered).
constexpr DWORD OFN_INITIALFOLDERONLY = 0x40000000;

// With OFN_ENABLEHOOK, lpfnHook is one of these: asked of every name the user gives,
// before the dialog asks or accepts anything; nonzero refuses the name (the
// procedure has told the user why) and the dialog stays open.
using OFNCHECKPROC = UINT (*)(HWND dialog, const char *path);

// The record of GetOpenFileName. lpstrFilter holds pairs of NUL-terminated texts
// (description, pattern such as "*.tth"), ended by an empty text.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    const char *lpstrFilter;
    char *lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    char *lpstrFile;
    DWORD nMaxFile;
    char *lpstrFileTitle;
    DWORD nMaxFileTitle;
    const char *lpstrInitialDir;
    const char *lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    const char *lpstrDefExt;
    LPARAM lCustData;
    void *lpfnHook;
    const char *lpTemplateName;
};

// Shows the file dialog (folder list, files matching the chosen filter, a name
// field). Gives FALSE when cancelled; otherwise TRUE with the chosen path in
// lpstrFile (at most nMaxFile-1 characters) and nFileOffset/nFileExtension set.
// A name that does not exist is refused unless OFN_CREATEPROMPT is set and the
// user confirms "... does not exist. Create the file?" (a name the hook refuses
// never reaches that question); without OFN_NOCHANGEDIR
// the working folder becomes the chosen file's folder.
BOOL GetOpenFileName(OPENFILENAME *ofn);

// ---------------------------------------------------------------- help

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_KEY = 0x0101;

// Shows a plain-text help file in a modal viewer. A line "#<number> <title>"
// starts the section of a context number; a line "#index" starts the index
// (without one, the index is the file's beginning). HELP_CONTEXT opens at the
// section of data (the index when there is none), HELP_INDEX at the index;
// HELP_QUIT does nothing. A file that cannot be opened is reported in a message
// box "Cannot find the help file <name>." under the caption "Help" and gives
// FALSE. A name without a folder is looked for in the working folder, then in
// the folders of AddHelpFolder, then beside the running program, then beside the
// window system's library.
BOOL WinHelp(HWND hwnd, const char *helpFile, UINT command, DWORD data);
void AddHelpFolder(const char *folder);

// ---------------------------------------------------------------- cursors, icons, colours, brushes

constexpr WORD IDC_ARROW = 32512;
constexpr WORD IDC_IBEAM = 32513;
constexpr WORD IDC_WAIT = 32514;
constexpr WORD IDI_APPLICATION = 32512;

// A system cursor by number (instance 0) or a module's cursor by name (none are
// registered: 0).
HCURSOR LoadCursor(HINSTANCE instance, WORD cursorId);
HCURSOR LoadCursor(HINSTANCE instance, const char *cursorName);
// Sets the shown cursor, gives the previous one; the wait cursor shows as a busy
// mark on the screen.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Raises (TRUE) or lowers the cursor's show count and gives the new count; the
// cursor shows while the count is 0 or more.
int16_t ShowCursor(BOOL show);
// True while the wait cursor is set and shown (what the busy mark shows).
bool CursorIsBusy();

HICON LoadIcon(HINSTANCE instance, WORD iconId);
HICON LoadIcon(HINSTANCE instance, const char *iconName);  // no icon resources: 0

constexpr int16_t COLOR_SCROLLBAR = 0;
constexpr int16_t COLOR_BACKGROUND = 1;
constexpr int16_t COLOR_ACTIVECAPTION = 2;
constexpr int16_t COLOR_INACTIVECAPTION = 3;
constexpr int16_t COLOR_MENU = 4;
constexpr int16_t COLOR_WINDOW = 5;
constexpr int16_t COLOR_WINDOWFRAME = 6;
constexpr int16_t COLOR_MENUTEXT = 7;
constexpr int16_t COLOR_WINDOWTEXT = 8;
constexpr int16_t COLOR_CAPTIONTEXT = 9;
constexpr int16_t COLOR_ACTIVEBORDER = 10;
constexpr int16_t COLOR_INACTIVEBORDER = 11;
constexpr int16_t COLOR_APPWORKSPACE = 12;
constexpr int16_t COLOR_HIGHLIGHT = 13;
constexpr int16_t COLOR_HIGHLIGHTTEXT = 14;
constexpr int16_t COLOR_BTNFACE = 15;
constexpr int16_t COLOR_BTNSHADOW = 16;
constexpr int16_t COLOR_GRAYTEXT = 17;
constexpr int16_t COLOR_BTNTEXT = 18;

constexpr int16_t CTLCOLOR_MSGBOX = 0;
constexpr int16_t CTLCOLOR_EDIT = 1;
constexpr int16_t CTLCOLOR_LISTBOX = 2;
constexpr int16_t CTLCOLOR_BTN = 3;
constexpr int16_t CTLCOLOR_DLG = 4;
constexpr int16_t CTLCOLOR_SCROLLBAR = 5;
constexpr int16_t CTLCOLOR_STATIC = 6;

constexpr int16_t WHITE_BRUSH = 0;
constexpr int16_t LTGRAY_BRUSH = 1;
constexpr int16_t GRAY_BRUSH = 2;
constexpr int16_t DKGRAY_BRUSH = 3;
constexpr int16_t BLACK_BRUSH = 4;
constexpr int16_t NULL_BRUSH = 5;

// The system colour of an index (0 for an unknown one).
COLORREF GetSysColor(int16_t index);
// A solid brush of a colour; 0 when the object table is full.
HBRUSH CreateSolidBrush(COLORREF color);
// A stock object (never deleted).
HGDIOBJ GetStockObject(int16_t object);
// Deletes a brush made by CreateSolidBrush; FALSE for 0, a stock object or an unknown handle.
BOOL DeleteObject(HGDIOBJ object);
// Sets a device context's background colour for text; gives the previous one.
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
// The colour of a brush (0 for none), and the number of brushes made and not deleted.
COLORREF GetBrushColor(HBRUSH brush);
int GdiLiveObjectCount();

// ---------------------------------------------------------------- front ends and rendering

// The colour numbers 0-15 of the usual terminal palette, as Cell's fg and bg hold
// them: eight colours and their bright forms.
namespace palette {
constexpr uint8_t Black = 0, Red = 1, Green = 2, Yellow = 3, Blue = 4, Magenta = 5, Cyan = 6, LightGrey = 7;
constexpr uint8_t DarkGrey = 8, BrightRed = 9, BrightGreen = 10, BrightYellow = 11, BrightBlue = 12,
                  BrightMagenta = 13, BrightCyan = 14, White = 15;
}  // namespace palette

// One character cell of the rendered screen. ch is the character's code point
// (with 8-bit texts in a terminal that is not UTF-8: the byte); a wide character
// takes two cells, the second holding CELL_CONTINUED. fg and bg are palette numbers.
struct Cell {
    char32_t ch = U' ';
    uint8_t fg = palette::LightGrey;
    uint8_t bg = palette::Black;
    uint8_t flags = 0;
};
constexpr uint8_t CELL_UNDERLINE = 0x01;  // a mnemonic letter
constexpr uint8_t CELL_REVERSE = 0x02;    // the focus or a selected line
constexpr uint8_t CELL_BOLD = 0x04;
constexpr char32_t CELL_CONTINUED = 0;  // ch of the second cell of a wide character

// The whole screen as cells.
struct ScreenGrid {
    int16_t columns = 0;
    int16_t rows = 0;
    std::vector<Cell> cells;  // row-major
    const Cell &at(int16_t column, int16_t row) const { return cells[static_cast<size_t>(row) * columns + column]; }
    std::string line(int16_t row) const;  // the characters of one row, in UTF-8
    std::string text() const;             // every row, each ended by '\n'
};

// Renders every visible top-level window (owners below what they own, the active
// dialog on top, its key line below it when there is room) into a grid of the
// given size. Any size is accepted (a small one clips).
void RenderScreen(ScreenGrid &grid, int16_t columns, int16_t rows);
// Where a window lies on the screen last rendered (cells); FALSE when not shown.
BOOL GetWindowCellRect(HWND hwnd, RECT *rect);

enum class FrontEnd { Headless, Terminal };
// The front end in use: the terminal when standard input and output are both
// terminals and no headless script is installed, else headless.
FrontEnd CurrentFrontEnd();
// True when standard input and output are a terminal the layer can use.
bool TerminalPresent();

}  // namespace win
