// Word forms: the reading order of a word's categories, and which form of a word
// answers it, over a small fake thesaurus.
#include "base/accents.h"
#include "forms/formsearch.h"
#include "forms/language.h"
#include "forms/meanings.h"
#include "forms/wordforms.h"
#include "include/lexova.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

namespace {

// The names in reading order for word, by the 32-bit export; the 16-bit one is
// checked to give the same order and count.
std::vector<std::string> ordered(const char *word, const std::vector<const char *> &names, int32_t *own = nullptr)
{
    std::vector<int32_t> order(names.size());
    int32_t r = LEXOVA_ORDERCATEGORIES32(word, names.data(), int32_t(names.size()), order.data());
    if (own)
        *own = r;
    std::vector<int16_t> narrow(names.size());
    EXPECT_EQ(LEXOVA_ORDERCATEGORIES(word, names.data(), int16_t(names.size()), narrow.data()), r);
    EXPECT_EQ(std::vector<int32_t>(narrow.begin(), narrow.end()), order);
    std::vector<std::string> out;
    for (int32_t index : order)
        out.push_back(names[size_t(index)]);
    return out;
}

TEST(Meanings, OwnCategoriesFirstAClassAtATimeThenTheOthersByName)
{
    // Given in name order, as the library lists them; "Run.n" is another spelling,
    // so it only contains the word (and sorts first among those by its bytes).
    std::vector<const char *> names = {"black market.v", "race.n",   "run 2.n", "run 2.v", "run 3.v",
                                       "run for.v",      "run.n",    "run.v",   "rune.n",  "run 10.v",
                                       "Run.n",          "running.n"};
    int32_t own = 0;
    EXPECT_EQ(ordered("run", names, &own),
              (std::vector<std::string>{"run.v", "run 2.v", "run 3.v", "run 10.v", "run.n", "run 2.n", "Run.n",
                                        "black market.v", "race.n", "run for.v", "rune.n", "running.n"}));
    EXPECT_EQ(own, 6);
    // Classes with as many senses go by their letters; an unnumbered "sense" that is
    // no number is no own category.
    EXPECT_EQ(ordered("fast", {"fast.v", "fast.adj", "fast x.adj", "fast 2.adj", "fast 2.v"}),
              (std::vector<std::string>{"fast.adj", "fast 2.adj", "fast.v", "fast 2.v", "fast x.adj"}));
    // The same name from two thesauri keeps the order given.
    std::vector<const char *> twice = {"glad.adj", "happy.adj", "glad.adj"};
    EXPECT_EQ(ordered("happy", twice), (std::vector<std::string>{"happy.adj", "glad.adj", "glad.adj"}));
    EXPECT_EQ(Meanings_OwnSense("happy 12.adj", "happy"), 12);
    EXPECT_EQ(Meanings_OwnSense("happy 12345.adj", "happy"), 0);
    EXPECT_EQ(Meanings_OwnSense("Happy.adj", "happy"), 0);
}

// Past 32,767 names (and 65,535) every index and the count of own categories are
// whole: 160,000 names given in reverse, 36,000 of them own senses of four classes.
TEST(Meanings, CountsAndIndicesAreThirtyTwoBits)
{
    const int32_t total = 160000, senses = 9000;
    const char *classes[] = {"n", "v", "adj", "adv"};
    std::vector<std::string> text;
    for (int32_t i = total - 1; i >= 0; --i)
        text.push_back(i < 4 * senses ? "word " + std::to_string(i % senses + 1) + "." + classes[i / senses]
                                      : "x" + std::to_string(i) + ".n");
    std::vector<const char *> names;
    for (const std::string &name : text)
        names.push_back(name.c_str());
    std::vector<int32_t> order(names.size());
    ASSERT_EQ(LEXOVA_ORDERCATEGORIES32("word", names.data(), total, order.data()), 4 * senses);
    // Classes with as many senses go by their letters, each by sense number; every
    // index comes once.
    EXPECT_STREQ(names[size_t(order[0])], "word 1.adj");
    EXPECT_STREQ(names[size_t(order[4 * senses - 1])], "word 9000.v");
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < total; ++i)
        ASSERT_EQ(sorted[size_t(i)], i);
    EXPECT_EQ(LEXOVA_ORDERCATEGORIES32("word", names.data(), -1, order.data()), LEXOVA_BAD_CAT_NAME_ERR);
}

