// The suggestion table and its scoring: the similarity score of a candidate
// against the word asked for (one left-to-right pass with one character of
// look-ahead: matches, swapped pairs, an extra character on either side,
// vowel-class substitutions), and the offer rule that keeps a small table of the
// best candidates, descending by score, earlier offers ahead of equal later ones.
// Every store offers its words through these; nothing here knows a store.
#include "base/suggestion.h"

#include "base/names.h"
#include "base/sortedlist.h"

#include <cstring>

namespace {

bool isScoreVowel(unsigned char letter)
{
    return letter == 'a' || letter == 'i' || letter == 'o' || letter == 'u';
}

} // namespace

uint16_t Sugg_Score(const char *word, const char *candidate)
{
    const unsigned char *a = reinterpret_cast<const unsigned char *>(word);
    const unsigned char *b = reinterpret_cast<const unsigned char *>(candidate);
    long score = 0;
    size_t i = 0;
    size_t j = 0;
    // At the top of each step a[i] and b[j] are both characters, so the look-ahead
    // at i + 1 and j + 1 reaches at most a terminator, and every extra advance
    // below steps over a character that was just compared non-zero.
    if (b[0] != 0) {
        while (a[i] != 0) {
            if (a[i] == b[j]) {
                score += 6;
            } else if (a[i + 1] == b[j] && b[j + 1] == a[i]) {
                score += 4; // neighbours swapped
                ++i;
                ++j;
            } else if (a[i + 1] == b[j]) {
                score += 2; // an extra character in the word asked for
                ++i;
            } else if (b[j + 1] == a[i]) {
                score += 2; // an extra character in the candidate
                ++j;
            } else if (isScoreVowel(a[i]) == isScoreVowel(b[j])) {
                score += 1;
            }
            ++i;
            ++j;
            if (b[j] == 0)
                break;
        }
    }
    // The pass never steps past either terminator: the lengths are counted on
    // from where it stopped.
    size_t lengthA = i + std::strlen(word + i);
    size_t lengthB = j + std::strlen(candidate + j);
    score -= long(lengthA > lengthB ? lengthA - lengthB : lengthB - lengthA);
    return uint16_t(score < 0 ? 0 : score);
}

void Sugg_Offer(const char *candidate, uint16_t score, Suggestion *table, uint16_t capacity,
                uint16_t *count, uint16_t *lowest)
{
    if (*count == 0)
        *lowest = score;
    if (*lowest > score && *count >= capacity)
        return;
    uint16_t place = 0;
    while (place < *count && table[place].score >= score)
        ++place;
    if (place == *count && *count >= capacity)
        return;
    for (uint16_t slot = 0; slot < *count; ++slot)
        if (CompareByName(table[slot].word, candidate) == 0)
            return;
    uint16_t last = *count < capacity ? *count : uint16_t(capacity - 1);
    for (uint16_t slot = last; slot > place; --slot)
        table[slot] = table[slot - 1];
    CopyToBuffer(table[place].word, sizeof table[place].word, candidate);
    table[place].score = score;
    if (*count < capacity)
        ++*count;
    if (score < *lowest)
        *lowest = score;
}
