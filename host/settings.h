// The library's settings: one record for every client, read from the profile file
// (section "Lexova") when the library is loaded and on LEXOVA_SETINIFILE, and the
// small functions through which the library reads and writes profile entries.
#pragma once

#include <cstdint>

// Longest texts of the settings, the terminator not counted.
const int MaxPathSetting = 254;
const int MaxFileListSetting = 208;
const int MaxWordSetting = 31;
// Names of a file list: at most 16, each as long as the setting may be.
const int MaxListNames = 16;
const int MaxListName = MaxFileListSetting;
// Longest path of a thesaurus the dialogs open: a folder setting, "/" and a name of
// a file list (so a joined path is never cut).
const int MaxThesPath = MaxPathSetting + 1 + MaxListName;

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

// What the dialogs read and change, through these functions only. None of them
// writes the profile unless its name says Save; the texts stay valid until the
// setting changes.
bool Settings_IncludeAntonyms();
bool Settings_HelpButtonVisible();
const char *Settings_HelpFile();
const char *Settings_MainThesPath();
const char *Settings_MainThesFiles();
const char *Settings_UserThesPath();
const char *Settings_UserThesFiles();
const char *Settings_Keyword();
// The antonym flag of the thesaurus dialog's check box (memory only).
void Settings_SetIncludeAntonyms(bool include);
// Writes the antonym flag to the profile (the thesaurus dialog does so at Close).
void Settings_SaveIncludeAntonyms();
// The word the thesaurus dialog starts with next time, cut to 31 characters.
void Settings_SetKeyword(const char *word);
// The word picked in the thesaurus dialog ("" for none), cut to 31 characters.
void Settings_SetSelectedWord(const char *word);
// Makes UserThesFiles the count names joined by commas, cut to the setting's
// length (a name that does not fit whole is cut, those after it left out), and
// writes it to the profile.
void Settings_SaveUserThesFiles(const char *const *names, int count);

// Splits a file-list setting at its commas into names (buffers of MaxListName + 1
// bytes): at most max names, each kept whole (a name longer than MaxListName, which
// no setting holds, is cut and its rest becomes the next name); an empty item
// counts, a final comma adds nothing. Returns the count, also stored in *count.
int16_t SplitFileList(const char *list, char (*names)[MaxListName + 1], int16_t max,
                      int16_t *count);
