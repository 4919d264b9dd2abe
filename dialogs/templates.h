// The library's four dialog templates (THESAURUS, OPTION, NEW_CAT, SUGGEST) as
// data for the windowing layer, and the ids of their controls.
#pragma once

#include "platform/windows/windows.h"

#include <cstdint>

// Control ids of the four dialogs.
enum : int16_t {
    IDC_WORD = 1000,
    IDC_CATEGORIES = 1001,
    IDC_SYNONYMS = 1002,
    IDC_ANTONYMS = 1003,
    IDC_LOOKUP = 1004,
    IDC_OPTIONS = 1009,
    IDC_SUGGEST = 1014,
    IDC_ADD_FILE = 1018,
    IDC_REMOVE_FILE = 1019,
    IDC_CATEGORY = 1021,
    IDC_ADD_WORD = 1022,
    IDC_DELETE_WORD = 1023,
    IDC_WORDS = 1024,
    IDC_FILES = 1031,
    IDC_NEW_CATEGORY = 1032,
    IDC_CATEGORY_WORD = 1033,
    IDC_ADJECTIVE = 1034,
    IDC_ADVERB = 1035,
    IDC_NOUN = 1036,
    IDC_VERB = 1037,
    IDC_SUGGESTIONS = 1042,
    IDC_HELP = 1043,
    IDC_DEFINITION = 1050, // the selected meaning's labels and definition
    IDC_STATIC = -1,
};

// THESAURUS, OPTION, NEW_CAT and SUGGEST.
extern const win::DialogTemplate LexovaTemplates[];
extern const size_t LexovaTemplateCount;
