// Ranked suggestions, for where a person reads them: the words of every open
// thesaurus are weighed by the ranking (forms/ranking.h), those of an indexed one
// taken from its folded keys, and the closest sixteen are handed out closest
// first, in the letter case of the word asked for. The library's own suggestion
// pair keeps its scoring. The words of the
// thesauri that are a word but for accents and case come from the folded keys too.
#include "include/lexova.h"
#include "engine/entry.h"
#include "base/accents.h"
#include "base/foldedkeys.h"
#include "base/log.h"
#include "base/names.h"
#include "engine/rankedsuggestions.h"
#include "engine/session.h"
#include "forms/ranking.h"

namespace {

// Lets a plain function pointer reach the ranking: context must be the SuggestionRanking handed to
// VisitWords along with it.
void offerToRanking(const char *word, void *context)
{
    Ranking_Offer(static_cast<SuggestionRanking *>(context), word);
}

struct SameFoldedOffer {
    SuggestionRanking *ranking;
    const char *word;
};

void offerSameFolded(const char *candidate, void *context)
{
    const SameFoldedOffer *offer = static_cast<const SameFoldedOffer *>(context);
    if (Accents_SameFolded(candidate, offer->word))
        Ranking_Offer(offer->ranking, candidate);
}

// The ranked suggestion to hand out next, or nullptr when none is left.
const char *nextRanked(const Session *session)
{
    return session->rankedNext < session->rankedCount ? session->ranked[session->rankedNext].word : nullptr;
}

} // namespace

int16_t Session_RankWords(Session *session, const char *word, SuggestionRanking *ranking)
{
    Ranking_Begin(ranking, word);
    for (const ThesSlot &slot : session->thes) {
        if (!slot.store)
            continue;
        if (const FoldedKeys *keys = slot.store->FoldedKeyTable()) {
            Ranking_OfferFoldedKeys(ranking, keys);
            continue;
        }
        int16_t result = slot.store->VisitWords(offerToRanking, ranking);
        if (result < 0)
            return result;
    }
    Ranking_Finish(ranking);
    return 0;
}

int16_t Session_SameButAccents(Session *session, const char *word, SuggestionRanking *ranking)
{
    Ranking_Begin(ranking, word);
    SameFoldedOffer offer = {ranking, word};
    for (const ThesSlot &slot : session->thes) {
        if (!slot.store)
            continue;
        if (const FoldedKeys *keys = slot.store->FoldedKeyTable()) {
            uint32_t node = FoldedKeys_Find(*keys, word);
            if (node == FoldedKeys_None)
                continue;
            for (uint32_t at = keys->firstWord.get()[node]; at < keys->firstWord.get()[node + 1]; ++at)
                Ranking_Offer(ranking, FoldedKeys_Word(*keys, at));
            continue;
        }
        int16_t result = slot.store->VisitWords(offerSameFolded, &offer);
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
    if (!IsCleanWord(word)) {
        DebugLog("Lexova_GetFirstRankedSuggestion: invalid word: %s", word ? word : "(null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    session->rankedCount = 0;
    session->rankedNext = 0;
    SuggestionRanking ranking;
    if (int16_t result = Session_RankWords(session, word, &ranking); result < 0)
        return result;
    Ranking_MatchCase(&ranking);
    for (int i = 0; i < ranking.count; ++i)
        session->ranked[i] = ranking.entries[i];
    session->rankedCount = uint16_t(ranking.count);
    return Session_HandOutWord(nextRanked(session), &session->rankedNext, buf, len);
}

int16_t Lexova_GetNextRankedSuggestion(int16_t sid, char *buf, int16_t len)
{
    return Session_NextWord(sid, nextRanked, &Session::rankedNext, buf, len, "Lexova_GetNextRankedSuggestion");
}
