// The index's suggestion pass (declared in compressed/index.h): every distinct
// word of the indexed file offered once, in the order the scan first offers it;
// and the index's table of its words by their folded letters, which the ranked
// suggestions and the words but for accents are answered from.
//
// The workload is the whole words stream for each word asked for (about 150,000
// words for the English thesaurus), of which only a few hundred can enter the
// table: once it is full, a word is passed over on a bound from its length and
// first bytes (SuggestionBound), and the score of the rest is given up as soon as
// it cannot beat the table's last entry.
#include "compressed/index.h"

#include "base/log.h"
#include "base/suggestion.h"
#include "compressed/indexfile.h"
#include "compressed/indexlayout.h"

#include <cstring>

namespace {

// The entry of the words stream after entry ([length][text\0][postings size][postings]).
const uint8_t *nextWordEntry(const uint8_t *entry)
{
    uint32_t postingsSize;
    return CThesIndex_GetVarint(entry + entry[0] + 2, &postingsSize) + postingsSize;
}

// The stored index's table, when it has one and its checksum and shape hold.
bool pointAtStoredKeys(const CThesIndex *index)
{
    if (!index->storedFoldedKeys)
        return false;
    if (CThesStored_MappedChecksum(index->storedFoldedKeys, index->storedFoldedKeysBytes) ==
            index->storedFoldedKeysChecksum &&
        FoldedKeys_Point(&index->foldedKeys, index->storedFoldedKeys, index->storedFoldedKeysBytes,
                         reinterpret_cast<const char *>(index->words.get()), index->wordBytes))
        return true;
    DebugLog("CThes_Index: the stored table of folded words is damaged; building it in memory");
    return false;
}

} // namespace

const FoldedKeys *CThesIndex_FoldedKeys(const CThesIndex *index)
{
    std::call_once(index->foldedKeysOnce, [index] {
        if ((index->foldedKeysMade = pointAtStoredKeys(index)))
            return;
        OwnedBlock<uint32_t> places(static_cast<uint32_t *>(Lexova_Alloc(sizeof(uint32_t) * (size_t(index->wordCount) + 1))));
        if (!places)
            return;
        const uint8_t *words = index->words.get();
        uint32_t count = 0;
        for (const uint8_t *entry = words; entry < words + index->wordBytes && count < index->wordCount;
             entry = nextWordEntry(entry))
            places.get()[count++] = uint32_t(entry + 1 - words);
        index->foldedKeysMade =
            FoldedKeys_Build(&index->foldedKeys, reinterpret_cast<const char *>(words), places.get(), count);
    });
    return index->foldedKeysMade ? &index->foldedKeys : nullptr;
}

int16_t CThesIndex_GetSuggestions(const CThesIndex *index, const char *word, Suggestion *table,
                                  uint16_t capacity, uint16_t *count, uint16_t *lowest)
{
    // A word is offered once, where the scan first offers it: a later offer of it,
    // with the same score, can never change a table that holds only offers for this
    // word. A full table takes only a score above its last one: a candidate that
    // cannot score above it would leave table, count and lowest as they are.
    const size_t wordLength = std::strlen(word);
    const uint8_t *end = index->words.get() + index->wordBytes;
    const uint8_t *entry = index->words.get();
    auto next = [&entry](const char **candidate) {
        long candidateLength = entry[0];
        *candidate = reinterpret_cast<const char *>(entry + 1);
        entry = nextWordEntry(entry);
        return candidateLength;
    };
    // Until the table is full every word is offered.
    while (entry < end && (capacity == 0 || *count < capacity)) {
        const char *candidate;
        next(&candidate);
        Sugg_Offer(candidate, Sugg_Score(word, candidate), table, capacity, count, lowest);
    }
    if (entry >= end)
        return 0;
    SuggestionBound bound;
    bound.Begin(word);
    // The bound reads PrefixBytes bytes from a text on, which the stream holds for
    // all but perhaps an empty word at its very end.
    long last = table[*count - 1].score;
    while (entry < end) {
        const char *candidate;
        long candidateLength = next(&candidate);
        const unsigned char *text = reinterpret_cast<const unsigned char *>(candidate);
        if (end - text >= SuggestionBound::PrefixBytes && bound.Of(text, candidateLength) <= last)
            continue;
        uint16_t score = Sugg_ScoreAbove(word, wordLength, candidate, size_t(candidateLength), last);
        if (score <= last)
            continue;
        Sugg_Offer(candidate, score, table, capacity, count, lowest);
        last = table[*count - 1].score;
    }
    return 0;
}
