// Where stored indexes live and when they are used (see compressed/indexstore.h).
// Looking costs two opens at the first lookup of a file in a process; a cached
// index is written once per file and machine, by the first process that builds
// it, and that write also clears the cache of indexes whose thesaurus is gone.
#include "compressed/indexstore.h"

#include "base/log.h"
#include "compressed/indexfile.h"
#include "compressed/reader.h"
#include "include/lexova.h"
#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#define XXH_INLINE_ALL // compiled in (see compressed/CMakeLists.txt)
#include <xxhash.h>

namespace {

std::atomic<bool> storesOff{false};

const char *const indexSuffix = ".index";

// The user's cache folder for stored indexes: $XDG_CACHE_HOME/lexova, or
// ~/.cache/lexova; false without either.
bool cacheFolder(char *out, size_t size)
{
    const char *cache = std::getenv("XDG_CACHE_HOME");
    const char *home = std::getenv("HOME");
    int length = 0;
    if (cache && cache[0] == '/')
        length = std::snprintf(out, size, "%s/lexova", cache);
    else if (home && home[0] == '/')
        length = std::snprintf(out, size, "%s/.cache/lexova", home);
    return length > 0 && size_t(length) < size;
}

// The real path of the file open on descriptor (what /proc says it is), into
// realPath of PATH_MAX bytes: false when it cannot be told.
bool realPathOf(int descriptor, char *realPath)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    ssize_t length = ::readlink(link, realPath, PATH_MAX - 1);
    if (length <= 0 || length >= PATH_MAX - 1 || realPath[0] != '/')
        return false;
    realPath[length] = '\0';
    return std::strstr(realPath, " (deleted)") == nullptr;
}

bool endsWith(const char *text, const char *end)
{
    size_t length = std::strlen(text), endLength = std::strlen(end);
    return length >= endLength && std::strcmp(text + length - endLength, end) == 0;
}

