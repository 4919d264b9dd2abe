// The dialogs' common services: resources, running a dialog and the messages all
// dialogs share, error boxes and texts, the hourglass, the colours, the client's
// thesaurus entries and OpenLexova.
#include "dialogs/common.h"
#include "dialogs/strings.h"
#include "dialogs/templates.h"

#include "base/alloc.h"
#include "base/codes.h"
#include "base/log.h"
#include "base/names.h"
#include "host/settings.h"
#include "include/lexova.h"
#include "platform/tasks.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

using namespace win;

namespace {

// Shared by all calls of ErrorText: each call overwrites the text an earlier one returned, so a
// caller that needs it longer copies it, as FailureText does.
char errorTextBuffer[80];
// The cursor BusyCursor puts back; 0 until its first call.
HCURSOR savedCursor = 0;

// Changes only A to Z, whatever the locale; bytes of other characters pass unchanged.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameIgnoringCase(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (asciiLower(*a) != asciiLower(*b))
            return false;
    // The loop ends when either string does, so they are equal only if both ended here: "ab"
    // against "abc" compares the terminator with 'c' and gives false.
    return *a == *b;
}

// Opens every thesaurus the settings name (Settings_DefaultThesaurus) into the
// first free entry of the client's user or main table: 0, or -2 when there was no
// memory for the lists' names.
int16_t openDefaultThesauri(ClientInfo *client)
{
    char path[MaxThesPath + 1];
    // Ends only when the settings give 0 (no more) or a negative code. A thesaurus that does not
    // open is reported and skipped, and the next one is tried.
    for (int nth = 0;; ++nth) {
        int16_t kind = Settings_DefaultThesaurus(nth, path);
        if (kind <= 0)
            return kind;
        ClientThesEntry *table = kind == 1 ? client->userThes : client->mainThes;
        int16_t entry = FirstFreeEntry(table);
        int16_t thesId = LEXOVA_OPENTHESAURUS(client->sid, path);
        if (thesId < 0) {
            ErrorBox(0, IDS_CANT_OPEN_FILE, IDS_CAPTION, path, FailureText(client->sid, thesId).c_str());
            DebugLog("%s error opening %s", ErrorCodeName(thesId), path);
            continue;
        }
        if (entry < 0) {
            // More files open than entries can hold: the session refuses a 17th
            // thesaurus first, so this is never reached; close it rather than lose it.
            LEXOVA_CLOSETHESAURUS(client->sid, thesId);
            continue;
        }
        // The id is what marks the entry as taken; the path is kept for FindEntry.
        CopyToBuffer(table[entry].path, sizeof table[entry].path, path);
        table[entry].thesId = thesId;
    }
}

} // namespace

HINSTANCE LexovaInstance()
{
    // The first call registers templates and strings, so whoever needs either gets the instance
    // here and not from GetModuleInstance.
    static HINSTANCE instance = 0;
    if (!instance) {
        instance = GetModuleInstance("LEXOVA16");
        RegisterDialogTemplates(instance, LexovaTemplates, LexovaTemplateCount);
        RegisterStringTable(instance, LexovaStrings, LexovaStringCount);
    }
    return instance;
}

int16_t RunLibraryDialog(const char *templateName, HWND owner, DLGPROC procedure, DialogFrame &state)
{
    // The state's address travels as the creation parameter, and CommonDialogMessage stores it at
    // WM_INITDIALOG. The dialog is modal, so the caller's state outlives it.
    return DialogBoxParam(LexovaInstance(), templateName, owner, procedure, reinterpret_cast<LPARAM>(&state));
}

// True means the message is dealt with and answer holds the result; false leaves it to the
// dialog's own procedure and answer untouched.
bool CommonDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, DialogFrame &unhanded,
                         int16_t &answer)
{
    DialogFrame *frame = DialogStateOf<DialogFrame>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        // A dialog started without a state gets the caller's stand-by frame, so the later messages
        // find one either way.
        frame = lParam ? reinterpret_cast<DialogFrame *>(lParam) : &unhanded;
        SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LPARAM>(frame));
        frame->brush = CreateDialogBrush();
        ShowWindow(GetDlgItem(dialog, IDC_HELP), Settings_HelpButtonVisible() ? SW_SHOW : SW_HIDE);
        // False although work was done: the dialog's own procedure still has to fill its controls.
        return false;
    case WM_CTLCOLOR:
        // A colour message can come before WM_INITDIALOG has stored the frame; the brush is 0
        // then.
        answer = DialogColour(frame ? frame->brush : 0, wParam, lParam);
        return true;
    case WM_COMMAND:
        if (int16_t(wParam) != IDC_HELP || !frame)
            return false;
        WinHelp(dialog, Settings_HelpFile(), HELP_CONTEXT, frame->helpContext);
        answer = TRUE;
        return true;
    }
    return false;
}

