// Replacing a file through a temporary file beside it (the policy is in the header).
// The temporary is made, renamed and removed relative to a descriptor of its folder,
// so the folder synced after the rename is the one the rename happened in.
#include "platform/replacefile.h"

#include "platform/checksum.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int maxLinkHops = 40;     // as the system's own limit for a path's links
const int maxNameAttempts = 100; // temporary names tried before giving up
const int randomLength = 6;
// The end of every temporary's name: a name part no one gives a file of their own,
// so that only this program's temporaries are ever taken for its leftovers.
const char temporaryMark[] = ".lexova-partial";

std::atomic<uint64_t> nameSeed{0};
std::atomic<uint64_t> namesTaken{0};

// A temporary last written before this time, which nobody holds locked, was left
// by a process that ended without finishing: two seconds before this process began
// (the library's load, or the program's start). The margin covers the coarse clock
// of file times and a writer between making its temporary and locking it.
timespec leftBefore()
{
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    time.tv_sec -= 2;
    return time;
}
const timespec leftBeforeTime = leftBefore();

bool earlier(const timespec &a, const timespec &b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

uint64_t mixBits(uint64_t value)
{
    value += 0x9e3779b97f4a7c15u;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9u;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebu;
    return value ^ (value >> 31);
}

// Six letters or digits, different for every call, and different in two processes
// (the process id is part of them) even after a fork.
void randomPart(char *out)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint64_t seed = nameSeed.load();
    if (seed == 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        uint64_t fresh = mixBits(uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec)) | 1;
        nameSeed.compare_exchange_strong(seed, fresh);
        seed = nameSeed.load();
    }
    uint64_t value = mixBits(seed ^ mixBits(uint64_t(getpid())) ^ mixBits(namesTaken.fetch_add(1) + 1));
    for (int index = 0; index < randomLength; ++index) {
        out[index] = alphabet[value % (sizeof alphabet - 1)];
        value /= sizeof alphabet - 1;
    }
    out[randomLength] = '\0';
}

