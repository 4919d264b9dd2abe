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

// How a file comes into a slot: opened as it is, or created as a new text thesaurus.
using StoreMaker = int16_t (*)(const char *path, ThesStore **store);

// Puts the store made by make for path into the lowest free slot of session sid:
// the slot's id, or a negative code (logged). An opened file's meanings file, where
// one lies beside it, is mapped only: nothing is read until a lookup asks.
int16_t fillSlot(int16_t sid, const char *path, StoreMaker make, bool withMeanings, const char *operation)
{
    SessionHold hold(sid, operation);
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    int thesId = lowestFreeSlot(session);
    if (thesId < 0) {
        DebugLog("%s: too many open thesaurus files", operation);
        return LEXOVA_TOO_MANY_THES_ERR;
    }
    ThesSlot &slot = session->thes[thesId];
    int16_t result = make(path, &slot.store);
    if (result < 0)
        return result;
    slot.modified = 0;
    ++session->thesauriChanges;
    if (withMeanings)
        MeaningNotes_Map(path, &slot.meanings);
    DebugLog("%s: %s %s; id=%ld", operation, path ? path : "(null)", withMeanings ? "open" : "created", long(thesId));
    return int16_t(thesId);
}

} // namespace

int16_t Lexova_OpenThesaurus(int16_t sid, const char *path)
{
    return fillSlot(sid, path, Store_Open, true, "Lexova_OpenThesaurus");
}

int16_t Lexova_CreateThesaurus(int16_t sid, const char *path)
{
    return fillSlot(sid, path, Store_CreateText, false, "Lexova_CreateThesaurus");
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
