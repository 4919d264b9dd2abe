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
#include "base/wordanswer.h"
#include "host/settings.h"
#include "include/lexova.h"
#include "platform/windowlock.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace win;

namespace {

// Non-zero while a thesaurus dialog is open: one at a time for the whole library.
int16_t dialogBusy = 0;

const int MaxAntonyms = 64;

// The dialog's state: the antonym categories met during one lookup, in the order
// found, no repeats, and the library's answer to the word last looked up.
struct ThesaurusState : DialogFrame {
    ThesaurusState() : DialogFrame(100) {}
    char antonyms[MaxAntonyms][32] = {};
    int16_t antonymCount = 0;
    bool antonymsAtStart = false; // the Antonyms box as the dialog opened
    char form[32] = "";           // the form of the word whose categories are shown
    WordAnswer answer;            // its categories with their words, marks and notes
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

void updateLookupButtons(HWND dialog)
{
    BOOL hasWord = GetWindowTextLength(DialogItem(dialog, IDC_WORD)) > 0;
    EnableWindow(DialogItem(dialog, IDC_LOOKUP), hasWord);
    EnableWindow(DialogItem(dialog, IDC_SUGGEST), hasWord);
}

// Shows a meaning's labels and definition under the lists ("(colloquial) to
// move fast"; "" for none), cut to what the line holds.
void showDefinition(HWND dialog, const std::vector<std::string> &labels, const std::string &definition)
{
    char text[512] = "";
    size_t used = 0;
    for (const std::string &label : labels) {
        std::string shown = label.substr(0, 63);
        if (used + shown.size() + 4 >= sizeof text)
            break;
        used += size_t(snprintf(text + used, sizeof text - used, "(%s) ", shown.c_str()));
    }
    snprintf(text + used, sizeof text - used, "%s", definition.c_str());
    SetWindowText(DialogItem(dialog, IDC_DEFINITION), text);
}

// The labels and definition of category in the session (LEXOVA_GETMEANINGNOTE).
void notesOf(int16_t sid, const char *category, std::vector<std::string> &labels, std::string &definition)
{
    char note[512];
    for (int16_t nth = 0; LEXOVA_GETMEANINGNOTE(sid, category, LEXOVA_NOTE_LABEL, nth, note, 64) > 0; ++nth)
        labels.push_back(note);
    definition = LEXOVA_GETMEANINGNOTE(sid, category, LEXOVA_NOTE_DEFINITION, 0, note, sizeof note) > 0 ? note : "";
}

// The words of category in reading order, without the word looked up: 0 and the
// words with their marks ("" for a plain word), or the library's negative code.
int32_t wordsToRead(int16_t sid, const char *category, const char *form, std::vector<std::string> &words,
                    std::vector<std::string> &marks)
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
            words.push_back(sorted[size_t(order[size_t(i)])].data());
            char mark[32];
            marks.push_back(LEXOVA_GETWORDMARK(sid, category, words.back().c_str(), mark, sizeof mark) > 0 ? mark : "");
        }
        return 0;
    } catch (const std::bad_alloc &) {
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}

// What the list shows of category: from the answer to the word last looked up
// when it is the category shown first (the only one the answer gives whole), else
// from the library. 0, or the library's negative code.
int32_t readCategory(int16_t sid, const ThesaurusState &state, const char *category, AnsweredCategory &read)
{
    try {
        if (!state.answer.categories.empty() && state.answer.categories[0].name == category) {
            read = state.answer.categories[0];
            return 0;
        }
        read.name = category;
        notesOf(sid, category, read.labels, read.definition);
        return wordsToRead(sid, category, state.form, read.words, read.marks);
    } catch (const std::bad_alloc &) {
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}

// Shows the words of the category on line index of the categories list in
// reading order, each marking's words after a line naming it ("broader:"), and
// its definition.
void showSynonyms(HWND dialog, const ThesaurusState &state, int16_t index)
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
    AnsweredCategory read;
    int32_t r = readCategory(client->sid, state, category, read);
    showDefinition(dialog, read.labels, read.definition);
    if (r < 0)
        InternalError(dialog, "Lexova_GetFirstSynonym failed");
    if (r < 0 || read.words.empty()) {
        char none[80];
        LoadLexovaString(IDS_NO_SYNONYMS, none, sizeof none);
        addPlaceholder(synonyms, none);
        return;
    }
    for (size_t i = 0; i < read.words.size(); ++i) {
        if (!read.marks[i].empty() && (i == 0 || read.marks[i] != read.marks[i - 1])) {
            char heading[40];
            snprintf(heading, sizeof heading, "%s:", read.marks[i].c_str());
            addPlaceholder(synonyms, heading);
        }
        SendMessage(synonyms, LB_ADDSTRING, 0, LPARAM(read.words[i].c_str()));
    }
}

