// The table of words by their folded letters: which words a folded key finds, the
// shape of the trie, and the ranking walked along it against offering every word.
#include "base/foldedkeys.h"
#include "forms/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The words one after another as an index's words stream keeps them, each as its
// length, its text and a NUL, and the table made of them.
struct Table {
    std::string texts;
    std::vector<uint32_t> places;
    FoldedKeys keys;

    explicit Table(const std::vector<std::string> &words)
    {
        for (const std::string &word : words) {
            texts += char(word.size());
            places.push_back(uint32_t(texts.size()));
            texts += word;
            texts += '\0';
        }
        EXPECT_TRUE(FoldedKeys_Build(&keys, texts.data(), places.data(), uint32_t(places.size())));
    }

    // The table as a stored index holds it.
    std::vector<uint32_t> stored() const
    {
        uint32_t counts[2];
        FoldedKeysPiece pieces[FoldedKeysPieces];
        std::vector<uint32_t> bytes(FoldedKeys_Stored(keys, counts, pieces) / sizeof(uint32_t));
        uint8_t *at = reinterpret_cast<uint8_t *>(bytes.data());
        for (const FoldedKeysPiece &piece : pieces)
            at = static_cast<uint8_t *>(std::memcpy(at, piece.start, size_t(piece.bytes))) + piece.bytes;
        return bytes;
    }

    std::set<std::string> wordsOf(const char *key) const { return wordsOf(keys, key); }
    static std::set<std::string> wordsOf(const FoldedKeys &keys, const char *key)
    {
        std::set<std::string> found;
        uint32_t node = FoldedKeys_Find(keys, key);
        if (node == FoldedKeys_None)
            return {"(none)"};
        for (uint32_t at = keys.firstWord.get()[node]; at < keys.firstWord.get()[node + 1]; ++at)
            found.insert(FoldedKeys_Word(keys, at));
        return found;
    }
};

TEST(FoldedKeys, AKeyFindsEveryWordThatFoldsToIt)
{
    Table table({"école", "ecole", "École", "ecoles", "écolier", "Straße", "strasse", "eco", "zèbre"});
    struct Case {
        const char *key;
        std::set<std::string> words;
    };
    const Case cases[] = {
        {"ECOLE", {"école", "ecole", "École"}}, {"écoles", {"ecoles"}}, {"STRASSE", {"Straße", "strasse"}},
        {"eco", {"eco"}},                         {"ecol", {}},           {"zebre", {"zèbre"}},
        {"ecolex", {"(none)"}},                   {"a", {"(none)"}},      {"", {}},
    };
    for (const Case &one : cases)
        EXPECT_EQ(table.wordsOf(one.key), one.words) << one.key;
}

TEST(FoldedKeys, EveryWordOnceUnderNodesInDepthFirstOrder)
{
    Table table({"b", "ab", "abc", "abd", "a", "ba", "bab", "c"});
    const FoldedKeys &keys = table.keys;
    // root, a, ab, abc, abd, b, ba, bab, c
    ASSERT_EQ(keys.nodeCount, 9u);
    EXPECT_EQ(keys.wordCount, 8u);
    std::string letters;
    for (uint32_t node = 1; node < keys.nodeCount; ++node)
        letters += char(keys.letters.get()[node]);
    EXPECT_EQ(letters, "abcdbabc");
    const uint32_t ends[] = {9, 5, 5, 4, 5, 8, 8, 8, 9};
    for (uint32_t node = 0; node < keys.nodeCount; ++node) {
        EXPECT_EQ(keys.subtreeEnd.get()[node], ends[node]) << node;
        uint32_t words = keys.firstWord.get()[node + 1] - keys.firstWord.get()[node];
        EXPECT_EQ(words, node == 0 ? 0u : 1u) << node;
    }
    FoldedKeys empty;
    EXPECT_EQ(FoldedKeys_Find(empty, "a"), FoldedKeys_None);
    Table none({});
    EXPECT_EQ(none.keys.nodeCount, 1u);
    EXPECT_EQ(none.wordsOf("a"), std::set<std::string>{"(none)"});
}

