// The demonstration program's window procedure and dialog procedures. The whole
// program runs inside the creation of its hidden main window: the welcome dialog
// is modal, and when it ends the window closes itself and the quit message ends
// the message loop.
#include "demo/showcase.h"

#include "lexova.h"

#include <cstring>

using namespace win;

// A bare file name: main adds the installed data folder to the help search before WinMain runs.
const char *const ShowcaseHelpFile = "showcase.hlp";

void RegisterShowcaseResources();

namespace {

// Set in WM_CREATE, before the first dialog opens, because ABOUTDLGPROC receives no instance yet
// needs one to run the farewell dialog.
HINSTANCE programInstance = 0;

// These four values must match the ids in the dialog templates.
const WORD startDemoId = 1001;
const WORD aboutId = 1000;
const WORD welcomeDialog = 101;
const WORD farewellDialog = 102;

// Puts the library's version in parentheses after the dialog's caption.
void showVersionInCaption(HWND dialog)
{
    char caption[128];
    GetWindowText(dialog, caption, sizeof caption);
    char version[20];
    LEXOVA_VERSION(version, sizeof version);
    // Large enough for the longest result: 127 caption characters, 19 of version and 3 for the
    // blank and parentheses make 149, plus the terminator.
    char shown[160];
    wsprintf(shown, sizeof shown, "%s (%s)", caption, version);
    SetWindowText(dialog, shown);
}

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char *, int16_t)
{
    // Has to come before CreateWindow, whose WM_CREATE already opens the welcome dialog.
    RegisterShowcaseResources();
    if (previousInstance == 0) {
        WNDCLASS showcase{};
        showcase.style = CS_VREDRAW | CS_HREDRAW;
        showcase.lpfnWndProc = WINPROC;
        showcase.hInstance = instance;
        showcase.hIcon = LoadIcon(instance, "Showcase");
        showcase.hCursor = LoadCursor(0, IDC_ARROW);
        showcase.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        showcase.lpszMenuName = "Showcase";
        showcase.lpszClassName = "Showcase";
        RegisterClass(&showcase);
    }
    // Neither WS_VISIBLE nor a later ShowWindow is used, so the window stays hidden. The call
    // returns only after the user has left the welcome dialog.
    CreateWindow("Showcase", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                 CW_USEDEFAULT, 0, 0, instance, nullptr);
    MSG message{};
    // GetMessage gives 0 for the quit message, whose wParam is the 0 passed to PostQuitMessage;
    // that becomes the exit code.
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return message.wParam;
}

LRESULT WINPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        programInstance = reinterpret_cast<const CREATESTRUCT *>(lParam)->hInstance;
        // Blocks here until ABOUTDLGPROC calls EndDialog, with the hidden window as the dialog's
        // owner.
        DialogBox(programInstance, MAKEINTRESOURCE(welcomeDialog), hwnd,
                  MakeProcInstance(ABOUTDLGPROC, programInstance));
        // WM_CLOSE has no case of its own, so DefWindowProc destroys the window; that brings
        // WM_DESTROY and with it the quit message.
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int16_t ABOUTDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_SHOWWINDOW:
        showVersionInCaption(hDlg);
        return FALSE;
    case WM_COMMAND:
        if (wParam == startDemoId) {
            LEXOVA_DIALOG(hDlg);
            return TRUE;
        }
        if (wParam == aboutId) {
            WinHelp(hDlg, ShowcaseHelpFile, HELP_INDEX, 0);
            return TRUE;
        }
        // The farewell dialog runs modally on top of the welcome dialog, which ends only once the
        // farewell has been dismissed. Ending it lets the DialogBox call in WM_CREATE return.
        if (wParam == IDCANCEL) {
            DialogBox(programInstance, MAKEINTRESOURCE(farewellDialog), hDlg,
                      MakeProcInstance(BYEDLGPROC, programInstance));
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int16_t BYEDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
