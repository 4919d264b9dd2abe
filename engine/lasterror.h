// Why a call failed, in the library's own words: each exported call that returns
// a code runs inside a CallNote, which keeps what the call was told first (the
// log line, its place in the source, errno then) as the last failure of its
// session, or of its thread for a call that takes no session; LEXOVA_GETLASTERROR
// hands it out.
#pragma once

#include "base/log.h"

#include <cerrno>
#include <cstdint>

class CallNote {
  public:
    CallNote();
    ~CallNote();
    CallNote(const CallNote &) = delete;
    CallNote &operator=(const CallNote &) = delete;

    // The call's result, passed through. A negative one is kept as the last
    // failure of session sid (-1 or a session not open: of the calling thread),
    // and errno is left as the call left it; after a success errno is the
    // caller's again.
    template <typename Result> Result Ended(int16_t sid, Result result)
    {
        if (result < 0)
            Keep(sid, int16_t(result));
        else
            errno = callerError;
        return result;
    }

  private:
    LogNote note;
    int callerError; // errno as the call began (errno is 0 within it)

    void Keep(int16_t sid, int16_t result);
};