// A thesaurus in memory: category name -> words.
class FakeThesaurus : public FormLookups {
  public:
    std::map<std::string, std::vector<std::string>> categories;
    int32_t failWith = 0;
    int32_t Categories(const std::string &word, std::vector<std::string> &names) override
    {
        if (failWith)
            return failWith;
        for (const auto &[name, words] : categories)
            for (const std::string &filed : words)
                if (filed == word)
                    names.push_back(name);
        return int32_t(names.size());
    }
    int32_t WordCount(const std::string &catName) override
    {
        auto found = categories.find(catName);
        return found == categories.end() ? 0 : int32_t(found->second.size());
    }
    int32_t SameButAccents(const std::string &word, std::vector<std::string> &words) override
    {
        for (const auto &[name, filed] : categories)
            for (const std::string &candidate : filed)
                if (Accents_SameFolded(candidate.c_str(), word.c_str()) &&
                    std::find(words.begin(), words.end(), candidate) == words.end())
                    words.push_back(candidate);
        return int32_t(words.size());
    }
};

std::vector<std::string> Forms(FakeThesaurus &thesaurus, const std::string &word, const std::string &language)
{
    std::vector<FoundForm> found;
    EXPECT_EQ(Forms_Find(word, language, thesaurus, found), 0);
    std::vector<std::string> out;
    for (const FoundForm &form : found)
        out.push_back(form.form + "/" + std::to_string(form.kind));
    return out;
}

TEST(FormSearch, AsTypedAloneElseTheFormWhoseCategoriesOfferMost)
{
    FakeThesaurus thesaurus;
    thesaurus.categories = {
        {"happy.adj", {"glad", "happy"}},
        {"frauen.v", {"frauen"}},          // a category of its word alone
        {"Frau.n", {"Dame", "Frau"}},      // an own category with another word
        {"Gattin.n", {"Frau", "Gattin"}},  // contains it with another word
        {"haus.n", {"haus"}},
        {"Haus.n", {"Haus", "Heim"}},
    };
    EXPECT_EQ(Forms(thesaurus, "happy", ""), (std::vector<std::string>{"happy/1"}));
    EXPECT_EQ(Forms(thesaurus, "Happy", ""), (std::vector<std::string>{"happy/2"}));
    EXPECT_EQ(Forms(thesaurus, "HAPPY", ""), (std::vector<std::string>{"happy/2"}));
    EXPECT_EQ(Forms(thesaurus, "frauen", ""), (std::vector<std::string>{"frauen/1"}));
    // The lower case's category holds only itself; the capitalised form has one.
    EXPECT_EQ(Forms(thesaurus, "FRAU", ""), (std::vector<std::string>{"Frau/3"}));
    EXPECT_EQ(Forms(thesaurus, "HAUS", ""), (std::vector<std::string>{"Haus/3", "haus/2"}));
    EXPECT_EQ(Forms(thesaurus, "xyzzy", ""), (std::vector<std::string>{}));
    // No letter case answers: the spellings but for accents, ranked the same way.
    FakeThesaurus accents;
    accents.categories = {{"école.n", {"lycée", "école"}}, {"Ecole.n", {"Ecole"}}, {"eclair.n", {"chou", "eclair"}}};
    EXPECT_EQ(Forms(accents, "Éclair", ""), (std::vector<std::string>{"eclair/5"}));
    EXPECT_EQ(Forms(accents, "ÉCOLE", ""), (std::vector<std::string>{"école/2"}));
    EXPECT_EQ(Forms(accents, "ECOLE", ""), (std::vector<std::string>{"Ecole/3"})); // a letter case first
    EXPECT_EQ(Forms(accents, "ecolé", ""), (std::vector<std::string>{"école/5", "Ecole/5"}));
    // Equal offers: the one with more own categories, then the word's letter case.
    FakeThesaurus ties;
    ties.categories = {{"auto.adv", {"auto", "selbst"}}, {"Auto.n", {"Auto", "Wagen"}},
                       {"Lauf.n", {"Gang", "Lauf"}},    {"lauf.v", {"gehen", "lauf"}},
                       {"lauf 2.v", {"lauf", "renn"}}};
    EXPECT_EQ(Forms(ties, "AUTO", ""), (std::vector<std::string>{"Auto/3", "auto/2"}));
    EXPECT_EQ(Forms(ties, "auTO", ""), (std::vector<std::string>{"auto/2", "Auto/3"}));
    EXPECT_EQ(Forms(ties, "LAUF", ""), (std::vector<std::string>{"lauf/2", "Lauf/3"}));
    if (Forms_Missing("en_US").empty()) {
        EXPECT_EQ(Forms(thesaurus, "happier", "en_US"), (std::vector<std::string>{"happy/4"}));
    }

    thesaurus.failWith = LEXOVA_FILE_READ_ERR;
    std::vector<FoundForm> found;
    EXPECT_EQ(Forms_Find("happy", "", thesaurus, found), LEXOVA_FILE_READ_ERR);
}

