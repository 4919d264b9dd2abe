// The new category dialog (NEW_CAT): the user types a category's word and picks
// its word class; OK hands back the category name made from the two.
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

// The dialog's state: the category name made at OK.
struct NewCategoryState : DialogFrame {
    NewCategoryState() : DialogFrame(300) {}
    char name[32] = "";
};

struct WordClassButton {
    int16_t id;
    uint32_t code;
};
const WordClassButton wordClassButtons[] = {
    {IDC_ADJECTIVE, LEXOVA_ADJECTIVE},
    {IDC_ADVERB, LEXOVA_ADVERB},
    {IDC_NOUN, LEXOVA_NOUN},
    {IDC_VERB, LEXOVA_VERB},
};

void makeCategoryName(HWND dialog, NewCategoryState &state)
{
    uint32_t code = 0;
    for (const WordClassButton &button : wordClassButtons) {
        if (SendMessage(GetDlgItem(dialog, button.id), BM_GETCHECK, 0, 0)) {
            code = button.code;
            break;
        }
    }
    char word[32];
    GetWindowText(GetDlgItem(dialog, IDC_CATEGORY_WORD), word, sizeof word);
    LEXOVA_MAKECATEGORYNAME(word, code, state.name, sizeof state.name);
}

// The longest word class mark a category name ends in (".adj").
const int LongestClassMark = 4;

// OK: the name made; for an empty word, or one the category-name rule or the text
// format refuses (a first byte that is no letter, a "/"), a box that says so and
// the dialog left open with the word selected.
void acceptCategory(HWND dialog, NewCategoryState &state)
{
    HWND word = GetDlgItem(dialog, IDC_CATEGORY_WORD);
    bool empty = GetWindowTextLength(word) == 0;
    if (!empty)
        makeCategoryName(dialog, state);
    if (empty || !IsValidCatName(state.name) || !FitsTextCatName(state.name)) {
        char typed[32];
        GetWindowText(word, typed, sizeof typed);
        ErrorBox(dialog, empty ? IDS_EMPTY_CATEGORY : IDS_BAD_CATEGORY, IDS_CAPTION, typed, "");
        state.name[0] = '\0';
        SetFocus(word);
        SendMessage(word, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        return;
    }
    EndLibraryDialog(dialog, 1);
}

} // namespace

int16_t NewCategoryDialog(HWND owner, char *out, int16_t size)
{
    NewCategoryState state;
    int16_t result = RunLibraryDialog("NEW_CAT", owner, NEWCATDLGPROC, state);
    if (result == 1 && size >= 1)
        CopyToBuffer(out, size, state.name);
    return result;
}

extern "C" int16_t NEWCATDLGPROC(uint16_t hDlg, uint16_t message, uint16_t wParam, intptr_t lParam)
{
    WindowLock lock;
    HWND dialog = hDlg;
    int16_t answer;
    NewCategoryState *state = BeginDialogMessage<NewCategoryState>(dialog, message, wParam, lParam, answer);
    if (!state)
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        // The word and its class mark fit a category name whole.
        SendMessage(GetDlgItem(dialog, IDC_CATEGORY_WORD), EM_LIMITTEXT, MaxWordSetting - LongestClassMark, 0);
        SetWindowText(GetDlgItem(dialog, IDC_CATEGORY_WORD), "new");
        SendMessage(GetDlgItem(dialog, IDC_ADJECTIVE), BM_SETCHECK, 1, 0);
        SetFocus(GetDlgItem(dialog, IDC_CATEGORY_WORD));
        return TRUE;
    case WM_COMMAND:
        switch (int16_t(wParam)) {
        case IDOK:
            acceptCategory(dialog, *state);
            break;
        case IDCANCEL:
            EndLibraryDialog(dialog, 2);
            break;
        }
        return TRUE;
    }
    return FALSE;
}
