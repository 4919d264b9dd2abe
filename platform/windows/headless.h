// The headless front end's interface for tests: scripted input events, answers for
// message boxes and file dialogs, and records of what was shown. Part of the
// windowing layer (platform/windows); only tests and the layer itself use it.
#pragma once

#include "platform/windows/windows.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace win {

// A test installs a script, posts input, runs the code under test (which calls
// DialogBox ...) and reads the records afterwards. Every modal loop takes the next
// scripted event whenever it waits for input. When the script is used up while a
// modal loop waits, every open modal loop ends with -1 and ScriptExhausted() says
// so. Message boxes and file dialogs take their answers from their own queues
// (never from the event script): a message box without a queued answer gives its
// default button, a file dialog without one is cancelled.

namespace headless {

// Starts a fresh script (empties queues and records) and makes the layer headless
// with a screen of columns x rows.
void Install(int16_t columns = 80, int16_t rows = 24);
// Removes the script and its records; the front end is chosen as usual again.
void Uninstall();
bool Installed();

// Input events, in the order posted.
void PostKey(WORD virtualKey, WORD modifiers = 0);     // VK_TAB, VK_RETURN, ... with KEYMOD_ bits
void PostChar(char character, WORD modifiers = 0);     // a typed character ('a' with KEYMOD_ALT: a mnemonic)
void PostText(const char *text);                       // one PostChar per character
void PostClick(int16_t controlId);                     // a click on a control of the active dialog
void PostDoubleClick(int16_t controlId);
void PostClickLine(int16_t controlId, int16_t line);   // on a line of a list box or combo box list
void PostDoubleClickLine(int16_t controlId, int16_t line);
void PostClickAt(int16_t column, int16_t row);         // at a screen cell
void PostDoubleClickAt(int16_t column, int16_t row);
void PostWheelAt(int16_t column, int16_t row, int16_t lines);  // the mouse wheel turned by lines (negative: up)
void PostCloseBox();                                   // the system menu's Close (the close mark)
void PostResize(int16_t columns, int16_t rows);
// Runs check with the active dialog (0 for none) when the loop reaches this event.
void PostCall(std::function<void(HWND activeDialog)> check);
// Runs action while the loop waits for input, with the window lock let go (the
// moment another task may call the library); the loop then takes the next event.
void PostWhileWaiting(std::function<void()> action);
size_t PendingEvents();
bool ScriptExhausted();

// Answers for the next message boxes, in order (IDOK, IDYES, IDNO, IDCANCEL ...).
void AnswerMessageBox(int16_t buttonId);
// Answers for the next file dialogs: a path (with or without a folder; a bare name
// is taken in the dialog's initial folder) and, for a file that does not exist, the
// answer to the create prompt (IDYES or IDNO, asked through a message box).
void AnswerFileDialog(const char *path);
void CancelFileDialog();

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int16_t result;
    std::string screen;  // the screen as rendered while the box was shown
};
struct FileDialogRecord {
    HWND owner;
    std::string title;
    std::string initialDir;
    std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
    DWORD filterIndex;
    DWORD flags;
    bool result;
    std::string path;  // what was handed back ("" when cancelled)
    std::string screen;
};
struct HelpRecord {
    HWND owner;
    std::string file;     // as asked for
    std::string foundAt;  // the path opened, "" when the file was not found
    UINT command;
    DWORD data;
    std::string section;  // the first line the viewer showed ("" when not opened)
    std::string screen;
};
const std::vector<MessageBoxRecord> &MessageBoxes();
const std::vector<FileDialogRecord> &FileDialogs();
const std::vector<HelpRecord> &HelpRequests();

// The screen rendered now (active dialog on top), and as text.
ScreenGrid Screen();
std::string ScreenText();
// The screen as it was when the last modal loop waited for input (empty before).
const std::string &LastWaitScreen();

}  // namespace headless

}  // namespace win
