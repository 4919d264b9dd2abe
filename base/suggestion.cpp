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

// One step of the score at a[*i] and b[*j], both characters: its points, with
// *i and *j moved past what it took. The look-ahead at i + 1 and j + 1 reaches at
// most a terminator, and every extra advance steps over a character that was just
// compared non-zero.
inline long scoreStep(const unsigned char *a, const unsigned char *b, size_t *i, size_t *j)
{
    long points = 0;
    if (a[*i] == b[*j]) {
        points = 6;
    } else if (a[*i + 1] == b[*j] && b[*j + 1] == a[*i]) {
        points = 4; // neighbours swapped
        ++*i;
        ++*j;
    } else if (a[*i + 1] == b[*j]) {
        points = 2; // an extra character in the word asked for
        ++*i;
    } else if (b[*j + 1] == a[*i]) {
        points = 2; // an extra character in the candidate
        ++*j;
    } else if (isScoreVowel(a[*i]) == isScoreVowel(b[*j])) {
        points = 1;
    }
    ++*i;
    ++*j;
    return points;
}

// The score's kinds of candidate byte for SuggestionBound.
const uint8_t TerminatorKind = 0;
const uint8_t OtherKind = 1;
const uint8_t OtherVowelKind = 2;
const uint8_t FirstLetterKind = 3;

} // namespace

uint16_t Sugg_Score(const char *word, const char *candidate)
{
    return Sugg_ScoreAbove(word, std::strlen(word), candidate, std::strlen(candidate), -1);
}

uint16_t Sugg_ScoreAbove(const char *word, size_t wordLength, const char *candidate, size_t candidateLength,
                         long floor)
{
    const unsigned char *a = reinterpret_cast<const unsigned char *>(word);
    const unsigned char *b = reinterpret_cast<const unsigned char *>(candidate);
    const long lengthA = long(wordLength);
    const long lengthB = long(candidateLength);
    const long difference = lengthA > lengthB ? lengthA - lengthB : lengthB - lengthA;
    long score = 0;
    size_t i = 0;
    size_t j = 0;
    // Each step takes at least one character of each word and gives at most 6, so
    // what is still to come is bounded by the shorter rest.
    if (b[0] != 0) {
        while (a[i] != 0) {
            score += scoreStep(a, b, &i, &j);
            if (b[j] == 0)
                break;
            if (score + 6 * std::min(lengthA - long(i), lengthB - long(j)) - difference <= floor)
                return uint16_t(floor < 0 ? 0 : floor);
        }
    }
    score -= difference;
    return uint16_t(score < 0 ? 0 : score);
}

void SuggestionBound::Begin(const char *word)
{
    const unsigned char *a = reinterpret_cast<const unsigned char *>(word);
    length_ = long(std::strlen(word));
    // The word's first letters, zero-padded, and a byte standing for each kind.
    unsigned char letters[Letters + 2] = {};
    std::memcpy(letters, a, size_t(std::min<long>(length_, Letters)));
    unsigned char standsFor[1 << KindBits] = {};
    for (int byte = 0; byte < 256; ++byte)
        kind_[byte] = byte == 0 ? TerminatorKind : isScoreVowel(uint8_t(byte)) ? OtherVowelKind : OtherKind;
    int kinds = FirstLetterKind;
    for (int at = 0; at < Letters && letters[at]; ++at)
        if (kind_[letters[at]] < FirstLetterKind) {
            kind_[letters[at]] = uint8_t(kinds);
            standsFor[kinds++] = letters[at];
        }
    for (int byte = 255; byte > 0; --byte)
        if (kind_[byte] < FirstLetterKind)
            standsFor[kind_[byte]] = uint8_t(byte); // none stands for a kind no byte has
    // Every run of kinds, through a candidate made of the bytes standing for them:
    // the steps run while both words go on and a step's bytes are all known (the
    // candidate's first PrefixBytes, the word's first Letters).
    for (uint32_t code = 0; code < (1u << (KindBits * PrefixBytes)); ++code) {
        unsigned char b[PrefixBytes + 1] = {};
        bool possible = true;
        for (int at = 0; at < PrefixBytes; ++at) {
            uint32_t kind = (code >> (KindBits * at)) & ((1u << KindBits) - 1);
            possible = possible && int(kind) < kinds;
            b[at] = standsFor[kind];
        }
        if (!possible)
            continue;
        long score = 0;
        size_t i = 0;
        size_t j = 0;
        while (j + 1 < size_t(PrefixBytes) && i + 1 < size_t(Letters) && letters[i] != 0 && b[j] != 0)
            score += scoreStep(letters, b, &i, &j);
        steps_[code] = uint16_t(score | long(i) << 8 | long(j) << 12);
    }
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
