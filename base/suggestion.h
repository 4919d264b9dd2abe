// The suggestion table and its scoring, shared by every store: Sugg_Score rates a
// candidate against the word asked for, Sugg_Offer keeps the best few, and
// Sugg_ScoreAbove and SuggestionBound let a scan pass over candidates that cannot
// enter a full table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// A session keeps this many suggestions.
const int MaxSuggestions = 16;

struct Suggestion {
    char word[32];  // empty when the slot is unused
    uint16_t score; // higher is more similar
};

// The similarity of candidate to word (a single left-to-right pass with one
// character of look-ahead): 6 per matching character at most, never below 0.
uint16_t Sugg_Score(const char *word, const char *candidate);

// Sugg_Score(word, candidate), the lengths being the two strings' own, when that
// is above floor; otherwise a value not above floor (floor itself when it is not
// negative). The score is given up as soon as it cannot pass floor.
uint16_t Sugg_ScoreAbove(const char *word, size_t wordLength, const char *candidate, size_t candidateLength,
                         long floor);

// An upper bound on Sugg_Score for one word asked for, from a candidate's length
// and its first PrefixBytes bytes: the first steps of the score, which those
// bytes and the word's first letters decide, are worked out once for the word in
// a table, and every later step gives at most 6. Begin is cheap enough for one
// scan (about 4,000 entries); it allocates nothing.
class SuggestionBound {
public:
    static const int PrefixBytes = 4;

    // word: as Sugg_Score takes it (nullptr is not allowed).
    void Begin(const char *word);
    // At least Sugg_Score(word, candidate); candidate (length bytes, then its
    // terminator) must have PrefixBytes bytes readable, whatever follows its
    // terminator.
    long Of(const unsigned char *candidate, long length) const
    {
        static_assert(PrefixBytes == 4, "the code below reads four bytes");
        uint32_t code = uint32_t(kind_[candidate[0]]) | uint32_t(kind_[candidate[1]]) << KindBits |
                        uint32_t(kind_[candidate[2]]) << (2 * KindBits) | uint32_t(kind_[candidate[3]]) << (3 * KindBits);
        uint16_t steps = steps_[code];
        long score = steps & 0xFF;
        long wordAt = (steps >> 8) & 0xF;
        long candidateAt = steps >> 12;
        long unknown = std::min(length_ - wordAt, length - candidateAt);
        return std::max(0L, score + 6 * unknown - (length_ > length ? length_ - length : length - length_));
    }

private:
    // The steps compare the candidate's bytes with the word's first Letters bytes
    // only, so a byte is one of those letters, the terminator, or another byte,
    // which counts only as a vowel or not.
    static const int Letters = 5;
    static const int KindBits = 3; // Letters + 3 kinds fit
    long length_ = 0;
    uint8_t kind_[256] = {};
    // For each run of PrefixBytes kinds: the points of the steps they decide, and
    // where those steps end in the word and in the candidate (bits 0-7, 8-11,
    // 12-15).
    uint16_t steps_[1 << (KindBits * PrefixBytes)] = {};
};

// Offers candidate with score to table (capacity slots, *count in use, descending
// by score, the first offered ahead among equals, no duplicate words); updates
// *count and the low-water mark *lowest. Cannot fail.
void Sugg_Offer(const char *candidate, uint16_t score, Suggestion *table, uint16_t capacity,
                uint16_t *count, uint16_t *lowest);

// A table being filled by a suggestion scan: entries[0 .. count - 1] in use,
// lowest the low-water mark of their scores.
struct SuggestionTable {
    Suggestion *entries;
    uint16_t capacity;
    uint16_t count;
    uint16_t lowest;
};
