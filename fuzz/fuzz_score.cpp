// Fuzz target of suggestion scoring: Sugg_Score on two arbitrary words, the
// bounds a scan passes candidates over by (never below the score, and the score
// given whole when it is above the floor), and the offer rule fed the candidates
// of an input, whose table must stay ordered, bounded and free of duplicates.
#include "base/suggestion.h"
#include "fuzz/fuzz_common.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string all(reinterpret_cast<const char *>(data), size);
    size_t split = all.find('\0');
    std::string word = all.substr(0, split).substr(0, 31);
    std::string rest = split == std::string::npos ? "" : all.substr(split + 1);

    SuggestionBound bound;
    bound.Begin(word.c_str());
    Suggestion table[16] = {};
    uint16_t count = 0, lowest = 0;
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('\n', start);
        if (end == std::string::npos)
            end = rest.size();
        std::string candidate = rest.substr(start, end - start).substr(0, 31);
        candidate = candidate.c_str();
        start = end + 1;
        uint16_t score = Sugg_Score(word.c_str(), candidate.c_str());
        if (score > 6 * (word.size() > candidate.size() ? word.size() : candidate.size()) + 6)
            std::abort();
        std::string held = candidate + '\0' + rest.substr(start < rest.size() ? start : rest.size()) + "    ";
        if (bound.Of(reinterpret_cast<const unsigned char *>(held.data()), long(candidate.size())) < score)
            std::abort();
        if (Sugg_ScoreAbove(word.c_str(), word.size(), candidate.c_str(), candidate.size(), long(score) - 1) !=
                score ||
            Sugg_ScoreAbove(word.c_str(), word.size(), candidate.c_str(), candidate.size(), score) > score)
            std::abort();
        Sugg_Offer(candidate.c_str(), score, table, 16, &count, &lowest);
        if (count > 16)
            std::abort();
    }
    for (uint16_t slot = 1; slot < count; ++slot) {
        if (table[slot].score > table[slot - 1].score)
            std::abort();
        for (uint16_t earlier = 0; earlier < slot; ++earlier)
            if (std::strcmp(table[slot].word, table[earlier].word) == 0)
                std::abort();
    }
    return 0;
}
