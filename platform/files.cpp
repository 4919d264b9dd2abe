// Opening regular files for reading: the file is opened without blocking (a FIFO
// would otherwise wait for a writer), checked, then read as usual.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Turns paths into streams, folders or a yes/no answer, with the kind of file decided by its mode
// bits. Opening checks the descriptor rather than the path, so the file examined is the very one
// that is read.
std::FILE *OpenRegularFile(const char *path)
{
    if (!path) {
        errno = EFAULT;
        return nullptr;
    }
    int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status;
    int refusal = 0;
    if (fstat(descriptor, &status) != 0)
        refusal = errno;
    else if (S_ISDIR(status.st_mode))
        refusal = EISDIR;
    else if (!S_ISREG(status.st_mode))
        refusal = EINVAL;
    int flags = refusal ? 0 : fcntl(descriptor, F_GETFL);
    if (!refusal && (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0))
        refusal = errno;
    std::FILE *stream = refusal ? nullptr : fdopen(descriptor, "rb");
    if (!stream) {
        // Only a failed fdopen gets here with refusal still 0; its errno is saved before close can
        // change it.
        if (!refusal)
            refusal = errno;
        close(descriptor);
        errno = refusal;
    }
    return stream;
}

bool MakeFolders(const char *folder)
{
    char path[4096];
    if (!folder || folder[0] == '\0' || std::snprintf(path, sizeof path, "%s", folder) >= int(sizeof path))
        return false;
    // Cuts the path at each slash in turn, skipping a leading one: "/a/b" makes "/a", then "/a/b"
    // when no slash is left.
    for (char *slash = std::strchr(path + 1, '/');; slash = std::strchr(slash + 1, '/')) {
        if (slash)
            *slash = '\0';
        if (path[0] != '\0' && mkdir(path, 0700) != 0 && errno != EEXIST)
            return false;
        if (!slash)
            break;
        *slash = '/';
    }
    // EEXIST is also what mkdir reports for a plain file, so the last word is whether the whole
    // path is a folder.
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsRegularFile(const char *path)
{
    struct stat status;
    return path && stat(path, &status) == 0 && S_ISREG(status.st_mode);
}