// Copies text into out (PATH_MAX bytes): false with ENAMETOOLONG when it does not fit.
bool copyPath(char *out, const char *text)
{
    size_t length = std::strlen(text);
    if (length >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(out, text, length + 1);
    return true;
}

// The length of path's folder part, its last "/" included (0 when it has none).
size_t folderLength(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? size_t(slash - path) + 1 : 0;
}

// Follows target while it names a symbolic link, into out (PATH_MAX bytes): the file
// the links finally lead to, which need not exist. False with errno set when a path
// does not fit or the links go round.
bool followLinks(const char *target, char *out)
{
    if (!copyPath(out, target))
        return false;
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        char link[PATH_MAX];
        ssize_t length = readlink(out, link, sizeof link);
        if (length < 0)
            return true; // not a link, or nothing there yet (or a folder that opening will report)
        if (length >= ssize_t(sizeof link)) {
            errno = ENAMETOOLONG;
            return false;
        }
        link[length] = '\0';
        if (link[0] == '/') {
            std::memcpy(out, link, size_t(length) + 1);
            continue;
        }
        // A relative link is read from the folder the link is in.
        size_t folder = folderLength(out);
        if (folder + size_t(length) >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(out + folder, link, size_t(length) + 1);
    }
    errno = ELOOP;
    return false;
}

// The folder of path as a path of its own: its folder part, the last "/"
// included, or "." when it has none.
std::string folderOf(const char *path)
{
    size_t length = folderLength(path);
    return length == 0 ? std::string(".") : std::string(path, length);
}

// Opens the folder of path for the sync after the rename: a descriptor, or -1.
int openFolder(const char *path)
{
    return open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

const char *baseName(const char *path) { return path + folderLength(path); }

// Names the next temporary to try: the folder part of the target, the prefix, "."
// and a random part.
void nameTemporary(FileReplacement *replacement, const char *temporaryPrefix)
{
    size_t folder = folderLength(replacement->targetPath);
    char random[randomLength + 1];
    randomPart(random);
    std::snprintf(replacement->temporaryPath, sizeof replacement->temporaryPath, "%.*s%s.%s%s", int(folder),
                  replacement->targetPath, temporaryPrefix, random, temporaryMark);
}

bool sameFile(const FileIdentity &read, const struct stat &now)
{
    return read.device == now.st_dev && read.inode == now.st_ino && read.size == now.st_size &&
           read.modified.tv_sec == now.st_mtim.tv_sec && read.modified.tv_nsec == now.st_mtim.tv_nsec &&
           read.changed.tv_sec == now.st_ctim.tv_sec && read.changed.tv_nsec == now.st_ctim.tv_nsec;
}

// Whether the file at path still holds the bytes whose sum the reader took (true
// when it took none); a file that cannot be read again is not the one read.
bool sameBytes(const FileIdentity &read, const char *path)
{
    if (!read.summed)
        return true;
    int descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    uint64_t sum = 0;
    bool same = FileChecksum_OfFile(descriptor, &sum) && sum == read.sum;
    close(descriptor);
    return same;
}

// True when the user may write the file at path. Root passes every access check, so
// for root a file without any write permission bit (a 0444 file) counts as read-only.
bool userMayWrite(const char *path, const struct stat &info)
{
    if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0)
        return false;
    return geteuid() != 0 || (info.st_mode & 0222) != 0;
}

// Whether the target may be replaced now: ReplaceDone, ReplaceNotRegularFile (errno
// EISDIR or EINVAL), ReplaceNotWritable (errno EACCES) or ReplaceChangedSinceRead
// (errno ESTALE).
ReplaceStep checkTarget(const FileReplacement *replacement)
{
    struct stat now{};
    bool exists = lstat(replacement->targetPath, &now) == 0;
    if (exists && !S_ISREG(now.st_mode)) {
        errno = S_ISDIR(now.st_mode) ? EISDIR : EINVAL;
        return ReplaceNotRegularFile;
    }
    if (exists && !userMayWrite(replacement->targetPath, now)) {
        errno = EACCES;
        return ReplaceNotWritable;
    }
    const FileIdentity &read = replacement->readIdentity;
    if (read.known && (!exists || !sameFile(read, now) || !sameBytes(read, replacement->targetPath))) {
        errno = ESTALE;
        return ReplaceChangedSinceRead;
    }
    return ReplaceDone;
}

// Locks the regular file at path against other writers: a descriptor holding the
// lock, or -1 when there is no regular file there or it cannot be opened (nothing to
// lock then; the rename goes ahead).
int lockTarget(const char *path)
{
    struct stat info{};
    if (lstat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    int descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    while (flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(descriptor);
            return -1;
        }
    }
    return descriptor;
}

// Gives the new file the old one's owner, group and permission bits: false (errno
// set) when the owner or the bits cannot be kept. Only root may give a file away,
// so another user's save of a file it does not own is refused (EPERM) rather than
// leave the file owned by the saver; a group the saver is not in is let go.
bool takeOldAttributes(int descriptor, const struct stat &old)
{
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(descriptor, old.st_uid, old.st_gid) != 0) {
        if (errno != EPERM || old.st_uid != geteuid())
            return false;
        if (fchown(descriptor, uid_t(-1), old.st_gid) != 0 && errno != EPERM)
            return false;
    }
    return fchmod(descriptor, old.st_mode & 07777) == 0; // after fchown, which clears set-id bits
}

void closeFolder(FileReplacement *replacement)
{
    if (replacement->folderDescriptor >= 0)
        close(replacement->folderDescriptor); // read-only: closing it cannot lose data
    replacement->folderDescriptor = -1;
}

void removeTemporary(FileReplacement *replacement)
{
    unlinkat(replacement->folderDescriptor, baseName(replacement->temporaryPath), 0);
}

// Ends a replacement that went wrong at step with error: nothing is left behind.
ReplaceStep giveUp(FileReplacement *replacement, ReplaceStep step, int error, bool removeIt)
{
    if (removeIt)
        removeTemporary(replacement);
    closeFolder(replacement);
    errno = error;
    return step;
}