// Removes the stored indexes in folder (other than kept) whose thesaurus no
// longer exists, so that the cache holds only indexes that may still be used.
void removeOrphans(const char *folder, const char *kept)
{
    DIR *entries = ::opendir(folder);
    if (!entries)
        return;
    while (const dirent *entry = ::readdir(entries)) {
        if (!endsWith(entry->d_name, indexSuffix))
            continue;
        std::string path = std::string(folder) + "/" + entry->d_name;
        char thesaurus[PATH_MAX];
        struct stat info;
        if (path == kept || ::lstat(path.c_str(), &info) != 0 || info.st_uid != geteuid())
            continue;
        CThesStored_ThesaurusOf(path.c_str(), thesaurus, sizeof thesaurus);
        if (thesaurus[0] == '/' && ::stat(thesaurus, &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
            ::unlink(path.c_str());
    }
    ::closedir(entries);
}

// The result code of a save that stopped at step.
int16_t saveCode(ReplaceStep step)
{
    switch (step) {
    case ReplaceDone:
        return 0;
    case ReplaceNoTemporary:
    case ReplaceNotRegularFile:
        return LEXOVA_FILE_CREATION_ERR;
    case ReplaceRenameFailed:
        return LEXOVA_FILE_RENAME_ERR;
    default:
        return LEXOVA_FILE_WRITE_ERR;
    }
}

} // namespace

bool CThesStore_BesidePath(const char *realPath, char *out, size_t size)
{
    int length = std::snprintf(out, size, "%s%s", realPath, indexSuffix);
    return length > 0 && size_t(length) < size;
}

bool CThesStore_CachePath(const char *realPath, char *out, size_t size)
{
    char folder[PATH_MAX];
    if (!cacheFolder(folder, sizeof folder))
        return false;
    const char *name = std::strrchr(realPath, '/');
    name = name ? name + 1 : realPath;
    unsigned long long hash = XXH3_64bits(realPath, std::strlen(realPath));
    int length = std::snprintf(out, size, "%s/%.64s-%016llx%s", folder, name, hash, indexSuffix);
    return length > 0 && size_t(length) < size;
}

void CThesStore_TurnOff(bool off)
{
    storesOff = off;
}

CThesIndex *CThesStore_Find(int descriptor, const char *path, const CThesFileStamp &stamp, uint32_t firstRecord,
                            const CThesTables &tables, char *realPath)
{
    realPath[0] = '\0';
    struct stat thesaurus;
    if (storesOff || ::fstat(descriptor, &thesaurus) != 0 || !realPathOf(descriptor, realPath)) {
        realPath[0] = '\0';
        return nullptr;
    }
    char places[2][PATH_MAX];
    bool known[2] = {CThesStore_BesidePath(realPath, places[0], PATH_MAX),
                     CThesStore_CachePath(realPath, places[1], PATH_MAX)};
    for (int place = 0; place < 2; ++place) {
        if (!known[place])
            continue;
        CThesStoredRefusal refusal;
        if (CThesIndex *index = CThesStored_Map(places[place], stamp, firstRecord, tables, thesaurus.st_uid, &refusal))
            return index;
        if (refusal != CThesStoredRefusal::Missing)
            DebugLogAside("CThes_Index: stored index %s not used: %s", places[place], CThesStored_Reason(refusal));
    }
    DebugLogAside("CThes_Index: no stored index of %s may be used; building it in memory", path);
    return nullptr;
}

void CThesStore_Keep(const CThesIndex &index, int descriptor, const char *realPath)
{
    char folder[PATH_MAX], path[PATH_MAX];
    struct stat thesaurus;
    if (storesOff || realPath[0] == '\0' || ::fstat(descriptor, &thesaurus) != 0)
        return;
    if (!cacheFolder(folder, sizeof folder) || !CThesStore_CachePath(realPath, path, sizeof path)) {
        DebugLog("CThes_Index: the index of %s is not stored: no cache folder (XDG_CACHE_HOME or HOME)", realPath);
        return;
    }
    // A link there is never mapped: it goes, rather than its destination being
    // replaced (the cache folder is the user's own).
    struct stat there;
    if (::lstat(path, &there) == 0 && S_ISLNK(there.st_mode))
        ::unlink(path);
    errno = 0;
    if (!MakeFolders(folder) || CThesStored_Save(index, realPath, path, thesaurus.st_mode) != ReplaceDone) {
        DebugLog("CThes_Index: the index of %s could not be stored in %s: %s", realPath, path, std::strerror(errno));
        return;
    }
    removeOrphans(folder, path);
}

int16_t CThesStore_StoreBeside(const char *path)
{
    CThesHandle *handle = nullptr;
    int16_t code = CThes_Open(path, &handle);
    if (code < 0)
        return code;
    char realPath[PATH_MAX], beside[PATH_MAX];
    int descriptor = fileno(handle->stream);
    CThesIndexOutcome outcome = CThesIndexOutcome::Unreadable;
    CThesIndex *index = nullptr;
    if (CThes_Examine(handle))
        index = CThes_BuildIndex(handle, handle->watch.stamp, &outcome);
    struct stat thesaurus;
    if (!index) {
        code = outcome == CThesIndexOutcome::OutOfMemory ? LEXOVA_OUT_OF_MEMORY_ERR
               : outcome == CThesIndexOutcome::Unreadable ? LEXOVA_FILE_READ_ERR
                                                          : LEXOVA_UNSUPPORTED_ACTION_ERR;
        DebugLog("CThes_StoreIndex: %s gets no index: %s", path,
                 code == LEXOVA_UNSUPPORTED_ACTION_ERR ? "its records are not well-formed, or it is too large"
                                                       : code == LEXOVA_OUT_OF_MEMORY_ERR ? "out of memory" : "read error");
    } else if (!realPathOf(descriptor, realPath) || !CThesStore_BesidePath(realPath, beside, sizeof beside) ||
               ::fstat(descriptor, &thesaurus) != 0) {
        errno = ENAMETOOLONG;
        code = LEXOVA_FILE_CREATION_ERR;
        DebugLog("CThes_StoreIndex: no path beside %s", path);
    } else if ((code = saveCode(CThesStored_Save(*index, realPath, beside, thesaurus.st_mode))) != 0) {
        int cause = errno;
        DebugLog("CThes_StoreIndex: %s could not be written: %s", beside, std::strerror(cause));
        errno = cause;
    }
    int cause = errno;
    CThesIndex_Release(index);
    CThes_Close(handle);
    errno = cause;
    return code;
}
