// Load: sixteen threads, each with its own session (all sixteen the library has),
// open the same compressed and text thesauri and look words up, ask for
// suggestions, and each edits a text thesaurus of its own between lookups, for a
// fixed number of rounds. Every answer must equal the one a single thread got
// beforehand, and each edited file must hold exactly its own thread's edits.
#include "base/names.h"
#include "base/sortedlist.h"
#include "lexova.h"
#include "tests/sandbox.h"
#include "tests/unit/walk.h"
#include "text/textstore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// These threads take up all the sessions, so a session still open from the reference run would
// leave one of them without its own.
const int Threads = 16;
// Sixty is a multiple of every cycle used below (12 queries, 4 categories, deletes in a pattern of
// 6 rounds, antonyms every 5), so each thread asks each query five times and ends on whole cycles.
const int Rounds = 60;

// Everything one query gives: categories of the word, then for each category its
// words and antonym, then the suggestions for the word.
Answer query(int16_t sid, const std::string &word, long *operations)
{
    Answer all = walk([&](char *buf) { return LEXOVA_GETFIRSTCATEGORY(sid, word.c_str(), buf, 32); },
                      [&](char *buf) { return LEXOVA_GETNEXTCATEGORY(sid, buf, 32); });
    *operations += long(all.size());
    // The walk's first entry is not a category, so it is left out here. The rest are copied
    // because the loop appends to the full answer, which could move the elements it would be
    // iterating over.
    Answer categories(all.begin() + 1, all.end());
    for (const std::string &category : categories) {
        Answer words = walk([&](char *buf) { return LEXOVA_GETFIRSTSYNONYM(sid, category.c_str(), buf, 32); },
                            [&](char *buf) { return LEXOVA_GETNEXTSYNONYM(sid, buf, 32); });
        char antonym[32] = "";
        int16_t found = LEXOVA_GETCATEGORYANTONYM(sid, category.c_str(), antonym, 32);
        *operations += long(words.size()) + 1;
        // The marks "|", "~" and "?" keep the parts apart in one flat list, so a word that moved
        // from one category to another, or into the suggestions, changes the answer.
        all.push_back("|" + category);
        all.insert(all.end(), words.begin(), words.end());
        // The result code is always recorded, the name only when the code is 1: a hit on sad.adj
        // gives "~1sad.adj", a result of 0 gives "~0". What the buffer holds after a miss
        // therefore never enters the comparison.
        all.push_back("~" + std::to_string(found) + (found == 1 ? antonym : ""));
    }
    Answer suggestions = walk([&](char *buf) { return LEXOVA_GETFIRSTSUGGESTION(sid, word.c_str(), buf, 32); },
                              [&](char *buf) { return LEXOVA_GETNEXTSUGGESTION(sid, buf, 32); });
    *operations += long(suggestions.size());
    all.push_back("?");
    all.insert(all.end(), suggestions.begin(), suggestions.end());
    return all;
}

// A text thesaurus as category -> (antonym, words).
struct Category {
    std::string antonym;
    std::set<std::string> words;
    // The comparison goes member by member, and the words are in a set, so the order in which they
    // were added or read makes no difference.
    bool operator==(const Category &other) const = default;
};
using Thesaurus = std::map<std::string, Category>;

// Reads the file through the text store directly, without a session, so the check does not rest on
// the lookup calls under load. If the file does not open, the expectation fails and an empty
// thesaurus comes back.
Thesaurus readBack(const std::string &path)
{
    Thesaurus thesaurus;
    TThes *thes = nullptr;
    EXPECT_EQ(TThes_Open(path.c_str(), &thes), 0) << path;
    if (!thes)
        return thesaurus;
    SortedList *names = SortedList_Create(NameRecordSize, CompareByName);
    thes->ReadCatNames(names);
    char name[NameRecordSize];
    for (int more = SortedList_First(names, name); more; more = SortedList_Next(names, name)) {
        // Indexing creates the entry even if no words follow, so a category left empty in the file
        // would still show up as a difference.
        Category &category = thesaurus[name];
        char antonym[NameRecordSize] = "";
        if (thes->GetAntonym(name, antonym, sizeof antonym) == 1)
            category.antonym = antonym;
        // Each category gets a fresh list, so no words carry over from the one before.
        SortedList *words = SortedList_Create(NameRecordSize, CompareByName);
        thes->GetSynonyms(name, words);
        char word[NameRecordSize];
        for (int next = SortedList_First(words, word); next; next = SortedList_Next(words, word))
            category.words.insert(word);
        SortedList_Free(words);
    }
    SortedList_Free(names);
    TThes_Close(thes);
    return thesaurus;
}

