// Lookups over every thesaurus open in a session: the categories of a word, the
// words of a category, the antonym of a category. Results of all slots merge into
// the session's sorted lists and are handed out by GetFirst/GetNext pairs.
#include "compressed/reader.h"
#include "include/lexova.h"
#include "platform/librarylock.h"
#include "text/textstore.h"
#include "base/log.h"
#include "base/names.h"
#include "engine/session.h"

namespace {

// What one slot contributes to a list: a count >= 0 or a negative code.
using SlotSearch = long (*)(const ThesSlot &slot, const char *text, SortedList *list);

long slotCategories(const ThesSlot &slot, const char *word, SortedList *list)
{
    if (slot.kind == CompressedThes)
        return CThes_FindKeyWord(word, list, static_cast<CThesHandle *>(slot.handle));
    return TThes_GetCategories(word, list, static_cast<TThes *>(slot.handle));
}

long slotSynonyms(const ThesSlot &slot, const char *catName, SortedList *list)
{
    if (slot.kind == CompressedThes)
        return CThes_GetSynonyms(catName, list, static_cast<CThesHandle *>(slot.handle));
    return TThes_GetSynonyms(catName, list, static_cast<TThes *>(slot.handle));
}

// Renews *list and fills it from every slot in thesId order; stops at the first
// negative code. Then hands out the first record.
int16_t getFirst(Session *session, SortedList **list, SlotSearch search, const char *text,
                 char *buf, int16_t len, const char *outOfMemoryMessage)
{
    if (Session_RenewList(list) < 0) {
        DebugLog("%s", outOfMemoryMessage);
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    for (const ThesSlot &slot : session->thes) {
        if (!slot.inUse)
            continue;
        long found = search(slot, text, *list);
        if (found < 0)
            return int16_t(found);
    }
    return Session_HandOut(*list, buf, len, true);
}

} // namespace

extern "C" int16_t LEXOVA_GETFIRSTCATEGORY(int16_t sid, const char *word, char *buf, int16_t len)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_GetFirstCategory");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    return getFirst(session, &session->catList, slotCategories, word, buf, len,
                    "Lexova_GetFirstCategory: out of memory");
}

extern "C" int16_t LEXOVA_GETNEXTCATEGORY(int16_t sid, char *buf, int16_t len)
{
    LibraryLock lock;
    return Session_Next(sid, &Session::catList, buf, len, "Lexova_GetNextCategory",
                        "Lexova_GetNextCategory: Lexova_GetFirstCategory not called");
}

extern "C" int16_t LEXOVA_GETFIRSTSYNONYM(int16_t sid, const char *catName, char *buf, int16_t len)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_GetFirstSynonym");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    return getFirst(session, &session->synList, slotSynonyms, catName, buf, len,
                    "Lexova_GetFirstSynonym: out of memory");
}

extern "C" int16_t LEXOVA_GETNEXTSYNONYM(int16_t sid, char *buf, int16_t len)
{
    LibraryLock lock;
    return Session_Next(sid, &Session::synList, buf, len, "Lexova_GetNextSynonym",
                        "Lexova_GetNextSynonym: Lexova_GetFirstSynonym not called");
}

extern "C" int16_t LEXOVA_GETCATEGORYANTONYM(int16_t sid, const char *catName, char *buf, int16_t len)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_GetCategoryAntonym");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    for (const ThesSlot &slot : session->thes) {
        if (!slot.inUse)
            continue;
        int found = slot.kind == CompressedThes
                        ? CThes_GetAntonym(catName, buf, len, static_cast<CThesHandle *>(slot.handle))
                        : TThes_GetAntonym(catName, buf, len, static_cast<TThes *>(slot.handle));
        if (found != 0)
            return int16_t(found);
    }
    return 0;
}
