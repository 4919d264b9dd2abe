// Editing text thesauri through a session slot, and reading one text thesaurus's
// categories and words back. Edits change the store in memory and mark the slot
// modified; the file is written when the slot is closed.
#include "engine/editing.h"

#include "include/lexova.h"
#include "platform/librarylock.h"
#include "text/textstore.h"
#include "base/log.h"
#include "base/names.h"
#include "engine/session.h"

namespace {

// How one operation names itself in its log lines, and what it says and returns
// for a compressed thesaurus (edits: read only, -8; readers: not text, -19).
struct CheckMessages {
    const char *operation;
    const char *notText;
    int16_t notTextCode;
};

const CheckMessages addWordChecks = {"Lexova_AddWord", "read only", LEXOVA_READ_ONLY_THES_ERR};
const CheckMessages delWordChecks = {"Lexova_DelWord", "read only", LEXOVA_READ_ONLY_THES_ERR};
const CheckMessages antonymChecks = {"Lexova_SetCategoryAntonym", "read only",
                                     LEXOVA_READ_ONLY_THES_ERR};
const CheckMessages readNameChecks = {"Lexova_ReadFirstCategoryName", "not text",
                                      LEXOVA_UNSUPPORTED_ACTION_ERR};
const CheckMessages readWordChecks = {"Lexova_ReadFirstCategoryWord", "not text",
                                      LEXOVA_UNSUPPORTED_ACTION_ERR};

// The checks every operation with a thesId makes, in order: the session, the slot,
// the slot's kind. Gives 0 and the session and slot, or the first failing code.
int16_t commonChecks(const CheckMessages &messages, int16_t sid, int16_t thesId, Session **session,
                     ThesSlot **slot)
{
    *session = Session_Find(sid, messages.operation);
    if (!*session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    *slot = Session_Slot(*session, thesId);
    if (!*slot) {
        DebugLog("%s: invalid thesId: %ld", messages.operation, long(thesId));
        return LEXOVA_BAD_THES_ID_ERR;
    }
    if ((*slot)->kind != TextThes) {
        DebugLog("%s: thesId %ld %s", messages.operation, long(thesId), messages.notText);
        return messages.notTextCode;
    }
    return 0;
}

TThes *storeOf(const ThesSlot *slot) { return static_cast<TThes *>(slot->handle); }

// The ReadFirst frame: the common checks, a new list, then the store fills it with
// the category names or (readWords) the words of catName; the first record.
int16_t readFirst(const CheckMessages &messages, int16_t sid, int16_t thesId, SortedList *Session::*list,
                  bool readWords, const char *catName, char *buf, int16_t len)
{
    Session *session;
    ThesSlot *slot;
    if (int16_t failed = commonChecks(messages, sid, thesId, &session, &slot))
        return failed;
    if (Session_RenewList(&(session->*list)) < 0) {
        DebugLog("%s: out of memory", messages.operation);
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    long found = readWords ? TThes_ReadCatWords(catName, session->*list, storeOf(slot))
                         : TThes_ReadCatNames(session->*list, storeOf(slot));
    if (found < 0)
        return int16_t(found);
    return Session_HandOut(session->*list, buf, len, true);
}


} // namespace

extern "C" int16_t LEXOVA_ADDWORD(int16_t sid, int16_t thesId, const char *catName, const char *word)
{
    LibraryLock lock;
    Session *session;
    ThesSlot *slot;
    if (int16_t failed = commonChecks(addWordChecks, sid, thesId, &session, &slot))
        return failed;
    if (!IsValidCatName(catName) || !FitsTextCatName(catName)) {
        DebugLog("Lexova_AddWord: invalid cat name: %s", catName ? catName : "(null)");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    if (!IsValidWord(word) || !FitsTextWord(word)) {
        DebugLog("Lexova_AddWord: invalid word: %s", word ? word : "(null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    int result = TThes_AddWord(catName, word, storeOf(slot));
    slot->modified = 1;
    return int16_t(result);
}

extern "C" int16_t LEXOVA_DELWORD(int16_t sid, int16_t thesId, const char *catName, const char *word)
{
    LibraryLock lock;
    Session *session;
    ThesSlot *slot;
    if (int16_t failed = commonChecks(delWordChecks, sid, thesId, &session, &slot))
        return failed;
    int result = TThes_DelWord(catName, word, storeOf(slot));
    slot->modified = 1;
    return int16_t(result);
}

// An antonym the text format cannot hold ("/" or a control byte) is refused with
// -20 before it reaches the store, so what is saved always reads back unchanged.
extern "C" int16_t LEXOVA_SETCATEGORYANTONYM(int16_t sid, int16_t thesId, const char *catName,
                                             const char *antonym)
{
    LibraryLock lock;
    Session *session;
    ThesSlot *slot;
    if (int16_t failed = commonChecks(antonymChecks, sid, thesId, &session, &slot))
        return failed;
    if (antonym && !FitsTextCatName(antonym)) {
        DebugLog("Lexova_SetCategoryAntonym: invalid antonym: %s", antonym);
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    int result = TThes_SetAntonym(catName, antonym ? antonym : "", storeOf(slot));
    slot->modified = 1;
    return int16_t(result);
}

int16_t Lexova_ReadFirstCategoryName(int16_t sid, int16_t thesId, char *buf, int16_t len)
{
    LibraryLock lock;
    return readFirst(readNameChecks, sid, thesId, &Session::catList, false, nullptr, buf, len);
}

int16_t Lexova_ReadNextCategoryName(int16_t sid, char *buf, int16_t len)
{
    LibraryLock lock;
    return Session_Next(sid, &Session::catList, buf, len, "Lexova_ReadNextCategoryName",
                    "Lexova_ReadNextCategoryName: Lexova_ReadFirstCategoryName not called");
}

int16_t Lexova_ReadFirstCategoryWord(int16_t sid, int16_t thesId, const char *catName, char *buf,
                                     int16_t len)
{
    LibraryLock lock;
    return readFirst(readWordChecks, sid, thesId, &Session::synList, true, catName, buf, len);
}

int16_t Lexova_ReadNextCategoryWord(int16_t sid, char *buf, int16_t len)
{
    LibraryLock lock;
    return Session_Next(sid, &Session::synList, buf, len, "Lexova_ReadNextCategoryWord",
                    "Lexova_ReadNextCategoryWord: Lexova_ReadFirstCategoryWord not called");
}
