// The library's settings: one record for every client, read from the profile file
// (section "Lexova") when the library is loaded and on LEXOVA_SETINIFILE, and the
// small functions through which the library reads and writes profile entries.
#pragma once

#include <cstdint>

// Longest texts of the settings, the terminator not counted.
const int MaxPathSetting = 254;
const int MaxFileListSetting = 208;
const int MaxWordSetting = 31;
// Names of a file list: at most 16, each a DOS 8.3 name of at most 12 characters.
const int MaxListNames = 16;
const int MaxListName = 12;

struct Settings {
    char MainThesPath[MaxPathSetting + 1];       // folder of the main thesauri
    char MainThesFiles[MaxFileListSetting + 1];  // comma-separated main thesaurus files
    char UserThesPath[MaxPathSetting + 1];       // folder of the user thesauri
    char UserThesFiles[MaxFileListSetting + 1];  // comma-separated user thesaurus files
    int16_t HelpBtnVisible;                      // non-zero: the dialogs show Help
    char HelpFile[MaxPathSetting + 1];           // help file of the Help buttons
    int16_t IncludeAntonyms;                     // non-zero: the dialog lists antonyms
    char DebugFile[MaxPathSetting + 1];          // log file; empty = none
    char profileFile[MaxPathSetting + 1];        // profile in use; empty = search for it
    char keyword[MaxWordSetting + 1];            // the word the dialog starts with
    char selectedWord[MaxWordSetting + 1];       // the word last selected in the dialog
    uint16_t instance;                           // the library's instance handle
};

// The one settings record of the library.
extern Settings settings;

// Finds the profile file when settings.profileFile is empty (a "lexova.ini" beside
// the library, else the "LexovaProfileFile" entry of win.ini, default "lexova.ini"),
// logs "LoadProperties: Using %s", reads every setting (defaults for missing keys)
// and makes DebugFile the log's file. Leaves keyword and selectedWord alone.
void LoadProperties();

// The integer of key in the profile, or def when the key is missing.
int16_t GetSettingInt(const char *key, int16_t def);
// Copies the value of key (or def when missing) into buf of size bytes, cut to size - 1.
void GetSettingString(const char *key, const char *def, char *buf, int16_t size);
// Write key to the profile at once ("%d" for the integer). When the profile cannot
// be written, logs one line and leaves the file as it was.
void PutSettingInt(const char *key, int16_t value);
void PutSettingString(const char *key, const char *text);

// Splits a file-list setting at its commas into names (buffers of 13 bytes): at
// most max names of at most 12 characters each; a longer name is cut after 12 and
// its rest becomes the next name; an empty item counts, a final comma adds
// nothing. Returns the count, also stored in *count.
int16_t SplitFileList(const char *list, char (*names)[MaxListName + 1], int16_t max,
                      int16_t *count);
