// Settings: the profile search at loading, the reading of every setting, the
// profile entry helpers, the file-list splitter, and the accessors and exported
// functions of every line of host/settings.inc. The exported accessors report
// nothing to the caller and always return 0.
#include "host/settings.h"

#include "platform/files.h"
#include "platform/paths.h"

#include "base/log.h"
#include "base/names.h"
#include "include/lexova.h"
#include "platform/librarylock.h"
#include "platform/module.h"
#include "platform/profile.h"
#include "host/registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

Settings settings;

namespace {

const char *const sectionName = "Lexova";
const char *const profileName = "lexova.ini";
const int maxModulePath = 255;

// Copies text (nullptr as "") into a setting of the given storage size, cut to fit.
template <size_t Size> void setText(char (&setting)[Size], const char *text)
{
    std::snprintf(setting, Size, "%s", text ? text : "");
}

// True when path names a regular file that can be opened for reading.
bool canRead(const char *path)
{
    std::FILE *file = OpenRegularFile(path);
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// Fills profileFile: "lexova.ini" beside the library if there is one, else the
// system profile's entry.
void findProfileFile()
{
    char modulePath[maxModulePath + 1];
    if (GetModuleFileName(settings.instance, modulePath, sizeof modulePath) > 0) {
        char *lastSeparator = std::strrchr(modulePath, '/');
        if (lastSeparator) {
            *lastSeparator = '\0';
            int length = JoinPath(modulePath, profileName, settings.profileFile,
                                  sizeof settings.profileFile);
            if (length > 0 && length < int(sizeof settings.profileFile) &&
                canRead(settings.profileFile))
                return;
        }
    }
    GetProfileString(sectionName, "LexovaProfileFile", profileName, settings.profileFile,
                     sizeof settings.profileFile);
}

} // namespace

void LoadProperties()
{
    if (settings.profileFile[0] == '\0')
        findProfileFile();
    DebugLog("LoadProperties: Using %s", settings.profileFile);

    // A saved setting is read from the profile, its default for a missing key.
#define LEXOVA_LOAD_Profile_Text(field, def) GetSettingString(#field, def, settings.field, sizeof settings.field);
#define LEXOVA_LOAD_Profile_Flag(field, def) settings.field = GetSettingInt(#field, def);
#define LEXOVA_LOAD_Memory_Text(field, def)
#define LEXOVA_LOAD_Memory_Flag(field, def)
#define LEXOVA_LOAD_Reload_Text(field, def)
#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports) LEXOVA_LOAD_##Saved##_##Type(field, def)
#include "host/settings.inc"
#undef LEXOVA_SETTING
    // Help buttons without a help file would open nothing.
    if (settings.HelpFile[0] == '\0')
        settings.HelpBtnVisible = 0;

    SetDebugFile(settings.DebugFile);
}

int16_t GetSettingInt(const char *key, int16_t def)
{
    return GetPrivateProfileInt(sectionName, key, def, settings.profileFile);
}

void GetSettingString(const char *key, const char *def, char *buf, int16_t size)
{
    GetPrivateProfileString(sectionName, key, def, buf, size, settings.profileFile);
}

void PutSettingInt(const char *key, int16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%d", int(value));
    if (!WritePrivateProfileString(sectionName, key, text, settings.profileFile))
        DebugLog("PutSettingInt: can't write %s; errno=%ld", settings.profileFile, long(errno));
}

void PutSettingString(const char *key, const char *text)
{
    if (!WritePrivateProfileString(sectionName, key, text ? text : "", settings.profileFile))
        DebugLog("PutSettingString: can't write %s; errno=%ld", settings.profileFile,
                 long(errno));
}

int16_t SplitFileList(const char *list, char (*names)[MaxListName + 1], int16_t max,
                      int16_t *count)
{
    int16_t found = 0;
    if (list && names) {
        const char *next = list;
        while (*next != '\0' && found < max) {
            int length = 0;
            while (*next != '\0' && *next != ',' && length < MaxListName)
                names[found][length++] = *next++;
            names[found][length] = '\0';
            if (*next == ',')
                ++next;
            ++found;
        }
    }
    if (count)
        *count = found;
    return found;
}

#define LEXOVA_ACCESSORS_Text(Name, field)                                                                       \
    const char *Settings_##Name() { return settings.field; }                                                     \
    void Settings_Set##Name(const char *text) { setText(settings.field, text); }
#define LEXOVA_ACCESSORS_Flag(Name, field)                                                                       \
    bool Settings_##Name() { return settings.field != 0; }                                                       \
    void Settings_Set##Name(bool on) { settings.field = on ? 1 : 0; }
#define LEXOVA_SAVE_Profile_Text(Name, field)                                                                    \
    void Settings_Save##Name() { PutSettingString(#field, settings.field); }
#define LEXOVA_SAVE_Profile_Flag(Name, field)                                                                    \
    void Settings_Save##Name() { PutSettingInt(#field, settings.field); }
#define LEXOVA_SAVE_Memory_Text(Name, field)
#define LEXOVA_SAVE_Memory_Flag(Name, field)
#define LEXOVA_SAVE_Reload_Text(Name, field)
#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports)                                     \
    LEXOVA_ACCESSORS_##Type(Name, field) LEXOVA_SAVE_##Saved##_##Type(Name, field)
#include "host/settings.inc"
#undef LEXOVA_SETTING

void Settings_SaveUserThesFiles(const char *const *names, int count)
{
    char *list = settings.UserThesFiles;
    list[0] = '\0';
    for (int name = 0; name < count; ++name) {
        // Each name and its comma, as far as the setting has room.
        const char *const pieces[] = {names[name], ","};
        for (const char *piece : pieces) {
            size_t used = std::strlen(list);
            std::strncat(list, piece, size_t(MaxFileListSetting) - used);
        }
    }
    size_t length = std::strlen(list);
    if (length > 0 && list[length - 1] == ',')
        list[length - 1] = '\0';
    Settings_SaveUserThesFiles();
}

// The exported accessors. A getter copies the setting out (a Text into buf of
// size bytes, cut to fit); a setter changes it and then, as the setting's line
// says, writes it to the profile (Profile), loads every setting again from the
// profile it names (Reload) or does nothing more (Memory).
#define LEXOVA_AFTER_SET_Profile(Name) Settings_Save##Name();
#define LEXOVA_AFTER_SET_Memory(Name)
#define LEXOVA_AFTER_SET_Reload(Name) LoadProperties();
#define LEXOVA_EXPORT_GET_Text(field, EXPORT)                                                                    \
    int16_t LEXOVA_GET##EXPORT(char *buf, int16_t size)                                                          \
    {                                                                                                            \
        LibraryLock lock;                                                                                        \
        CopyToBuffer(buf, size, settings.field);                                                                 \
        return 0;                                                                                                \
    }
#define LEXOVA_EXPORT_GET_Flag(field, EXPORT)                                                                    \
    int16_t LEXOVA_GET##EXPORT(int16_t *value)                                                                   \
    {                                                                                                            \
        LibraryLock lock;                                                                                        \
        if (value)                                                                                               \
            *value = settings.field;                                                                             \
        return 0;                                                                                                \
    }
#define LEXOVA_EXPORT_SET_Text(Name, Saved, EXPORT)                                                              \
    int16_t LEXOVA_SET##EXPORT(const char *text)                                                                 \
    {                                                                                                            \
        LibraryLock lock;                                                                                        \
        Settings_Set##Name(text);                                                                                \
        LEXOVA_AFTER_SET_##Saved(Name) return 0;                                                                 \
    }
#define LEXOVA_EXPORT_SET_Flag(Name, Saved, EXPORT)                                                              \
    int16_t LEXOVA_SET##EXPORT(int16_t value)                                                                    \
    {                                                                                                            \
        LibraryLock lock;                                                                                        \
        Settings_Set##Name(value != 0);                                                                          \
        LEXOVA_AFTER_SET_##Saved(Name) return 0;                                                                 \
    }
#define LEXOVA_EXPORTS_GetSet(Name, field, Type, Saved, EXPORT)                                                  \
    LEXOVA_EXPORT_GET_##Type(field, EXPORT) LEXOVA_EXPORT_SET_##Type(Name, Saved, EXPORT)
#define LEXOVA_EXPORTS_Get(Name, field, Type, Saved, EXPORT) LEXOVA_EXPORT_GET_##Type(field, EXPORT)
#define LEXOVA_EXPORTS_None(Name, field, Type, Saved, EXPORT)

extern "C" {

#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports)                                     \
    LEXOVA_EXPORTS_##Exports(Name, field, Type, Saved, EXPORT)
#include "host/settings.inc"
#undef LEXOVA_SETTING

} // extern "C"
