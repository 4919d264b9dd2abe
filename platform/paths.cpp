// Folder paths (platform/paths.h): joining a folder and a name with "/".
#include "platform/paths.h"

#include <cstdio>

int JoinPath(const char *folder, const char *name, char *out, int size)
{
    if (!out || size < 1)
        return 0;
    int length = std::snprintf(out, size_t(size), "%s/%s", folder ? folder : "", name ? name : "");
    return length < 0 ? 0 : length;
}
