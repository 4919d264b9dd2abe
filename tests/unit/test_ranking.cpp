// Accent and case folding and the suggestion ranking: folded letters, which of two
// candidates is closer, what is not close at all, and what a ranking keeps.
#include "base/accents.h"
#include "forms/ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u32string folded(const char *word)
{
    char32_t letters[MaxFoldedLetters];
    int length = Accents_Fold(word, letters, MaxFoldedLetters);
    return std::u32string(letters, letters + length);
}

TEST(Accents, FoldingDropsCaseAndAccents)
{
    struct Case {
        const char *word;
        std::u32string letters;
    };
    const Case cases[] = {
        {"Ärger", U"arger"}, {"être", U"etre"},     {"ÉCOLE", U"ecole"}, {"über", U"uber"},
        {"Straße", U"strasse"}, {"ﬁne", U"fine"}, {"plain", U"plain"}, {"", U""},
        // Latin letters that do not decompose, as ICU's Latin-ASCII writes them.
        {"łódź", U"lodz"}, {"Œil", U"oeil"}, {"cœur", U"coeur"}, {"Øre", U"ore"}, {"Æsir", U"aesir"},
        {"þorn", U"thorn"}, {"Đak", U"dak"}, {"дом", U"дом"},
        // Not UTF-8 (Latin-1 "été"): ASCII letters folded, every other byte kept.
        {"\xe9T\xe9", U"\u00e9t\u00e9"},
    };
    for (const Case &one : cases)
        EXPECT_EQ(folded(one.word), one.letters) << one.word;
    char32_t cut[3];
    EXPECT_EQ(Accents_Fold("Äpfel", cut, 3), 3);
    EXPECT_EQ(std::u32string(cut, cut + 3), U"apf");
}

TEST(Accents, SameFoldedAndUpperCase)
{
    EXPECT_TRUE(Accents_SameFolded("etre", "être"));
    EXPECT_TRUE(Accents_SameFolded("uber", "Über"));
    EXPECT_TRUE(Accents_SameFolded("arger", "Ärger"));
    EXPECT_FALSE(Accents_SameFolded("etre", "metre"));
    EXPECT_FALSE(Accents_SameFolded("ecol", "école"));
    EXPECT_TRUE(Accents_HasUpperCase("Ärger"));
    EXPECT_TRUE(Accents_HasUpperCase("McCoy"));
    EXPECT_FALSE(Accents_HasUpperCase("über"));
    EXPECT_FALSE(Accents_HasUpperCase("\xe9t\xe9"));
}

TEST(Accents, WordsTakeTheLetterCaseOfAnother)
{
    struct Case {
        const char *pattern;
        const char *word;
        const char *cased;
    };
    const Case cases[] = {
        {"Recieve", "receive", "Receive"}, {"HAPY", "harpy", "HARPY"},   {"HAPY", "Harpy", "HARPY"},
        {"hapy", "Harpy", "Harpy"},        {"McCoy", "mccoy", "Mccoy"},  {"A", "apple", "apple"},
        {"LODZ", "łódź", "ŁÓDŹ"},          {"Ecole", "école", "École"},  {"ÉCOLE", "new york", "NEW YORK"},
        {"\xc9TE", "ete", "ETE"}, // not UTF-8: its ASCII letters tell
    };
    for (const Case &one : cases) {
        char out[32];
        Accents_ToCase(one.word, Accents_CaseOf(one.pattern), out, sizeof out);
        EXPECT_STREQ(out, one.cased) << one.pattern << " " << one.word;
    }
    char small[4];
    Accents_ToCase("harpy", LetterCase::Upper, small, sizeof small);
    EXPECT_STREQ(small, "har"); // cut as the word would be
}

