// Diagnostic log. The file is opened and closed for every line, so it can be
// read, moved or removed between calls; a file that cannot be opened gets nothing.
//
// Locking: any thread may log at any time. fileNameLock guards the log file's name
// only; it is held to copy or change the name, never while the file is written.
// Each line goes out whole in one piece: one write to the debugger output (whose
// own lock keeps lines apart) and one append to the file, so the lines of threads
// logging at once never mix.
#include "base/log.h"

#include "platform/debugger.h"

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// A log file name is never cut (a cut one could name another file): one longer
// than the system's paths is refused.
const int maxFileName = PATH_MAX - 1;
// Formatted messages are at most 255 characters by design; longer ones (a long
// path inside a format) are kept whole up to this size, then cut.
const int maxMessage = 1024;

std::mutex fileNameLock;
char logFileName[maxFileName + 1] = ""; // guarded by fileNameLock

// Appends text to the file named name in one write (O_APPEND keeps it whole beside
// other writers); nothing when the file cannot be opened.
void appendToFile(const char *name, const char *text, size_t length)
{
    int file = open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0)
        return;
    ssize_t written = write(file, text, length);
    (void)written; // nothing reads the log back: a short write is only a short line
    close(file);
}

// The innermost note open on this thread, or nullptr.
thread_local LogNote *openNote = nullptr;

// Copies text into out of size bytes, cut to fit.
void copyCut(char *out, size_t size, const char *text)
{
    size_t length = strnlen(text, size - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// Gives message to every open note that has none yet.
void takeIntoNotes(const char *file, int line, const char *message, int systemError)
{
    for (LogNote *note = openNote; note && !note->message[0]; note = note->outer) {
        copyCut(note->message, sizeof note->message, message);
        copyCut(note->file, sizeof note->file, file);
        note->line = line;
        note->systemError = systemError;
    }
}

} // namespace

void Log_OpenNote(LogNote *note)
{
    note->message[0] = '\0';
    note->file[0] = '\0';
    note->line = 0;
    note->systemError = 0;
    note->outer = openNote;
    openNote = note;
}

void Log_CloseNote(LogNote *note)
{
    openNote = note->outer;
}

void SetDebugFile(const char *name)
{
    if (!name || std::strlen(name) > size_t(maxFileName))
        name = "";
    std::lock_guard<std::mutex> guard(fileNameLock);
    std::snprintf(logFileName, sizeof logFileName, "%s", name);
}

namespace {

// Writes message as one time-stamped line to the debugger output and the log file.
void writeLine(const char *message)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d ", local.tm_hour, local.tm_min,
                  local.tm_sec);

    // The line as the debugger output shows it (CR LF) and as the file keeps it (LF).
    // The buffer holds the longest stamp and message, so the line is never cut.
    char line[sizeof stamp + maxMessage + 2];
    int length = std::snprintf(line, sizeof line, "%s%s\r\n", stamp, message);
    if (length < 2)
        return;
    OutputDebugString(line);

    char fileName[maxFileName + 1];
    {
        std::lock_guard<std::mutex> guard(fileNameLock);
        std::memcpy(fileName, logFileName, sizeof fileName);
    }
    if (fileName[0] == '\0')
        return;
    line[length - 2] = '\n';
    appendToFile(fileName, line, size_t(length - 1));
}

// Formats the line, gives it to the open notes when file names its place (not
// for an aside), and writes it. errno is as it was: callers log a failure and then
// report it, so errno must still say why.
void logLine(const char *file, int lineNumber, const char *format, va_list args)
{
    int saved = errno;
    char message[maxMessage];
    std::vsnprintf(message, sizeof message, format, args);
    if (file)
        takeIntoNotes(file, lineNumber, message, saved);
    writeLine(message);
    errno = saved;
}

} // namespace

void Log_Line(const char *file, int lineNumber, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(file, lineNumber, format, args);
    va_end(args);
}

void Log_LineAside(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(nullptr, 0, format, args);
    va_end(args);
}
