// The session table and the three exports that open and close sessions and give
// the version. The table is library-wide: a session id is valid for any caller.
#include "engine/session.h"

#include "engine/compression.h"
#include "include/lexova.h"
#include "platform/librarylock.h"
#include "base/alloc.h"
#include "base/log.h"
#include "base/names.h"

namespace {

const char *const versionText = "3.11";

Session *sessionTable[MaxSessions];
// Set at load; the first open session empties the table and clears it.
bool resetPending = true;

} // namespace

Session *Session_Get(int sid)
{
    if (sid < 0 || sid >= MaxSessions)
        return nullptr;
    return sessionTable[sid];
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
    *list = SortedList_Create(NameRecordSize, CompareByName);
    return *list ? 0 : LEXOVA_OUT_OF_MEMORY_ERR;
}

int16_t Session_HandOut(SortedList *list, char *buf, int16_t len, bool first)
{
    char record[NameRecordSize];
    int found = first ? SortedList_First(list, record) : SortedList_Next(list, record);
    CopyToBuffer(buf, len, found ? record : "");
    return int16_t(found);
}

Session *Session_Find(int16_t sid, const char *operation)
{
    Session *session = Session_Get(sid);
    if (!session)
        DebugLog("%s: invalid sid: %ld", operation, long(sid));
    return session;
}

int16_t Session_Next(int16_t sid, SortedList *Session::*list, char *buf, int16_t len,
                     const char *operation, const char *firstOperation)
{
    Session *session = Session_Find(sid, operation);
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!(session->*list)) {
        DebugLog("%s: %s not called", operation, firstOperation);
        return LEXOVA_FN_SEQUENCE_ERR;
    }
    return Session_HandOut(session->*list, buf, len, false);
}

extern "C" int16_t LEXOVA_OPENSESSION(void)
{
    LibraryLock lock;
    if (resetPending) {
        for (Session *&entry : sessionTable)
            entry = nullptr;
        resetPending = false;
    }
    int sid = 0;
    while (sid < MaxSessions && sessionTable[sid])
        ++sid;
    if (sid == MaxSessions) {
        DebugLog("Lexova_OpenSession: too many sessions");
        return LEXOVA_TOO_MANY_SESSIONS_ERR;
    }
    Session *session = static_cast<Session *>(Lexova_AllocZero(sizeof(Session)));
    if (!session) {
        DebugLog("Lexova_OpenSession: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    sessionTable[sid] = session;
    DebugLog("Lexova_OpenSession: session %ld opened", long(sid));
    return int16_t(sid);
}

extern "C" int16_t LEXOVA_CLOSESESSION(int16_t sid)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_CloseSession");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    // Every slot closes; the first save that failed is what the session reports,
    // so an edit that never reached its file does not look saved.
    int16_t result = 0;
    for (int thesId = 0; thesId < MaxSlots; ++thesId) {
        if (!session->thes[thesId].store)
            continue;
        int16_t closed = LEXOVA_CLOSETHESAURUS(sid, int16_t(thesId));
        if (closed < 0 && result == 0)
            result = closed;
    }
    Compression_Abandon(sid); // a compression left running is abandoned
    SortedList_Free(session->catList);
    SortedList_Free(session->synList);
    Lexova_Release(session);
    sessionTable[sid] = nullptr;
    DebugLog("Lexova_CloseSession: Session %ld closed", long(sid));
    return result;
}

extern "C" char *LEXOVA_VERSION(char *buf, int16_t len)
{
    LibraryLock lock;
    CopyToBuffer(buf, len, versionText);
    return buf;
}
