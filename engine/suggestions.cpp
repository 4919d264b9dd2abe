// Suggestions: every open thesaurus offers its words into one table of the sixteen
// best candidates of the session, which is then handed out best first.
#include "include/lexova.h"
#include "engine/entry.h"
#include "base/log.h"
#include "base/names.h"
#include "engine/session.h"

#include <cstring>

namespace {

// The suggestion to hand out next, or nullptr when none is left.
const char *nextSuggestion(const Session *session)
{
    if (session->suggNext < MaxSuggestions && session->suggestions[session->suggNext].word[0])
        return session->suggestions[session->suggNext].word;
    return nullptr;
}

} // namespace

int16_t Lexova_GetFirstSuggestion(int16_t sid, const char *word, char *buf, int16_t len)
{
    SessionHold hold(sid, "Lexova_GetFirstSuggestion");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!word) {
        DebugLog("Lexova_GetFirstSuggestion: invalid word: (null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    for (const ThesSlot &slot : session->thes) // a lookup sequence of its own (include/lexova.h)
        if (slot.store)
            slot.store->StartLookupSequence();
    std::memset(session->suggestions, 0, sizeof session->suggestions);
    session->suggNext = 0;
    SuggestionTable table = {session->suggestions, MaxSuggestions, 0, 0};
    for (const ThesSlot &slot : session->thes) {
        if (!slot.store)
            continue;
        int16_t result = slot.store->GetSuggestions(word, &table);
        if (result < 0)
            return result;
    }
    return Session_HandOutWord(nextSuggestion(session), &session->suggNext, buf, len);
}

int16_t Lexova_GetNextSuggestion(int16_t sid, char *buf, int16_t len)
{
    return Session_NextWord(sid, nextSuggestion, &Session::suggNext, buf, len, "Lexova_GetNextSuggestion");
}
