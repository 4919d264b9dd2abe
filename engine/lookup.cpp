// Lookups over every thesaurus open in a session: the categories of a word, the
// words of a category, the antonym of a category. Results of all slots merge into
// the session's sorted lists and are handed out by GetFirst/GetNext pairs.
#include "include/lexova.h"
#include "engine/entry.h"
#include "base/log.h"
#include "base/names.h"
#include "engine/session.h"

namespace {

// What one store contributes to a list: a count >= 0 or a negative code.
using StoreSearch = int32_t (ThesStore::*)(const char *text, SortedList *list);

// Renews *list and fills it from every slot in thesId order; stops at the first
// negative code. Then hands out the first record.
int16_t getFirst(Session *session, SortedList **list, StoreSearch search, const char *text,
                 char *buf, int16_t len, const char *operation)
{
    if (Session_RenewList(list) < 0) {
        DebugLog("%s: out of memory", operation);
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    for (const ThesSlot &slot : session->thes) {
        if (!slot.store)
            continue;
        int32_t found = (slot.store->*search)(text, *list);
        if (found < 0)
            return int16_t(found);
    }
    return Session_HandOut(*list, buf, len, true);
}

// Tells every store of session that a lookup sequence begins (see include/lexova.h).
void startSequence(Session *session)
{
    for (const ThesSlot &slot : session->thes)
        if (slot.store)
            slot.store->StartLookupSequence();
}

// Whether the session's last categories hold catName. Hosts mostly ask about
// them in turn, so the one behind the last asked about is tried first.
bool listedCategory(Session *session, const char *catName)
{
    SortedList *list = session->catList;
    if (!list)
        return false;
    uint32_t next = session->catAsked;
    if (next < SortedList_Count(list) && CompareByName(catName, SortedList_At(list, next)) == 0) {
        session->catAsked = next + 1;
        return true;
    }
    char *found = static_cast<char *>(SortedList_Find(list, catName));
    if (found)
        session->catAsked = uint32_t((found - SortedList_At(list, 0)) / NameRecordSize) + 1;
    return found != nullptr;
}

// A lookup of a category's words or antonym continues the sequence of the word
// whose categories the session gave last when the category is among them; any
// other begins a sequence of its own.
void continueOrStartSequence(Session *session, const char *catName)
{
    if (!listedCategory(session, catName))
        startSequence(session);
}

} // namespace

int16_t Lexova_GetFirstCategory(int16_t sid, const char *word, char *buf, int16_t len)
{
    SessionHold hold(sid, "Lexova_GetFirstCategory");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!word) {
        DebugLog("Lexova_GetFirstCategory: invalid word: (null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    startSequence(session);
    session->catAsked = 0;
    return getFirst(session, &session->catList, &ThesStore::GetCategories, word, buf, len,
                    "Lexova_GetFirstCategory");
}

int16_t Lexova_GetNextCategory(int16_t sid, char *buf, int16_t len)
{
    return Session_Next(sid, &Session::catList, buf, len, "Lexova_GetNextCategory",
                        "Lexova_GetFirstCategory");
}

int16_t Lexova_GetFirstSynonym(int16_t sid, const char *catName, char *buf, int16_t len)
{
    SessionHold hold(sid, "Lexova_GetFirstSynonym");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!catName) {
        DebugLog("Lexova_GetFirstSynonym: invalid cat name: (null)");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    continueOrStartSequence(session, catName);
    return getFirst(session, &session->synList, &ThesStore::GetSynonyms, catName, buf, len,
                    "Lexova_GetFirstSynonym");
}

int16_t Lexova_GetNextSynonym(int16_t sid, char *buf, int16_t len)
{
    return Session_Next(sid, &Session::synList, buf, len, "Lexova_GetNextSynonym",
                        "Lexova_GetFirstSynonym");
}

int16_t Lexova_GetCategoryAntonym(int16_t sid, const char *catName, char *buf, int16_t len)
{
    SessionHold hold(sid, "Lexova_GetCategoryAntonym");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!catName) {
        DebugLog("Lexova_GetCategoryAntonym: invalid cat name: (null)");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    continueOrStartSequence(session, catName);
    for (const ThesSlot &slot : session->thes) {
        if (!slot.store)
            continue;
        int16_t found = slot.store->GetAntonym(catName, buf, len);
        if (found != 0)
            return found;
    }
    return 0;
}
