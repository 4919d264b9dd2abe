// The exports of words and their forms: the word rule (LEXOVA_CHECKWORD), the
// order in which a person reads a word's categories (LEXOVA_ORDERCATEGORIES32 and
// its 16-bit form, forms/meanings.h), which form of a word a session's thesauri
// answer (LEXOVA_FINDFORM), and the language of its base forms
// (LEXOVA_SETFORMLANGUAGE, LEXOVA_GETFORMLANGUAGE): set for the session, else the
// profile's Dictionary key, else guessed from the thesauri, else LANG. The lookups
// go to the stores into lists of their own, so a host's GetNextCategory walk is
// left as it was.
#include "base/alloc.h"
#include "engine/entry.h"
#include "base/log.h"
#include "base/names.h"
#include "base/sortedlist.h"
#include "engine/rankedsuggestions.h"
#include "engine/session.h"
#include "engine/wordforms.h"
#include "forms/formsearch.h"
#include "forms/language.h"
#include "forms/meanings.h"
#include "forms/wordforms.h"
#include "host/settings.h"
#include "include/lexova.h"

#include <cstring>
#include <new>

namespace {

// The session's thesauri as FormLookups: every slot in thesId order, merged.
class SessionLookups : public FormLookups {
  public:
    // The lookups of one call are one sequence: each store examines its file once.
    explicit SessionLookups(Session *session) : session(session)
    {
        for (const ThesSlot &slot : session->thes)
            if (slot.store)
                slot.store->StartLookupSequence();
    }
    ~SessionLookups() override { SortedList_Free(list); }
    SessionLookups(const SessionLookups &) = delete;
    SessionLookups &operator=(const SessionLookups &) = delete;

    int32_t Categories(const std::string &word, std::vector<std::string> &names) override
    {
        int32_t r = Fill(&ThesStore::GetCategories, word);
        for (uint32_t i = 0; r >= 0 && i < SortedList_Count(list); ++i)
            names.push_back(SortedList_At(list, i));
        return r < 0 ? r : int32_t(names.size());
    }
    int32_t WordCount(const std::string &catName) override
    {
        int32_t r = Fill(&ThesStore::GetSynonyms, catName);
        return r < 0 ? r : int32_t(SortedList_Count(list));
    }
    // In the ranking's order, from the thesauri's folded keys.
    int32_t SameButAccents(const std::string &word, std::vector<std::string> &words) override
    {
        SuggestionRanking ranking;
        int32_t r = Session_SameButAccents(session, word.c_str(), &ranking);
        for (int i = 0; r >= 0 && i < ranking.count; ++i)
            words.push_back(ranking.entries[i].word);
        return r < 0 ? r : int32_t(words.size());
    }
    // Each store is asked, in thesId order, as Categories asks them.
    int32_t HasCategories(const std::string &word) override
    {
        int32_t has = 0;
        for (const ThesSlot &slot : session->thes) {
            if (!slot.store)
                continue;
            int32_t r = slot.store->HasCategories(word.c_str());
            if (r < 0)
                return r;
            has |= r;
        }
        return has;
    }

  private:
    Session *session;
    SortedList *list = nullptr;

