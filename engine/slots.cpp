// Thesaurus slots: opening a file into the lowest free slot of a session (the
// file's header decides which store answers for it), creating a text thesaurus,
// and closing a slot, writing an edited thesaurus back first.
#include "base/alloc.h"
#include "engine/entry.h"
#include "base/log.h"
#include "engine/session.h"
#include "engine/stores.h"
#include "include/lexova.h"

#include <cerrno>

namespace {

// The lowest free slot of session, or -1.
int lowestFreeSlot(const Session *session)
{
    for (int thesId = 0; thesId < MaxSlots; ++thesId)
        if (!session->thes[thesId].store)
            return thesId;
    return -1;
}

} // namespace

int16_t Lexova_OpenThesaurus(int16_t sid, const char *path)
{
    SessionHold hold(sid, "Lexova_OpenThesaurus");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    int thesId = lowestFreeSlot(session);
    if (thesId < 0) {
        DebugLog("Lexova_OpenThesaurus: LEXOVA_TOO_MANY_THES_ERR");
        return LEXOVA_TOO_MANY_THES_ERR;
    }
    ThesSlot &slot = session->thes[thesId];
    int16_t result = Store_Open(path, &slot.store);
    if (result < 0)
        return result;
    slot.modified = 0;
    ++session->thesauriChanges;
    // Definitions and reading order, where a meanings file lies beside it: mapped
    // only, nothing read until a lookup asks.
    MeaningNotes_Map(path, &slot.meanings);
    DebugLog("Lexova_OpenThesaurus: %s open; id=%ld", path, long(thesId));
    return int16_t(thesId);
}

int16_t Lexova_CreateThesaurus(int16_t sid, const char *path)
{
    SessionHold hold(sid, "Lexova_CreateThesaurus");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    int thesId = lowestFreeSlot(session);
    if (thesId < 0) {
        DebugLog("Lexova_CreateThesaurus: too many open thesaurus files");
        return LEXOVA_TOO_MANY_THES_ERR;
    }
    ThesSlot &slot = session->thes[thesId];
    int16_t result = Store_CreateText(path, &slot.store);
    if (result < 0)
        return result;
    slot.modified = 0;
    ++session->thesauriChanges;
    DebugLog("Lexova_CreateThesaurus: %s created; id=%ld", path ? path : "(null)", long(thesId));
    return int16_t(thesId);
}

int16_t Session_CloseSlot(Session *session, int thesId)
{
    ThesSlot *slot = &session->thes[thesId];
    int16_t result = 0;
    int reason = 0; // why a save failed, handed to the caller in errno
    if (slot->modified) {
        int16_t saved = slot->store->Save();
        if (saved < 0) {
            reason = errno;
            DebugLog("Lexova_CloseThesaurus: error %ld saving thesaurus %ld", long(saved), long(thesId));
            result = saved == LEXOVA_FILE_OPEN_ERR ? LEXOVA_FILE_OPEN_ERR : LEXOVA_FILE_WRITE_ERR;
        }
    }
    Lexova_Delete(slot->store);
    slot->store = nullptr;
    slot->modified = 0;
    ++session->thesauriChanges;
    MeaningNotes_Unmap(&slot->meanings);
    DebugLog("Lexova_CloseThesaurus: thesaurus %ld closed", long(thesId));
    if (result < 0)
        errno = reason;
    return result;
}

// Closes the slot whatever happens; an edited text thesaurus that could not be
// saved is reported by its negative code (the old file stays as it was), so an
// edit that did not reach the file never looks saved.
int16_t Lexova_CloseThesaurus(int16_t sid, int16_t thesId)
{
    SessionHold hold(sid, "Lexova_CloseThesaurus");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!Session_Slot(session, thesId)) {
        DebugLog("Lexova_CloseThesaurus: invalid thesId: %ld", long(thesId));
        return LEXOVA_BAD_THES_ID_ERR;
    }
    return Session_CloseSlot(session, thesId);
}