// A word filed as typed that is an English inflection offers its base forms after
// it (felt: feel); a word found by a base form offers its other base forms in that
// first-letter case (leaves: leave, then leaf); a word that is no inflection, or is
// not filed as typed, answers as before.
TEST(FormSearch, EnglishInflectionsOfferTheirBaseForms)
{
    if (!Forms_Missing("en_US").empty())
        GTEST_SKIP() << "no WordNet database";
    FakeThesaurus thesaurus;
    thesaurus.categories = {
        {"felt.n", {"felt", "fabric"}}, {"feel.v", {"feel", "sense"}},   {"leave.v", {"go", "leave"}},
        {"leaf.n", {"foliage", "leaf"}}, {"goose.n", {"fowl", "goose"}}, {"happy.adj", {"glad", "happy"}},
    };
    struct Case {
        const char *word;
        std::vector<std::string> forms;
    } cases[] = {
        {"felt", {"felt/1", "feel/6"}},
        {"leaves", {"leave/4", "leaf/6"}}, // the word begins with leave
        {"geese", {"goose/4"}},
        {"happy", {"happy/1"}},
        {"glad", {"glad/1"}},
        {"happier", {"happy/4"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Forms(thesaurus, c.word, "en_US"), c.forms) << c.word;
    // The class the word is its base form's form in: geese is a noun's plural.
    std::vector<FoundForm> found;
    ASSERT_EQ(Forms_Find("geese", "en_US", thesaurus, found), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].wordClass, "n");
    EXPECT_TRUE(Forms_Offered(found, 0));
    ASSERT_EQ(Forms_Find("felt", "en_US", thesaurus, found), 0);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].wordClass, "v");
    EXPECT_TRUE(Forms_Offered(found, 1));
}

