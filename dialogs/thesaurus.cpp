// The thesaurus dialog (THESAURUS) behind LEXOVA_DIALOG: one at a time for the
// whole library. It opens a session and the configured thesauri for the calling
// task, looks words up (the form of the word the thesauri answer, its categories
// in reading order with its own first, synonyms, antonym categories), goes on from a
// synonym, asks for suggestions, opens the options dialog, and at Close hands the
// selected synonym to the host and closes what it opened.
#include "dialogs/common.h"
#include "dialogs/strings.h"
#include "dialogs/templates.h"

#include "base/log.h"
#include "base/names.h"
#include "host/settings.h"
#include "include/lexova.h"
#include "platform/windowlock.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

using namespace win;

namespace {

// Non-zero while a thesaurus dialog is open: one at a time for the whole library.
int16_t dialogBusy = 0;

const int MaxAntonyms = 64;

// The dialog's state: the antonym categories met during one lookup, in the order
// found, no repeats.
struct ThesaurusState : DialogFrame {
    ThesaurusState() : DialogFrame(100) {}
    char antonyms[MaxAntonyms][32] = {};
    int16_t antonymCount = 0;
    bool antonymsAtStart = false; // the Antonyms box as the dialog opened
    char form[32] = "";           // the form of the word whose categories are shown
};

// Item value of a placeholder line, and what LB_GETITEMDATA gives for one.
const LPARAM Placeholder = -1;

void addPlaceholder(HWND list, const char *text)
{
    LRESULT line = SendMessage(list, LB_ADDSTRING, 0, LPARAM(text));
    SendMessage(list, LB_SETITEMDATA, WPARAM(line), Placeholder);
}

// Appends an antonym unless the list holds it already; a 65th distinct antonym of
// one lookup is left out.
void rememberAntonym(ThesaurusState &state, const char *antonym)
{
    for (int entry = 0; entry < state.antonymCount; ++entry)
        if (strcmp(state.antonyms[entry], antonym) == 0)
            return;
    if (state.antonymCount >= MaxAntonyms)
        return;
    CopyToBuffer(state.antonyms[state.antonymCount], sizeof state.antonyms[0], antonym);
    ++state.antonymCount;
}

void UpdateLookupButtons(HWND dialog)
{
    BOOL hasWord = GetWindowTextLength(DialogItem(dialog, IDC_WORD)) > 0;
    EnableWindow(DialogItem(dialog, IDC_LOOKUP), hasWord);
    EnableWindow(DialogItem(dialog, IDC_SUGGEST), hasWord);
}

// Shows the selected meaning's labels and definition under the lists ("" for none).
void ShowDefinition(HWND dialog, int16_t sid, const char *category)
{
    char text[512] = "";
    size_t used = 0;
    char label[64];
    for (int16_t nth = 0; LEXOVA_GETMEANINGNOTE(sid, category, LEXOVA_NOTE_LABEL, nth, label, sizeof label) > 0 &&
                          used + std::strlen(label) + 4 < sizeof text;
         ++nth)
        used += size_t(snprintf(text + used, sizeof text - used, "(%s) ", label));
    LEXOVA_GETMEANINGNOTE(sid, category, LEXOVA_NOTE_DEFINITION, 0, text + used, int16_t(sizeof text - used));
    SetWindowText(DialogItem(dialog, IDC_DEFINITION), text);
}

// The words of category in reading order, without the word looked up: 0 and the
// words with their marks ("" for a plain word), or the library's negative code.
int32_t WordsToRead(int16_t sid, const char *category, const char *form, std::vector<std::array<char, 32>> &words,
                    std::vector<std::array<char, 32>> &marks)
{
    std::vector<std::array<char, 32>> sorted;
    std::vector<const char *> pointers;
    std::vector<int32_t> order;
    try {
        std::array<char, 32> synonym;
        int16_t r = LEXOVA_GETFIRSTSYNONYM(sid, category, synonym.data(), int16_t(synonym.size()));
        while (r > 0) {
            sorted.push_back(synonym);
            r = LEXOVA_GETNEXTSYNONYM(sid, synonym.data(), int16_t(synonym.size()));
        }
        if (r < 0)
            return r;
        for (const auto &word : sorted)
            pointers.push_back(word.data());
        order.resize(sorted.size());
        int32_t placed = LEXOVA_ORDERWORDS(sid, category, form[0] ? form : nullptr, pointers.data(),
                                           int32_t(pointers.size()), order.data());
        if (placed < 0)
            return placed;
        for (int32_t i = 0; i < placed; ++i) {
            words.push_back(sorted[size_t(order[size_t(i)])]);
            marks.emplace_back();
            if (LEXOVA_GETWORDMARK(sid, category, words.back().data(), marks.back().data(),
                                   int16_t(marks.back().size())) < 0)
                marks.back()[0] = '\0';
        }
        return 0;
    } catch (const std::bad_alloc &) {
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}

// Shows the words of the category on line index of the categories list in
// reading order, each marking's words after a line naming it ("broader:"), and
// its definition.
void ShowSynonyms(HWND dialog, const ThesaurusState &state, int16_t index)
{
    HWND categories = DialogItem(dialog, IDC_CATEGORIES);
    char text[64] = "";
    GetItemText(categories, index, text, sizeof text);
    LRESULT code = SendMessage(categories, LB_GETITEMDATA, WPARAM(index), 0);
    if (code == -1)
        return;
    ClientInfo *client = CurrentClient();
    if (!client)
        return;
    char category[32];
    ParseCategory(text, uint32_t(code), category, sizeof category);
    HWND synonyms = DialogItem(dialog, IDC_SYNONYMS);
    SendMessage(synonyms, LB_RESETCONTENT, 0, 0);
    ShowDefinition(dialog, client->sid, category);
    std::vector<std::array<char, 32>> words, marks;
    int32_t r = WordsToRead(client->sid, category, state.form, words, marks);
    if (r < 0)
        InternalError(dialog, "Lexova_GetFirstSynonym failed");
    if (r < 0 || words.empty()) {
        char none[80];
        LoadLexovaString(IDS_NO_SYNONYMS, none, sizeof none);
        addPlaceholder(synonyms, none);
        return;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        if (marks[i][0] && (i == 0 || std::strcmp(marks[i].data(), marks[i - 1].data()) != 0)) {
            char heading[40];
            snprintf(heading, sizeof heading, "%s:", marks[i].data());
            addPlaceholder(synonyms, heading);
        }
        SendMessage(synonyms, LB_ADDSTRING, 0, LPARAM(words[i].data()));
    }
}

// Adds the categories of word in the session that names lacks, in the library's
// name order: 0, or the library's negative code (-2 when the names find no memory).
int16_t CategoriesOf(int16_t sid, const char *word, std::vector<std::array<char, 32>> &names)
{
    try {
        std::array<char, 32> category;
        int16_t r = LEXOVA_GETFIRSTCATEGORY(sid, word, category.data(), int16_t(category.size()));
        while (r > 0) {
            if (std::find(names.begin(), names.end(), category) == names.end())
                names.push_back(category);
            r = LEXOVA_GETNEXTCATEGORY(sid, category.data(), int16_t(category.size()));
        }
        return r;
    } catch (const std::bad_alloc &) {
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}

// Adds the categories of the base forms the library offers beside the form that
// answered word (felt: feel; leaves: leaf after leave): 0, or the library's
// negative code.
int16_t OfferedCategories(int16_t sid, const char *word, std::vector<std::array<char, 32>> &names)
{
    char form[32];
    int16_t r = 0;
    for (int16_t nth = 1; r >= 0; ++nth) {
        int16_t found = LEXOVA_FINDFORM(sid, word, nth, form, sizeof form);
        if (found <= 0)
            return found;
        if (found == LEXOVA_FORM_OFFERED)
            r = CategoriesOf(sid, form, names);
    }
    return r;
}

// Lists the categories of the form of word that the thesauri answer (the word
// itself, else its lower case, capitalised or base form, said in the first line),
// the word's own categories first; selects the first category and shows its words.
void LookUpWord(HWND dialog, ThesaurusState &state, const char *word)
{
    ClientInfo *client = CurrentClient();
    if (!client)
        return;
    HWND categories = DialogItem(dialog, IDC_CATEGORIES);
    BusyCursor(1);
    SendMessage(categories, LB_RESETCONTENT, 0, 0);
    // The synonyms shown belong to the last word; a word without categories shows none.
    SendMessage(DialogItem(dialog, IDC_SYNONYMS), LB_RESETCONTENT, 0, 0);
    SetWindowText(DialogItem(dialog, IDC_DEFINITION), "");
    state.antonymCount = 0;
    char *form = state.form;
    form[0] = '\0';
    std::vector<std::array<char, 32>> names;
    int16_t kind = LEXOVA_FINDFORM(client->sid, word, 0, form, sizeof state.form);
    // What the library takes for no word (a blank, a number) is said in the list as
    // an unknown word is, not as a failure.
    bool notAWord = kind == LEXOVA_BAD_WORD_ERR;
    if (notAWord)
        kind = 0;
    int16_t r = kind > 0 ? CategoriesOf(client->sid, form, names) : kind;
    if (r >= 0 && kind > 0)
        r = OfferedCategories(client->sid, word, names);
    std::vector<const char *> pointers;
    std::vector<int32_t> order;
    if (r >= 0) {
        try {
            for (const auto &name : names)
                pointers.push_back(name.data());
            order.resize(names.size());
        } catch (const std::bad_alloc &) {
            r = LEXOVA_OUT_OF_MEMORY_ERR;
        }
    }
    // Only whether the order was made matters here: the number of own categories is
    // not shown. An unknown word (no form) has no categories to order.
    if (r >= 0 && kind > 0 &&
        LEXOVA_ORDERMEANINGS(client->sid, word, pointers.data(), int32_t(pointers.size()), order.data()) < 0)
        r = LEXOVA_OUT_OF_MEMORY_ERR;
    if (r < 0) {
        InternalError(dialog, kind < 0 ? "Lexova_FindForm failed" : "Lexova_GetFirstCategory failed");
        BusyCursor(0);
        return;
    }
    char format[80];
    char text[80];
    if (kind == 0) {
        LoadLexovaString(notAWord ? IDS_NOT_A_WORD : IDS_UNKNOWN_WORD, format, sizeof format);
        wsprintf(text, sizeof text, format, word);
        addPlaceholder(categories, text);
    } else if (kind != LEXOVA_FORM_AS_TYPED) {
        LoadLexovaString(IDS_SHOWING_FORM, format, sizeof format);
        wsprintf(text, sizeof text, format, word, form);
        addPlaceholder(categories, text);
    }
    int16_t first = int16_t(SendMessage(categories, LB_GETCOUNT, 0, 0));
    for (int32_t index : order) {
        const char *category = names[size_t(index)].data();
        AddCategoryLine(categories, LineControl::ListBox, category);
        char antonym[32];
        if (Settings_IncludeAntonyms() &&
            LEXOVA_GETCATEGORYANTONYM(client->sid, category, antonym, sizeof antonym) > 0)
            rememberAntonym(state, antonym);
    }
    if (Settings_IncludeAntonyms()) {
        char header[80];
        LoadLexovaString(IDS_ANTONYMS, header, sizeof header);
        addPlaceholder(categories, "");
        addPlaceholder(categories, header);
        for (int entry = 0; entry < state.antonymCount; ++entry)
            AddCategoryLine(categories, LineControl::ListBox, state.antonyms[entry]);
    }
    HWND wordBox = DialogItem(dialog, IDC_WORD);
    if (SendMessage(wordBox, CB_FINDSTRINGEXACT, 0xFFFF, LPARAM(word)) == CB_ERR)
        SendMessage(wordBox, CB_ADDSTRING, 0, LPARAM(word));
    // The word looked up is selected, so the next word typed replaces it.
    SendMessage(wordBox, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    if (names.empty())
        first = 0;
    if (SendMessage(categories, LB_GETCOUNT, 0, 0) > first) {
        SendMessage(categories, LB_SETCURSEL, WPARAM(first), 0);
        ShowSynonyms(dialog, state, first);
    }
    BusyCursor(0);
}

void initThesaurus(HWND dialog)
{
    ClientInfo *client = CurrentClient();
    if (!client) {
        // A 17th client task, or no memory for its record: there is nowhere to keep
        // a session, so the dialog says so and ends before it shows anything.
        ErrorBox(dialog, IDS_CANT_OPEN_DATABASE, IDS_CAPTION, ErrorText(LEXOVA_TOO_MANY_SESSIONS_ERR), "");
        EndLibraryDialog(dialog, LEXOVA_TOO_MANY_SESSIONS_ERR);
        return;
    }
    int16_t r = OpenLexova(client);
    if (r < 0) {
        ErrorBox(dialog, IDS_CANT_OPEN_DATABASE, IDS_CAPTION, ErrorText(r), "");
        EndLibraryDialog(dialog, r);
        return;
    }
    SendMessage(DialogItem(dialog, IDC_WORD), CB_LIMITTEXT, MaxWordSetting, 0);
    SetWindowText(DialogItem(dialog, IDC_WORD), Settings_Keyword());
    if (Settings_Keyword()[0])
        SendMessage(dialog, WM_COMMAND, IDC_LOOKUP, 0);
    SendMessage(DialogItem(dialog, IDC_ANTONYMS), BM_SETCHECK, WPARAM(Settings_IncludeAntonyms() ? 1 : 0), 0);
    if (ThesaurusState *state = DialogStateOf<ThesaurusState>(dialog))
        state->antonymsAtStart = Settings_IncludeAntonyms();
    UpdateLookupButtons(dialog);
}

void closeThesaurus(HWND dialog)
{
    HWND synonyms = DialogItem(dialog, IDC_SYNONYMS);
    LRESULT line = SendMessage(synonyms, LB_GETCURSEL, 0, 0);
    if (line != LB_ERR && SendMessage(synonyms, LB_GETITEMDATA, WPARAM(line), 0) != -1) {
        char word[MaxWordSetting + 1];
        GetItemText(synonyms, int16_t(line), word, sizeof word);
        Settings_SetSelectedWord(word);
    }
    // The box reaches the profile when the user changed it: a profile that cannot
    // be written then troubles nobody who changed nothing.
    ThesaurusState *state = DialogStateOf<ThesaurusState>(dialog);
    if (state && state->antonymsAtStart != Settings_IncludeAntonyms())
        ReportSettingsSave(dialog, Settings_SaveIncludeAntonyms());
    CloseClientThesauri(CurrentClient());
    EndLibraryDialog(dialog, 1);
}

void synonymChosen(HWND dialog, ThesaurusState &state, WORD notification)
{
    HWND synonyms = DialogItem(dialog, IDC_SYNONYMS);
    LRESULT line = SendMessage(synonyms, LB_GETCURSEL, 0, 0);
    if (SendMessage(synonyms, LB_GETITEMDATA, WPARAM(line), 0) == -1)
        return;
    char word[MaxWordSetting + 1];
    GetItemText(synonyms, int16_t(line), word, sizeof word);
    Settings_SetSelectedWord(word);
    if (notification == LBN_DBLCLK) {
        SetWindowText(DialogItem(dialog, IDC_WORD), word);
        LookUpWord(dialog, state, word);
    }
}

void suggest(HWND dialog)
{
    char word[32];
    char chosen[32];
    GetWindowText(DialogItem(dialog, IDC_WORD), word, sizeof word);
    if (SuggestDialog(dialog, word, chosen, sizeof chosen) == 1) {
        SetWindowText(DialogItem(dialog, IDC_WORD), chosen);
        SendMessage(dialog, WM_COMMAND, IDC_LOOKUP, 0);
    }
}

} // namespace

// Runs the thesaurus dialog: -1000 when one is open already, else 0 once it ended.
static int16_t ThesDlg(HWND owner)
{
    if (dialogBusy) {
        DebugLog("ThesDlg: busy");
        return -1000;
    }
    dialogBusy = 1;
    Settings_SetSelectedWord("");
    ThesaurusState state;
    RunLibraryDialog("THESAURUS", owner, THESDLGPROC, state);
    dialogBusy = 0;
    return 0;
}

extern "C" int16_t LEXOVA_DIALOG(uint16_t owner)
{
    WindowLock lock;
    return ThesDlg(owner);
}

extern "C" int16_t THESDLGPROC(uint16_t hDlg, uint16_t message, uint16_t wParam, intptr_t lParam)
{
    WindowLock lock;
    HWND dialog = hDlg;
    int16_t answer;
    ThesaurusState *state = BeginDialogMessage<ThesaurusState>(dialog, message, wParam, lParam, answer);
    if (!state)
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        initThesaurus(dialog);
        return TRUE;
    case WM_COMMAND: {
        WORD notification = HIWORD(lParam);
        switch (int16_t(wParam)) {
        case IDC_ANTONYMS:
            // The lists follow the box at once: the word is looked up again with or
            // without its antonyms.
            Settings_SetIncludeAntonyms(SendMessage(DialogItem(dialog, IDC_ANTONYMS), BM_GETCHECK, 0, 0) != 0);
            SendMessage(dialog, WM_COMMAND, IDC_LOOKUP, 0);
            break;
        case IDC_LOOKUP: {
            char word[MaxWordSetting + 1];
            GetWindowText(DialogItem(dialog, IDC_WORD), word, sizeof word);
            Settings_SetKeyword(word);
            if (word[0])
                LookUpWord(dialog, *state, word);
            break;
        }
        case IDC_WORD:
            if (notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE || notification == CBN_SELENDOK)
                UpdateLookupButtons(dialog);
            // A word chosen from the history is looked up at once.
            if (notification == CBN_SELENDOK)
                SendMessage(dialog, WM_COMMAND, IDC_LOOKUP, 0);
            break;
        case IDC_CATEGORIES:
            if (notification == LBN_SELCHANGE)
                ShowSynonyms(dialog, *state,
                             int16_t(SendMessage(DialogItem(dialog, IDC_CATEGORIES), LB_GETCURSEL, 0, 0)));
            break;
        case IDC_SYNONYMS:
            if (notification == LBN_SELCHANGE || notification == LBN_DBLCLK)
                synonymChosen(dialog, *state, notification);
            break;
        case IDC_OPTIONS: OptionsDialog(dialog); break;
        case IDC_SUGGEST: suggest(dialog); break;
        case IDOK: closeThesaurus(dialog); break;
        }
        return TRUE;
    }
    }
    return FALSE;
}