// The library's answer to word in session sid (LEXOVA_LOOKUPWORDS), the words and
// notes of its first category only, the one shown first: 0, or the library's
// negative code.
int32_t answerOf(int16_t sid, const char *word, WordAnswer &answer)
{
    try {
        std::vector<char> bytes(1 << 14);
        int32_t used = 0, r;
        while ((r = LEXOVA_LOOKUPWORDS(sid, &word, 1, LEXOVA_LOOKUP_FIRST_WORDS, bytes.data(), int32_t(bytes.size()),
                                       &used)) == 0 &&
               size_t(used) > bytes.size())
            bytes.resize(size_t(used));
        if (r <= 0)
            return r < 0 ? r : LEXOVA_OUT_OF_MEMORY_ERR;
        WordAnswer_Read(bytes.data(), size_t(used), 0, answer);
        return 0;
    } catch (const std::bad_alloc &) {
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}

// Lists the categories of the form of word that the thesauri answer (the word
// itself, else its lower case, capitalised or base form, said in the first line),
// the word's own categories first; selects the first category and shows its words.
void lookUpWord(HWND dialog, ThesaurusState &state, const char *word)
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
    // One call for what the lists show: the form, the categories in reading order
    // for the word as typed (with those of the base forms offered beside it), their
    // antonyms, and the words, marks and notes of the first.
    WordAnswer &answer = state.answer;
    int32_t r = answerOf(client->sid, word, answer);
    if (r < 0) {
        answer = WordAnswer();
        InternalError(dialog, "Lexova_LookUpWords failed");
        BusyCursor(0);
        return;
    }
    // What the library takes for no word (a blank, a number) is said in the list as
    // an unknown word is, not as a failure.
    bool notAWord = answer.kind == LEXOVA_BAD_WORD_ERR;
    int16_t kind = int16_t(answer.kind > 0 ? answer.kind : 0);
    CopyToBuffer(form, sizeof state.form, answer.foundAs.c_str());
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
    for (const AnsweredCategory &category : answer.categories) {
        AddCategoryLine(categories, LineControl::ListBox, category.name.c_str());
        if (Settings_IncludeAntonyms() && !category.antonym.empty())
            rememberAntonym(state, category.antonym.c_str());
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
    if (answer.categories.empty())
        first = 0;
    if (SendMessage(categories, LB_GETCOUNT, 0, 0) > first) {
        SendMessage(categories, LB_SETCURSEL, WPARAM(first), 0);
        showSynonyms(dialog, state, first);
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
    updateLookupButtons(dialog);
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
        lookUpWord(dialog, state, word);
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
                lookUpWord(dialog, *state, word);
            break;
        }
        case IDC_WORD:
            if (notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE || notification == CBN_SELENDOK)
                updateLookupButtons(dialog);
            // A word chosen from the history is looked up at once.
            if (notification == CBN_SELENDOK)
                SendMessage(dialog, WM_COMMAND, IDC_LOOKUP, 0);
            break;
        case IDC_CATEGORIES:
            if (notification == LBN_SELCHANGE)
                showSynonyms(dialog, *state,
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