// Hunspell's German stems: a base form in the word's first-letter case before a
// capitalised form of a lower-case word (another class: a noun); when the stems
// give no own meaning in that case, the thesaurus's words one or two letters
// shorter and its spellings but for accents, in that case, come first.
TEST(FormSearch, GermanFormsInTheWordsCaseBeforeAnotherClass)
{
    if (!Forms_Missing("de_DE").empty())
        GTEST_SKIP() << "no Hunspell de_DE dictionary";
    FakeThesaurus thesaurus;
    thesaurus.categories = {
        {"klein.", {"gering", "klein"}},      {"Kleine.", {"Kind", "Kleine"}},   {"Garten.", {"Garten", "Park"}},
        {"gären.", {"brauen", "gären"}},      {"Auge.", {"Auge", "Blick"}},      {"äugen.", {"blicken", "äugen"}},
        {"Übung.", {"Training", "Übung"}},    {"üben.", {"trainieren", "üben"}}, {"Haus.", {"Haus", "Heim"}},
        {"haus.", {"haus", "zuhause"}},       {"Stadt.", {"Ort", "Stadt"}},
    };
    struct Case {
        const char *word;
        std::vector<std::string> forms;
    } cases[] = {
        {"kleine", {"klein/4", "Kleine/3"}},
        {"Gärten", {"Garten/5", "gären/4"}},
        {"Augen", {"Auge/4"}},
        {"Übungen", {"Übung/4", "üben/4"}},
        {"Häuser", {"Haus/4", "haus/4"}},
        {"Städte", {"Stadt/4"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Forms(thesaurus, c.word, "de_DE"), c.forms) << c.word;
}

// Categories of a word offered through several forms: those named after any of
// them are own, by each one's uses over its share; a base form's categories in a class the word
// is not its form in come after the other own ones; with places only, the first
// form's meanings come before an offered form's.
TEST(Meanings, OfferedFormsCountAsOwnTheirClassFirst)
{
    struct Case {
        std::vector<MeaningForm> forms;
        std::vector<const char *> names;
        std::vector<MeaningUse> uses;
        std::vector<std::string> order;
        int32_t own;
    } cases[] = {
        {{{"felt", "", 1}, {"feel", "v", 4}},
         {"feel.n", "feel.v", "felt.n", "sense.v"},
         {{9, 0}, {50, 0}, {2, 0}, {0, 0}},
         {"feel.v", "felt.n", "feel.n", "sense.v"},
         3},
        // A verb's uses are shared by its four forms: meaning's own noun stays first.
        {{{"meaning", "", 1}, {"mean", "v", 4}}, {"mean.v", "meaning.n"}, {{93, 0}, {48, 0}}, {"meaning.n", "mean.v"}, 2},
        {{{"goose", "n", 1}}, {"goose.n", "goose.v"}, {{1, 0}, {3, 0}}, {"goose.n", "goose.v"}, 2},
        {{{"goose", "", 1}}, {"goose.n", "goose.v"}, {{1, 0}, {3, 0}}, {"goose.v", "goose.n"}, 2},
        {{{"leave", "", 1}, {"leaf", "n", 1}},
         {"leaf.n", "leaf.v", "leave.v"},
         {{0, 1}, {0, 1}, {0, 1}},
         {"leave.v", "leaf.n", "leaf.v"},
         3},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> order(c.names.size());
        EXPECT_EQ(Meanings_OrderForForms(c.forms.data(), int32_t(c.forms.size()), c.names.data(), c.uses.data(),
                                         int32_t(c.names.size()), order.data()),
                  c.own)
            << c.forms[0].word;
        std::vector<std::string> shown;
        for (int32_t index : order)
            shown.push_back(c.names[size_t(index)]);
        EXPECT_EQ(shown, c.order) << c.forms[0].word;
    }
}

TEST(FormLanguage, SettingThenGuessThenEnvironment)
{
    EXPECT_EQ(Forms_DictionaryName("de_DE.UTF-8"), "de_DE");
    EXPECT_EQ(Forms_DictionaryName("fr_FR@euro"), "fr_FR");
    EXPECT_EQ(Forms_DictionaryName("en"), "en_US");
    EXPECT_EQ(Forms_DictionaryName("C.UTF-8"), "");
    EXPECT_EQ(Forms_DictionaryName("/some/where/xx_YY"), "/some/where/xx_YY");
    EXPECT_EQ(Forms_DictionaryName("zz"), "zz"); // no such dictionary: kept, and reported missing
    EXPECT_FALSE(Forms_Missing("zz").empty());

    FakeThesaurus german;
    german.categories = {{"Haus.n", {"Haus", "Heim"}}, {"gut.adj", {"gut", "prima"}}, {"Zeit.n", {"Zeit"}}};
    std::string language;
    EXPECT_EQ(Forms_GuessLanguage(german, language), 0);
    EXPECT_EQ(language, "de");
    EXPECT_EQ(Forms_Language("fr_FR", german, language), 0);
    EXPECT_EQ(language, "fr_FR");
    FakeThesaurus unknown;
    unknown.categories = {{"Haus.n", {"Haus"}}}; // one word is no guess
    EXPECT_EQ(Forms_GuessLanguage(unknown, language), 0);
    EXPECT_EQ(language, "");
}

// Worked out once, the language is given again without a lookup until the
// configured text or the thesauri (their count of changes) differ.
TEST(FormLanguage, KeptUntilTheSettingOrTheThesauriChange)
{
    struct CountingThesaurus : FakeThesaurus {
        int lookups = 0;
        int32_t Categories(const std::string &word, std::vector<std::string> &names) override
        {
            ++lookups;
            return FakeThesaurus::Categories(word, names);
        }
    } german;
    german.categories = {{"Haus.n", {"Haus", "Heim"}}, {"gut.adj", {"gut", "prima"}}};
    KeptFormLanguage kept{};
    std::string language;
    EXPECT_EQ(Forms_KeptLanguage(kept, "", 1, german, language), 0);
    EXPECT_EQ(language.substr(0, 2), "de");
    int guessed = german.lookups;
    EXPECT_GT(guessed, 0);
    language.clear();
    EXPECT_EQ(Forms_KeptLanguage(kept, "", 1, german, language), 0);
    EXPECT_EQ(language.substr(0, 2), "de");
    EXPECT_EQ(german.lookups, guessed);
    EXPECT_EQ(Forms_KeptLanguage(kept, "", 2, german, language), 0);
    EXPECT_EQ(german.lookups, 2 * guessed);
    EXPECT_EQ(Forms_KeptLanguage(kept, "fr_FR", 2, german, language), 0);
    EXPECT_EQ(language, "fr_FR");
    german.failWith = LEXOVA_FILE_READ_ERR; // a failed guess is not kept
    EXPECT_EQ(Forms_KeptLanguage(kept, "", 2, german, language), LEXOVA_FILE_READ_ERR);
    EXPECT_EQ(Forms_KeptLanguage(kept, "", 2, german, language), LEXOVA_FILE_READ_ERR);
}

TEST(FormReplacement, TheTypedWordsLetterCaseAndForm)
{
    const struct {
        const char *model, *text, *expected;
    } cases[] = {
        {"Houses", "abodes", "Abodes"}, {"HAPPY", "glad", "GLAD"},   {"happy", "glad", "glad"},
        {"Über", "ändern", "Ändern"},   {"ÜBER", "ändern", "ÄNDERN"}, {"I", "me", "Me"},
        {"McDonald", "burger joint", "Burger joint"},
    };
    for (const auto &each : cases)
        EXPECT_EQ(Forms_LetterCaseOf(each.model, each.text), each.expected) << each.model;
    bool inflected = true;
    EXPECT_EQ(Forms_Replacement("de_DE", "Häuser", "", "n", "heim", inflected), "Heim");
    EXPECT_FALSE(inflected);
    if (Forms_Missing("en_US").empty()) {
        EXPECT_EQ(Forms_Replacement("en_US", "Ran", "run", "v", "hurry", inflected), "Hurried");
        EXPECT_TRUE(inflected);
    }
}

} // namespace

namespace {

// Letter case reads UTF-8 strictly: a word that is not UTF-8 throughout (an
// overlong form, a surrogate, a cut sequence) is an 8-bit word, and only its ASCII
// letters change case.
TEST(LetterCase, OnlyStrictUtf8IsReadAsCharacters)
{
    struct Case {
        const char *word, *lower, *capitalized;
    } cases[] = {
        {"\xc3\x89" "cole", "\xc3\xa9" "cole", "\xc3\x89" "cole"},        // École
        {"A\xc1\x81", "a\xc1\x81", "A\xc1\x81"},                          // an overlong "A" stays bytes
        {"A\xed\xa0\x80", "a\xed\xa0\x80", "A\xed\xa0\x80"},              // a surrogate
        {"\xc9" "COLE", "\xc9" "cole", "\xc9" "cole"},                    // Latin-1 É: not UTF-8
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Forms_LowerCase(c.word), c.lower) << c.word;
        EXPECT_EQ(Forms_Capitalized(c.word), c.capitalized) << c.word;
    }
}

// The first letter's case, as the lower case reads it: ASCII words, UTF-8 ones
// (capital I with dot is one byte in lower case), and 8-bit words (Latin-1 É is
// no letter there).
TEST(LetterCase, AnInitialIsUpperWhenItsLowerCaseDiffers)
{
    struct Case {
        const char *word;
        bool upper;
    } cases[] = {
        {"Apple", true},         {"apple", false},       {"", false},
        {"1a", false},           {"\u00c9cole", true},   {"\u00e9cole", false},
        {"\u0130stanbul", true}, {"\xc9\x43OLE", false}, {"A\xc1\x81", true},
        {"a\xc1\x81", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Forms_InitialIsUpper(c.word), c.upper) << c.word;
}

} // namespace
