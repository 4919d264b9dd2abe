// The dialog templates of the library as data: caption, size, font and style of
// each dialog, its controls in tab order, positions and sizes in dialog units.
#include "dialogs/templates.h"

using namespace win;

namespace {

// Every control of the templates is a visible child window.
const DWORD CV = WS_CHILD | WS_VISIBLE;
// WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME, DS_SETFONT (0x90C800C0).
const DWORD ModalDialog = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// Stops the build if a flag in the windowing headers ever differs from the value the templates
// rely on: 0x90000000 for popup and visible, 0x00C80000 for caption and system menu, 0xC0 for
// frame and font.
static_assert(ModalDialog == 0x90C800C0);

const DialogItemTemplate thesaurusControls[] = {
    {"COMBOBOX", CV | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, IDC_WORD, "", 24, 4, 100, 72},
    {"BUTTON", CV | BS_DEFPUSHBUTTON | WS_TABSTOP, IDC_LOOKUP, "&Look up", 128, 4, 44, 12},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_SUGGEST, "Su&ggest...", 176, 4, 42, 12},
    {"BUTTON", CV | BS_AUTOCHECKBOX | WS_TABSTOP, IDC_ANTONYMS, "&Antonyms", 128, 16, 44, 10},
    {"LISTBOX", CV | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, IDC_CATEGORIES, "", 3, 36, 104, 72},
    {"LISTBOX", CV | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, IDC_SYNONYMS, "", 115, 36, 104, 72},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_OPTIONS, "&Options...", 5, 128, 44, 12},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, 1, "&Close", 172, 128, 44, 12},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_HELP, "&Help...", 52, 128, 44, 12},
    {"STATIC", CV | SS_LEFT | WS_GROUP, IDC_STATIC, "&Word:", 4, 4, 19, 8},
    {"STATIC", CV | SS_LEFT | WS_GROUP, IDC_STATIC, "C&ategories:", 5, 28, 36, 8},
    {"STATIC", CV | SS_LEFT | WS_GROUP, IDC_STATIC, "&Synonyms:", 116, 28, 34, 8},
    // The selected meaning's definition, two rows under the lists.
    {"STATIC", CV | SS_LEFT | SS_NOPREFIX, IDC_DEFINITION, "", 4, 110, 214, 16},
};

// A combo box's height includes its list: the 56 units of IDC_CATEGORY are mostly the dropped
// part, while the CBS_SIMPLE box shows its list permanently and ends at 108 + 48 = 156, inside the
// group box that ends at 164. Close has id 2, the id Escape sends.
const DialogItemTemplate optionControls[] = {
    {"LISTBOX", CV | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, IDC_FILES, "", 8, 16, 104, 41},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_ADD_FILE, "&Add...", 116, 12, 48, 12},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_REMOVE_FILE, "&Remove", 116, 28, 48, 12},
    {"COMBOBOX", CV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, IDC_CATEGORY, "", 8, 80, 104, 56},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_NEW_CATEGORY, "N&ew...", 116, 80, 47, 12},
    {"COMBOBOX", CV | CBS_SIMPLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP, IDC_WORDS, "", 8, 108, 104, 48},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_ADD_WORD, "A&dd", 116, 116, 48, 14},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_DELETE_WORD, "D&elete", 116, 135, 48, 13},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, 2, "&Close", 116, 164, 50, 14},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_HELP, "&Help...", 4, 164, 44, 14},
    {"BUTTON", CV | BS_GROUPBOX, IDC_STATIC, "Thesaurus Files", 4, 4, 164, 56},
    {"BUTTON", CV | BS_GROUPBOX, IDC_STATIC, "Thesaurus File Contents", 4, 60, 164, 104},
    {"STATIC", CV | SS_LEFT | WS_GROUP, IDC_STATIC, "&Category", 8, 72, 60, 8},
    {"STATIC", CV | SS_LEFT | WS_GROUP, IDC_STATIC, "&Words", 8, 100, 48, 8},
};

// The label stands directly before the edit field because its Alt+C shortcut moves the focus to
// the next control that can take it. The four radio buttons exclude each other because no WS_GROUP
// comes between them; one set on a middle button would split them into two independent sets.
const DialogItemTemplate newCatControls[] = {
    {"STATIC", CV | SS_LEFT | WS_GROUP, IDC_STATIC, "&Category Name:", 8, 4, 51, 8},
    {"EDIT", CV | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, IDC_CATEGORY_WORD, "", 8, 12, 77, 12},
    {"BUTTON", CV | BS_AUTORADIOBUTTON, IDC_ADJECTIVE, "&Adjective", 16, 40, 76, 10},
    {"BUTTON", CV | BS_AUTORADIOBUTTON, IDC_ADVERB, "A&dverb", 16, 52, 76, 10},
    {"BUTTON", CV | BS_AUTORADIOBUTTON, IDC_NOUN, "&Noun", 16, 64, 76, 10},
    {"BUTTON", CV | BS_AUTORADIOBUTTON, IDC_VERB, "&Verb", 16, 76, 76, 10},
    {"BUTTON", CV | BS_DEFPUSHBUTTON | WS_TABSTOP, 1, "&OK", 108, 4, 50, 14},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, 2, "Cance&l", 108, 21, 50, 14},
    {"BUTTON", CV | BS_GROUPBOX, IDC_STATIC, "Category Word Class", 4, 28, 96, 64},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_HELP, "&Help...", 108, 40, 50, 14},
};

// Tab follows the rows and not the positions: Help comes before Cancel here although it is drawn
// below it, at 44 against 24.
const DialogItemTemplate suggestControls[] = {
    {"LISTBOX", CV | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, IDC_SUGGESTIONS, "", 4, 4, 89, 129},
    {"BUTTON", CV | BS_DEFPUSHBUTTON | WS_TABSTOP, 1, "&Look up", 100, 4, 50, 14},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, IDC_HELP, "&Help...", 100, 44, 50, 14},
    {"BUTTON", CV | BS_PUSHBUTTON | WS_TABSTOP, 2, "&Cancel", 100, 24, 50, 14},
};

// Accepts only a real array, so passing a pointer fails to compile, and a row added to a template
// is counted without further edits.
template <size_t N> constexpr size_t countOf(const DialogItemTemplate (&)[N]) { return N; }

} // namespace

const DialogTemplate LexovaTemplates[] = {
    {"THESAURUS", 0, ModalDialog, "Thesaurus", 0, 0, 222, 144, 8, "MS Sans Serif", thesaurusControls,
     countOf(thesaurusControls)},
    {"OPTION", 0, ModalDialog, "Thesaurus Options", 0, 0, 170, 184, 8, "MS Sans Serif", optionControls,
     countOf(optionControls)},
    {"NEW_CAT", 0, ModalDialog, "New Category", 0, 0, 162, 98, 8, "MS Sans Serif", newCatControls,
     countOf(newCatControls)},
    {"SUGGEST", 0, ModalDialog, "Suggestions", 0, 0, 154, 140, 8, "MS Sans Serif", suggestControls,
     countOf(suggestControls)},
};
// Computed here because the header declares the array without a length, so other files cannot
// apply sizeof to it.
const size_t LexovaTemplateCount = sizeof LexovaTemplates / sizeof LexovaTemplates[0];