// True when name is one of the temporaries prefix names: prefix, ".", six letters
// or digits and the mark.
bool isTemporaryName(const char *name, const char *prefix)
{
    size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0 || name[length] != '.')
        return false;
    const char *random = name + length + 1;
    for (int index = 0; index < randomLength; ++index)
        if (!std::isalnum(static_cast<unsigned char>(random[index])))
            return false;
    return std::strcmp(random + randomLength, temporaryMark) == 0;
}

// Removes from the folder the temporaries of prefix that writers killed before
// they finished left behind, and only what is provably such a leftover of this
// program's own user: a regular file of the exact name pattern (with its mark),
// owned by the running user, with no other link, older than this process, that
// nobody holds locked (a writer locks its temporary from its making to its end)
// and that the owner may still write (a complete temporary kept after a failed
// rename is made read-only: it is the only copy of a new file). Errors are
// ignored: this is tidying, and errno is kept.
void removeLeftTemporaries(int folderDescriptor, const char *prefix)
{
    int error = errno;
    int scan = openat(folderDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *folder = scan >= 0 ? fdopendir(scan) : nullptr;
    if (!folder) {
        if (scan >= 0)
            close(scan);
        errno = error;
        return;
    }
    while (dirent *entry = readdir(folder)) {
        if (!isTemporaryName(entry->d_name, prefix))
            continue;
        int descriptor =
            openat(folderDescriptor, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat info{};
        bool left = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                    info.st_nlink == 1 && (info.st_mode & S_IWUSR) && earlier(info.st_mtim, leftBeforeTime) &&
                    flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (left)
            unlinkat(folderDescriptor, entry->d_name, 0);
        close(descriptor); // also lets go of the lock
    }
    closedir(folder);
    errno = error;
}

// Creates the temporary afresh under a new name while names are taken: a
// descriptor, or -1 with errno set. The descriptor holds a lock on the temporary
// for as long as it (or a copy of it) is open, so that no other writer takes it
// for a leftover.
int createTemporary(FileReplacement *replacement, const char *temporaryPrefix)
{
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        if (attempt > 0)
            nameTemporary(replacement, temporaryPrefix);
        int descriptor = openat(replacement->folderDescriptor, baseName(replacement->temporaryPath),
                                // read too: what was written is summed before the rename
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            flock(descriptor, LOCK_EX | LOCK_NB); // a new file: nobody else can hold it
            return descriptor;
        }
        if (errno != EEXIST)
            return descriptor;
    }
    return -1; // errno is EEXIST
}

} // namespace