TEST(Stress, SixteenSessionsAgreeWithOneAndKeepTheirOwnEdits)
{
    Sandbox sandbox;
    std::string prefixes = sandbox.copyFixture("tests/fixtures/reliability/prefixes.txt", "prefixes.txt");
    std::string suffixes = sandbox.copyFixture("tests/fixtures/reliability/suffixes.txt", "suffixes.txt");
    std::string words = sandbox.copyFixture("tests/fixtures/reliability/words.txt", "words.txt");
    // Only a path so far: the compress calls below create the file, and they must finish before
    // anything opens it.
    std::string compressed = sandbox.path("words.tth");
    std::string shared = sandbox.write("shared.txt", ":glad.adj /sad.adj\ncheerful, happy, pleased\n"
                                                     ":home.n\nabode, dwelling, house\n"
                                                     ":swift.adj /slow.adj\nfast, fleet, quick\n");
    const std::vector<std::string> queries = {"glad", "house", "fast", "dwelling", "blue", "hapy",
                                              "quik", "running", "unknown", "cheerful", "sprint", "home"};

    // The reference: every query answered by one session, alone.
    std::map<std::string, Answer> reference;
    {
        int16_t sid = LEXOVA_OPENSESSION();
        ASSERT_EQ(sid, 0);
        char buf[256];
        ASSERT_EQ(LEXOVA_COMPRESSINIT(sid, compressed.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
        ASSERT_EQ(LEXOVA_COMPRESSFILE(sid, words.c_str(), buf, 32, buf + 32, 32), 0);
        ASSERT_EQ(LEXOVA_COMPRESSEND(sid, buf, sizeof buf), 0);
        ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, compressed.c_str()), 0);
        // Thesaurus ids count up from 0 within a session. Each thread opens the same two in the
        // same order, so the answers can be compared entry by entry.
        ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, shared.c_str()), 1);
        long ignored = 0;
        for (const std::string &word : queries)
            reference[word] = query(sid, word, &ignored);
        // Closing here gives the session back before the threads claim all sixteen.
        ASSERT_EQ(LEXOVA_CLOSESESSION(sid), 0);
    }
    ASSERT_GT(reference["glad"].size(), 4u); // found in both thesauri

    std::atomic<long> operations{0};
    std::atomic<int> mismatches{0};
    // These vectors get their full size before any thread starts, and each thread writes only the
    // elements at its own index, so they need no lock.
    std::vector<Thesaurus> expected(Threads);
    std::vector<std::string> ownPaths(Threads);
    std::vector<std::string> failures(Threads);
    for (int thread = 0; thread < Threads; ++thread)
        ownPaths[thread] = sandbox.path("own" + std::to_string(thread) + ".txt");

    auto work = [&](int thread) {
        long done = 0;
        // Keeps the thread's first message, the one nearest the cause, but counts every failure.
        // It does not stop the thread: where going on makes no sense, the caller returns with it.
        auto fail = [&](const std::string &what) {
            if (failures[thread].empty())
                failures[thread] = what;
            ++mismatches;
        };
        int16_t sid = LEXOVA_OPENSESSION();
        // Any id from 0 up will do, since the threads race for the sessions.
        if (sid < 0)
            return fail("no session: " + std::to_string(sid));
        if (LEXOVA_OPENTHESAURUS(sid, compressed.c_str()) != 0 || LEXOVA_OPENTHESAURUS(sid, shared.c_str()) != 1)
            return fail("shared thesauri did not open");
        const std::string &own = ownPaths[thread];
        // With ids 0 and 1 taken, the new thesaurus must get 2. It is closed at once so that every
        // round can begin by reopening the file.
        int16_t ownId = LEXOVA_CREATETHESAURUS(sid, own.c_str());
        if (ownId != 2 || LEXOVA_CLOSETHESAURUS(sid, ownId) != 0)
            return fail("own thesaurus not created: " + std::to_string(ownId));
        done += 5;
        Thesaurus &model = expected[thread];
        // What an add files: the word, and in a category it makes the word of its name.
        auto fileInModel = [&model](const std::string &category, const std::string &word) {
            // The name's word is filed only when the category is new: the first add to t3cat1.n
            // leaves t3cat1 and the added word.
            if (!model.count(category))
                model[category].words.insert(category.substr(0, category.find('.')));
            model[category].words.insert(word);
        };
        std::string tag = "t" + std::to_string(thread);
        for (int round = 0; round < Rounds; ++round) {
            // The thread number shifts the starting point, so neighbouring threads ask different
            // words at once: in round 0 thread 0 asks "glad", thread 1 "house", and thread 12
            // "glad" again.
            const std::string &word = queries[size_t(round + thread) % queries.size()];
            // The thread's own thesaurus is closed at this point. Were it open, its edits could
            // turn up in answers that the reference, made from the two shared files alone, does
            // not have.
            if (query(sid, word, &done) != reference[word])
                fail("query " + word + " in round " + std::to_string(round));

            // An edit batch on the thread's own thesaurus, saved by closing it.
            int16_t id = LEXOVA_OPENTHESAURUS(sid, own.c_str());
            if (id != 2)
                return fail("own thesaurus did not reopen: " + std::to_string(id));
            std::string category = tag + "cat" + std::to_string(round % 4) + ".n";
            std::string added = tag + "word" + std::to_string(round);
            if (LEXOVA_ADDWORD(sid, id, category.c_str(), added.c_str()) != 0)
                fail("add " + added);
            fileInModel(category, added);
            ++done;
            // Round 2 deletes the word of round 0, and round 5 (5 - 2 - 3) tries it again; rounds
            // 8 and 11 do the same with the word of round 6.
            if (round % 3 == 2) {
                // A word of an earlier round; every other time one already deleted.
                int from = round - 2 - 3 * ((round / 3) % 2);
                std::string earlier = tag + "word" + std::to_string(from);
                std::string fromCategory = tag + "cat" + std::to_string(from % 4) + ".n";
                // The count comes first because indexing a missing category would add it to the
                // model.
                bool known = model.count(fromCategory) && model[fromCategory].words.count(earlier);
                // The expected code comes from the model before the delete changes it. In round 5
                // word 0 is gone but its category still holds other words, so the unknown word
                // error is wanted.
                int16_t wanted = known ? 0 : model.count(fromCategory) ? LEXOVA_UNKNOWN_WORD_ERR : LEXOVA_UNKNOWN_CAT_ERR;
                int16_t deleted = LEXOVA_DELWORD(sid, id, fromCategory.c_str(), earlier.c_str());
                if (deleted != wanted)
                    fail("delete " + earlier + ": " + std::to_string(deleted));
                if (known) {
                    model[fromCategory].words.erase(earlier);
                    // The model drops a category along with its last word, so the file must not
                    // keep an empty one.
                    if (model[fromCategory].words.empty())
                        model.erase(fromCategory);
                }
                ++done;
            }
            if (round % 5 == 4) {
                std::string antonym = tag + "opposite" + std::to_string(round) + ".n";
                // An antonym names a category of the thesaurus: it is filed first.
                if (LEXOVA_ADDWORD(sid, id, antonym.c_str(), "contrary") != 0)
                    fail("add " + antonym);
                fileInModel(antonym, "contrary");
                if (LEXOVA_SETCATEGORYANTONYM(sid, id, category.c_str(), antonym.c_str()) != 0)
                    fail("antonym of " + category);
                // A later antonym replaces the earlier one: cat0 is given one in rounds 4, 24 and
                // 44, and the last stays. The opposite categories themselves remain in the model.
                model[category].antonym = antonym;
                ++done;
            }
            // The edits reach the file here, so a failed save shows in this result.
            int16_t closed = LEXOVA_CLOSETHESAURUS(sid, id);
            if (closed != 0)
                fail("save in round " + std::to_string(round) + ": " + std::to_string(closed));
            done += 2;
        }
        if (LEXOVA_CLOSESESSION(sid) != 0)
            fail("session did not close");
        operations += done + 1;
    };

    auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int thread = 0; thread < Threads; ++thread)
        threads.emplace_back(work, thread);
    // Once all threads are joined, their models and messages can be read without locking, and
    // their files are no longer being edited.
    for (std::thread &thread : threads)
        thread.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    for (int thread = 0; thread < Threads; ++thread) {
        EXPECT_EQ(failures[thread], "") << "thread " << thread;
        // Without this, a thread that stopped before its first edit could pass the next check, its
        // empty model matching an empty read.
        EXPECT_FALSE(expected[thread].empty());
        EXPECT_TRUE(readBack(ownPaths[thread]) == expected[thread]) << "thread " << thread << "'s file";
    }
    EXPECT_EQ(mismatches.load(), 0);
    std::printf("stress: %d threads x %d rounds, %ld library calls in %.2fs, %d mismatches\n", Threads, Rounds,
                operations.load(), seconds, mismatches.load());
}

} // namespace
