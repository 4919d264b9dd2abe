// Settings: the profile search at loading, the reading of every setting, the
// profile entry helpers, the file-list splitter, and the accessors of every line
// of host/settings.inc (their exports are in engine/settings.cpp).
//
// Locking: any thread may read or change a setting at any time. settingsLock
// guards the record; it is held only to copy a value in or out, never while a
// file is read or written. profileLock keeps the profile in step with the record:
// it is held by whatever writes the profile (from the change in memory to the end
// of the write, so the file ends as memory says) and by a loading (from the
// profile search to the last value copied in), and so across the profile's I/O,
// but nothing waits for it except other settings writers and loadings. It is
// recursive, as a setter's write and a reload happen within its own hold. Order:
// profileLock, then settingsLock, then the log's (engine/session.cpp has the
// whole list).
#include "host/settings.h"

#include "platform/files.h"
#include "platform/paths.h"

#include "base/alloc.h"
#include "base/log.h"
#include "base/names.h"
#include "include/lexova.h"
#include "platform/module.h"
#include "platform/profile.h"
#include "host/registry.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

Settings settings;

namespace {

std::mutex settingsLock;
std::recursive_mutex profileLock;
// Bumped by every profile write and load of the library, so that kept values
// (GetSettingStringKept) are read again after one.
std::atomic<uint64_t> profileWrites{0};

// The profile file in use, copied out of the record.
struct ProfileName {
    char path[sizeof settings.profileFile];
    ProfileName()
    {
        std::lock_guard<std::mutex> guard(settingsLock);
        std::memcpy(path, settings.profileFile, sizeof path);
    }
};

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

// The folder of the library's file (of instance) into folder; false when unknown.
bool libraryFolder(uint16_t instance, char (&folder)[maxModulePath + 1])
{
    if (GetModuleFileName(instance, folder, sizeof folder) <= 0)
        return false;
    char *lastSeparator = std::strrchr(folder, '/');
    if (!lastSeparator)
        return false;
    *lastSeparator = '\0';
    return true;
}

// The system-wide defaults of an installed tree: lexova.ini in its data folder
// (share/lexova16 beside the library's lib/), found from the library's own folder,
// so that a tree moved to another prefix still finds them. "" when there is none
// (the build tree keeps its profile beside the library instead).
struct SystemDefaults {
    char path[maxModulePath + 1] = "";
    char folder[maxModulePath + 1] = "";
};
SystemDefaults findSystemDefaults(uint16_t instance)
{
    SystemDefaults defaults;
    char library[maxModulePath + 1];
    if (!libraryFolder(instance, library))
        return defaults;
    int length = JoinPath(library, LEXOVA_LIB_TO_DATA, defaults.folder, sizeof defaults.folder);
    if (length <= 0 || length >= int(sizeof defaults.folder) ||
        JoinPath(defaults.folder, profileName, defaults.path, sizeof defaults.path) >= int(sizeof defaults.path) ||
        !canRead(defaults.path)) {
        defaults.path[0] = defaults.folder[0] = '\0';
    }
    return defaults;
}

// Keys whose values are paths: a relative one in the system defaults is relative
// to the folder of that file.
bool isPathSetting(const char *key)
{
    for (const char *path : {"MainThesPath", "UserThesPath", "HelpFile", "DebugFile"})
        if (std::strcmp(key, path) == 0)
            return true;
    return false;
}

// Where an installed tree keeps each user's own thesauri: $XDG_DATA_HOME/lexova
// (~/.local/share/lexova); "" without a home.
void userDataFolder(char *out, size_t size)
{
    const char *data = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    int length = 0;
    if (data && data[0] == '/')
        length = std::snprintf(out, size, "%s/lexova", data);
    else if (home && home[0] == '/')
        length = std::snprintf(out, size, "%s/.local/share/lexova", home);
    if (length <= 0 || size_t(length) >= size)
        out[0] = '\0';
}

// Fills profileFile (of the library's instance): "lexova.ini" beside the library
// if there is one (the build tree), else the system profile's entry, which is the
// user's own profile under $XDG_CONFIG_HOME/lexova (made when first written).
void findProfileFile(uint16_t instance, char (&profileFile)[sizeof settings.profileFile])
{
    char library[maxModulePath + 1];
    if (libraryFolder(instance, library)) {
        int length = JoinPath(library, profileName, profileFile, sizeof profileFile);
        if (length > 0 && length < int(sizeof profileFile) && canRead(profileFile))
            return;
    }
    GetProfileString(sectionName, "LexovaProfileFile", profileName, profileFile, sizeof profileFile);
}

// True when text can be a Text setting of storage size bytes as it stands: it fits
// whole, and it has no line break, which would end its line in the profile.
bool fitsTextSetting(const char *text, size_t size)
{
    size_t length = std::strlen(text);
    return length < size && !std::strpbrk(text, "\r\n");
}

// A copy of the whole record.
Settings snapshot()
{
    std::lock_guard<std::mutex> guard(settingsLock);
    return settings;
}

} // namespace

