// GetOpenFileName: a modal file dialog with a name field, the files of the
// current folder that match the chosen filter, the folders to move to and the
// filter list. A name that does not exist is taken only with OFN_CREATEPROMPT
// after the user confirms its creation (or without any must-exist flag); the path
// handed back must fit the caller's buffer whole. Headless, the test's queued
// answers stand in for the user.
#include "platform/windows/internal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// These ids go into the template built by GetOpenFileName and come back in wParam when a control
// reports to FileDialogProc, so both sides must use the same constants.
constexpr int16_t IdName = 1152;
constexpr int16_t IdFiles = 1120;
constexpr int16_t IdFolders = 1121;
constexpr int16_t IdFolderText = 1088;
constexpr int16_t IdTypes = 1136;

// The state of one GetOpenFileName call. It lives on that function's stack and reaches the dialog
// procedure as a pointer in the init parameter, so it must outlive the dialog.
struct FileDialog {
    OPENFILENAME *ofn = nullptr;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;
    // Counts from 0, while nFilterIndex in the caller's record counts from 1; the shift is made on
    // entry and again in deliver.
    size_t filterIndex = 0;  // into filters
    std::string folder;
    // The mask in force. A mask typed by the user replaces it without touching filterIndex, so it
    // can differ from the selected filter's own pattern.
    std::string pattern = "*";
    std::string chosen;
};

