// Thesaurus slots: opening a file into the lowest free slot of a session (the
// file's header decides compressed or text), creating a text thesaurus, and
// closing a slot, writing an edited text thesaurus back first.
#include "compressed/format.h"
#include "compressed/reader.h"
#include "include/lexova.h"
#include "platform/librarylock.h"
#include "text/textstore.h"
#include "base/log.h"
#include "engine/session.h"

namespace {

// The lowest free slot of session, or -1.
int lowestFreeSlot(const Session *session)
{
    for (int thesId = 0; thesId < MaxSlots; ++thesId)
        if (!session->thes[thesId].inUse)
            return thesId;
    return -1;
}

} // namespace

extern "C" int16_t LEXOVA_OPENTHESAURUS(int16_t sid, const char *path)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_OpenThesaurus");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    int thesId = lowestFreeSlot(session);
    if (thesId < 0) {
        DebugLog("Lexova_OpenThesaurus: LEXOVA_TOO_MANY_THES_ERR");
        return LEXOVA_TOO_MANY_THES_ERR;
    }
    ThesSlot &slot = session->thes[thesId];
    int result;
    if (IsCompressedFile(path)) {
        CThesHandle *handle = nullptr;
        result = CThes_Open(path, &handle);
        slot.kind = CompressedThes;
        slot.handle = handle;
    } else {
        TThes *handle = nullptr;
        result = TThes_Open(path, &handle);
        slot.kind = TextThes;
        slot.handle = handle;
    }
    if (result < 0) {
        slot.handle = nullptr;
        return int16_t(result);
    }
    slot.inUse = 1;
    slot.modified = 0;
    DebugLog("Lexova_OpenThesaurus: %s open; id=%ld", path, long(thesId));
    return int16_t(thesId);
}

extern "C" int16_t LEXOVA_CREATETHESAURUS(int16_t sid, const char *path)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_CreateThesaurus");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    int thesId = lowestFreeSlot(session);
    if (thesId < 0) {
        DebugLog("Lexova_CreateThesaurus: too many open thesaurus files");
        return LEXOVA_TOO_MANY_THES_ERR;
    }
    ThesSlot &slot = session->thes[thesId];
    slot.kind = TextThes;
    slot.inUse = 1;
    slot.modified = 0;
    TThes *handle = nullptr;
    int result = TThes_Create(path, &handle);
    if (result < 0) {
        slot.inUse = 0;
        slot.handle = nullptr;
        return int16_t(result);
    }
    slot.handle = handle;
    DebugLog("Lexova_CreateThesaurus: %s created; id=%ld", path ? path : "(null)", long(thesId));
    return int16_t(thesId);
}

// Closes the slot whatever happens; an edited text thesaurus that could not be
// saved is reported by its negative code (the old file stays as it was), so an
// edit that did not reach the file never looks saved.
extern "C" int16_t LEXOVA_CLOSETHESAURUS(int16_t sid, int16_t thesId)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_CloseThesaurus");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    ThesSlot *slot = Session_Slot(session, thesId);
    if (!slot) {
        DebugLog("Lexova_CloseThesaurus: invalid thesId: %ld", long(thesId));
        return LEXOVA_BAD_THES_ID_ERR;
    }
    int result = 0;
    if (slot->kind == CompressedThes) {
        result = CThes_Close(static_cast<CThesHandle *>(slot->handle));
    } else {
        TThes *thes = static_cast<TThes *>(slot->handle);
        if (slot->modified) {
            int saved = TThes_Save(thes);
            if (saved < 0) {
                DebugLog("Lexova_CloseThesaurus: error %ld saving thesaurus %ld", long(saved),
                         long(thesId));
                result = saved == LEXOVA_FILE_OPEN_ERR ? LEXOVA_FILE_OPEN_ERR : LEXOVA_FILE_WRITE_ERR;
            }
        }
        TThes_Close(thes);
    }
    slot->inUse = 0;
    slot->handle = nullptr;
    slot->modified = 0;
    DebugLog("Lexova_CloseThesaurus: thesaurus %ld closed", long(thesId));
    return int16_t(result);
}
