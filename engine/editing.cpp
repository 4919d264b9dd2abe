// Editing text thesauri through a session slot, and reading one text thesaurus's
// categories and words back. Edits change the store in memory; a slot is marked
// modified only when an edit changed its store (a failed edit, or a word added
// that was there already, leaves the file as it is), and the file is written when
// the slot is closed.
#include "engine/editing.h"
#include "engine/entry.h"

#include "include/lexova.h"
#include "base/log.h"
#include "base/names.h"
#include "engine/session.h"

namespace {

// What an operation needs of the thesaurus in its slot: edits need an editable one
// (else -8, "read only"), the readers one that lists its categories (else -19,
// "not text").
enum class Needs { Editing, Reading };

// The checks every operation with a thesId makes, in order: the session (held by
// hold), the slot, what the slot's store allows. Gives 0 and the slot, or the first
// failing code; operation names the export in the log lines.
int16_t commonChecks(const char *operation, Needs needs, const SessionHold &hold, int16_t thesId, ThesSlot **slot)
{
    if (!hold.session())
        return LEXOVA_BAD_SESSION_ID_ERR;
    *slot = Session_Slot(hold.session(), thesId);
    if (!*slot) {
        DebugLog("%s: invalid thesId: %ld", operation, long(thesId));
        return LEXOVA_BAD_THES_ID_ERR;
    }
    const char *readOnly = needs == Needs::Editing ? (*slot)->store->ReadOnlyReason() : nullptr;
    if (readOnly) {
        if (readOnly[0])
            DebugLog("%s: thesId %ld read only: %s", operation, long(thesId), readOnly);
        else
            DebugLog("%s: thesId %ld read only", operation, long(thesId));
        return LEXOVA_READ_ONLY_THES_ERR;
    }
    if (needs == Needs::Reading && !(*slot)->store->ListsCategories()) {
        DebugLog("%s: thesId %ld not text", operation, long(thesId));
        return LEXOVA_UNSUPPORTED_ACTION_ERR;
    }
    return 0;
}

// The ReadFirst frame: the common checks, a new list, then the store fills it with
// the category names or (catName not nullptr) the words of catName; the first record.
int16_t readFirst(const char *operation, int16_t sid, int16_t thesId, SortedList *Session::*list,
                  const char *catName, char *buf, int16_t len)
{
    SessionHold hold(sid, operation);
    ThesSlot *slot;
    if (int16_t failed = commonChecks(operation, Needs::Reading, hold, thesId, &slot))
        return failed;
    Session *session = hold.session();
    if (Session_RenewList(&(session->*list)) < 0) {
        DebugLog("%s: out of memory", operation);
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    int32_t found = catName ? slot->store->ReadCatWords(catName, session->*list)
                            : slot->store->ReadCatNames(session->*list);
    if (found < 0)
        return int16_t(found);
    return Session_HandOut(session->*list, buf, len, true);
}

// Runs one edit on the slot's store and, when the store changed, marks the slot
// modified and counts a change of the session's thesauri: the edit's result.
template <typename Edit> int16_t editStore(Session *session, ThesSlot *slot, Edit edit)
{
    uint64_t before = slot->store->ChangeCount();
    int16_t result = edit(slot->store);
    if (slot->store->ChangeCount() != before) {
        slot->modified = 1;
        ++session->thesauriChanges;
    }
    return result;
}

} // namespace

int16_t Lexova_AddWord(int16_t sid, int16_t thesId, const char *catName, const char *word)
{
    SessionHold hold(sid, "Lexova_AddWord");
    ThesSlot *slot;
    if (int16_t failed = commonChecks("Lexova_AddWord", Needs::Editing, hold, thesId, &slot))
        return failed;
    if (!IsValidCatName(catName) || !FitsTextCatName(catName)) {
        DebugLog("Lexova_AddWord: invalid cat name: %s", catName ? catName : "(null)");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    if (!IsWellFormedWord(word) || !FitsTextWord(word)) {
        DebugLog("Lexova_AddWord: invalid word: %s", word ? word : "(null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    return editStore(hold.session(), slot, [&](ThesStore *store) { return store->AddWord(catName, word); });
}

int16_t Lexova_DelWord(int16_t sid, int16_t thesId, const char *catName, const char *word)
{
    SessionHold hold(sid, "Lexova_DelWord");
    ThesSlot *slot;
    if (int16_t failed = commonChecks("Lexova_DelWord", Needs::Editing, hold, thesId, &slot))
        return failed;
    if (!catName) {
        DebugLog("Lexova_DelWord: invalid cat name: (null)");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    if (!IsCleanWord(word)) {
        DebugLog("Lexova_DelWord: invalid word: %s", word ? word : "(null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    return editStore(hold.session(), slot, [&](ThesStore *store) { return store->DelWord(catName, word); });
}

// An antonym the text format cannot hold ("/" or a control byte) is refused with
// -20 before it reaches the store, so what is saved always reads back unchanged;
// the store refuses one that names no other category of it.
int16_t Lexova_SetCategoryAntonym(int16_t sid, int16_t thesId, const char *catName, const char *antonym)
{
    SessionHold hold(sid, "Lexova_SetCategoryAntonym");
    ThesSlot *slot;
    if (int16_t failed = commonChecks("Lexova_SetCategoryAntonym", Needs::Editing, hold, thesId, &slot))
        return failed;
    if (!catName) {
        DebugLog("Lexova_SetCategoryAntonym: invalid cat name: (null)");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    if (antonym && !FitsTextCatName(antonym)) {
        DebugLog("Lexova_SetCategoryAntonym: invalid antonym: %s", antonym);
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    return editStore(hold.session(), slot,
                     [&](ThesStore *store) { return store->SetAntonym(catName, antonym ? antonym : ""); });
}

int16_t Lexova_ReadFirstCategoryName(int16_t sid, int16_t thesId, char *buf, int16_t len)
{
    return readFirst("Lexova_ReadFirstCategoryName", sid, thesId, &Session::catList, nullptr, buf, len);
}

int16_t Lexova_ReadNextCategoryName(int16_t sid, char *buf, int16_t len)
{
    return Session_Next(sid, &Session::catList, buf, len, "Lexova_ReadNextCategoryName",
                        "Lexova_ReadFirstCategoryName");
}

int16_t Lexova_ReadFirstCategoryWord(int16_t sid, int16_t thesId, const char *catName, char *buf, int16_t len)
{
    return readFirst("Lexova_ReadFirstCategoryWord", sid, thesId, &Session::synList, catName ? catName : "", buf, len);
}

int16_t Lexova_ReadNextCategoryWord(int16_t sid, char *buf, int16_t len)
{
    return Session_Next(sid, &Session::synList, buf, len, "Lexova_ReadNextCategoryWord",
                        "Lexova_ReadFirstCategoryWord");
}
