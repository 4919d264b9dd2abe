// English base forms: forms/english.cpp against WordNet's own morphstr, word for
// word, on every form of its exception lists and on regular endings put on its
// lemmas, and from threads at once.
#include "forms/english.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef LEXOVA_WORDNET_REFERENCE
extern "C" {
#include <wn.h>
}
#endif

namespace {

#ifdef LEXOVA_WORDNET_REFERENCE
// The base forms as the library forms/ used before: morphstr for each part of
// speech in turn, each form until NULL.
std::vector<std::string> byMorphstr(const std::string &word)
{
    std::vector<std::string> forms;
    for (int partOfSpeech : {NOUN, VERB, ADJ, ADV}) {
        std::string text = word;
        for (char *form = morphstr(text.data(), partOfSpeech); form; form = morphstr(nullptr, partOfSpeech)) {
            std::string base = form;
            std::replace(base.begin(), base.end(), '_', ' ');
            forms.push_back(base);
        }
    }
    return forms;
}

// The first field of every line of a database file (not the licence's lines).
std::vector<std::string> firstFields(const std::string &file)
{
    std::ifstream lines(std::string(LEXOVA_WORDNET_DIR) + "/" + file);
    std::vector<std::string> fields;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != ' ')
            fields.push_back(line.substr(0, line.find(' ')));
    return fields;
}

// Every exception (each part of speech's list), every 200th lemma with the regular
// endings put on, phrases with particles and hyphens, letter cases and marks.
std::vector<std::string> Words()
{
    std::vector<std::string> words = {"looking at",    "takes off hats", "Looking_At",  "hot-dogs",  "dogs-of-war",
                                      "cupsful",       "boxes",          "Mice",        "RAN",       "happier",
                                      "best",          "geese",          "leaves",      "felt",      "axes",
                                      "ss",            "glass",          "is",          "a",         "went in",
                                      "ran out of",    "big(a)",         "running(p)",  "a--b",      "dogs-",
                                      "caught up with", "fell_in_love",  "u.s.",        "mr.",       "häuser",
                                      "aurar",         "involucra",      "offer",       "sudatoria", "gives up"};
    for (const char *list : {"noun.exc", "verb.exc", "adj.exc", "adv.exc"})
        for (std::string &form : firstFields(list))
            words.push_back(form);
    size_t n = 0;
    for (const char *index : {"index.noun", "index.verb", "index.adj"})
        for (const std::string &lemma : firstFields(index))
            if (n++ % 200 == 0)
                for (const char *ending : {"s", "es", "ed", "ing", "er", "est", "ful", ""})
                    words.push_back(lemma + ending);
    return words;
}
#endif

TEST(EnglishForms, AsWordNetsOwnMorphologyGivesThem)
{
#ifndef LEXOVA_WORDNET_REFERENCE
    GTEST_SKIP() << "built without WordNet's library to compare with";
#else
    ASSERT_EQ(English_Missing(), "");
    setenv("WNSEARCHDIR", LEXOVA_WORDNET_DIR, 0);
    ASSERT_EQ(wninit(), 0);
    size_t differ = 0, compared = 0;
    for (const std::string &word : Words()) {
        std::vector<std::string> expected = byMorphstr(word);
        // Two forms are on two lines of noun.exc each; morphstr finds one of them,
        // which one depends on where its bisection lands: both are given here.
        if (word == "aurar")
            expected = {"eyir", "eyrir"};
        if (word == "involucra")
            expected = {"involucre", "involucrum"};
        ++compared;
        if (English_BaseForms(word) != expected && ++differ <= 20)
            ADD_FAILURE() << word << ": " << ::testing::PrintToString(English_BaseForms(word)) << ", morphstr "
                          << ::testing::PrintToString(expected);
    }
    EXPECT_EQ(differ, 0u) << "of " << compared;
    EXPECT_GT(compared, 10000u);
#endif
}

TEST(EnglishForms, ThreadsLookUpAtOnce)
{
    if (!English_Missing().empty())
        GTEST_SKIP() << English_Missing();
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"mice", {"mouse"}},
        {"ran", {"run"}},
        {"happier", {"happy"}},
        {"looking at", {"look at"}},
        {"leaves", {"leaf", "leave", "leave"}},
    };
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2000; ++round)
                for (const auto &[word, bases] : cases)
                    wrong[t] += English_BaseForms(word) != bases;
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

// A word put into the form that a typed word has of its base form: listed forms
// read the other way, the regular endings, phrases in their head, and nothing
// where the typed word is no inflection of the base in that class.
TEST(EnglishForms, AWordInTheFormOfTheTypedOne)
{
    if (!English_Missing().empty())
        GTEST_SKIP() << English_Missing();
    const struct {
        const char *typed, *base, *wordClass, *word, *expected;
    } cases[] = {
        {"ran", "run", "v", "hurry", "hurried"},          // listed past, listed form of the word
        {"ran", "run", "v", "go", "went"},                // a past alone serves past and participle
        {"began", "begin", "v", "get", "got"},            // u for a: begun is the participle
        {"begun", "begin", "v", "get", "gotten"},
        {"eaten", "eat", "v", "consume", "consumed"},
        {"walked", "walk", "v", "stop", "stopped"},       // a doubled consonant, from the list
        {"walked", "walk", "v", "hop", "hopped"},
        {"runs", "run", "v", "pass", "passes"},
        {"runs", "run", "v", "carry", "carries"},
        {"runs", "run", "", "locomote", "locomotes"},     // no class: the first that fits both
        {"running", "run", "v", "dine", "dining"},
        {"looking at", "look at", "v", "watch", "watching"},
        {"mice", "mouse", "n", "rodent", "rodents"},
        {"houses", "house", "n", "church", "churches"},
        {"cities", "city", "n", "child", "children"},
        {"houses", "house", "n", "house of God", "houses of God"},
        {"houses", "house", "n", "letter box", "letter boxes"},
        {"happier", "happy", "adj", "glad", "gladder"},
        {"happier", "happy", "adj", "cheerful", "more cheerful"},
        {"happiest", "happy", "adj", "good", "best"},
        {"happier", "happy", "adj", "merry", "merrier"},
        {"geese", "goose", "v", "prod", ""},              // no verb form of geese
        {"happy", "happy", "adj", "glad", ""},            // no inflection at all
    };
    for (const auto &each : cases)
        EXPECT_EQ(English_FormLike(each.typed, each.base, each.wordClass, each.word), each.expected)
            << each.typed << " " << each.word;
}

} // namespace
