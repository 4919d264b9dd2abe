// Diagnostic log. The file is opened and closed for every line, so it can be
// read, moved or removed between calls; a file that cannot be opened gets nothing.
#include "base/log.h"

#include "platform/debugger.h"

#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// A log file name is never cut (a cut one could name another file): one longer
// than the system's paths is refused.
const int maxFileName = PATH_MAX - 1;
// Formatted messages are at most 255 characters by design; longer ones (a long
// path inside a format) are kept whole up to this size, then cut.
const int maxMessage = 1024;

char logFileName[maxFileName + 1] = "";

} // namespace

void SetDebugFile(const char *name)
{
    if (!name || std::strlen(name) > size_t(maxFileName))
        name = "";
    std::snprintf(logFileName, sizeof logFileName, "%s", name);
}

void DebugLog(const char *format, ...)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d ", local.tm_hour, local.tm_min,
                  local.tm_sec);

    char message[maxMessage];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    OutputDebugString(stamp);
    OutputDebugString(message);
    OutputDebugString("\r\n");

    if (logFileName[0] == '\0')
        return;
    std::FILE *file = std::fopen(logFileName, "a");
    if (!file)
        return;
    std::fprintf(file, "%s%s\n", stamp, message);
    std::fclose(file);
}
