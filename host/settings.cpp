// Settings: the profile search at loading, the reading of every setting, the
// profile entry helpers, the file-list splitter and the nineteen exported
// accessors. The accessors report nothing to the caller and always return 0.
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

    GetSettingString("MainThesPath", ".", settings.MainThesPath, sizeof settings.MainThesPath);
    GetSettingString("MainThesFiles", "", settings.MainThesFiles, sizeof settings.MainThesFiles);
    GetSettingString("UserThesPath", settings.MainThesPath, settings.UserThesPath,
                     sizeof settings.UserThesPath);
    GetSettingString("UserThesFiles", "", settings.UserThesFiles, sizeof settings.UserThesFiles);
    settings.HelpBtnVisible = GetSettingInt("HelpBtnVisible", 1);
    GetSettingString("HelpFile", "", settings.HelpFile, sizeof settings.HelpFile);
    if (settings.HelpFile[0] == '\0')
        settings.HelpBtnVisible = 0;
    settings.IncludeAntonyms = GetSettingInt("IncludeAntonyms", 0);
    GetSettingString("DebugFile", "", settings.DebugFile, sizeof settings.DebugFile);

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

bool Settings_IncludeAntonyms() { return settings.IncludeAntonyms != 0; }
bool Settings_HelpButtonVisible() { return settings.HelpBtnVisible != 0; }
const char *Settings_HelpFile() { return settings.HelpFile; }
const char *Settings_MainThesPath() { return settings.MainThesPath; }
const char *Settings_MainThesFiles() { return settings.MainThesFiles; }
const char *Settings_UserThesPath() { return settings.UserThesPath; }
const char *Settings_UserThesFiles() { return settings.UserThesFiles; }
const char *Settings_Keyword() { return settings.keyword; }

void Settings_SetIncludeAntonyms(bool include) { settings.IncludeAntonyms = include ? 1 : 0; }

void Settings_SaveIncludeAntonyms() { PutSettingInt("IncludeAntonyms", settings.IncludeAntonyms); }

void Settings_SetKeyword(const char *word) { setText(settings.keyword, word); }

void Settings_SetSelectedWord(const char *word) { setText(settings.selectedWord, word); }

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
    PutSettingString("UserThesFiles", list);
}

extern "C" {

int16_t LEXOVA_GETHELPBTNVISIBLE(int16_t *visible)
{
    LibraryLock lock;
    if (visible)
        *visible = settings.HelpBtnVisible;
    return 0;
}

int16_t LEXOVA_SETHELPBTNVISIBLE(int16_t visible)
{
    LibraryLock lock;
    settings.HelpBtnVisible = visible ? 1 : 0;
    PutSettingInt("HelpBtnVisible", settings.HelpBtnVisible);
    return 0;
}

int16_t LEXOVA_GETINCLUDEANTONYMS(int16_t *include)
{
    LibraryLock lock;
    if (include)
        *include = settings.IncludeAntonyms;
    return 0;
}

int16_t LEXOVA_SETINCLUDEANTONYMS(int16_t include)
{
    LibraryLock lock;
    settings.IncludeAntonyms = include ? 1 : 0;
    PutSettingInt("IncludeAntonyms", settings.IncludeAntonyms);
    return 0;
}

int16_t LEXOVA_GETHELPFILE(char *buf, int16_t size)
{
    LibraryLock lock;
    CopyToBuffer(buf, size, settings.HelpFile);
    return 0;
}

int16_t LEXOVA_SETHELPFILE(const char *text)
{
    LibraryLock lock;
    setText(settings.HelpFile, text);
    PutSettingString("HelpFile", settings.HelpFile);
    return 0;
}

int16_t LEXOVA_GETINIFILE(char *buf, int16_t size)
{
    LibraryLock lock;
    CopyToBuffer(buf, size, settings.profileFile);
    return 0;
}

int16_t LEXOVA_SETINIFILE(const char *text)
{
    LibraryLock lock;
    setText(settings.profileFile, text);
    LoadProperties();
    return 0;
}

int16_t LEXOVA_GETMAINTHESPATH(char *buf, int16_t size)
{
    LibraryLock lock;
    CopyToBuffer(buf, size, settings.MainThesPath);
    return 0;
}

int16_t LEXOVA_SETMAINTHESPATH(const char *text)
{
    LibraryLock lock;
    setText(settings.MainThesPath, text);
    PutSettingString("MainThesPath", settings.MainThesPath);
    return 0;
}

int16_t LEXOVA_GETUSERTHESPATH(char *buf, int16_t size)
{
    LibraryLock lock;
    CopyToBuffer(buf, size, settings.UserThesPath);
    return 0;
}

int16_t LEXOVA_SETUSERTHESPATH(const char *text)
{
    LibraryLock lock;
    setText(settings.UserThesPath, text);
    PutSettingString("UserThesPath", settings.UserThesPath);
    return 0;
}

int16_t LEXOVA_GETMAINTHESFILES(char *buf, int16_t size)
{
    LibraryLock lock;
    CopyToBuffer(buf, size, settings.MainThesFiles);
    return 0;
}

int16_t LEXOVA_SETMAINTHESFILES(const char *text)
{
    LibraryLock lock;
    setText(settings.MainThesFiles, text);
    PutSettingString("MainThesFiles", settings.MainThesFiles);
    return 0;
}

int16_t LEXOVA_GETUSERTHESFILES(char *buf, int16_t size)
{
    LibraryLock lock;
    CopyToBuffer(buf, size, settings.UserThesFiles);
    return 0;
}

int16_t LEXOVA_SETUSERTHESFILES(const char *text)
{
    LibraryLock lock;
    setText(settings.UserThesFiles, text);
    PutSettingString("UserThesFiles", settings.UserThesFiles);
    return 0;
}

int16_t LEXOVA_GETKEYWORD(char *buf, int16_t size)
{
    LibraryLock lock;
    CopyToBuffer(buf, size, settings.keyword);
    return 0;
}

int16_t LEXOVA_SETKEYWORD(const char *text)
{
    LibraryLock lock;
    setText(settings.keyword, text);
    return 0;
}

int16_t LEXOVA_GETSELECTEDWORD(char *buf, int16_t size)
{
    LibraryLock lock;
    CopyToBuffer(buf, size, settings.selectedWord);
    return 0;
}

} // extern "C"
