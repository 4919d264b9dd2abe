// Placeholder bodies of the windowing layer while its modules are written.
#include "windows.h"

namespace win {

// Answers the windowing calls with fixed results, so code written against them links and runs
// without a window, a queue or a screen. Arguments are ignored, except that functions filling a
// text buffer leave it an empty string, and no call changes anything a later one could see. Most
// results are the zero, FALSE or null that stands for failure or absence; the exceptions are
// chosen so that callers carry on or stop cleanly. A function with a real body elsewhere, such as
// LoadString, cannot be linked together with its definition here.
std::string ScreenGrid::line(int16_t) const { return {}; }
std::string ScreenGrid::text() const { return {}; }
// Nonzero, because zero is the handle that the real lookup in resources.cpp rejects. Every module
// name gets the same handle.
HINSTANCE GetModuleInstance(const char *) { return 1; }
// An empty literal rather than null, so the result can be read as a string without a test.
const char *GetModuleName(HINSTANCE) { return ""; }
void RegisterDialogTemplates(HINSTANCE, const DialogTemplate *, size_t) {}
void RegisterStringTable(HINSTANCE, const StringResource *, size_t) {}
const DialogTemplate *FindDialogTemplate(HINSTANCE, const char *) { return nullptr; }
ResourceRegistration::ResourceRegistration(const char *, const DialogTemplate *, size_t, const StringResource *, size_t) {}
// Matches the real function when the id is not found: the buffer ends up empty and the length is
// 0. A null buffer or a size of zero or less is left untouched.
int16_t LoadString(HINSTANCE, UINT, char *buffer, int16_t size) { if (buffer && size > 0) buffer[0] = 0; return 0; }
int16_t wsprintf(char *buffer, int16_t size, const char *, ...) { if (buffer && size > 0) buffer[0] = 0; return 0; }
// Hands back the procedure itself, so the result can still be called and there is nothing for
// FreeProcInstance to release.
DLGPROC MakeProcInstance(DLGPROC procedure, HINSTANCE) { return procedure; }
WNDPROC MakeProcInstance(WNDPROC procedure, HINSTANCE) { return procedure; }
void FreeProcInstance(DLGPROC) {}
ATOM RegisterClass(const WNDCLASS *) { return 0; }
HWND CreateWindow(const char *, const char *, DWORD, int16_t, int16_t, int16_t, int16_t, HWND, HMENU, HINSTANCE, void *) { return 0; }
BOOL DestroyWindow(HWND) { return FALSE; }
BOOL IsWindow(HWND) { return FALSE; }
LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT SendDlgItemMessage(HWND, int16_t, UINT, WPARAM, LPARAM) { return 0; }
BOOL PostMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
// FALSE is what GetMessage gives on WM_QUIT, so the usual message loop ends at once instead of
// spinning on messages that never come.
BOOL GetMessage(MSG *, HWND, UINT, UINT) { return FALSE; }
BOOL PeekMessage(MSG *, HWND, UINT, UINT, UINT) { return FALSE; }
BOOL TranslateMessage(const MSG *) { return FALSE; }
LRESULT DispatchMessage(const MSG *) { return 0; }
void PostQuitMessage(int16_t) {}
LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
HWND GetParent(HWND) { return 0; }
HWND GetDlgItem(HWND, int16_t) { return 0; }
int16_t GetDlgCtrlID(HWND) { return 0; }
DWORD GetWindowStyle(HWND) { return 0; }
BOOL EnableWindow(HWND, BOOL) { return FALSE; }
BOOL IsWindowEnabled(HWND) { return FALSE; }
BOOL ShowWindow(HWND, int16_t) { return FALSE; }
BOOL IsWindowVisible(HWND) { return FALSE; }
BOOL UpdateWindow(HWND) { return FALSE; }
HWND SetFocus(HWND) { return 0; }
HWND GetFocus() { return 0; }
HWND GetActiveWindow() { return 0; }
int16_t GetWindowText(HWND, char *buffer, int16_t size) { if (buffer && size > 0) buffer[0] = 0; return 0; }
BOOL SetWindowText(HWND, const char *) { return FALSE; }
int16_t GetWindowTextLength(HWND) { return 0; }
int16_t GetDlgItemText(HWND, int16_t, char *buffer, int16_t size) { if (buffer && size > 0) buffer[0] = 0; return 0; }
BOOL SetDlgItemText(HWND, int16_t, const char *) { return FALSE; }
BOOL CheckDlgButton(HWND, int16_t, UINT) { return FALSE; }
UINT IsDlgButtonChecked(HWND, int16_t) { return 0; }
// LB_ERR rather than 0, since 0 could be taken for the length of an empty item.
LRESULT GetItemText(HWND, int16_t, char *, int16_t) { return LB_ERR; }
// In Windows -1 reports a dialog box that could not be created, which keeps it apart from an
// ordinary result such as IDOK or IDCANCEL.
int16_t DialogBox(HINSTANCE, const char *, HWND, DLGPROC) { return -1; }
int16_t DialogBox(HINSTANCE, WORD, HWND, DLGPROC) { return -1; }
int16_t DialogBoxParam(HINSTANCE, const char *, HWND, DLGPROC, LPARAM) { return -1; }
BOOL EndDialog(HWND, int16_t) { return FALSE; }
LRESULT DefDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
// Returns without waiting, as if OK had been pressed; a caller that asks a yes or no question gets
// neither answer.
int16_t MessageBox(HWND, const char *, const char *, UINT) { return IDOK; }
BOOL MessageBeep(UINT) { return TRUE; }
BOOL GetOpenFileName(OPENFILENAME *) { return FALSE; }
BOOL WinHelp(HWND, const char *, UINT, DWORD) { return FALSE; }
void AddHelpFolder(const char *) {}
HCURSOR LoadCursor(HINSTANCE, WORD) { return 0; }
HCURSOR LoadCursor(HINSTANCE, const char *) { return 0; }
HCURSOR SetCursor(HCURSOR) { return 0; }
HCURSOR GetCursor() { return 0; }
int16_t ShowCursor(BOOL) { return 0; }
bool CursorIsBusy() { return false; }
HICON LoadIcon(HINSTANCE, WORD) { return 0; }
HICON LoadIcon(HINSTANCE, const char *) { return 0; }
COLORREF GetSysColor(int16_t) { return 0; }
HBRUSH CreateSolidBrush(COLORREF) { return 0; }
HGDIOBJ GetStockObject(int16_t) { return 0; }
BOOL DeleteObject(HGDIOBJ) { return FALSE; }
COLORREF SetBkColor(HDC, COLORREF) { return 0; }
COLORREF SetTextColor(HDC, COLORREF) { return 0; }
COLORREF GetBkColor(HDC) { return 0; }
COLORREF GetBrushColor(HBRUSH) { return 0; }
int GdiLiveObjectCount() { return 0; }
void RenderScreen(ScreenGrid &, int16_t, int16_t) {}
// The rectangle is not written, so a caller must test the result before reading it.
BOOL GetWindowCellRect(HWND, RECT *) { return FALSE; }
// With this answer TextIsUtf8 in utf8.cpp is true without asking the terminal for its locale.
FrontEnd CurrentFrontEnd() { return FrontEnd::Headless; }
bool TerminalPresent() { return false; }

namespace headless {
void Install(int16_t, int16_t) {}
void Uninstall() {}
bool Installed() { return false; }
void PostKey(WORD, WORD) {}
void PostChar(char, WORD) {}
void PostText(const char *) {}
void PostClick(int16_t) {}
void PostDoubleClick(int16_t) {}
void PostClickLine(int16_t, int16_t) {}
void PostDoubleClickLine(int16_t, int16_t) {}
void PostClickAt(int16_t, int16_t) {}
void PostDoubleClickAt(int16_t, int16_t) {}
void PostCloseBox() {}
void PostResize(int16_t, int16_t) {}
// The function is dropped without being called, so effects expected from it do not happen.
void PostCall(std::function<void(HWND)>) {}
size_t PendingEvents() { return 0; }
bool ScriptExhausted() { return false; }
void AnswerMessageBox(int16_t) {}
void AnswerFileDialog(const char *) {}
void CancelFileDialog() {}
// The accessors below return references, which need objects that live on after the call; a
// temporary would leave them dangling.
static const std::vector<MessageBoxRecord> noBoxes;
static const std::vector<FileDialogRecord> noFiles;
static const std::vector<HelpRecord> noHelp;
static const std::string noScreen;
const std::vector<MessageBoxRecord> &MessageBoxes() { return noBoxes; }
const std::vector<FileDialogRecord> &FileDialogs() { return noFiles; }
const std::vector<HelpRecord> &HelpRequests() { return noHelp; }
ScreenGrid Screen() { return {}; }
std::string ScreenText() { return {}; }
const std::string &LastWaitScreen() { return noScreen; }
} // namespace headless

} // namespace win