bool ReplaceFile_UserMayReplace(const char *path)
{
    char resolved[PATH_MAX];
    const char *target = realpath(path, resolved) ? resolved : path;
    struct stat info{};
    if (stat(target, &info) == 0 && !userMayWrite(target, info))
        return false;
    return faccessat(AT_FDCWD, folderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

FileIdentity FileIdentity_OfDescriptor(int descriptor)
{
    FileIdentity identity{};
    struct stat info{};
    if (fstat(descriptor, &info) != 0)
        return identity;
    identity.known = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    identity.changed = info.st_ctim;
    return identity;
}

ReplaceStep ReplaceFile_Begin(FileReplacement *replacement, const char *target, const char *temporaryPrefix,
                              const FileIdentity *readIdentity, FILE **stream)
{
    *stream = nullptr;
    replacement->temporaryPath[0] = '\0';
    replacement->folderDescriptor = -1;
    replacement->readIdentity = readIdentity ? *readIdentity : FileIdentity{};
    replacement->written = FileIdentity{};
    if (!target || !target[0] || !followLinks(target, replacement->targetPath)) {
        if (!target || !target[0])
            errno = ENOENT;
        return ReplaceNoTemporary;
    }
    if (!baseName(replacement->targetPath)[0]) { // "folder/": no file to replace
        errno = EISDIR;
        return ReplaceNoTemporary;
    }
    if (std::strlen(temporaryPrefix) >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return ReplaceNoTemporary;
    }
    nameTemporary(replacement, temporaryPrefix);
    replacement->folderDescriptor = openFolder(replacement->targetPath);
    if (replacement->folderDescriptor < 0)
        return ReplaceNoTemporary;
    ReplaceStep allowed = checkTarget(replacement);
    if (allowed != ReplaceDone)
        return giveUp(replacement, allowed, errno, false);

    removeLeftTemporaries(replacement->folderDescriptor, temporaryPrefix);
    int descriptor = createTemporary(replacement, temporaryPrefix);
    if (descriptor < 0)
        return giveUp(replacement, ReplaceNoTemporary, errno, false);
    struct stat old{};
    bool keepsOld = stat(replacement->targetPath, &old) == 0 && S_ISREG(old.st_mode);
    FILE *opened = nullptr;
    if (keepsOld && !takeOldAttributes(descriptor, old)) {
        int error = errno;
        close(descriptor);
        // An owner that cannot be kept: the user may not replace this file.
        return giveUp(replacement, error == EPERM ? ReplaceNotWritable : ReplaceNoTemporary, error, true);
    }
    if (!(opened = fdopen(descriptor, "w"))) {
        int error = errno;
        close(descriptor);
        return giveUp(replacement, ReplaceNoTemporary, error, true);
    }
    *stream = opened;
    return ReplaceDone;
}

ReplaceStep ReplaceFile_Commit(FileReplacement *replacement, FILE *stream, AfterFailedRename afterFailedRename)
{
    // An earlier write that failed left its errno; nothing here may change it first.
    int error = errno;
    bool failed = std::ferror(stream) != 0;
    // The new file's identity is read after the rename, which sets its change time;
    // a descriptor kept open past the stream's close lets it be read then.
    int newFile = -1;
    if (!failed) {
        errno = 0;
        failed = std::fflush(stream) != 0 || fsync(fileno(stream)) != 0;
        error = errno;
        if (!failed && (newFile = fcntl(fileno(stream), F_DUPFD_CLOEXEC, 0)) < 0) {
            failed = true;
            error = errno;
        }
    }
    if (std::fclose(stream) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    // The sum of what was written, so the writer's next replacement can tell that
    // the file still holds it.
    uint64_t writtenSum = 0;
    if (!failed && !FileChecksum_OfFile(newFile, &writtenSum)) {
        failed = true;
        error = errno;
    }
    if (failed) {
        if (newFile >= 0)
            close(newFile);
        return giveUp(replacement, ReplaceWriteFailed, error ? error : EIO, true);
    }

    int lock = lockTarget(replacement->targetPath);
    ReplaceStep allowed = checkTarget(replacement);
    bool renamed = allowed == ReplaceDone &&
                   renameat(replacement->folderDescriptor, baseName(replacement->temporaryPath),
                            replacement->folderDescriptor, baseName(replacement->targetPath)) == 0;
    error = errno;
    if (renamed) {
        replacement->written = FileIdentity_OfDescriptor(newFile); // final: nothing is written after
        replacement->written.summed = replacement->written.known;
        replacement->written.sum = writtenSum;
    }
    close(newFile);
    if (lock >= 0)
        close(lock); // releases the lock
    if (allowed != ReplaceDone)
        return giveUp(replacement, allowed, error, true);
    if (!renamed) {
        bool keep = afterFailedRename == AfterFailedRename::KeepTemporary;
        if (keep) // read-only: the only copy of the new file is no leftover to tidy away
            fchmodat(replacement->folderDescriptor, baseName(replacement->temporaryPath), 0444, 0);
        return giveUp(replacement, ReplaceRenameFailed, error, !keep);
    }
    if (fsync(replacement->folderDescriptor) != 0)
        return giveUp(replacement, ReplaceWriteFailed, errno, false);
    closeFolder(replacement);
    return ReplaceDone;
}

void ReplaceFile_Abandon(FileReplacement *replacement, FILE *stream)
{
    int error = errno;
    if (stream)
        std::fclose(stream);
    removeTemporary(replacement);
    closeFolder(replacement);
    errno = error;
}

void ReplaceFile_SeedNames(uint64_t seed)
{
    nameSeed = seed;
    namesTaken = 0;
}
