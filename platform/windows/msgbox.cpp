// MessageBox: a modal dialog made at run time from the text (wrapped to fit the
// screen), an icon mark and the buttons of its type. In the terminal the user
// answers it; headless, a test's queued answer (or the default button) does.
#include "platform/windows/internal.h"
#include "platform/windows/utf8.h"

#include <algorithm>

namespace win {

namespace {

// A button of a message box: the id it answers with, and its text.
struct BoxButton {
    int16_t id;
    const char *text;
};

// The low four bits of the type pick the set. The list order is both the left-to-right order on
// screen and the order the default-button index counts in. An unknown set still gets an OK button,
// so the list is never empty and MessageBox can index it.
std::vector<BoxButton> buttonsOf(UINT type)
{
    switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

// Each mark is three cells wide, which the icon's control and the text indent in MessageBox count
// on; nullptr means no mark and no indent.
const char *iconMark(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONHAND: return "(X)";
    case MB_ICONQUESTION: return "(?)";
    case MB_ICONEXCLAMATION: return "(!)";
    case MB_ICONASTERISK: return "(i)";
    default: return nullptr;
    }
}

// Splits text at line ends and wraps it at blanks to at most width columns.
std::vector<std::string> wrap(const std::string &text, int width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets an empty text, or one that ends in a line end, still give an empty last line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        do {
            // Widths are cells, and a cut never splits a character.
            if (TextColumns(paragraph) <= width) {
                lines.push_back(paragraph);
                break;
            }
            size_t fits = BytesWithinColumns(paragraph, width);
            // The search includes the byte at fits, so a word that ends exactly at the width stays
            // whole: "abcde fghi jkl" at width 10 has a blank at index 10 and splits into "abcde
            // fghi" and "jkl".
            size_t cut = paragraph.rfind(' ', fits);
            // With no usable blank the word itself is cut, by at least one character, since a cut
            // of 0 would leave the paragraph as long as before and the loop would not end.
            if (cut == std::string::npos || cut == 0)
                cut = fits > 0 ? fits : NextCharacter(paragraph, 0);
            lines.push_back(paragraph.substr(0, cut));
            paragraph.erase(0, cut);
            while (!paragraph.empty() && paragraph[0] == ' ')
                paragraph.erase(0, 1);
        } while (!paragraph.empty());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Lives on the stack of MessageBox and reaches the dialog procedure by address, so it is good only
// while the dialog runs.
struct BoxState {
    UINT type;
    int16_t defaultId;
};

int16_t MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    BoxState *box = reinterpret_cast<BoxState *>(DialogInitParam(dialog));
    (void)lParam;
    if (!box)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dialog, box->defaultId));
        // By the Windows convention, FALSE here keeps the focus just set instead of letting the
        // dialog choose its own.
        return FALSE;
    case WM_COMMAND: {
        int16_t id = static_cast<int16_t>(wParam);
        // Only ids that the box has a control for end it, so Esc does nothing in a Yes/No box,
        // which has no Cancel.
        if (GetDlgItem(dialog, id)) {
            EndDialog(dialog, id);
        } else if (id == IDCANCEL && (box->type & 0x0F) == MB_OK) {
            // Esc and the close mark answer a box with only OK as OK.
            EndDialog(dialog, IDOK);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

// Lays the box out in character cells, turns that into a dialog template at 4 by 8 units a cell,
// runs it modally and returns the id it ended with. A null text counts as empty.
int16_t MessageBox(HWND owner, const char *text, const char *caption, UINT type)
{
    std::string body = text ? text : "";
    std::string title = caption ? caption : "Error";
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    std::vector<BoxButton> buttons = buttonsOf(type);
    const char *icon = iconMark(type);
    // Three cells of mark and two blank ones before the text.
    int iconWidth = icon ? 5 : 0;
    // On 80 columns with an icon, 80 - 8 - 5 = 67 is held to 64; on 40 columns it is 27.
    int textWidth = std::clamp(columns - 8 - iconWidth, 10, 64);
    std::vector<std::string> lines = wrap(body, textWidth);
    int longest = 0;
    for (const std::string &line : lines)
        longest = std::max(longest, TextColumns(line));
    int buttonColumns = 10;
    // The last button has no gap after it: two buttons take 2 * 12 - 2 = 22 columns.
    int buttonsWidth = static_cast<int>(buttons.size()) * (buttonColumns + 2) - 2;
    int clientColumns = std::max({longest + iconWidth + 4, buttonsWidth + 4, TextColumns(title) + 8, 20});
    // The four extra rows are a blank one above the text, one between text and buttons, the button
    // row and a blank one below.
    int clientRows = static_cast<int>(lines.size()) + 4;

    // MB_DEFBUTTON2 (0x100) gives index 1, the No of a Yes/No box; an index past the last button
    // falls back to the first.
    int defaultIndex = static_cast<int>((type & 0x0F00) >> 8);
    if (defaultIndex >= static_cast<int>(buttons.size()))
        defaultIndex = 0;
    BoxState state{type, buttons[static_cast<size_t>(defaultIndex)].id};

    BuiltTemplate t;
    if (icon)
        t.add("STATIC", SS_LEFT | SS_NOPREFIX, -1, icon, 8, 8, 12, 8);
    for (size_t i = 0; i < lines.size(); ++i)
        t.add("STATIC", SS_LEFT | SS_NOPREFIX, -1, lines[i], (2 + iconWidth) * 4, static_cast<int>(8 + 8 * i),
              (TextColumns(lines[i]) + 1) * 4, 8);
    int left = (clientColumns - buttonsWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD style = WS_TABSTOP | (static_cast<int>(i) == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        t.add("BUTTON", style, buttons[i].id, buttons[i].text, (left + static_cast<int>(i) * (buttonColumns + 2)) * 4,
              (clientRows - 2) * 8, buttonColumns * 4, 12);
    }
    const DialogTemplate &dialogTemplate = t.finish(
        title, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, clientColumns * 4, clientRows * 8);

    headless::MessageBoxRecord record{owner, body, title, type, 0, {}};
    std::function<bool(HWND)> autoAnswer;
    if (CurrentFrontEnd() == FrontEnd::Headless) {
        autoAnswer = [&](HWND dialog) {
            // The screen is read before EndDialog, while the box is still showing.
            record.screen = headless::ScreenText();
            // Starts as the default button's id, which stands unless a queued answer replaces it.
            int16_t answer = state.defaultId;
            Headless_TakeMessageBoxAnswer(answer);
            EndDialog(dialog, answer);
            return true;
        };
    }
    int16_t result = RunDialogTemplate(dialogTemplate, 0, owner, MessageBoxProc, reinterpret_cast<LPARAM>(&state),
                                       autoAnswer);
    record.result = result;
    if (headless::Installed())
        Headless_RecordMessageBox(record);
    return result;
}

}  // namespace win