void EndLibraryDialog(HWND dialog, int16_t result)
{
    if (DialogFrame *frame = DialogStateOf<DialogFrame>(dialog)) {
        DeleteObject(frame->brush);
        // Cleared so that a colour message arriving after this does not hand out the deleted
        // brush.
        frame->brush = 0;
    }
    EndDialog(dialog, result);
}

void LoadLexovaString(uint16_t id, char *buf, int size)
{
    if (size < 1)
        return;
    // Emptied first, so an id that loads nothing leaves "" and callers can test the first
    // character.
    buf[0] = '\0';
    // The count is passed as 16 bits: without the limit a size of 40000 would turn into -25536.
    LoadString(LexovaInstance(), id, buf, int16_t(size > 0x7FFF ? 0x7FFF : size));
}

// The string textId is a format that takes first and then second; null stands for "". A negative
// captionId leaves the caption empty.
int16_t ErrorBox(HWND owner, int16_t textId, int16_t captionId, const char *first, const char *second)
{
    char format[81];
    char caption[81] = "";
    char text[256];
    LoadLexovaString(uint16_t(textId), format, sizeof format);
    if (captionId >= 0)
        LoadLexovaString(uint16_t(captionId), caption, sizeof caption);
    wsprintf(text, sizeof text, format, first ? first : "", second ? second : "");
    return MessageBox(owner, text, caption, MB_OK);
}

const char *ErrorText(int code)
{
    // A code that the result table does not know gives "".
    errorTextBuffer[0] = '\0';
    if (ResultCode_Find(code))
        LoadLexovaString(ErrorStringId(code), errorTextBuffer, sizeof errorTextBuffer);
    return errorTextBuffer;
}

std::string FailureText(int16_t sid, int code)
{
    std::string text = ErrorText(code);
    char message[256] = "";
    int16_t systemError = 0;
    // The session's last error explains this failure only if it carries the same code; otherwise
    // it belongs to another call, and the code's text stands alone.
    if (LEXOVA_GETLASTERROR(sid, message, sizeof message, nullptr, 0, nullptr, &systemError) != code)
        return text;
    // A system error number takes precedence over the library's own message.
    const char *reason = systemError ? std::strerror(systemError) : ResultCode_Reason(message);
    // The library's words often begin as the code's text does ("invalid word: 1st").
    size_t length = text.size();
    // With the text "invalid word" and the reason "invalid word: 1st", the 12 common characters
    // and then ": " are skipped. That leaves "1st", and the result is "invalid word: 1st" without
    // the repetition.
    if (std::strlen(reason) >= length && sameIgnoringCase(std::string(reason, length).c_str(), text.c_str())) {
        reason += length;
        reason += std::strncmp(reason, ": ", 2) == 0 ? 2 : 0;
    }
    return reason[0] ? text + ": " + reason : text;
}

const char *ErrorCodeName(int code)
{
    if (code == LEXOVA_OK)
        return "OK";
    const char *name = ResultCode_Name(code);
    return name ? name : "unknown error";
}

HWND DialogItem(HWND dialog, int16_t id) { return GetDlgItem(dialog, id); }

void InternalError(HWND dialog, const char *text)
{
    MessageBox(dialog, text, "Internal error", MB_OK | MB_ICONEXCLAMATION);
}

LRESULT AddCategoryLine(HWND control, LineControl kind, const char *category)
{
    const bool list = kind == LineControl::ListBox;
    char text[64];
    char word[32];
    uint32_t code = 0;
    FormatCategory(category, text, sizeof text);
    // The class code is stored with the line because the shown label cannot be turned back into
    // it; ParseCategory needs that code to rebuild the category name.
    LEXOVA_SPLITCATEGORYNAME(category, word, sizeof word, &code);
    LRESULT line = SendMessage(control, list ? LB_ADDSTRING : CB_ADDSTRING, 0, LPARAM(text));
    // Uses the index the control returned, since a sorting control may put the line elsewhere than
    // at the end.
    SendMessage(control, list ? LB_SETITEMDATA : CB_SETITEMDATA, WPARAM(line), LPARAM(code));
    return line;
}