namespace {

// A Text setting: the profile's value; for a missing or empty key, the system
// defaults' (a relative path made absolute against their folder), else def. In an
// installed tree the user thesauri default to the user's own data folder.
void loadText(const char *key, const char *def, char *out, size_t size, const SystemDefaults &defaults)
{
    GetSettingString(key, "", out, int16_t(size));
    if (out[0] != '\0')
        return;
    if (defaults.path[0] != '\0') {
        char value[sizeof settings.MainThesPath] = "";
        GetPrivateProfileString(sectionName, key, "", value, sizeof value, defaults.path);
        if (value[0] != '\0' && isPathSetting(key) && value[0] != '/') {
            char joined[sizeof value];
            if (JoinPath(defaults.folder, std::strcmp(value, ".") == 0 ? "" : value, joined, sizeof joined) <
                int(sizeof joined))
                std::memcpy(value, joined, sizeof value);
            size_t length = std::strlen(value);
            if (length > 1 && value[length - 1] == '/')
                value[length - 1] = '\0';
        }
        if (value[0] == '\0' && std::strcmp(key, "UserThesPath") == 0)
            userDataFolder(value, sizeof value);
        if (value[0] != '\0') {
            std::snprintf(out, size, "%s", value);
            return;
        }
    }
    std::snprintf(out, size, "%s", def);
}

// A Flag setting: the profile's value, else the system defaults', else def.
int16_t loadFlag(const char *key, int16_t def, const SystemDefaults &defaults)
{
    if (defaults.path[0] != '\0')
        def = GetPrivateProfileInt(sectionName, key, def, defaults.path);
    return GetSettingInt(key, def);
}

// Reads every saved setting of the profile into loaded (no lock held: loaded is
// the loading's own copy).
void loadFromProfile(Settings &loaded)
{
    const SystemDefaults defaults = findSystemDefaults(loaded.instance);
    // The lines of host/settings.inc name the record "settings" (a default may
    // name a setting read before it): here that is the loading's copy.
    Settings &settings = loaded;
    // A saved setting is read from the profile, its default for a missing key.
    // An empty value (a "MainThesPath=" line) reads as the default, as a missing key does.
#define LEXOVA_LOAD_Profile_Text(field, def) loadText(#field, def, settings.field, sizeof settings.field, defaults);
#define LEXOVA_LOAD_Profile_Flag(field, def) settings.field = loadFlag(#field, def, defaults);
#define LEXOVA_LOAD_Memory_Text(field, def)
#define LEXOVA_LOAD_Memory_Flag(field, def)
#define LEXOVA_LOAD_Reload_Text(field, def)
#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports) LEXOVA_LOAD_##Saved##_##Type(field, def)
#include "host/settings.inc"
#undef LEXOVA_SETTING
    // Help buttons without a help file would open nothing.
    if (settings.HelpFile[0] == '\0')
        settings.HelpBtnVisible = 0;
}

} // namespace

void LoadProperties()
{
    std::lock_guard<std::recursive_mutex> profile(profileLock);
    Settings loaded = snapshot();
    if (loaded.profileFile[0] == '\0') {
        findProfileFile(loaded.instance, loaded.profileFile);
        std::lock_guard<std::mutex> guard(settingsLock);
        std::memcpy(settings.profileFile, loaded.profileFile, sizeof settings.profileFile);
    }
    DebugLog("LoadProperties: Using %s", loaded.profileFile);
    loadFromProfile(loaded);
    {
        // Only what the profile holds is loaded: a setting kept in memory only
        // stays as it is now, whatever another thread made of it meanwhile.
        std::lock_guard<std::mutex> guard(settingsLock);
#define LEXOVA_LOAD_Publish_Profile(field) std::memcpy(&settings.field, &loaded.field, sizeof settings.field);
#define LEXOVA_LOAD_Publish_Memory(field)
#define LEXOVA_LOAD_Publish_Reload(field)
#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports) LEXOVA_LOAD_Publish_##Saved(field)
#include "host/settings.inc"
#undef LEXOVA_SETTING
    }
    SetDebugFile(loaded.DebugFile);
    ++profileWrites;
}

