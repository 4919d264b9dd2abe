// The suggestions dialog (SUGGEST): lists the engine's suggestions for a word,
// best first, and hands the one the user picks back to the thesaurus dialog.
#include "dialogs/common.h"
#include "dialogs/strings.h"
#include "dialogs/templates.h"

#include "base/names.h"
#include "host/settings.h"
#include "include/lexova.h"
#include "platform/windowlock.h"

#include <cstring>

using namespace win;

namespace {

const char *suggestionWord = "";
char chosenSuggestion[32];
HBRUSH suggestBrush = 0;

void updateLookUp(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_SUGGESTIONS);
    EnableWindow(GetDlgItem(dialog, IDOK), SendMessage(list, LB_GETCURSEL, 0, 0) != LB_ERR);
}

void fillSuggestions(HWND dialog)
{
    ClientInfo *client = CurrentClient();
    HWND list = GetDlgItem(dialog, IDC_SUGGESTIONS);
    BusyCursor(1);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (client) {
        char suggestion[32];
        int16_t r = LEXOVA_GETFIRSTSUGGESTION(client->sid, suggestionWord, suggestion, sizeof suggestion);
        if (r == 0) {
            char text[80];
            LoadLexovaString(IDS_NO_SUGGESTIONS, text, sizeof text);
            LRESULT line = SendMessage(list, LB_ADDSTRING, 0, LPARAM(text));
            SendMessage(list, LB_SETITEMDATA, WPARAM(line), -1);
        }
        while (r > 0) {
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(suggestion));
            r = LEXOVA_GETNEXTSUGGESTION(client->sid, suggestion, sizeof suggestion);
        }
    }
    if (SendMessage(list, LB_GETCOUNT, 0, 0) > 0)
        SendMessage(list, LB_SETCURSEL, 0, 0);
    BusyCursor(0);
}

void endSuggest(HWND dialog, int16_t result)
{
    DeleteObject(suggestBrush);
    suggestBrush = 0;
    EndDialog(dialog, result);
}

void endWithChoice(HWND dialog)
{
    chosenSuggestion[0] = '\0';
    HWND list = GetDlgItem(dialog, IDC_SUGGESTIONS);
    LRESULT line = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (line != LB_ERR && SendMessage(list, LB_GETITEMDATA, WPARAM(line), 0) != -1)
        GetItemText(list, int16_t(line), chosenSuggestion, sizeof chosenSuggestion);
    endSuggest(dialog, 1);
}

} // namespace

int16_t SuggestDialog(HWND owner, const char *word, char *out, int16_t size)
{
    suggestionWord = word;
    int16_t result = DialogBox(LexovaInstance(), "SUGGEST", owner, SUGGDLGPROC);
    if (result == 1 && size >= 1)
        CopyToBuffer(out, size, chosenSuggestion);
    return result;
}

extern "C" int16_t SUGGDLGPROC(uint16_t hDlg, uint16_t message, uint16_t wParam, intptr_t lParam)
{
    WindowLock lock;
    HWND dialog = hDlg;
    switch (message) {
    case WM_CTLCOLOR:
        return DialogColour(suggestBrush, wParam, lParam);
    case WM_INITDIALOG:
        fillSuggestions(dialog);
        suggestBrush = CreateDialogBrush();
        ShowWindow(GetDlgItem(dialog, IDC_HELP), Settings_HelpButtonVisible() ? SW_SHOW : SW_HIDE);
        SetFocus(GetDlgItem(dialog, IDC_SUGGESTIONS));
        updateLookUp(dialog);
        return TRUE;
    case WM_COMMAND: {
        WORD notification = HIWORD(lParam);
        switch (int16_t(wParam)) {
        case IDOK:
            endWithChoice(dialog);
            break;
        case IDC_SUGGESTIONS:
            if (notification == LBN_DBLCLK)
                endWithChoice(dialog);
            else if (notification == LBN_SELCHANGE)
                updateLookUp(dialog);
            break;
        case IDCANCEL:
            endSuggest(dialog, 2);
            break;
        case IDC_HELP:
            WinHelp(dialog, Settings_HelpFile(), HELP_CONTEXT, 400);
            break;
        }
        return TRUE;
    }
    }
    return FALSE;
}
