// The services the four dialogs share: the library's resources, how a dialog
// runs and the messages every dialog answers alike, the error message box and
// error texts, the hourglass cursor, the background colours, the search of a
// client's thesaurus entries, and OpenLexova, which opens a client's session and
// the thesaurus files the settings name.
#pragma once

#include "platform/paths.h"

#include "host/registry.h"
#include "platform/windows/windows.h"
#include "dialogs/catform.h"

#include <cstdint>

// The library's instance for its dialog templates and string table; the first
// call registers them with the windowing layer.
win::HINSTANCE LexovaInstance();

// What every dialog of the library keeps: the help context of its Help button and
// its background brush. Each dialog's state derives from it; the dialog's runner
// hands the state to the procedure through RunLibraryDialog, so nothing of a
// dialog lives in file-level variables.
struct DialogFrame {
    explicit DialogFrame(uint32_t help) : helpContext(help) {}
    uint32_t helpContext;
    win::HBRUSH brush = 0;
};

// Runs the library's dialog templateName modally with procedure; state reaches the
// procedure with WM_INITDIALOG and stays with the dialog (DialogStateOf). Gives
// DialogBox's result.
int16_t RunLibraryDialog(const char *templateName, win::HWND owner, win::DLGPROC procedure, DialogFrame &state);

// The messages every dialog procedure of the library answers alike; true when
// message was one of them, with the procedure's answer in answer.
//  - WM_INITDIALOG: keeps the state (lParam; unhanded when a host ran the
//    procedure without one) with the dialog, makes its brush and shows the Help
//    button as the settings say; gives false, so that the procedure goes on with
//    its own start.
//  - WM_CTLCOLOR: the dialog's colours (DialogColour with its brush).
//  - WM_COMMAND of the Help button: the help file at the dialog's help context.
bool CommonDialogMessage(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                         DialogFrame &unhanded, int16_t &answer);

// The state of a dialog of the library (nullptr before its WM_INITDIALOG).
template <class State>
State *DialogStateOf(win::HWND dialog)
{
    auto *frame = reinterpret_cast<DialogFrame *>(win::GetWindowLongPtr(dialog, win::DWLP_USER));
    return static_cast<State *>(frame);
}

// The start of every dialog procedure of the library: the messages all of them
// answer alike (CommonDialogMessage, with a State of its own for a procedure a
// host runs without one), then the dialog's state. nullptr when the message is
// answered already or came before WM_INITDIALOG: the procedure then gives answer.
template <class State>
State *BeginDialogMessage(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                          int16_t &answer)
{
    static State unhanded;
    answer = win::FALSE;
    if (CommonDialogMessage(dialog, message, wParam, lParam, unhanded, answer))
        return nullptr;
    return DialogStateOf<State>(dialog);
}

// Ends a dialog of the library with result and deletes its brush.
void EndLibraryDialog(win::HWND dialog, int16_t result);

// Copies string id of the library's table into buf (at most size-1 characters);
// an empty text for a missing id.
void LoadLexovaString(uint16_t id, char *buf, int size);

// Shows string textId formatted with first and second (texts; "" where the format
// has no use for one) under caption captionId (a negative id: no caption), with
// an OK button, owner 0 for none; gives MessageBox's result.
int16_t ErrorBox(win::HWND owner, int16_t textId, int16_t captionId, const char *first,
                 const char *second);

// The message text of a result code, from the string table ("" for a value that
// is no code); the text stays valid until the next call.
const char *ErrorText(int code);

// The message text of code for a call on session sid that failed with it, with
// the library's reason where its last error tells more than the text: the
// system's cause ("Error opening file: No such file or directory"), else what the
// library logged ("Unsupported action: /x/a.tth is binary data ..."), else the
// text alone.
std::string FailureText(int16_t sid, int code);

// The constant's name of a result code for log lines ("LEXOVA_OUT_OF_MEMORY_ERR"),
// "OK" for 0, or "unknown error" for a value that is no code.
const char *ErrorCodeName(int code);

// The control id of dialog (GetDlgItem).
win::HWND DialogItem(win::HWND dialog, int16_t id);

// Tells of a failed call the dialog did not expect, in a box over dialog.
void InternalError(win::HWND dialog, const char *text);

// The controls a category line goes into.
enum class LineControl { ListBox, ComboBox };
// Adds the display form of category (FormatCategory) as a line of control, with
// the category's word class code as the line's item data: the line's index.
win::LRESULT AddCategoryLine(win::HWND control, LineControl kind, const char *category);

// Shows the hourglass (on non-zero) or brings back the cursor it replaced.
void BusyCursor(int16_t on);

// The brush of a dialog's background, in the button-face colour.
win::HBRUSH CreateDialogBrush();
// The answer to WM_CTLCOLOR: for buttons, the dialog and static texts the text
// background of the device context becomes the button-face colour and the
// dialog's brush is returned; 0 for every other kind of control.
int16_t DialogColour(win::HBRUSH brush, win::WPARAM wParam, win::LPARAM lParam);

// The index of the first of the 16 entries whose thesId is negative, or -1.
int16_t FirstFreeEntry(const ClientThesEntry *table);
// The index of the first entry in use whose path equals path, ignoring the case of
// ASCII letters, or -1.
int16_t FindEntry(const ClientThesEntry *table, const char *path);

// The file name of a path: the part after its last "/", or the whole path.
const char *FileNamePart(const char *path);

// Opens the client's session and its user, then its main thesaurus files (each
// failure in a box without owner and a log line; the others still open). With a
// session already open it returns 0 at once. Gives 0, or the session's error code,
// or -2 when there is no memory for the file names (the session is then closed).
int16_t OpenLexova(ClientInfo *client);

// Tells, in a box over dialog, that a settings write did not reach the profile
// (saved false), naming the profile and errno's cause, the first time in a process
// (later failures go to the log only); nothing when saved.
void ReportSettingsSave(win::HWND dialog, bool saved);

// The client record of the calling task, or nullptr.
ClientInfo *CurrentClient();

// The dialogs opened from the thesaurus dialog.
// Runs the options dialog; gives DialogBox's result (1 after Close).
int16_t OptionsDialog(win::HWND owner);
// Runs the new category dialog; after OK (result 1) the name made is in out (at most
// size-1 characters); 2 after Cancel, out untouched.
int16_t NewCategoryDialog(win::HWND owner, char *out, int16_t size);
// Runs the suggestions dialog for word; after Look up (result 1) the choice, maybe
// empty, is in out; 2 after Cancel, out untouched.
int16_t SuggestDialog(win::HWND owner, const char *word, char *out, int16_t size);
