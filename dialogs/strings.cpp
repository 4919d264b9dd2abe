// The texts of the library's string table: captions, messages, list lines, the
// file dialog's filter, the messages of the error codes and the class labels.
#include "dialogs/strings.h"

#include "base/codes.h"

// The texts of the codes fill the ids from IDS_FIRST_ERROR to the one before
// IDS_ANTONYMS, and the later codes' from IDS_LATER_ERROR on.
static_assert(ErrorStringId(-21) < IDS_ANTONYMS, "the texts of the codes run into the next id");
static_assert(IDS_LATER_ERROR > IDS_NOT_A_WORD, "the later codes' texts run into the other strings");

const win::StringResource LexovaStrings[] = {
    {IDS_UNKNOWN_WORD, "(%s is unknown)"},
    {IDS_CAPTION, "Thesaurus"},
    {IDS_OUT_OF_MEMORY, "Out of memory."},
    {IDS_CANT_OPEN_DATABASE, "Can't open thesaurus database (%s)"},
    {IDS_CANT_OPEN_FILE, "Error opening thesaurus file \"%s\" (%s)."},
    {IDS_CANT_ADD_WORD, "Error adding word to thesaurus (%s)"},
    {IDS_FILE_FILTER, "Thesaurus files (*.tth)|*.tth|Text files (*.txt)|*.txt|All files (*.*)|*.*|"},
    {IDS_OPEN_FILE_TITLE, "Open Thesaurus File"},
    {IDS_CANT_DELETE_WORD, "Error deleting word from thesaurus (%s)"},
    // The texts of the result codes, from the one table of codes.
#define LEXOVA_CODE(name, value, text) {ErrorStringId(value), text},
#include "base/codes.inc"
#undef LEXOVA_CODE
    {IDS_ANTONYMS, "Antonyms:"},
    {IDS_NO_SYNONYMS, "(no synonyms)"},
    {IDS_NO_SUGGESTIONS, "(no suggestions)"},
    {IDS_LABEL_ADJ, "adj."},
    {IDS_LABEL_ADV, "adv."},
    {IDS_LABEL_NOUN, "noun"},
    {IDS_LABEL_VERB, "verb"},
    {IDS_NAME_HAS_COMMA, "Can't add \"%s\": commas separate the names in the file list."},
    {IDS_COMPRESSED_USER_FILE, "\"%s\" is a compressed thesaurus, which can't be edited; use a text file."},
    {IDS_EMPTY_CATEGORY, "Type the word the new category is named after."},
    {IDS_SHOWING_FORM, "(%s: showing %s)"},
    {IDS_BAD_CATEGORY, "\"%s\" can't name a category: its word begins with a letter and holds no \"/\"."},
    {IDS_OTHER_FOLDER, "\"%s\" is not in the folder of your thesauri, %s: only files there can be added."},
    {IDS_SETTINGS_NOT_SAVED, "Your settings could not be saved to %s (%s)."},
    {IDS_NOT_A_WORD, "(%s is not a word)"},
};

const size_t LexovaStringCount = sizeof LexovaStrings / sizeof LexovaStrings[0];