bool isDirectory(const std::string &path)
{
    // stat follows symbolic links, so a link to a folder counts as a folder; a path that cannot be
    // examined counts as none.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string currentFolder()
{
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer))
        return buffer;
    // The fallback is still an absolute path, which normalise and the joins built on it rely on.
    return "/";
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    // An absolute name replaces the folder altogether, so a full path can be typed or given as the
    // initial folder.
    if (!name.empty() && name[0] == '/')
        return name;
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Removes "." and ".." steps of an absolute path.
std::string normalise(const std::string &path)
{
    // Works on the text alone and does not look at links on disk. "/a/./b//../c" collects a and b,
    // skips the empty step, drops b again and gives "/a/c"; a ".." at the root has nothing to drop
    // and is ignored.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string out;
    for (const std::string &p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string folderOf(const std::string &path)
{
    // "/a/b.txt" gives "/a", "/b.txt" gives "/", and a name without a slash gives ".".
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::string> patternsOf(const std::string &filter)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= filter.size()) {
        size_t end = filter.find(';', start);
        std::string one = filter.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // fnmatch would demand a real dot for "*.*" and leave out names such as "Makefile", so it
        // is turned into "*". Empty pieces, as in "*.c;;*.h", are skipped.
        if (!one.empty())
            out.push_back(one == "*.*" ? "*" : one);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The list is never empty, so a blank filter matches everything rather than nothing.
    if (out.empty())
        out.push_back("*");
    return out;
}

bool matches(const std::string &name, const std::string &filter)
{
    // One matching pattern is enough, and case is ignored. Without FNM_PERIOD a leading "*" also
    // matches names that begin with a dot.
    for (const std::string &p : patternsOf(filter))
        if (fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    return false;
}

void listFolder(const std::string &folder, std::vector<std::string> &files, std::vector<std::string> &folders)
{
    // Cleared before the folder is opened, so one that cannot be read yields two empty lists, not
    // the previous contents.
    files.clear();
    folders.clear();
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string full = joinPath(folder, name);
        // Whatever is not a folder lands among the files, including links whose target is gone.
        if (isDirectory(full))
            folders.push_back(name);
        else
            files.push_back(name);
    }
    closedir(dir);
    // readdir promises no order, so both lists are sorted here.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
}

// The width of the line that names the folder, in dialog units (4 to a column).
constexpr int FolderTextUnits = 148;

bool stayInFolder(const FileDialog &fd) { return (fd.ofn->Flags & OFN_INITIALFOLDERONLY) != 0; }

// A folder that does not fit its line keeps its beginning and its end, with "…"
// (or "..." where the screen is not UTF-8) in place of the middle.
std::string shortenedInTheMiddle(const std::string &folder, int columns)
{
    if (columns <= 0 || TextColumns(folder) <= columns)
        return folder;
    const std::string mark = TextIsUtf8() ? EncodeUtf8(CutMark) : "...";
    int room = columns - TextColumns(mark);
    // With fewer than two columns left beside the mark, neither end could keep a character, so the
    // beginning is simply cut to the width.
    if (room < 2)
        return folder.substr(0, BytesWithinColumns(folder, columns));
    // For 37 columns and the mark "...", room is 34: the head gets up to 17 columns and the tail
    // what is left.
    size_t head = BytesWithinColumns(folder, room / 2);
    size_t tail = folder.size();
    // The tail grows backwards by whole characters, so no multibyte sequence is split. Its limit
    // uses the head's real width, so a column the head could not fill goes to the tail.
    while (tail > head && TextColumns(folder, PreviousCharacter(folder, tail)) <= room - TextColumns(folder, 0, head))
        tail = PreviousCharacter(folder, tail);
    return folder.substr(0, head) + mark + folder.substr(tail);
}

void fill(HWND dialog, FileDialog &fd)
{
    // The folder is read afresh on each call, so this must run after every change to fd.folder or
    // fd.pattern for the lists to agree with the state.
    std::vector<std::string> files, folders;
    listFolder(fd.folder, files, folders);
    HWND fileList = GetDlgItem(dialog, IdFiles);
    HWND folderList = GetDlgItem(dialog, IdFolders);
    SendMessage(fileList, LB_RESETCONTENT, 0, 0);
    // The mask applies to files only; folders are listed whatever their names.
    for (const std::string &f : files)
        if (matches(f, fd.pattern))
            SendMessage(fileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    SendMessage(folderList, LB_RESETCONTENT, 0, 0);
    if (stayInFolder(fd)) {
        // The single entry leads back to the same folder, since normalise drops the "." step.
        SendMessage(folderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("./"));
    } else {
        // The root has no parent to offer.
        if (fd.folder != "/")
            SendMessage(folderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("../"));
        for (const std::string &f : folders) {
            std::string shown = f + "/";
            SendMessage(folderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        }
    }
    SetWindowText(GetDlgItem(dialog, IdFolderText), shortenedInTheMiddle(fd.folder, FolderTextUnits / 4).c_str());
}

enum class Outcome { Accepted, Stay };

// Checks a name the user gave; on acceptance fd.chosen holds the full path.
Outcome validate(HWND dialog, FileDialog &fd, const std::string &typed)
{
    // The checks run in order: blank name, mask, folder, hook, existence. Stay keeps the dialog
    // open, but fd may have changed on the way.
    std::string name = typed;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty())
        return Outcome::Stay;
    // A wildcard makes the text a new mask for the file list instead of a file name.
    if (name.find_first_of("*?") != std::string::npos) {
        fd.pattern = name;
        if (dialog)
            fill(dialog, fd);
        return Outcome::Stay;
    }
    std::string path = normalise(joinPath(fd.folder, name));
    // Tested before the general folder case, which would otherwise move fd.folder; here the name
    // field just gets the mask back.
    if (isDirectory(path) && stayInFolder(fd)) {
        if (dialog)
            SetWindowText(GetDlgItem(dialog, IdName), fd.pattern.c_str());
        return Outcome::Stay;
    }
    if (isDirectory(path)) {
        // Naming a folder moves into it and is never an acceptance.
        fd.folder = path;
        if (dialog) {
            fill(dialog, fd);
            SetWindowText(GetDlgItem(dialog, IdName), fd.pattern.c_str());
        }
        return Outcome::Stay;
    }
    DWORD flags = fd.ofn->Flags;
    // The hook sees the full normalised path before any existence message appears; a nonzero
    // result refuses the name and leaves the dialog open.
    if ((flags & OFN_ENABLEHOOK) && fd.ofn->lpfnHook &&
        reinterpret_cast<OFNCHECKPROC>(fd.ofn->lpfnHook)(dialog, path.c_str()) != 0)
        return Outcome::Stay;
    if (!exists(path)) {
        // A missing parent folder is refused whatever the flags say, so even a name meant for
        // creation needs an existing folder.
        if (!isDirectory(folderOf(path))) {
            std::string text = path + "\nPath does not exist.\nPlease verify the correct path was given.";
            MessageBox(dialog, text.c_str(), fd.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Stay;
        }
        // Tested before OFN_FILEMUSTEXIST, so with both flags set the user is asked instead of
        // being refused outright.
        if (flags & OFN_CREATEPROMPT) {
            std::string text = path + "\nThis file does not exist.\nCreate the file?";
            if (MessageBox(dialog, text.c_str(), fd.title.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return Outcome::Stay;
        } else if (flags & OFN_FILEMUSTEXIST) {
            std::string text = path + "\nFile not found.\nPlease verify the correct filename was given.";
            MessageBox(dialog, text.c_str(), fd.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Stay;
        }
    }
    // Reached by an existing file, a confirmed creation, or a missing name with neither flag set.
    // Nothing is created on disk here.
    fd.chosen = path;
    return Outcome::Accepted;
}

FileDialog *stateOf(HWND dialog)
{
    return reinterpret_cast<FileDialog *>(DialogInitParam(dialog));
}

int16_t FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    FileDialog *fd = stateOf(dialog);
    if (!fd)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        HWND types = GetDlgItem(dialog, IdTypes);
        // Entries are added in the order of fd->filters, because their positions in the list serve
        // as indexes into it.
        for (const auto &f : fd->filters)
            SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
        SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(fd->filterIndex), 0);
        fill(dialog, *fd);
        // A name already in the caller's buffer is offered first; otherwise the field shows the
        // mask.
        const char *initial = fd->ofn->lpstrFile && fd->ofn->lpstrFile[0] ? fd->ofn->lpstrFile : fd->pattern.c_str();
        SetWindowText(GetDlgItem(dialog, IdName), initial);
        return TRUE;
    }
    case WM_COMMAND: {
        // The 16-bit message layout: the control id is in wParam and the notification code in the
        // high word of lParam.
        int16_t id = static_cast<int16_t>(wParam);
        WORD code = HIWORD(lParam);
        if (id == IDOK) {
            HWND folders = GetDlgItem(dialog, IdFolders);
            // OK while the folder list has the focus and a selection opens that folder: code and
            // id are rewritten so that the double-click branch below handles it.
            if (GetFocus() == folders && SendMessage(folders, LB_GETCURSEL, 0, 0) != LB_ERR) {
                code = LBN_DBLCLK;
                id = IdFolders;
            } else {
                char name[1024];
                GetWindowText(GetDlgItem(dialog, IdName), name, sizeof name);
                if (validate(dialog, *fd, name) == Outcome::Accepted)
                    EndDialog(dialog, IDOK);
                return TRUE;
            }
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        } else if (id == IdFiles && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            char name[1024];
            HWND files = GetDlgItem(dialog, IdFiles);
            if (GetItemText(files, static_cast<int16_t>(SendMessage(files, LB_GETCURSEL, 0, 0)), name, sizeof name) != LB_ERR) {
                // A single click only copies the name into the field; a double click also
                // validates it as OK would.
                SetWindowText(GetDlgItem(dialog, IdName), name);
                if (code == LBN_DBLCLK && validate(dialog, *fd, name) == Outcome::Accepted)
                    EndDialog(dialog, IDOK);
            }
        } else if (id == IdFolders && code == LBN_DBLCLK) {
            char name[1024];
            HWND folders = GetDlgItem(dialog, IdFolders);
            if (GetItemText(folders, static_cast<int16_t>(SendMessage(folders, LB_GETCURSEL, 0, 0)), name, sizeof name) != LB_ERR) {
                // From "/a/b" the entry "../" joins to "/a/b/../" and normalises to "/a".
                fd->folder = normalise(joinPath(fd->folder, name));
                fill(dialog, *fd);
            }
        } else if (id == IdTypes && code == CBN_SELCHANGE) {
            LRESULT i = SendMessage(GetDlgItem(dialog, IdTypes), CB_GETCURSEL, 0, 0);
            // Also rejects the negative result that stands for no selection.
            if (i >= 0 && static_cast<size_t>(i) < fd->filters.size()) {
                fd->filterIndex = static_cast<size_t>(i);
                // Choosing a filter discards any mask the user typed.
                fd->pattern = fd->filters[fd->filterIndex].second;
                SetWindowText(GetDlgItem(dialog, IdName), fd->pattern.c_str());
                fill(dialog, *fd);
            }
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Hands the chosen path back through the record; FALSE when it does not fit.
BOOL deliver(FileDialog &fd)
{
    OPENFILENAME *ofn = fd.ofn;
    // The extra 1 is the terminating null: a path of 12 bytes needs nMaxFile of at least 13. On
    // refusal nothing in the caller's record has been written yet.
    if (!ofn->lpstrFile || ofn->nMaxFile == 0 || fd.chosen.size() + 1 > ofn->nMaxFile)
        return FALSE;
    std::memcpy(ofn->lpstrFile, fd.chosen.c_str(), fd.chosen.size() + 1);
    size_t slash = fd.chosen.rfind('/');
    size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    ofn->nFileOffset = static_cast<WORD>(nameAt);
    size_t dot = fd.chosen.rfind('.');
    // For "/home/a/b.txt" the name starts at 8 and the extension at 10. A dot in a folder name, or
    // one that begins the file name as in ".profile", does not count and gives 0.
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > nameAt ? dot + 1 : 0);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string title = fd.chosen.substr(nameAt);
        // Unlike the path, the title is cut to fit, with one byte kept for the null.
        size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    ofn->nFilterIndex = static_cast<DWORD>(fd.filterIndex + 1);
    // Without OFN_NOCHANGEDIR the process moves to the chosen file's folder, which changes how
    // relative paths resolve afterwards.
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) {
        if (chdir(folderOf(fd.chosen).c_str()) != 0) {
            // The path was handed back all the same; the working folder stays.
        }
    }
    return TRUE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME *ofn)
{
    if (!ofn)
        return FALSE;
    FileDialog fd;
    fd.ofn = ofn;
    fd.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : "Open";
    // The filter text is a run of null-terminated pairs closed by an empty string: "C
    // files\0*.c\0\0" gives the one pair ("C files", "*.c").
    for (const char *p = ofn->lpstrFilter; p && *p;) {
        std::string description = p;
        p += description.size() + 1;
        std::string pattern = *p ? p : "*";
        // Stepping on only past a real pattern keeps p on the closing null when the last
        // description has none; that description gets "*".
        if (*p)
            p += pattern.size() + 1;
        fd.filters.emplace_back(description, pattern);
        if (!*p)
            break;
    }
    if (fd.filters.empty())
        fd.filters.emplace_back("All files (*.*)", "*.*");
    // 0 or a number beyond the list selects the first filter. The list is non-empty by now, so the
    // lookup that follows is valid.
    fd.filterIndex = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= fd.filters.size() ? ofn->nFilterIndex - 1 : 0;
    fd.pattern = fd.filters[fd.filterIndex].second;
    std::string initial = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    // A relative initial folder is resolved against the working folder, which keeps fd.folder
    // absolute for validate.
    fd.folder = normalise(joinPath(currentFolder(), initial.empty() ? "." : initial));
    if (!isDirectory(fd.folder))
        fd.folder = currentFolder();

    BuiltTemplate t;
    t.add("STATIC", SS_LEFT, -1, "File &name:", 8, 4, 80, 8);
    t.add("EDIT", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, IdName, "", 8, 12, 120, 12);
    t.add("LISTBOX", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, IdFiles, "", 8, 28, 120, 88);
    t.add("STATIC", SS_LEFT, -1, "&Folders:", 136, 4, 80, 8);
    // SS_NOPREFIX shows an "&" in a folder name as it is rather than as a shortcut mark.
    t.add("STATIC", SS_LEFT | SS_NOPREFIX, IdFolderText, "", 136, 12, FolderTextUnits, 8);
    t.add("LISTBOX", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, IdFolders, "", 136, 28, 100, 88);
    t.add("STATIC", SS_LEFT, -1, "List files of &type:", 8, 120, 100, 8);
    // There is no sort style here, unlike the list boxes, because the selected position must match
    // fd.filters.
    t.add("COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, IdTypes, "", 8, 128, 120, 64);
    t.add("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, "OK", 244, 4, 40, 12);
    t.add("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, "Cancel", 244, 20, 40, 12);
    const DialogTemplate &dialogTemplate =
        t.finish(fd.title, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 292, 144);

    // Filled before the dialog runs, so it holds the filter index the caller passed in; deliver
    // later overwrites that field.
    headless::FileDialogRecord record{ofn->hwndOwner, fd.title, initial, fd.filters, ofn->nFilterIndex,
                                      ofn->Flags,     false,    {},      {}};
    // Stays empty with any other front end, where the user answers.
    std::function<bool(HWND)> autoAnswer;
    if (CurrentFrontEnd() == FrontEnd::Headless) {
        // Captures fd and record by reference, so it must not be called once this function has
        // returned.
        autoAnswer = [&](HWND dialog) {
            record.screen = headless::ScreenText();
            bool cancel = false;
            std::string path;
            // An answer that names a folder or a mask only changes the state, and the next queued
            // one is tried against it. An exhausted queue counts as Cancel, which ends the loop.
            for (;;) {
                if (!Headless_TakeFileAnswer(cancel, path) || cancel) {
                    EndDialog(dialog, IDCANCEL);
                    return true;
                }
                // A bare name is taken in the dialog's initial folder.
                if (validate(dialog, fd, path) == Outcome::Accepted) {
                    EndDialog(dialog, IDOK);
                    return true;
                }
            }
        };
    }
    int16_t r = RunDialogTemplate(dialogTemplate, 0, ofn->hwndOwner, FileDialogProc, reinterpret_cast<LPARAM>(&fd),
                                  autoAnswer);
    // An accepted path that does not fit the buffer gives the caller the same FALSE as Cancel.
    BOOL ok = r == IDOK ? deliver(fd) : FALSE;
    record.result = ok != 0;
    // fd.chosen may be set even when delivery failed, so the path is recorded only on success.
    record.path = ok ? fd.chosen : "";
    if (headless::Installed())
        Headless_RecordFileDialog(record);
    return ok;
}

}  // namespace win
