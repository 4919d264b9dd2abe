// The suggestions dialog (SUGGEST): lists the engine's ranked suggestions for a
// word, closest first (a word equal to it but for accents or letter case ahead of
// all, nothing that is not close), and hands the one the user picks back to the
// thesaurus dialog.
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

// The dialog's state: the word whose suggestions it lists, and the one chosen.
struct SuggestState : DialogFrame {
    SuggestState() : DialogFrame(400) {}
    // Borrowed from the caller of SuggestDialog and not copied here, so that string must stay
    // alive until the dialog has ended.
    const char *word = "";
    char chosen[32] = "";
};

// Enables OK while a line is selected. The "(no suggestions)" line counts too, so OK can end the
// dialog with an empty choice.
void updateLookUp(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_SUGGESTIONS);
    EnableWindow(GetDlgItem(dialog, IDOK), SendMessage(list, LB_GETCURSEL, 0, 0) != LB_ERR);
}

void fillSuggestions(HWND dialog, const SuggestState &state)
{
    ClientInfo *client = CurrentClient();
    HWND list = GetDlgItem(dialog, IDC_SUGGESTIONS);
    BusyCursor(1);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (client) {
        char suggestion[32];
        int16_t r = LEXOVA_GETFIRSTRANKEDSUGGESTION(client->sid, state.word, suggestion, sizeof suggestion);
        // Zero means the search found nothing, which gets a line of its own; a negative result
        // adds no line, so the list stays empty and OK ends up disabled.
        if (r == 0) {
            char text[80];
            LoadLexovaString(IDS_NO_SUGGESTIONS, text, sizeof text);
            LRESULT line = SendMessage(list, LB_ADDSTRING, 0, LPARAM(text));
            // The -1 marks this line as a message, so that endWithChoice does not hand its text
            // back as a word.
            SendMessage(list, LB_SETITEMDATA, WPARAM(line), -1);
        }
        while (r > 0) {
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(suggestion));
            r = LEXOVA_GETNEXTRANKEDSUGGESTION(client->sid, suggestion, sizeof suggestion);
        }
    }
    if (SendMessage(list, LB_GETCOUNT, 0, 0) > 0)
        SendMessage(list, LB_SETCURSEL, 0, 0);
    BusyCursor(0);
}

void endWithChoice(HWND dialog, SuggestState &state)
{
    state.chosen[0] = '\0';
    HWND list = GetDlgItem(dialog, IDC_SUGGESTIONS);
    LRESULT line = SendMessage(list, LB_GETCURSEL, 0, 0);
    // With no selection, or on the line marked -1, chosen stays empty, yet the dialog still ends
    // with 1: a caller has to check for an empty word as well as the result.
    if (line != LB_ERR && SendMessage(list, LB_GETITEMDATA, WPARAM(line), 0) != -1)
        GetItemText(list, int16_t(line), state.chosen, sizeof state.chosen);
    EndLibraryDialog(dialog, 1);
}

} // namespace

int16_t SuggestDialog(HWND owner, const char *word, char *out, int16_t size)
{
    SuggestState state;
    state.word = word;
    int16_t result = RunLibraryDialog("SUGGEST", owner, SUGGDLGPROC, state);
    // After Cancel (result 2) out is left as it was, so its content counts only when 1 is
    // returned.
    if (result == 1 && size >= 1)
        CopyToBuffer(out, size, state.chosen);
    return result;
}

extern "C" int16_t SUGGDLGPROC(uint16_t hDlg, uint16_t message, uint16_t wParam, intptr_t lParam)
{
    WindowLock lock;
    HWND dialog = hDlg;
    int16_t answer;
    SuggestState *state = BeginDialogMessage<SuggestState>(dialog, message, wParam, lParam, answer);
    if (!state)
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        fillSuggestions(dialog, *state);
        SetFocus(GetDlgItem(dialog, IDC_SUGGESTIONS));
        // Selecting a line with LB_SETCURSEL sends no LBN_SELCHANGE, so OK must be brought up to
        // date here, after the list is filled.
        updateLookUp(dialog);
        return TRUE;
    case WM_COMMAND: {
        // The 16-bit message layout: the notification code is in the high word of lParam, and
        // wParam holds only the control id.
        WORD notification = HIWORD(lParam);
        switch (int16_t(wParam)) {
        case IDOK:
            endWithChoice(dialog, *state);
            break;
        case IDC_SUGGESTIONS:
            if (notification == LBN_DBLCLK)
                endWithChoice(dialog, *state);
            else if (notification == LBN_SELCHANGE)
                updateLookUp(dialog);
            break;
        case IDCANCEL:
            EndLibraryDialog(dialog, 2);
            break;
        }
        return TRUE;
    }
    }
    return FALSE;
}
