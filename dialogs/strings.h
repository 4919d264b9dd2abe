// The library's string table: the ids the dialogs load their texts by, and the
// texts themselves as data, registered with the windowing layer for the
// library's instance.
#pragma once

#include "platform/windows/windows.h"

#include <cstdint>

// Ids of the string table.
enum : uint16_t {
    IDS_UNKNOWN_WORD = 1,  // "(%s is unknown)"
    IDS_CAPTION = 2,       // "Thesaurus", caption of every error box
    IDS_OUT_OF_MEMORY = 3, // "Out of memory."
    IDS_CANT_OPEN_DATABASE = 4,
    IDS_CANT_OPEN_FILE = 8,
    IDS_CANT_ADD_WORD = 10,
    IDS_FILE_FILTER = 11,
    IDS_OPEN_FILE_TITLE = 12,
    IDS_CANT_DELETE_WORD = 13,
    IDS_FIRST_ERROR = 16, // texts of the result codes: -1 at 16, -2 at 17, ... (to 36)
    IDS_ANTONYMS = 37,
    IDS_NO_SYNONYMS = 38,
    IDS_NO_SUGGESTIONS = 39,
    IDS_LABEL_ADJ = 41,
    IDS_LABEL_ADV = 42,
    IDS_LABEL_NOUN = 43,
    IDS_LABEL_VERB = 44,
    IDS_NAME_HAS_COMMA = 45, // Add... refuses a file name the file-list setting cannot hold
    IDS_COMPRESSED_USER_FILE = 46,
    IDS_EMPTY_CATEGORY = 47,     // New Category refuses an empty word
    IDS_SHOWING_FORM = 48,       // "(%s: showing %s)": a word answered by another form
    IDS_BAD_CATEGORY = 49,       // New Category refuses a word no category name can begin with
    IDS_OTHER_FOLDER = 50,       // Add... refuses a file outside the user thesaurus folder
    IDS_SETTINGS_NOT_SAVED = 51, // a settings write that failed: the profile and the cause
    IDS_NOT_A_WORD = 52,         // "(%s is not a word)": a blank or a number looked up
    IDS_LATER_ERROR = 64,        // texts of the result codes past -21: -22 at 64, -23 at 65, ...
};

// The string id of the text of result code (-1 and below): -1 to -21 from
// IDS_FIRST_ERROR on, the later codes from IDS_LATER_ERROR on.
constexpr uint16_t ErrorStringId(int code)
{
    return uint16_t(code >= -21 ? IDS_FIRST_ERROR - 1 - code : IDS_LATER_ERROR - 22 - code);
}

// Every string of the table, in id order.
extern const win::StringResource LexovaStrings[];
extern const size_t LexovaStringCount;
