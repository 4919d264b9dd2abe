// The library's settings: one record for every client, read from the profile file
// (section "Lexova") when the library is loaded and on LEXOVA_SETINIFILE, and the
// small functions through which the library reads and writes profile entries.
#pragma once

#include "platform/profile.h"

#include <cstdint>
#include <string>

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

// One member per line of host/settings.inc (a Text of size bytes and its
// terminator, a Flag as int16_t), then the library's instance handle.
#define LEXOVA_SETTING_MEMBER_Text(field, size) char field[size + 1];
#define LEXOVA_SETTING_MEMBER_Flag(field, size) int16_t field;
struct Settings {
#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports) LEXOVA_SETTING_MEMBER_##Type(field, size)
#include "host/settings.inc"
#undef LEXOVA_SETTING
    uint16_t instance; // the library's instance handle
};
#undef LEXOVA_SETTING_MEMBER_Text
#undef LEXOVA_SETTING_MEMBER_Flag

// The one settings record of the library, guarded by the settings lock of
// host/settings.cpp: outside that file only the entry procedure and tests that run
// one thread touch it directly.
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
// A profile value as a caller keeps it from one call to the next (plain data, so
// it can live in a zeroed record): valid while the profile in use is the same file,
// unchanged and settled when it was read, and the library wrote no setting since.
const int MaxKeptSetting = 255;
struct KeptSetting {
    bool valid;
    ProfileStamp stamp;  // the profile when the value was read
    uint64_t writes;     // the library's profile writes and loads then
    char value[MaxKeptSetting + 1];
};

// GetSettingString(key, "", buf, size), answered from kept (one key's) when it
// holds, else read and kept: a stat of the profile instead of a read of it.
void GetSettingStringKept(const char *key, KeptSetting &kept, char *buf, int16_t size);

// Write key to the profile at once ("%d" for the integer): true when it reached
// the file. When the profile cannot be written, logs one line, leaves the file as
// it was and gives false with errno set.
bool PutSettingInt(const char *key, int16_t value);
bool PutSettingString(const char *key, const char *text);
// The profile file in use (a copy), for messages about it.
std::string SettingsProfilePath();

// What the dialogs read and change, through these functions only, for each line
// of host/settings.inc: Settings_Name() reads it (a Text is a copy of the calling
// thread's own, valid until that thread reads the same setting again; a Flag is
// true when non-zero), Settings_SetName(value) changes it in memory only (a Text
// cut to its size), and Settings_SaveName(), for a setting saved in the profile,
// writes its value there (true when it reached the file, as PutSettingString
// says). Any thread may call them at any time; the record itself
// (settings) is for the loading, the exports and single-threaded tests.
#define LEXOVA_SETTING_ACCESSORS_Text(Name)                                                                      \
    const char *Settings_##Name();                                                                               \
    void Settings_Set##Name(const char *text);
#define LEXOVA_SETTING_ACCESSORS_Flag(Name)                                                                      \
    bool Settings_##Name();                                                                                      \
    void Settings_Set##Name(bool on);
#define LEXOVA_SETTING_SAVE_Profile(Name) bool Settings_Save##Name();
#define LEXOVA_SETTING_SAVE_Memory(Name)
#define LEXOVA_SETTING_SAVE_Reload(Name)
#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports)                                     \
    LEXOVA_SETTING_ACCESSORS_##Type(Name) LEXOVA_SETTING_SAVE_##Saved(Name)
#include "host/settings.inc"
#undef LEXOVA_SETTING
#undef LEXOVA_SETTING_ACCESSORS_Text
#undef LEXOVA_SETTING_ACCESSORS_Flag
#undef LEXOVA_SETTING_SAVE_Profile
#undef LEXOVA_SETTING_SAVE_Memory
#undef LEXOVA_SETTING_SAVE_Reload

// What the exported accessors of a line with exports stand on: for a Flag,
// Settings_StoredName() is its value as stored (the profile's integer, which may
// be other than 0 and 1); Settings_ChangeName(value) changes it (as
// Settings_SetName) and then, as the line's Saved says, writes it to the profile
// (Profile), loads every setting again from the profile it names (Reload) or does
// nothing more (Memory): 0, or -11 when the profile could not be written (the value
// then holds in memory only).
#define LEXOVA_SETTING_CHANGE_Text(Name) int16_t Settings_Change##Name(const char *text);
#define LEXOVA_SETTING_CHANGE_Flag(Name)                                                                         \
    int16_t Settings_Stored##Name();                                                                             \
    int16_t Settings_Change##Name(bool on);
#define LEXOVA_SETTING_CHANGE_GetSet(Name, Type) LEXOVA_SETTING_CHANGE_##Type(Name)
#define LEXOVA_SETTING_CHANGE_Get(Name, Type) LEXOVA_SETTING_CHANGE_##Type(Name)
#define LEXOVA_SETTING_CHANGE_None(Name, Type)
#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports) LEXOVA_SETTING_CHANGE_##Exports(Name, Type)
#include "host/settings.inc"
#undef LEXOVA_SETTING
#undef LEXOVA_SETTING_CHANGE_Text
#undef LEXOVA_SETTING_CHANGE_Flag
#undef LEXOVA_SETTING_CHANGE_GetSet
#undef LEXOVA_SETTING_CHANGE_Get
#undef LEXOVA_SETTING_CHANGE_None

// Whether text can be a Text setting of at most maxLength bytes as it stands: it
// fits whole and has no line break, which would end its line in the profile.
bool Settings_FitsText(const char *text, int maxLength);

// Makes UserThesFiles the count names joined by commas, cut to the setting's
// length (a name that does not fit whole is cut, those after it left out), and
// writes it to the profile: true when it reached the file.
bool Settings_SaveUserThesFiles(const char *const *names, int count);

// The nth (from 0) thesaurus file the settings name, as the dialogs, the lexova
// command and the Python package all open them: the user thesauri (UserThesFiles,
// each in UserThesPath), then the main ones (MainThesFiles in MainThesPath). An
// empty entry of a list names no file and is passed over; a name that begins with
// "/" is a path of its own, any other is joined to its folder. 1 (a user
// thesaurus) or 2 (a main one) and the path in path (MaxThesPath + 1 bytes), 0
// when the lists name fewer files, or -2 (no memory for the list's names).
int16_t Settings_DefaultThesaurus(int nth, char *path);

// Splits a file-list setting at its commas into names (buffers of MaxListName + 1
// bytes): at most max names, each kept whole (a name longer than MaxListName, which
// no setting holds, is cut and its rest becomes the next name); an empty item
// counts, a final comma adds nothing. Returns the count, also stored in *count.
int16_t SplitFileList(const char *list, char (*names)[MaxListName + 1], int16_t max,
                      int16_t *count);
