// The session table and the three exports that open and close sessions and give
// the version. The table is library-wide: a session id is valid for any caller.
//
// Locking. Exported calls on different sessions run side by side; nothing the
// library shares is held for long. The locks, from the outermost to the
// innermost (a thread holding one takes only locks further down the list):
//
//   1. the window lock (platform/windowlock.h): the window system and the
//      dialogs; a modal dialog lets go of it while it waits for input
//   2. a session's own lock (here): at most one session at a time
//   3. the profile lock, then the settings lock (host/settings.cpp)
//   4. the client table lock (host/registry.cpp)
//   5. the session table lock (here)
//   6. the shared index cache's lock (compressed/indexcache.cpp)
//   7. the log's file name lock (base/log.cpp), then the debugger output's
//      lock (platform/debugger.cpp); the tasks' table lock (platform/tasks.cpp)
//
// A session's own lock is held for the whole of each call on that session, file
// reads, index builds, saves and compressions included: the calls on one session
// stay in order, as they always were, and stall no other session. The locks
// after it are held only to read or change the little state each guards, never
// across file I/O, an index build or a save; the profile lock alone is held
// across the profile's own rewrite, which only other settings writers wait for.
// An index, once built and published, is read without any lock.
#include "engine/session.h"
#include "engine/entry.h"

#include "engine/compression.h"
#include "include/lexova.h"
#include "base/alloc.h"
#include "base/log.h"
#include "base/names.h"

#include <mutex>

namespace {

// The project's version, written once (CMakeLists.txt's project line).
const char *const versionText = LEXOVA_VERSION_TEXT;

// One entry of the table, on a cache line of its own so that sessions on
// different processors do not slow each other down through their locks.
struct alignas(64) SessionEntry {
    std::mutex lock;            // the session's own lock; guards session and all it owns
    Session *session = nullptr; // the open session, or nullptr
    bool taken = false;         // guarded by tableLock: the id is given out (open, or opening)
};

SessionEntry sessionTable[MaxSessions];
// Guards which ids are taken and resetPending; held only to look at or change them.
std::mutex tableLock;
// Set at load; the first open session empties the table and clears it.
bool resetPending = true;

} // namespace

SessionHold::SessionHold(int16_t sid, const char *operation) : entry(-1), held(nullptr)
{
    if (sid >= 0 && sid < MaxSessions) {
        entry = sid;
        sessionTable[entry].lock.lock();
        held = sessionTable[entry].session;
    }
    if (!held)
        DebugLog("%s: invalid sid: %ld", operation, long(sid));
}

SessionHold::~SessionHold()
{
    if (entry >= 0)
        sessionTable[entry].lock.unlock();
}

ThesSlot *Session_Slot(Session *session, int thesId)
{
    if (!session || thesId < 0 || thesId >= MaxSlots || !session->thes[thesId].store)
        return nullptr;
    return &session->thes[thesId];
}

int Session_RenewList(SortedList **list)
{
    SortedList_Free(*list);
    // A lookup's answer holds however many names the thesauri give.
    *list = SortedList_CreateUnbounded(NameRecordSize, CompareByName);
    return *list ? 0 : LEXOVA_OUT_OF_MEMORY_ERR;
}

int16_t Session_HandOut(SortedList *list, char *buf, int16_t len, bool first)
{
    // Copied straight from the list's storage: its names end within their 32 bytes.
    if (first)
        list->cursor = 0;
    const char *name = static_cast<const char *>(SortedList_NextRecord(list));
    CopyToBuffer(buf, len, name ? name : "");
    return int16_t(name != nullptr);
}

int16_t Session_HandOutWord(const char *word, uint16_t *next, char *buf, int16_t len)
{
    CopyToBuffer(buf, len, word ? word : "");
    if (!word)
        return 0;
    ++*next;
    return 1;
}

int16_t Session_NextWord(int16_t sid, const char *(*nextWord)(const Session *), uint16_t Session::*next, char *buf,
                         int16_t len, const char *operation)
{
    SessionHold hold(sid, operation);
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    return Session_HandOutWord(nextWord(session), &(session->*next), buf, len);
}

int16_t Session_Next(int16_t sid, SortedList *Session::*list, char *buf, int16_t len,
                     const char *operation, const char *firstOperation)
{
    SessionHold hold(sid, operation);
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!(session->*list)) {
        DebugLog("%s: %s not called", operation, firstOperation);
        return LEXOVA_FN_SEQUENCE_ERR;
    }
    return Session_HandOut(session->*list, buf, len, false);
}

bool Session_KeepFailure(int16_t sid, int16_t result, const LogNote &note)
{
    if (sid < 0 || sid >= MaxSessions)
        return false;
    std::lock_guard<std::mutex> guard(sessionTable[sid].lock);
    Session *session = sessionTable[sid].session;
    if (!session)
        return false;
    session->lastFailure = result;
    session->lastFailureNote = note;
    return true;
}

int16_t Session_LastFailure(int16_t sid, LogNote *note)
{
    SessionHold hold(sid, "Lexova_GetLastError");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    *note = session->lastFailureNote;
    return session->lastFailure;
}

namespace {

// Takes the lowest free id of the table: the id, or -1 when all sixteen are taken.
int takeFreeId()
{
    std::lock_guard<std::mutex> guard(tableLock);
    if (resetPending) {
        for (SessionEntry &entry : sessionTable)
            entry.taken = false;
        resetPending = false;
    }
    for (int sid = 0; sid < MaxSessions; ++sid) {
        if (!sessionTable[sid].taken) {
            sessionTable[sid].taken = true;
            return sid;
        }
    }
    return -1;
}

void giveBackId(int sid)
{
    std::lock_guard<std::mutex> guard(tableLock);
    sessionTable[sid].taken = false;
}

} // namespace

int16_t Lexova_OpenSession(void)
{
    int sid = takeFreeId();
    if (sid < 0) {
        DebugLog("Lexova_OpenSession: too many sessions");
        return LEXOVA_TOO_MANY_SESSIONS_ERR;
    }
    Session *session = static_cast<Session *>(Lexova_AllocZero(sizeof(Session)));
    if (!session) {
        giveBackId(sid);
        DebugLog("Lexova_OpenSession: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    {
        std::lock_guard<std::mutex> guard(sessionTable[sid].lock);
        sessionTable[sid].session = session;
        DebugLog("Lexova_OpenSession: session %ld opened", long(sid));
    }
    return int16_t(sid);
}

int16_t Lexova_CloseSession(int16_t sid)
{
    int16_t result = 0;
    {
        SessionHold hold(sid, "Lexova_CloseSession");
        Session *session = hold.session();
        if (!session)
            return LEXOVA_BAD_SESSION_ID_ERR;
        // Every slot closes; the first save that failed is what the session reports,
        // so an edit that never reached its file does not look saved.
        for (int thesId = 0; thesId < MaxSlots; ++thesId) {
            if (!session->thes[thesId].store)
                continue;
            int16_t closed = Session_CloseSlot(session, thesId);
            if (closed < 0 && result == 0)
                result = closed;
        }
        Compression_Abandon(sid); // a compression left running is abandoned
        SortedList_Free(session->catList);
        SortedList_Free(session->synList);
        Lexova_Release(session);
        sessionTable[sid].session = nullptr;
        DebugLog("Lexova_CloseSession: Session %ld closed", long(sid));
    }
    giveBackId(sid); // only now may another open have the id
    return result;
}

char *Lexova_Version(char *buf, int16_t len)
{
    CopyToBuffer(buf, len, versionText);
    return buf;
}
