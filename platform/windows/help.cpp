// WinHelp: shows a plain-text help file in a modal viewer. A line "#<number>
// <title>" starts the section of a context number, a line "#index" the index
// (without one the file's beginning is the index). The viewer opens at the
// section asked for and offers Index and Close. A file that cannot be opened is
// reported in a message box and WinHelp gives FALSE. A name without a folder is
// looked for in the working folder, the folders added with AddHelpFolder, beside
// the running program and beside the window system's library.
#include "platform/windows/internal.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <dlfcn.h>
#include <cstdio>
#include <unistd.h>

namespace win {

namespace {

constexpr int16_t IdText = 100;
constexpr int16_t IdIndex = 101;
constexpr size_t MaxHelpBytes = 1 << 20;
constexpr size_t MaxLineLength = 200;

std::vector<std::string> &helpFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

bool readable(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

std::string programFolder()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    buffer[n] = 0;
    std::string path = buffer;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder of the window system's own library (beside the thesaurus library).
std::string libraryFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&AddHelpFolder), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string findHelpFile(const std::string &name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return readable(name) ? name : std::string();
    if (readable(name))
        return name;
    for (const std::string &folder : helpFolders())
        if (readable(folder + "/" + name))
            return folder + "/" + name;
    for (const std::string &folder : {programFolder(), libraryFolder()})
        if (!folder.empty() && readable(folder + "/" + name))
            return folder + "/" + name;
    return {};
}

struct HelpText {
    std::vector<std::string> lines;  // as shown
    std::vector<std::pair<DWORD, int>> sections;
    int indexLine = 0;
};

HelpText load(const std::string &path)
{
    HelpText help;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return help;
    std::string line;
    size_t total = 0;
    bool indexSeen = false;
    int c;
    auto finish = [&]() {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string shown = line;
        if (line.size() > 1 && line[0] == '#') {
            std::string rest = line.substr(1);
            size_t digits = 0;
            while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
                ++digits;
            if (digits > 0 && digits <= 9) {
                help.sections.emplace_back(static_cast<DWORD>(std::stoul(rest.substr(0, digits))),
                                           static_cast<int>(help.lines.size()));
                shown = rest.substr(digits);
                while (!shown.empty() && shown[0] == ' ')
                    shown.erase(0, 1);
            } else if (rest.compare(0, 5, "index") == 0 && !indexSeen) {
                indexSeen = true;
                help.indexLine = static_cast<int>(help.lines.size());
                shown = rest.substr(5);
                while (!shown.empty() && shown[0] == ' ')
                    shown.erase(0, 1);
                if (shown.empty())
                    shown = "Index";
            }
        }
        help.lines.push_back(shown);
        line.clear();
    };
    while ((c = std::fgetc(f)) != EOF && total < MaxHelpBytes) {
        ++total;
        if (c == 26)
            break;
        if (c == '\n') {
            finish();
            continue;
        }
        if (c == '\t') {
            do
                line += ' ';
            while (line.size() % 4 != 0 && line.size() < MaxLineLength);
            continue;
        }
        if (line.size() < MaxLineLength)
            line += static_cast<char>(c < 32 && c != '\r' ? ' ' : c);
    }
    if (!line.empty())
        finish();
    std::fclose(f);
    return help;
}

// A help line as rows of at most width columns, broken at spaces; the rows after
// the first keep the line's indentation. A word wider than a row stays whole on a
// row of its own (the viewer scrolls sideways to show it).
std::vector<std::string> wrapLine(const std::string &line, int width)
{
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || static_cast<int>(line.size()) <= width)
        return {line};
    if (static_cast<int>(indent) >= width / 2)
        indent = 0;
    std::vector<std::string> rows;
    std::string row = line.substr(0, indent);
    size_t at = indent;
    bool rowHasWord = false;
    while (at < line.size()) {
        size_t wordEnd = line.find(' ', at);
        if (wordEnd == std::string::npos)
            wordEnd = line.size();
        size_t nextWord = line.find_first_not_of(' ', wordEnd);
        if (nextWord == std::string::npos)
            nextWord = line.size();
        std::string word = line.substr(at, wordEnd - at);
        if (rowHasWord && static_cast<int>(row.size() + word.size()) > width) {
            while (!row.empty() && row.back() == ' ')
                row.pop_back();
            rows.push_back(row);
            row = std::string(indent, ' ');
        }
        row += line.substr(at, nextWord - at);  // the word and the spaces after it
        rowHasWord = true;
        at = nextWord;
    }
    while (!row.empty() && row.back() == ' ')
        row.pop_back();
    rows.push_back(row);
    return rows;
}

struct Viewer {
    HelpText *help;
    int start;
    std::vector<int> shownAt;  // the first row of each line of help, once wrapped
};

void showLine(HWND dialog, int row)
{
    HWND text = GetDlgItem(dialog, IdText);
    SendMessage(text, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    SendMessage(text, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

size_t indentOf(const std::string &line)
{
    size_t indent = line.find_first_not_of(' ');
    return indent == std::string::npos ? line.size() : indent;
}

// Whether line next goes on with the paragraph of a line of the given indentation
// (a help file's lines are broken by hand, often wider than the viewer).
bool continuesParagraph(const HelpText &help, size_t next, size_t indent)
{
    if (next >= help.lines.size() || help.lines[next].find_first_not_of(' ') == std::string::npos)
        return false;
    if (static_cast<int>(next) == help.indexLine)
        return false;
    for (const auto &section : help.sections)
        if (section.second == static_cast<int>(next))
            return false;
    return indentOf(help.lines[next]) >= indent;
}

// Fills the viewer's list with the help's lines wrapped to its width. The words a
// line has no room for go on at the start of the next line of its paragraph, so
// that a paragraph reads on instead of leaving a word alone on a row.
void fillText(HWND dialog, Viewer &viewer)
{
    HWND text = GetDlgItem(dialog, IdText);
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    Window *list = Find(text);
    CellRect lines = list->kind->listLines(*list, columns, rows);
    int width = std::max(lines.right - lines.left, 10);
    const HelpText &help = *viewer.help;
    int row = 0;
    auto emit = [&](const std::string &shown) {
        SendMessage(text, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        ++row;
    };
    std::string carried;  // words of the line before, still to show
    for (size_t i = 0; i < help.lines.size(); ++i) {
        std::string line = help.lines[i];
        if (!carried.empty()) {
            size_t indent = indentOf(line);
            line = line.substr(0, indent) + carried + " " + line.substr(indent);
            carried.clear();
        }
        viewer.shownAt.push_back(row);
        std::vector<std::string> pieces = wrapLine(line, width);
        if (pieces.size() > 1 && continuesParagraph(help, i + 1, indentOf(line))) {
            emit(pieces[0]);
            for (size_t k = 1; k < pieces.size(); ++k)
                carried += (k > 1 ? " " : "") + pieces[k].substr(indentOf(pieces[k]));
            continue;
        }
        for (const std::string &piece : pieces)
            emit(piece);
    }
}

int16_t HelpViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    Viewer *viewer = reinterpret_cast<Viewer *>(DialogInitParam(dialog));
    if (!viewer)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        HWND text = GetDlgItem(dialog, IdText);
        fillText(dialog, *viewer);
        if (!viewer->help->lines.empty())
            showLine(dialog, viewer->shownAt[static_cast<size_t>(viewer->start)]);
        SetFocus(text);
        return FALSE;
    }
    case WM_COMMAND:
        if (wParam == IDCANCEL || wParam == IDOK)
            EndDialog(dialog, IDOK);
        else if (wParam == IdIndex && !viewer->help->lines.empty())
            showLine(dialog, viewer->shownAt[static_cast<size_t>(viewer->help->indexLine)]);
        return TRUE;
    default:
        return FALSE;
    }
}

std::string baseName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void AddHelpFolder(const char *folder)
{
    if (folder && *folder)
        helpFolders().push_back(folder);
}

BOOL WinHelp(HWND hwnd, const char *helpFile, UINT command, DWORD data)
{
    if (command == HELP_QUIT)
        return TRUE;
    std::string asked = helpFile ? helpFile : "";
    headless::HelpRecord record{hwnd, asked, {}, command, data, {}, {}};
    std::string path = findHelpFile(asked);
    if (path.empty()) {
        std::string text = "Cannot find the help file " + (asked.empty() ? std::string("(none)") : asked) + ".";
        MessageBox(hwnd, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        if (headless::Installed())
            Headless_RecordHelp(record);
        return FALSE;
    }
    record.foundAt = path;
    HelpText help = load(path);
    if (help.lines.empty())
        help.lines.push_back("");
    int start = help.indexLine;
    if (command == HELP_CONTEXT) {
        for (const auto &section : help.sections)
            if (section.first == data) {
                start = section.second;
                break;
            }
    }
    record.section = help.lines[static_cast<size_t>(start)];
    Viewer viewer{&help, start, {}};

    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    int clientColumns = std::clamp(columns - 4, 30, 76);
    int clientRows = std::clamp(rows - 4, 8, 20);
    BuiltTemplate t;
    t.add("LISTBOX", WS_BORDER | WS_VSCROLL | WS_TABSTOP, IdText, "", 4, 4, (clientColumns - 2) * 4,
          (clientRows - 2) * 8);
    t.add("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IdIndex, "&Index", (clientColumns - 24) * 4, (clientRows - 1) * 8 - 4,
          40, 12);
    t.add("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, "&Close", (clientColumns - 12) * 4,
          (clientRows - 1) * 8 - 4, 40, 12);
    const DialogTemplate &dialogTemplate =
        t.finish("Help - " + baseName(path), WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                 clientColumns * 4, clientRows * 8);

    std::function<bool(HWND)> autoAnswer;
    if (CurrentFrontEnd() == FrontEnd::Headless) {
        autoAnswer = [&](HWND dialog) {
            record.screen = headless::ScreenText();
            EndDialog(dialog, IDOK);
            return true;
        };
    }
    RunDialogTemplate(dialogTemplate, 0, hwnd, HelpViewerProc, reinterpret_cast<LPARAM>(&viewer), autoAnswer);
    if (headless::Installed())
        Headless_RecordHelp(record);
    return TRUE;
}

}  // namespace win
