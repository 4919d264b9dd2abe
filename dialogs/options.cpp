// The options dialog (OPTION): the calling task's user thesauri. It adds a file
// (opening it, or creating an empty text thesaurus), removes one, shows the
// categories of a file and the words of a category, makes new categories, and
// adds and deletes words, saving each edit at once by closing and reopening the
// thesaurus. At Close the open user thesauri become the UserThesFiles setting.
#include "dialogs/common.h"
#include "dialogs/strings.h"
#include "dialogs/templates.h"

#include "engine/editing.h"
#include "base/names.h"
#include "host/settings.h"
#include "include/lexova.h"
#include "platform/files.h"
#include "platform/replacefile.h"
#include "platform/windowlock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace win;

namespace {

// The dialog's state: which user thesauri (by entry) cannot be changed, so that
// Add, Delete and New are off for them. What it edits is the client's.
struct OptionsState : DialogFrame {
    OptionsState() : DialogFrame(200) {}
    bool unchangeable[MaxClientThes] = {};
    bool filesChanged = false; // a file added or removed: the list goes to the profile
};

void noteFilesChanged(HWND dialog)
{
    if (OptionsState *state = DialogStateOf<OptionsState>(dialog))
        state->filesChanged = true;
}

// Whether the user thesaurus of entry is known to be unchangeable.
bool isUnchangeable(HWND dialog, int entry)
{
    OptionsState *state = DialogStateOf<OptionsState>(dialog);
    return state && entry >= 0 && entry < MaxClientThes && state->unchangeable[entry];
}

void setUnchangeable(HWND dialog, int entry, bool unchangeable)
{
    OptionsState *state = DialogStateOf<OptionsState>(dialog);
    if (state && entry >= 0 && entry < MaxClientThes)
        state->unchangeable[entry] = unchangeable;
}

// From the start of a list, for LB_FINDSTRING and CB_FINDSTRING.
const WPARAM FromStart = 0xFFFF;

// The userThes entry of the selected file line, or -1.
int selectedFileEntry(HWND dialog)
{
    LRESULT line = SendMessage(DialogItem(dialog, IDC_FILES), LB_GETCURSEL, 0, 0);
    if (line < 0)
        return -1;
    LRESULT entry = SendMessage(DialogItem(dialog, IDC_FILES), LB_GETITEMDATA, WPARAM(line), 0);
    return entry >= 0 && entry < MaxClientThes ? int(entry) : -1;
}

// The category name of the selected category line into out: 1, or 0 for none.
int selectedCategory(HWND dialog, char *out, int size)
{
    HWND categories = DialogItem(dialog, IDC_CATEGORY);
    LRESULT line = SendMessage(categories, CB_GETCURSEL, 0, 0);
    if (line < 0)
        return 0;
    char text[64];
    GetItemText(categories, int16_t(line), text, sizeof text);
    uint32_t code = uint32_t(SendMessage(categories, CB_GETITEMDATA, WPARAM(line), 0));
    ParseCategory(text, code, out, size);
    return 1;
}

void updateOptionButtons(HWND dialog)
{
    ClientInfo *client = CurrentClient();
    if (!client)
        return;
    bool category = SendMessage(DialogItem(dialog, IDC_CATEGORY), CB_GETCURSEL, 0, 0) >= 0;
    HWND words = DialogItem(dialog, IDC_WORDS);
    bool word = GetWindowTextLength(words) > 0 || SendMessage(words, CB_GETCURSEL, 0, 0) >= 0;
    int entry = selectedFileEntry(dialog);
    bool file = entry >= 0;
    // A file the user may not write is known before the first edit fails on it.
    bool changeable = file && !isUnchangeable(dialog, entry) && ReplaceFile_UserMayReplace(client->userThes[entry].path);
    HWND focus = GetFocus();
    EnableWindow(DialogItem(dialog, IDC_CATEGORY), file);
    EnableWindow(words, file && category);
    EnableWindow(DialogItem(dialog, IDC_ADD_WORD), changeable && category && word);
    EnableWindow(DialogItem(dialog, IDC_DELETE_WORD), changeable && category && word);
    EnableWindow(DialogItem(dialog, IDC_NEW_CATEGORY), changeable);
    EnableWindow(DialogItem(dialog, IDC_ADD_FILE), FirstFreeEntry(client->userThes) != -1);
    EnableWindow(DialogItem(dialog, IDC_REMOVE_FILE), file);
    // A keyboard user whose control was just disabled goes on from Add... (or Close).
    if (focus && GetParent(focus) == dialog && !IsWindowEnabled(focus)) {
        HWND add = DialogItem(dialog, IDC_ADD_FILE);
        SetFocus(IsWindowEnabled(add) ? add : DialogItem(dialog, IDCANCEL));
    }
}

void fillWords(HWND dialog)
{
    ClientInfo *client = CurrentClient();
    if (!client)
        return;
    HWND words = DialogItem(dialog, IDC_WORDS);
    SendMessage(words, CB_RESETCONTENT, 0, 0);
    int entry = selectedFileEntry(dialog);
    char category[32];
    if (entry >= 0 && selectedCategory(dialog, category, sizeof category)) {
        char word[32];
        int16_t r = Lexova_ReadFirstCategoryWord(client->sid, client->userThes[entry].thesId, category,
                                                 word, sizeof word);
        if (r < 0)
            InternalError(dialog, "Lexova_ReadFirstCategoryWord failed");
        while (r > 0) {
            SendMessage(words, CB_ADDSTRING, 0, LPARAM(word));
            r = Lexova_ReadNextCategoryWord(client->sid, word, sizeof word);
        }
        if (SendMessage(words, CB_GETCOUNT, 0, 0) > 0)
            SendMessage(words, CB_SETCURSEL, 0, 0);
    }
    updateOptionButtons(dialog);
}

void fillCategories(HWND dialog)
{
    ClientInfo *client = CurrentClient();
    if (!client)
        return;
    int entry = selectedFileEntry(dialog);
    HWND categories = DialogItem(dialog, IDC_CATEGORY);
    SendMessage(categories, CB_RESETCONTENT, 0, 0);
    if (entry >= 0) {
        char category[32];
        int16_t r = Lexova_ReadFirstCategoryName(client->sid, client->userThes[entry].thesId, category,
                                                 sizeof category);
        // A compressed thesaurus named in the setting lists no categories: nothing to show.
        if (r < 0 && r != LEXOVA_UNSUPPORTED_ACTION_ERR)
            InternalError(dialog, "Lexova_ReadFirstCategoryName failed");
        if (r > 0) {
            while (r > 0) {
                AddCategoryLine(categories, LineControl::ComboBox, category);
                r = Lexova_ReadNextCategoryName(client->sid, category, sizeof category);
            }
            if (SendMessage(categories, CB_GETCOUNT, 0, 0) > 0)
                SendMessage(categories, CB_SETCURSEL, 0, 0);
        }
    }
    fillWords(dialog);
}

// Drops the file line that refers to entry, after its thesaurus could not be
// opened again: its entry is free, so the line would only lead to failing edits.
void dropFileLine(HWND dialog, int entry)
{
    HWND files = DialogItem(dialog, IDC_FILES);
    LRESULT count = SendMessage(files, LB_GETCOUNT, 0, 0);
    for (LRESULT line = 0; line < count; ++line) {
        if (SendMessage(files, LB_GETITEMDATA, WPARAM(line), 0) == entry) {
            SendMessage(files, LB_DELETESTRING, WPARAM(line), 0);
            noteFilesChanged(dialog);
            break;
        }
    }
    SendMessage(files, LB_SETCURSEL, 0, 0);
    fillCategories(dialog);
}

// Whether path names a file in folder: their folders compared as the system
// resolves them (links, "..", a trailing "/"), or as written when one does not
// resolve.
bool isInFolder(const char *path, const char *folder)
{
    std::string parent(path, size_t(FileNamePart(path) - path));
    if (parent.empty())
        return true;
    char resolvedParent[PATH_MAX], resolvedFolder[PATH_MAX];
    if (realpath(parent.c_str(), resolvedParent) && realpath(folder, resolvedFolder))
        return std::strcmp(resolvedParent, resolvedFolder) == 0;
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    std::string own(folder);
    while (own.size() > 1 && own.back() == '/')
        own.pop_back();
    return parent == own;
}

// Whether the thesaurus of thesId lists its categories, as the text thesauri that
// the options dialog edits do (a compressed one does not).
bool isTextThesaurus(int16_t sid, int16_t thesId)
{
    char category[32];
    return Lexova_ReadFirstCategoryName(sid, thesId, category, sizeof category) != LEXOVA_UNSUPPORTED_ACTION_ERR;
}

// The rule for a user thesaurus the file dialog asks of each name: a file of
// UserThesPath (user thesauri are kept there and listed by name, so a file of
// another folder is refused rather than replaced by an empty namesake there), no
// comma (commas separate the list's names), a name the list can hold. Nonzero,
// after a box that says why, when path breaks it.
UINT refusedUserFile(HWND owner, const char *path)
{
    const char *name = FileNamePart(path);
    if (!isInFolder(path, Settings_UserThesPath())) {
        ErrorBox(owner, IDS_OTHER_FOLDER, IDS_CAPTION, path, Settings_UserThesPath());
        return 1;
    }
    if (strchr(name, ',')) {
        ErrorBox(owner, IDS_NAME_HAS_COMMA, IDS_CAPTION, name, "");
        return 1;
    }
    char joined[MaxThesPath + 1];
    if (std::strlen(name) > size_t(MaxListName) ||
        JoinPath(Settings_UserThesPath(), name, joined, sizeof joined) >= int(sizeof joined)) {
        ErrorBox(owner, IDS_CANT_OPEN_FILE, IDS_CAPTION, name, ErrorText(LEXOVA_FILE_OPEN_ERR));
        return 1;
    }
    return 0;
}

void addFile(HWND dialog)
{
    ClientInfo *client = CurrentClient();
    if (!client)
        return;
    char filter[81];
    LoadLexovaString(IDS_FILE_FILTER, filter, sizeof filter);
    size_t length = strlen(filter);
    if (length > 0) {
        char separator = filter[length - 1];
        for (size_t at = 0; at < length; ++at)
            if (filter[at] == separator)
                filter[at] = '\0';
    }
    char title[81];
    LoadLexovaString(IDS_OPEN_FILE_TITLE, title, sizeof title);
    // An installed tree's user thesaurus folder is made when first needed.
    if (!MakeFolders(Settings_UserThesPath())) {
        ErrorBox(dialog, IDS_CANT_OPEN_FILE, IDS_CAPTION, Settings_UserThesPath(), std::strerror(errno));
        return;
    }
    char chosen[256] = "";
    OPENFILENAME ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = 72;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 2; // user thesauri are text thesauri
    ofn.lpstrFile = chosen;
    ofn.nMaxFile = sizeof chosen;
    ofn.lpstrInitialDir = Settings_UserThesPath();
    ofn.lpstrTitle = title;
    // Only files of UserThesPath are taken, so the dialog stays there, and the name
    // rule is asked before the dialog asks whether to create the file.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_CREATEPROMPT | OFN_INITIALFOLDERONLY | OFN_ENABLEHOOK;
    ofn.lpfnHook = reinterpret_cast<void *>(&refusedUserFile);
    if (!GetOpenFileName(&ofn))
        return;
    const char *name = FileNamePart(chosen);
    char path[MaxThesPath + 1];
    if (refusedUserFile(dialog, chosen) || JoinPath(Settings_UserThesPath(), name, path, sizeof path) >= int(sizeof path))
        return;
    // A file of that name already listed is the same file: a second slot on it would
    // let the two overwrite each other's edits.
    if (FindEntry(client->userThes, chosen) == -1 && FindEntry(client->userThes, path) == -1) {
        int16_t entry = FirstFreeEntry(client->userThes);
        if (entry == -1)
            return;
        ClientThesEntry &thes = client->userThes[entry];
        setUnchangeable(dialog, entry, false);
        int16_t thesId = LEXOVA_OPENTHESAURUS(client->sid, path);
        thes.thesId = thesId;
        if (thesId < 0) {
            // A file that exists but does not open is told by why it does not open.
            std::string openFailure = FailureText(client->sid, thesId);
            thesId = LEXOVA_CREATETHESAURUS(client->sid, path);
            thes.thesId = thesId;
            if (thesId < 0) {
                std::string failure = thesId == LEXOVA_THES_EXISTS_ERR ? openFailure : FailureText(client->sid, thesId);
                ErrorBox(dialog, IDS_CANT_OPEN_FILE, IDS_CAPTION, path, failure.c_str());
                return;
            }
        }
        if (!isTextThesaurus(client->sid, thesId)) {
            LEXOVA_CLOSETHESAURUS(client->sid, thesId);
            thes.thesId = -1;
            ErrorBox(dialog, IDS_COMPRESSED_USER_FILE, IDS_CAPTION, name, "");
            return;
        }
        CopyToBuffer(thes.path, sizeof thes.path, path);
        noteFilesChanged(dialog);
        HWND files = DialogItem(dialog, IDC_FILES);
        LRESULT line = SendMessage(files, LB_ADDSTRING, 0, LPARAM(name));
        SendMessage(files, LB_SETITEMDATA, WPARAM(line), LPARAM(entry));
    }
    HWND files = DialogItem(dialog, IDC_FILES);
    LRESULT line = SendMessage(files, LB_FINDSTRING, FromStart, LPARAM(name));
    SendMessage(files, LB_SETCURSEL, WPARAM(line), 0);
    fillCategories(dialog);
}

void removeFile(HWND dialog)
{
    ClientInfo *client = CurrentClient();
    int entry = selectedFileEntry(dialog);
    if (!client || entry < 0)
        return;
    HWND files = DialogItem(dialog, IDC_FILES);
    LRESULT line = SendMessage(files, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR)
        return;
    SendMessage(files, LB_DELETESTRING, WPARAM(line), 0);
    noteFilesChanged(dialog);
    SendMessage(files, LB_SETCURSEL, 0, 0);
    fillCategories(dialog);
    LEXOVA_CLOSETHESAURUS(client->sid, client->userThes[entry].thesId);
    client->userThes[entry].thesId = -1;
    setUnchangeable(dialog, entry, false);
    // The entry is free only now: Add... may be used again.
    updateOptionButtons(dialog);
}

void newCategory(HWND dialog)
{
    char category[32];
    if (NewCategoryDialog(dialog, category, sizeof category) != 1)
        return;
    char text[64];
    FormatCategory(category, text, sizeof text);
    HWND categories = DialogItem(dialog, IDC_CATEGORY);
    LRESULT line = SendMessage(categories, CB_FINDSTRING, FromStart, LPARAM(text));
    if (line == CB_ERR)
        line = AddCategoryLine(categories, LineControl::ComboBox, category);
    SendMessage(categories, CB_SETCURSEL, WPARAM(line), 0);
    fillWords(dialog);
}

using EditFunction = int16_t (*)(int16_t, int16_t, const char *, const char *);

// What the library's refusal of an edit of session sid says the reading of the
// file left out ("a NUL byte in line 3"), or "a line it could not take".
std::string readingLoss(int16_t sid)
{
    const char marker[] = " read only: ";
    char message[256] = "";
    LEXOVA_GETLASTERROR(sid, message, sizeof message, nullptr, 0, nullptr, nullptr);
    const char *loss = std::strstr(message, marker);
    return loss ? loss + sizeof marker - 1 : "a line it could not take";
}

// What a failed edit or save on session sid tells the user, as the lexova command
// names it: the library's text of code, and the cause where there is one (a save
// leaves the system's reason, reason, in errno); unchangeable is set for a cause
// that every further edit of the file would meet.
std::string editFailure(int16_t sid, int16_t code, int reason, bool &unchangeable)
{
    std::string text = ErrorText(code);
    unchangeable = false;
    const char *cause = nullptr;
    std::string loss;
    if (code == LEXOVA_READ_ONLY_THES_ERR) {
        loss = "reading the file left out " + readingLoss(sid) +
               ", which a save would lose; mend the file by hand. Add, Delete and New are off for it";
        cause = loss.c_str();
        unchangeable = true;
    } else if (code == LEXOVA_FILE_WRITE_ERR || code == LEXOVA_FILE_OPEN_ERR || code == LEXOVA_FILE_RENAME_ERR) {
        switch (reason) {
        case ESTALE: cause = "another program changed the file since it was read; it is read again as it is now"; break;
        case EACCES:
        case EPERM:
            cause = "you may not write the file or its folder. Add, Delete and New are off for it";
            unchangeable = true;
            break;
        case ENOSPC: cause = "the disk is full"; break;
        case EDQUOT: cause = "the disk quota is used up"; break;
        case EFBIG: cause = "the file size limit is reached"; break;
        case EISDIR:
        case EINVAL: cause = "it is not a regular file"; break;
        case 0: break;
        default: cause = std::strerror(reason); break;
        }
    }
    return cause ? text + ": " + cause : text;
}

// Adds or deletes the word of the words box in the selected category, then saves
// the thesaurus by closing it and opens it again. A save or a reopen that fails is
// reported, so that an edit that did not reach the file never looks saved.
void editSelectedCategory(HWND dialog, EditFunction edit, int16_t errorTextId, bool showWord)
{
    ClientInfo *client = CurrentClient();
    int entry = selectedFileEntry(dialog);
    if (!client || entry < 0)
        return;
    char category[32];
    if (!selectedCategory(dialog, category, sizeof category))
        return;
    char word[32];
    GetWindowText(DialogItem(dialog, IDC_WORDS), word, sizeof word);
    ClientThesEntry &thes = client->userThes[entry];
    bool unchangeable = false;
    int16_t r = edit(client->sid, thes.thesId, category, word);
    if (r < 0) {
        std::string failure = editFailure(client->sid, r, errno, unchangeable);
        ErrorBox(dialog, errorTextId, IDS_CAPTION, failure.c_str(), "");
        setUnchangeable(dialog, entry, unchangeable);
        updateOptionButtons(dialog);
        return;
    }
    BusyCursor(1);
    int16_t saved = LEXOVA_CLOSETHESAURUS(client->sid, thes.thesId);
    int reason = errno;
    thes.thesId = LEXOVA_OPENTHESAURUS(client->sid, thes.path);
    BusyCursor(0);
    if (saved < 0) {
        std::string failure = editFailure(client->sid, saved, reason, unchangeable);
        ErrorBox(dialog, errorTextId, IDS_CAPTION, failure.c_str(), "");
        setUnchangeable(dialog, entry, unchangeable);
    }
    if (thes.thesId < 0) {
        ErrorBox(dialog, IDS_CANT_OPEN_FILE, IDS_CAPTION, thes.path, FailureText(client->sid, thes.thesId).c_str());
        thes.thesId = -1;
        dropFileLine(dialog, entry);
        return;
    }
    fillWords(dialog);
    if (showWord) {
        HWND words = DialogItem(dialog, IDC_WORDS);
        LRESULT line = SendMessage(words, CB_FINDSTRINGEXACT, FromStart, LPARAM(word));
        if (line >= 0)
            SendMessage(words, CB_SETCURSEL, WPARAM(line), 0);
    }
}

// After an add the words box shows the word added, after a delete the first left.
void addWordToCategory(HWND dialog) { editSelectedCategory(dialog, LEXOVA_ADDWORD, IDS_CANT_ADD_WORD, true); }

void deleteWordFromCategory(HWND dialog)
{
    editSelectedCategory(dialog, LEXOVA_DELWORD, IDS_CANT_DELETE_WORD, false);
}

// Enter in the words box adds its word (the dialog has no default button).
void pressEnter(HWND dialog)
{
    HWND words = DialogItem(dialog, IDC_WORDS);
    HWND focus = GetFocus();
    if ((focus == words || GetParent(focus) == words) && IsWindowEnabled(DialogItem(dialog, IDC_ADD_WORD)))
        addWordToCategory(dialog);
}

void saveUserFileList(HWND dialog)
{
    ClientInfo *client = CurrentClient();
    OptionsState *state = DialogStateOf<OptionsState>(dialog);
    if (!client || !state || !state->filesChanged)
        return;
    const char *names[MaxClientThes];
    int count = 0;
    for (int entry = 0; entry < MaxClientThes; ++entry)
        if (client->userThes[entry].thesId >= 0)
            names[count++] = FileNamePart(client->userThes[entry].path);
    ReportSettingsSave(dialog, Settings_SaveUserThesFiles(names, count));
}

void initOptions(HWND dialog)
{
    ClientInfo *client = CurrentClient();
    if (!client)
        return;
    HWND files = DialogItem(dialog, IDC_FILES);
    SendMessage(files, LB_RESETCONTENT, 0, 0);
    for (int entry = 0; entry < MaxClientThes; ++entry) {
        if (client->userThes[entry].thesId < 0)
            continue;
        LRESULT line = SendMessage(files, LB_ADDSTRING, 0, LPARAM(FileNamePart(client->userThes[entry].path)));
        SendMessage(files, LB_SETITEMDATA, WPARAM(line), LPARAM(entry));
    }
    SendMessage(files, LB_SETCURSEL, 0, 0);
    SendMessage(DialogItem(dialog, IDC_WORDS), CB_LIMITTEXT, MaxWordSetting, 0);
    fillCategories(dialog);
}

} // namespace