int16_t GetSettingInt(const char *key, int16_t def)
{
    return GetPrivateProfileInt(sectionName, key, def, ProfileName().path);
}

void GetSettingString(const char *key, const char *def, char *buf, int16_t size)
{
    GetPrivateProfileString(sectionName, key, def, buf, size, ProfileName().path);
}

void GetSettingStringKept(const char *key, KeptSetting &kept, char *buf, int16_t size)
{
    // The writes and the stamp are taken before the read: a change after them makes
    // the next call read again.
    uint64_t writes = profileWrites.load();
    ProfileName file;
    ProfileStamp now;
    ProfileStamp_Take(file.path, &now);
    if (!kept.valid || kept.writes != writes || !kept.stamp.settled || !ProfileStamp_Same(kept.stamp, now)) {
        GetPrivateProfileString(sectionName, key, "", kept.value, sizeof kept.value, file.path);
        kept.stamp = now;
        kept.writes = writes;
        kept.valid = true;
    }
    std::snprintf(buf, size_t(size), "%s", kept.value);
}

bool PutSettingInt(const char *key, int16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%d", int(value));
    std::lock_guard<std::recursive_mutex> profile(profileLock);
    ProfileName file;
    bool written = WritePrivateProfileString(sectionName, key, text, file.path);
    ++profileWrites;
    if (written)
        return true;
    int error = errno;
    DebugLog("PutSettingInt: can't write %s; errno=%ld", file.path, long(error));
    errno = error;
    return false;
}

bool PutSettingString(const char *key, const char *text)
{
    std::lock_guard<std::recursive_mutex> profile(profileLock);
    ProfileName file;
    bool written = WritePrivateProfileString(sectionName, key, text ? text : "", file.path);
    ++profileWrites;
    if (written)
        return true;
    int error = errno;
    DebugLog("PutSettingString: can't write %s; errno=%ld", file.path, long(error));
    errno = error;
    return false;
}

