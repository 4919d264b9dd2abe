// The last failures of sessions (kept in their Session records) and of threads.
#include "engine/lasterror.h"

#include "engine/entry.h"

#include "base/codes.h"
#include "base/names.h"
#include "engine/session.h"
#include "include/lexova.h"

#include <cerrno>
#include <cstdio>

namespace {

// The last failed call of this thread that took no session, or whose session was
// not open when it ended.
thread_local int16_t threadFailure = 0;
thread_local LogNote threadFailureNote;

} // namespace

CallNote::CallNote() : callerError(errno)
{
    errno = 0;
    Log_OpenNote(&note);
}

CallNote::~CallNote()
{
    Log_CloseNote(&note);
}

void CallNote::Keep(int16_t sid, int16_t result)
{
    int reason = errno;
    if (!note.message[0]) {
        const char *text = ResultCode_Text(result);
        std::snprintf(note.message, sizeof note.message, "%s", text ? text : "failed");
    }
    if (!Session_KeepFailure(sid, result, note)) {
        threadFailure = result;
        threadFailureNote = note;
    }
    errno = reason;
}

int16_t Lexova_GetLastError(int16_t sid, char *message, int16_t messageLen, char *file, int16_t fileLen,
                            int16_t *line, int16_t *systemError)
{
    LogNote note{};
    int16_t result;
    if (sid == -1) {
        result = threadFailure;
        note = threadFailureNote;
    } else {
        result = Session_LastFailure(sid, &note);
    }
    CopyToBuffer(message, messageLen, note.message);
    CopyToBuffer(file, fileLen, note.file);
    if (line)
        *line = int16_t(note.line);
    if (systemError)
        *systemError = int16_t(note.systemError);
    return result;
}