int16_t OptionsDialog(HWND owner)
{
    OptionsState state;
    return RunLibraryDialog("OPTION", owner, OPTDLGPROC, state);
}

extern "C" int16_t OPTDLGPROC(uint16_t hDlg, uint16_t message, uint16_t wParam, intptr_t lParam)
{
    WindowLock lock;
    HWND dialog = hDlg;
    int16_t answer;
    if (!BeginDialogMessage<OptionsState>(dialog, message, wParam, lParam, answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        initOptions(dialog);
        return TRUE;
    case WM_COMMAND: {
        WORD notification = HIWORD(lParam);
        switch (int16_t(wParam)) {
        case IDC_ADD_FILE: addFile(dialog); break;
        case IDC_REMOVE_FILE: removeFile(dialog); break;
        case IDC_CATEGORY:
            if (notification == CBN_SELCHANGE)
                fillWords(dialog);
            else if (notification == CBN_EDITCHANGE || notification == CBN_SELENDOK)
                updateOptionButtons(dialog);
            break;
        case IDC_ADD_WORD: addWordToCategory(dialog); break;
        case IDC_DELETE_WORD: deleteWordFromCategory(dialog); break;
        case IDC_WORDS:
            if (notification == CBN_EDITCHANGE || notification == CBN_SELENDOK)
                updateOptionButtons(dialog);
            break;
        case IDC_FILES:
            if (notification == LBN_SELCHANGE)
                fillCategories(dialog);
            break;
        case IDC_NEW_CATEGORY: newCategory(dialog); break;
        case IDOK: pressEnter(dialog); break;
        case IDCANCEL:
            saveUserFileList(dialog);
            EndLibraryDialog(dialog, 1);
            break;
        }
        return TRUE;
    }
    }
    return FALSE;
}