std::string SettingsProfilePath()
{
    ProfileName file;
    char path[512];
    return ProfilePath(file.path, path, sizeof path) > 0 ? std::string(path) : std::string(file.path);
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

int16_t Settings_DefaultThesaurus(int nth, char *path)
{
    const Settings now = snapshot();
    const struct {
        const char *folder, *files;
        int16_t kind;
    } lists[] = {{now.UserThesPath, now.UserThesFiles, 1}, {now.MainThesPath, now.MainThesFiles, 2}};
    path[0] = '\0';
    auto names = static_cast<char (*)[MaxListName + 1]>(Lexova_Alloc(MaxListNames * (MaxListName + 1)));
    if (!names)
        return LEXOVA_OUT_OF_MEMORY_ERR;
    int16_t kind = 0;
    for (const auto &list : lists) {
        int16_t count = SplitFileList(list.files, names, MaxListNames, nullptr);
        for (int16_t name = 0; kind == 0 && name < count; ++name) {
            // An entry is read as a profile value is, without blanks around it; one
            // that is empty then ("a.tth,,b.txt", "a.tth, ,b.txt") names no file.
            Profile_TrimValue(names[name], names[name], MaxListName + 1);
            if (!names[name][0] || nth-- > 0)
                continue;
            if (names[name][0] == '/')
                std::snprintf(path, size_t(MaxThesPath) + 1, "%s", names[name]);
            else
                JoinPath(list.folder, names[name], path, MaxThesPath + 1);
            kind = list.kind;
        }
    }
    Lexova_Release(names);
    return kind;
}

// A Text is read into a copy of the calling thread's own, so that another thread
// changing the setting meanwhile cannot tear what this one reads.
// A Text setter keeps the text as the profile reads it back (no blanks at either
// end), so the setting in memory is the one a later process reads; given "",
// blanks only or nullptr it stores the setting's default.
#define LEXOVA_ACCESSORS_Text(Name, field, def)                                                                  \
    const char *Settings_##Name()                                                                                \
    {                                                                                                            \
        thread_local char copy[sizeof settings.field];                                                           \
        std::lock_guard<std::mutex> guard(settingsLock);                                                         \
        std::memcpy(copy, settings.field, sizeof copy);                                                          \
        return copy;                                                                                             \
    }                                                                                                            \
    void Settings_Set##Name(const char *text)                                                                    \
    {                                                                                                            \
        char kept[sizeof settings.field];                                                                        \
        Profile_TrimValue(text, kept, int(sizeof kept));                                                         \
        std::lock_guard<std::mutex> guard(settingsLock);                                                         \
        setText(settings.field, kept[0] ? kept : (def));                                                         \
    }
#define LEXOVA_ACCESSORS_Flag(Name, field, def)                                                                  \
    bool Settings_##Name()                                                                                       \
    {                                                                                                            \
        std::lock_guard<std::mutex> guard(settingsLock);                                                         \
        return settings.field != 0;                                                                              \
    }                                                                                                            \
    void Settings_Set##Name(bool on)                                                                             \
    {                                                                                                            \
        std::lock_guard<std::mutex> guard(settingsLock);                                                         \
        settings.field = on ? 1 : 0;                                                                             \
    }
// The value written is the one in memory when the write begins: a change made
// meanwhile by another thread is written by that thread's own save after this one.
#define LEXOVA_SAVE_Profile_Text(Name, field)                                                                    \
    bool Settings_Save##Name()                                                                                   \
    {                                                                                                            \
        std::lock_guard<std::recursive_mutex> profile(profileLock);                                              \
        return PutSettingString(#field, snapshot().field);                                                       \
    }
#define LEXOVA_SAVE_Profile_Flag(Name, field)                                                                    \
    bool Settings_Save##Name()                                                                                   \
    {                                                                                                            \
        std::lock_guard<std::recursive_mutex> profile(profileLock);                                              \
        return PutSettingInt(#field, snapshot().field);                                                          \
    }
#define LEXOVA_SAVE_Memory_Text(Name, field)
#define LEXOVA_SAVE_Memory_Flag(Name, field)
#define LEXOVA_SAVE_Reload_Text(Name, field)
#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports)                                     \
    LEXOVA_ACCESSORS_##Type(Name, field, def) LEXOVA_SAVE_##Saved##_##Type(Name, field)
#include "host/settings.inc"
#undef LEXOVA_SETTING

bool Settings_SaveUserThesFiles(const char *const *names, int count)
{
    char list[sizeof settings.UserThesFiles] = "";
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
    std::lock_guard<std::recursive_mutex> profile(profileLock);
    Settings_SetUserThesFiles(list);
    return Settings_SaveUserThesFiles();
}

// What an exported setter does once its value is checked: under the profile lock,
// the change in memory, then, as the setting's line says, the write to the profile
// (Profile), the loading of every setting again from the profile it names (Reload)
// or nothing more (Memory).
#define LEXOVA_AFTER_CHANGE_Profile(Name)                                                                        \
    if (!Settings_Save##Name())                                                                                  \
        return LEXOVA_FILE_WRITE_ERR;
#define LEXOVA_AFTER_CHANGE_Memory(Name)
#define LEXOVA_AFTER_CHANGE_Reload(Name) LoadProperties();
#define LEXOVA_CHANGE_Text(Name, field, Saved)                                                                   \
    int16_t Settings_Change##Name(const char *text)                                                              \
    {                                                                                                            \
        std::lock_guard<std::recursive_mutex> profile(profileLock);                                              \
        Settings_Set##Name(text);                                                                                \
        LEXOVA_AFTER_CHANGE_##Saved(Name) return 0;                                                              \
    }
#define LEXOVA_CHANGE_Flag(Name, field, Saved)                                                                   \
    int16_t Settings_Stored##Name()                                                                              \
    {                                                                                                            \
        std::lock_guard<std::mutex> guard(settingsLock);                                                         \
        return settings.field;                                                                                   \
    }                                                                                                            \
    int16_t Settings_Change##Name(bool on)                                                                       \
    {                                                                                                            \
        std::lock_guard<std::recursive_mutex> profile(profileLock);                                              \
        Settings_Set##Name(on);                                                                                  \
        LEXOVA_AFTER_CHANGE_##Saved(Name) return 0;                                                              \
    }
#define LEXOVA_CHANGE_GetSet(Name, field, Type, Saved) LEXOVA_CHANGE_##Type(Name, field, Saved)
#define LEXOVA_CHANGE_Get(Name, field, Type, Saved) LEXOVA_CHANGE_GetSet(Name, field, Type, Saved)
#define LEXOVA_CHANGE_None(Name, field, Type, Saved)
#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports)                                     \
    LEXOVA_CHANGE_##Exports(Name, field, Type, Saved)
#include "host/settings.inc"
#undef LEXOVA_SETTING

bool Settings_FitsText(const char *text, int maxLength)
{
    return fitsTextSetting(text, size_t(maxLength) + 1);
}
