// Ranked suggestions, for where a person reads them: every word of every open
// thesaurus is weighed by the ranking (forms/ranking.h) and the closest sixteen are
// handed out closest first. The library's own suggestion pair keeps its scoring.
#include "include/lexova.h"
#include "engine/entry.h"
#include "base/log.h"
#include "base/names.h"
#include "engine/rankedsuggestions.h"
#include "engine/session.h"
#include "forms/ranking.h"

namespace {

void offerToRanking(const char *word, void *context)
{
    Ranking_Offer(static_cast<SuggestionRanking *>(context), word);
}

} // namespace

int16_t Session_RankWords(Session *session, const char *word, SuggestionRanking *ranking)
{
    Ranking_Begin(ranking, word);
    for (const ThesSlot &slot : session->thes) {
        if (!slot.store)
            continue;
        int16_t result = slot.store->VisitWords(offerToRanking, ranking);
        if (result < 0)
            return result;
    }
    Ranking_Finish(ranking);
    return 0;
}

int16_t Lexova_GetFirstRankedSuggestion(int16_t sid, const char *word, char *buf, int16_t len)
{
    SessionHold hold(sid, "Lexova_GetFirstRankedSuggestion");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!word) {
        DebugLog("Lexova_GetFirstRankedSuggestion: invalid word: (null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    session->rankedCount = 0;
    session->rankedNext = 0;
    SuggestionRanking ranking;
    if (int16_t result = Session_RankWords(session, word, &ranking); result < 0)
        return result;
    for (int i = 0; i < ranking.count; ++i)
        session->ranked[i] = ranking.entries[i];
    session->rankedCount = uint16_t(ranking.count);
    if (ranking.count == 0) {
        CopyToBuffer(buf, len, "");
        return 0;
    }
    CopyToBuffer(buf, len, session->ranked[0].word);
    session->rankedNext = 1;
    return 1;
}

int16_t Lexova_GetNextRankedSuggestion(int16_t sid, char *buf, int16_t len)
{
    SessionHold hold(sid, "Lexova_GetNextRankedSuggestion");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (session->rankedNext < session->rankedCount) {
        CopyToBuffer(buf, len, session->ranked[session->rankedNext].word);
        ++session->rankedNext;
        return 1;
    }
    CopyToBuffer(buf, len, "");
    return 0;
}