// A stored table, pointed at in place, finds what the built one finds; one whose
// counts, shape or word places do not hold is refused rather than walked.
TEST(FoldedKeys, AStoredTableIsReadInPlaceAndADamagedOneRefused)
{
    const std::vector<std::string> words = {"école", "ecole", "b", "ab", "abc", "abd", "a", "ba", "Straße"};
    Table table(words);
    std::vector<uint32_t> stored = table.stored();
    FoldedKeys pointed;
    ASSERT_TRUE(FoldedKeys_Point(&pointed, reinterpret_cast<const uint8_t *>(stored.data()),
                                 stored.size() * sizeof(uint32_t), table.texts.data(), table.texts.size()));
    EXPECT_EQ(pointed.letters.get(), stored.data() + 2) << "read in place";
    for (const char *key : {"ECOLE", "ab", "abc", "strasse", "x", "", "abx"})
        EXPECT_EQ(Table::wordsOf(pointed, key), table.wordsOf(key)) << key;

    // The stored words: the two counts, then letters, subtree ends, first words, places.
    const uint32_t nodes = table.keys.nodeCount, subtreeEnds = 2 + nodes, firstWords = 2 + 2 * nodes,
                   places = 3 + 3 * nodes;
    struct Case {
        const char *what;
        std::function<void(std::vector<uint32_t> &)> damage;
    } cases[] = {
        {"a word count past the arrays", [](std::vector<uint32_t> &s) { s[1] += 1; }},
        {"cut short", [](std::vector<uint32_t> &s) { s.pop_back(); }},
        {"a subtree ending at its node", [&](std::vector<uint32_t> &s) { s[subtreeEnds + 1] = 1; }},
        {"a subtree past its parent's", [&](std::vector<uint32_t> &s) { s[subtreeEnds + 2] = nodes + 1; }},
        {"the root's subtree short", [&](std::vector<uint32_t> &s) { s[subtreeEnds] = nodes - 1; }},
        {"words of a node going back", [&](std::vector<uint32_t> &s) { s[firstWords + 2] = s[firstWords + 1] + 99; }},
        {"a word place past the texts", [&](std::vector<uint32_t> &s) { s[places] = uint32_t(table.texts.size()); }},
        {"a word place inside a text", [&](std::vector<uint32_t> &s) { s[places] += 1; }},
    };
    for (const Case &one : cases) {
        std::vector<uint32_t> damaged = stored;
        one.damage(damaged);
        EXPECT_FALSE(FoldedKeys_Point(&pointed, reinterpret_cast<const uint8_t *>(damaged.data()),
                                      damaged.size() * sizeof(uint32_t), table.texts.data(), table.texts.size()))
            << one.what;
        EXPECT_EQ(pointed.nodeCount, 0u) << one.what;
    }
}

struct Ranked {
    std::string word;
    uint16_t cost;
    bool operator==(const Ranked &other) const = default;
};

std::vector<Ranked> entriesOf(const SuggestionRanking &ranking)
{
    std::vector<Ranked> entries;
    for (int i = 0; i < ranking.count; ++i)
        entries.push_back({ranking.entries[i].word, ranking.entries[i].cost});
    return entries;
}

std::string shown(const std::vector<Ranked> &entries)
{
    std::string text;
    for (const Ranked &entry : entries)
        text += entry.word + ":" + std::to_string(entry.cost) + " ";
    return text;
}

// Words of a few letters that misspellings confuse (vowels, doubled letters, the
// letters of sound-alikes and letter pairs), so that the trie is dense with close
// words, and each word's misspellings: changed, left out, added, doubled,
// swapped, moved and respelt letters, the first one as much as any other.
std::vector<std::string> generatedWords(std::mt19937 &random, size_t count)
{
    const std::string letters = "aeioubcdfghklmnpqrstxz";
    std::set<std::string> words;
    while (words.size() < count) {
        std::string word;
        size_t length = 2 + random() % 10;
        while (word.size() < length)
            word += letters[random() % letters.size()];
        if (random() % 9 == 0)
            word[0] = char(word[0] - 'a' + 'A');
        if (random() % 13 == 0)
            word.insert(word.size() / 2, " ");
        if (random() % 11 == 0)
            word.replace(word.size() - 1, 1, "\xc3\xa9"); // é
        words.insert(word);
    }
    return {words.begin(), words.end()};
}

std::string misspelt(std::string word, std::mt19937 &random)
{
    for (int edits = 1 + int(random() % 3); edits > 0 && word.size() > 1; --edits) {
        size_t at = random() % word.size();
        switch (random() % 7) {
        case 0: word[at] = "aeiouckst"[random() % 9]; break;
        case 1: word.erase(at, 1); break;
        case 2: word.insert(at, 1, "aeioubdkst"[random() % 10]); break;
        case 3: word.insert(at, 1, word[at]); break;
        case 4: if (at + 1 < word.size()) std::swap(word[at], word[at + 1]); break;
        case 5: if (at + 2 < word.size()) std::rotate(word.begin() + long(at), word.begin() + long(at) + 1, word.begin() + long(at) + 3); break;
        default: word.replace(at, 1, "ph"); break;
        }
    }
    return word;
}

TEST(FoldedKeys, TheRankingWalkedAlongThemKeepsWhatOfferingEveryWordKeeps)
{
    std::mt19937 random(34);
    std::vector<std::string> words = generatedWords(random, 6000);
    // A swap after two edits, where every letter of the trie's path between the
    // swapped ones is beyond the limit (RRtod: ftdo).
    words.insert(words.end(), {"Rod", "ftdo"});
    Table table(words);
    std::vector<std::string> asked = {"", "a", "qqqqqqqqqqqq", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "\xc3\xa9t\xc3\xa9", "RRtod"};
    for (int i = 0; i < 300; ++i)
        asked.push_back(misspelt(words[random() % words.size()], random));
    for (const std::string &word : asked) {
        SuggestionRanking everyWord, walked;
        Ranking_Begin(&everyWord, word.c_str());
        for (const std::string &candidate : words)
            Ranking_Offer(&everyWord, candidate.c_str());
        Ranking_Finish(&everyWord);
        Ranking_Begin(&walked, word.c_str());
        Ranking_OfferFoldedKeys(&walked, &table.keys);
        Ranking_Finish(&walked);
        EXPECT_EQ(shown(entriesOf(walked)), shown(entriesOf(everyWord))) << word;
    }
}

} // namespace
