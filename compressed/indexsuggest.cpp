// The index's suggestion pass (declared in compressed/index.h): every distinct
// word of the indexed file offered once, in the order the scan first offers it.
//
// The workload is the whole words stream for each word asked for (about 150,000
// words for the English thesaurus), of which only a few hundred can enter the
// table: once it is full, a word is passed over on a bound from its length and
// first bytes (SuggestionBound), and the score of the rest is given up as soon as
// it cannot beat the table's last entry.
#include "compressed/index.h"

#include "base/suggestion.h"
#include "compressed/indexlayout.h"

#include <cstring>

int16_t CThesIndex_GetSuggestions(const CThesIndex *index, const char *word, Suggestion *table,
                                  uint16_t capacity, uint16_t *count, uint16_t *lowest)
{
    // A word is offered once, where the scan first offers it: a later offer of it,
    // with the same score, can never change a table that holds only offers for this
    // word. A full table takes only a score above its last one: a candidate that
    // cannot score above it would leave table, count and lowest as they are.
    SuggestionBound bound;
    bound.Begin(word);
    const size_t wordLength = std::strlen(word);
    const uint8_t *end = index->words.get() + index->wordBytes;
    for (const uint8_t *entry = index->words.get(); entry < end;) {
        long candidateLength = entry[0];
        const unsigned char *text = entry + 1;
        uint32_t postingsSize;
        entry = CThesIndex_GetVarint(entry + candidateLength + 2, &postingsSize);
        entry += postingsSize;
        bool full = capacity > 0 && *count >= capacity;
        long last = full ? long(table[*count - 1].score) : -1;
        // The bound reads PrefixBytes bytes from the text on, which the stream
        // holds for all but perhaps an empty word at its very end.
        if (full && end - text >= SuggestionBound::PrefixBytes && bound.Of(text, candidateLength) <= last)
            continue;
        const char *candidate = reinterpret_cast<const char *>(text);
        uint16_t score = Sugg_ScoreAbove(word, wordLength, candidate, size_t(candidateLength), last);
        if (full && score <= last)
            continue;
        Sugg_Offer(candidate, score, table, capacity, count, lowest);
    }
    return 0;
}