TEST(Ranking, TheCloserCandidateCostsLess)
{
    struct Case {
        const char *word;
        const char *closer;
        const char *farther;
    };
    const Case cases[] = {
        {"recieve", "receive", "relieve"},  // swapped neighbours before a changed letter
        {"accross", "across", "acres"},     // a doubled letter too many
        {"adress", "address", "dress"},     // a doubled letter too few
        {"fisiks", "physics", "fists"},     // ph for f, k for c, y for i
        {"definately", "definitely", "defiantly"},
        {"smove", "move", "smoothie"},
        {"bily", "billy", "Billy"},         // a lower-case word before a proper noun
        {"hotdog", "hotdogs", "hot dog"},   // a single word before a phrase
        {"etre", "être", "metre"},          // accents forgiven before any edit
        {"arger", "Ärger", "anger"},
    };
    for (const Case &one : cases) {
        uint16_t closer = Ranking_Cost(one.word, one.closer);
        uint16_t farther = Ranking_Cost(one.word, one.farther);
        EXPECT_NE(closer, Ranking_NotClose) << one.word << " " << one.closer;
        EXPECT_LT(closer, farther) << one.word << ": " << one.closer << " " << closer << ", " << one.farther << " "
                                   << farther;
    }
    EXPECT_EQ(Ranking_Cost("etre", "être"), 0);
    EXPECT_EQ(Ranking_Cost("Uber", "über"), 0);
}

TEST(Ranking, LetterPairsCostWhatTheyDid)
{
    // Each spelling of one sound, both ways round, at the start, inside and at
    // the end, alone and beside other edits: the costs the ranking has given them.
    struct Case {
        const char *word;
        const char *candidate;
        uint16_t cost;
    };
    const Case cases[] = {
        {"fone", "phone", 5},    {"phat", "fat", 5},      {"fisiks", "physics", 18},
        {"kwick", "quick", 5},   {"quik", "kwik", 5},     {"ekstra", "extra", 5},
        {"exsit", "eksit", 10},  {"nashun", "nation", 11}, {"bak", "back", 5},
        {"bac", "back", 5},      {"back", "bak", 5},      {"boxs", "box", 10},
        {"graf", "graph", 5},    {"sfere", "sphere", 5},  {"tuf", "tough", Ranking_NotClose},
        {"laf", "laugh", Ranking_NotClose}, // gh for f, but then a letter too many
    };
    for (const Case &one : cases)
        EXPECT_EQ(Ranking_Cost(one.word, one.candidate), one.cost) << one.word << " " << one.candidate;
}

TEST(Ranking, WhatIsNotCloseIsNotKept)
{
    const char *const far[][2] = {
        {"qqqqqqqqqqqqqqqq", "Percy Bysshe Shelley"}, {"glad", "sad"}, {"hapy", "joyful"}, {"cat", "catalogue"},
        {"house", "mouse pad"},
    };
    for (const auto &pair : far)
        EXPECT_EQ(Ranking_Cost(pair[0], pair[1]), Ranking_NotClose) << pair[0] << " " << pair[1];
}

std::vector<std::string> rank(const char *word, const std::vector<const char *> &candidates)
{
    SuggestionRanking ranking;
    Ranking_Begin(&ranking, word);
    for (const char *candidate : candidates)
        Ranking_Offer(&ranking, candidate);
    Ranking_Finish(&ranking);
    std::vector<std::string> words;
    for (int i = 0; i < ranking.count; ++i)
        words.push_back(ranking.entries[i].word);
    return words;
}

TEST(Ranking, KeepsTheClosestOnceEachClosestFirst)
{
    EXPECT_EQ(rank("chiar", {"stool", "cheer", "chair", "chairs", "chair", "Chairman", "", nullptr}),
              (std::vector<std::string>{"chair", "cheer", "chairs"}));
    EXPECT_EQ(rank("qqqqqqqqqqqqqqqq", {"Percy Bysshe Shelley", "quick", "queue"}), std::vector<std::string>{});
    // The word itself before what differs from it in case or accents only.
    EXPECT_EQ(rank("rede", {"Rede", "rede", "réde", "rode"}), (std::vector<std::string>{"rede", "Rede", "réde", "rode"}));
    // At most sixteen, the closest of them.
    std::vector<std::string> many;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        many.push_back(std::string("word") + letter);
    many.push_back("worda");
    std::vector<const char *> offered;
    for (const std::string &word : many)
        offered.push_back(word.c_str());
    std::vector<std::string> kept = rank("worda", offered);
    ASSERT_EQ(kept.size(), size_t(MaxRankedSuggestions));
    EXPECT_EQ(kept[0], "worda");
    for (const std::string &word : kept)
        EXPECT_EQ(word.substr(0, 4), "word");
}

} // namespace