// Call with nonzero before the long work and with 0 after it. There is room for one saved cursor
// and ShowCursor keeps a count, so the calls go in pairs that are not nested.
void BusyCursor(int16_t on)
{
    // Gives a first call with 0 a cursor to put back.
    if (savedCursor == 0)
        savedCursor = GetCursor();
    if (on) {
        savedCursor = SetCursor(LoadCursor(0, IDC_WAIT));
        ShowCursor(TRUE);
    } else {
        ShowCursor(FALSE);
        SetCursor(savedCursor);
    }
}

// Makes a new brush at each call, which the caller owns; for a library dialog EndLibraryDialog
// deletes it.
HBRUSH CreateDialogBrush() { return CreateSolidBrush(GetSysColor(COLOR_BTNFACE)); }

int16_t DialogColour(HBRUSH brush, WPARAM wParam, LPARAM lParam)
{
    WORD type = HIWORD(lParam);
    if (type == CTLCOLOR_BTN || type == CTLCOLOR_DLG || type == CTLCOLOR_STATIC) {
        // The text background gets the brush's colour, or the labels would stand in boxes of
        // another colour.
        SetBkColor(HDC(wParam), GetSysColor(COLOR_BTNFACE));
        return int16_t(brush);
    }
    // Other controls, such as edit fields and lists, keep their default colours.
    return 0;
}

int16_t FirstFreeEntry(const ClientThesEntry *table)
{
    // A negative id marks a free entry, so the table must have been set to -1 first, as OpenLexova
    // does.
    for (int16_t entry = 0; entry < MaxClientThes; ++entry)
        if (table[entry].thesId < 0)
            return entry;
    return -1;
}

int16_t FindEntry(const ClientThesEntry *table, const char *path)
{
    // The id is tested first, so whatever path a free entry holds is not compared.
    for (int16_t entry = 0; entry < MaxClientThes; ++entry)
        if (table[entry].thesId >= 0 && sameIgnoringCase(table[entry].path, path))
            return entry;
    return -1;
}

const char *FileNamePart(const char *path)
{
    const char *slash = strrchr(path, '/');
    // Points into path, so it lives as long as path does; a path ending in '/' gives "".
    return slash ? slash + 1 : path;
}

void ReportSettingsSave(HWND dialog, bool saved)
{
    // Said once in a process for a profile: one that cannot be written stays so,
    // and a box at every Close would only be in the way. The log has every failure.
    static std::mutex sayingLock;
    // The last profile reported, so a failure for a different profile is shown again.
    static std::string saidFor;
    if (saved)
        return;
    // Read before anything else here can change errno; the caller must likewise call straight
    // after the failed save.
    const char *cause = std::strerror(errno);
    std::string profile = SettingsProfilePath();
    DebugLog("settings not saved to %s: %s", profile.c_str(), cause);
    {
        // Held only for the check and the note: the box below waits for the user, and other
        // threads would otherwise wait with it.
        std::lock_guard<std::mutex> hold(sayingLock);
        if (saidFor == profile)
            return;
        saidFor = profile;
    }
    ErrorBox(dialog, IDS_SETTINGS_NOT_SAVED, IDS_CAPTION, profile.c_str(), cause);
}

ClientInfo *CurrentClient() { return GetClientInfo(GetCurrentTask()); }

int16_t OpenLexova(ClientInfo *client)
{
    // A session id of 0 or more means the client is already open, so every dialog may call this.
    if (client->sid >= 0)
        return 0;
    // Must come before the thesauri are opened, because the search for a free entry relies on
    // these marks.
    for (int entry = 0; entry < MaxClientThes; ++entry) {
        client->mainThes[entry].thesId = -1;
        client->userThes[entry].thesId = -1;
    }
    client->sid = LEXOVA_OPENSESSION();
    if (client->sid < 0) {
        DebugLog("%s error opening session", ErrorCodeName(client->sid));
        return client->sid;
    }
    // Only the out-of-memory code gets here; files that did not open have been reported one by one
    // and leave the session usable.
    if (openDefaultThesauri(client) < 0) {
        ErrorBox(0, IDS_OUT_OF_MEMORY, IDS_CAPTION, "", "");
        DebugLog("OpenLexova: out of memory");
        // The session would otherwise stay recorded without its thesauri, and the
        // next dialog of the task would find it open and use it empty.
        LEXOVA_CLOSESESSION(client->sid);
        // Lets the next call start again from the beginning.
        client->sid = -1;
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    return 0;
}