    int32_t Fill(int32_t (ThesStore::*search)(const char *, SortedList *), const std::string &text)
    {
        if (!list && !(list = SortedList_CreateUnbounded(NameRecordSize, CompareByName)))
            return LEXOVA_OUT_OF_MEMORY_ERR;
        SortedList_Clear(list);
        for (const ThesSlot &slot : session->thes) {
            if (!slot.store)
                continue;
            int32_t found = (slot.store->*search)(text.c_str(), list);
            if (found < 0)
                return found;
        }
        return 0;
    }
};

// The language of the session's base forms: 0 and language, or a negative code.
int32_t sessionLanguage(Session *session, SessionLookups &lookups, std::string &language)
{
    char configured[MaxFormLanguage + 1];
    CopyToBuffer(configured, sizeof configured, session->formLanguage);
    if (!configured[0])
        GetSettingStringKept("Dictionary", session->keptDictionary, configured, sizeof configured);
    return Forms_KeptLanguage(session->keptFormLanguage, configured, session->thesauriChanges, lookups, language);
}


// The checks of both exports, then the order: the number of own categories, or a
// negative code (each logged).
int32_t orderChecked(const char *word, const char *const *catNames, int32_t count, int32_t *order)
{
    if (!IsWellFormedWord(word)) {
        DebugLog("Lexova_OrderCategories: invalid word: %s", word ? word : "(null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    if (count < 0 || (count > 0 && (!catNames || !order))) {
        DebugLog("Lexova_OrderCategories: invalid cat name list");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    for (int32_t i = 0; i < count; ++i)
        if (!catNames[i]) {
            DebugLog("Lexova_OrderCategories: invalid cat name: (null)");
            return LEXOVA_BAD_CAT_NAME_ERR;
        }
    int32_t r = Meanings_Order(word, catNames, count, order);
    if (r < 0)
        DebugLog("Lexova_OrderCategories: out of memory");
    return r;
}

// The kept forms of word in language, when they are kept (see KeptForms).
bool keptFormsOf(const Session *session, const std::string &word, const std::string &language,
                 std::vector<FoundForm> &found)
{
    const KeptForms &kept = session->keptForms;
    if (!kept.valid || kept.changes != session->thesauriChanges || word != kept.word || language != kept.language)
        return false;
    for (int16_t i = 0; i < kept.count; ++i)
        found.push_back({kept.forms[i].form, FormKind(kept.forms[i].kind), kept.forms[i].wordClass});
    return true;
}

void keepForms(Session *session, const std::string &word, const std::string &language,
               const std::vector<FoundForm> &found)
{
    KeptForms &kept = session->keptForms;
    kept.valid = word.size() < sizeof kept.word && language.size() < sizeof kept.language;
    if (!kept.valid)
        return;
    kept.changes = session->thesauriChanges;
    CopyToBuffer(kept.word, sizeof kept.word, word.c_str());
    CopyToBuffer(kept.language, sizeof kept.language, language.c_str());
    kept.count = 0;
    for (const FoundForm &form : found) {
        if (kept.count == MaxKeptForms)
            break;
        auto &entry = kept.forms[kept.count++];
        CopyToBuffer(entry.form, sizeof entry.form, form.form.c_str());
        entry.kind = form.kind;
        CopyToBuffer(entry.wordClass, sizeof entry.wordClass, form.wordClass.c_str());
    }
}

// The forms of word that the session's thesauri answer, best first (see
// Forms_Find), and the language of base forms; kept for the next call about the
// same word. 0, or a negative code.
int32_t foundForms(Session *session, SessionLookups &lookups, const std::string &word, std::string &language,
                   std::vector<FoundForm> &found)
{
    found.clear();
    int32_t r = sessionLanguage(session, lookups, language);
    if (r < 0 || keptFormsOf(session, word, language, found))
        return r < 0 ? r : 0;
    r = Forms_Find(word, language, lookups, found);
    if (r < 0)
        return r;
    keepForms(session, word, language, found);
    return 0;
}

} // namespace

int16_t Word_Check(const char *word) { return IsWellFormedWord(word) ? 0 : LEXOVA_BAD_WORD_ERR; }

int32_t Lexova_OrderCategories32(const char *word, const char *const *catNames, int32_t count, int32_t *order)
{
    return orderChecked(word, catNames, count, order);
}

// The 16-bit form for hosts built before the 32-bit one: the same order, made in a
// 32-bit list of its own and copied out.
int16_t Lexova_OrderCategories(const char *word, const char *const *catNames, int16_t count, int16_t *order)
{
    int32_t *wide = nullptr;
    if (count > 0 && catNames && order &&
        !(wide = static_cast<int32_t *>(Lexova_Alloc(sizeof(int32_t) * size_t(count))))) {
        DebugLog("Lexova_OrderCategories: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    int32_t r = orderChecked(word, catNames, count, wide);
    for (int16_t i = 0; r >= 0 && i < count; ++i)
        order[i] = int16_t(wide[i]);
    Lexova_Release(wide);
    return int16_t(r);
}

int32_t WordForms_Find(Session *session, const char *word, std::vector<FoundForm> &found)
{
    SessionLookups lookups(session);
    std::string language;
    return foundForms(session, lookups, word, language, found);
}

int16_t Lexova_FindForm(int16_t sid, const char *word, int16_t nth, char *buf, int16_t len)
{
    CopyToBuffer(buf, len, "");
    SessionHold hold(sid, "Lexova_FindForm");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!IsWellFormedWord(word)) {
        DebugLog("Lexova_FindForm: invalid word: %s", word ? word : "(null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    try {
        // The first form of a word filed as typed is the word: the forms offered
        // beside it are worked out only when asked for. The call is one lookup
        // sequence, so each file is examined once.
        SessionLookups lookups(session);
        if (nth == 0) {
            int32_t filed = lookups.HasCategories(word);
            if (filed != 0) {
                CopyToBuffer(buf, len, filed > 0 ? word : "");
                return int16_t(filed > 0 ? FormAsTyped : filed);
            }
        }
        std::vector<FoundForm> found;
        std::string language;
        int32_t r = foundForms(session, lookups, word, language, found);
        if (r < 0)
            return int16_t(r);
        if (nth < 0 || size_t(nth) >= found.size())
            return 0;
        CopyToBuffer(buf, len, found[size_t(nth)].form.c_str());
        return found[size_t(nth)].kind;
    } catch (const std::bad_alloc &) {
        DebugLog("Lexova_FindForm: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}

namespace {

// The base form whose meaning the synonym came from: the category's own word when
// it is a base form of word, else the base form that answered word; "" when word
// was answered as typed or in another letter case.
std::string baseOfPick(const std::string &word, const char *catName, const std::string &language,
                       const std::vector<FoundForm> &found)
{
    std::string base = !found.empty() && found[0].kind == FormBase ? found[0].form : "";
    if (!catName)
        return base;
    for (const std::string &letterCase : {word, Forms_LowerCase(word), Forms_Capitalized(word)})
        for (const std::string &form : Forms_BaseForms(language, letterCase))
            if (Meanings_OwnSense(catName, form.c_str()) > 0)
                return form;
    return base;
}

} // namespace

int16_t Lexova_ReplacementForm(int16_t sid, const char *word, const char *catName, const char *synonym, char *buf,
                               int16_t len)
{
    CopyToBuffer(buf, len, "");
    SessionHold hold(sid, "Lexova_ReplacementForm");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    for (const char *text : {word, synonym})
        if (!text || !IsValidWord(text)) {
            DebugLog("Lexova_ReplacementForm: invalid word: %s", text ? text : "(null)");
            return LEXOVA_BAD_WORD_ERR;
        }
    if (catName && !IsValidCatName(catName)) {
        DebugLog("Lexova_ReplacementForm: invalid cat name: %s", catName);
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    try {
        SessionLookups lookups(session);
        std::string language;
        std::vector<FoundForm> found;
        int32_t r = foundForms(session, lookups, word, language, found);
        if (r < 0)
            return int16_t(r);
        const char *dot = catName ? std::strrchr(catName, '.') : nullptr;
        std::string wordClass = dot ? dot + 1 : "";
        bool inflected = false;
        std::string replacement = Forms_Replacement(language, word, baseOfPick(word, catName, language, found),
                                                    wordClass, synonym, inflected);
        CopyToBuffer(buf, len, replacement.c_str());
        return inflected ? 1 : 0;
    } catch (const std::bad_alloc &) {
        DebugLog("Lexova_ReplacementForm: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}

int16_t Lexova_SetFormLanguage(int16_t sid, const char *language)
{
    SessionHold hold(sid, "Lexova_SetFormLanguage");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    CopyToBuffer(session->formLanguage, sizeof session->formLanguage, language ? language : "");
    return 0;
}

int16_t Lexova_GetFormLanguage(int16_t sid, char *buf, int16_t len)
{
    CopyToBuffer(buf, len, "");
    SessionHold hold(sid, "Lexova_GetFormLanguage");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    try {
        SessionLookups lookups(session);
        std::string language;
        int32_t r = sessionLanguage(session, lookups, language);
        if (r < 0)
            return int16_t(r);
        CopyToBuffer(buf, len, language.c_str());
        std::string missing = Forms_Missing(language);
        if (!missing.empty())
            DebugLog("Lexova_GetFormLanguage: no base forms for %s: %s", language.c_str(), missing.c_str());
        return missing.empty() ? 1 : 0;
    } catch (const std::bad_alloc &) {
        DebugLog("Lexova_GetFormLanguage: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}
