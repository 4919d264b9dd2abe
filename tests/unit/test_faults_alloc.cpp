// Allocation failures at every point: each operation of the engine exports, the
// text store, the compressed reader and the compressor runs with its 1st, 2nd, ...
// allocation failing until a run completes with no failure fired. A failure must
// give LEXOVA_OUT_OF_MEMORY_ERR with an "out of memory" log line (only suggestions
// may instead leave out a candidate that could not be stored, and offer other
// known words), must leak nothing (checked by the leak checker in the sanitizer
// build), and must leave the session usable: the same operation then gives the
// full result.
#include "base/alloc.h"
#include "engine/editing.h"
#include "lexova.h"
#include "platform/debugger.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <set>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define LEXOVA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEXOVA_LEAK_CHECK 1
#endif
#endif
#ifdef LEXOVA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// What one run of an operation gave: its first result code and what it handed out.
struct Outcome {
    int code = 0;
    std::vector<std::string> items;
    bool operator==(const Outcome &other) const = default;
};

std::string describe(const Outcome &outcome)
{
    std::string text = "code " + std::to_string(outcome.code) + ":";
    for (const std::string &item : outcome.items)
        text += " " + item;
    return text;
}
void PrintTo(const Outcome &outcome, std::ostream *out) { *out << describe(outcome); }

// Whether a failure may show as a result made without the words that could not be
// stored (whose items then pass a check) instead of -2.
enum class OnFailure { OutOfMemory, OutOfMemoryOrFewer };
using ItemCheck = std::function<bool(const std::string &item)>;

// Collects a GetFirst/GetNext walk.
Outcome walk(int16_t first, char *buf, const std::function<int16_t()> &next)
{
    Outcome outcome{first, {}};
    for (int16_t more = first; more == 1; more = next())
        outcome.items.emplace_back(buf);
    return outcome;
}

long faultPointsTried = 0;

// A user thesaurus with more categories holding "glad" and more words in one
// category than a list's first block holds, so lists grow on the way.
std::string userThesaurus()
{
    std::string text = ":happy.adj /sad.adj\nblithe, glad\n:jolly.adj\nmerry, jovial\n";
    for (char letter = 'a'; letter <= 'r'; ++letter)
        text += std::string(":glad") + letter + ".adj\nglad, " + letter + "glee\n";
    text += ":lot.n\n";
    for (char letter = 'a'; letter <= 't'; ++letter)
        text += std::string(1, letter) + "heap, ";
    return text + "\n";
}

struct AllocationFaults : ::testing::Test {
    Sandbox sandbox;
    std::string prefixes = sandbox.copyFixture("tests/fixtures/reliability/prefixes.txt", "prefixes.txt");
    std::string suffixes = sandbox.copyFixture("tests/fixtures/reliability/suffixes.txt", "suffixes.txt");
    std::string words = sandbox.copyFixture("tests/fixtures/reliability/words.txt", "words.txt");
    std::string compressedPath = sandbox.path("words.tth");
    std::string userPath = sandbox.write("user.txt", userThesaurus());
    int16_t sid = -1;
    int16_t compressed = -1;
    int16_t user = -1;

    void SetUp() override
    {
        sid = LEXOVA_OPENSESSION();
        ASSERT_GE(sid, 0);
        char buf[256];
        ASSERT_EQ(LEXOVA_COMPRESSINIT(sid, compressedPath.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
        ASSERT_EQ(LEXOVA_COMPRESSFILE(sid, words.c_str(), buf, 32, buf + 32, 32), 0);
        ASSERT_EQ(LEXOVA_COMPRESSEND(sid, buf, sizeof buf), 0);
        compressed = LEXOVA_OPENTHESAURUS(sid, compressedPath.c_str());
        user = LEXOVA_OPENTHESAURUS(sid, userPath.c_str());
        ASSERT_EQ(compressed, 0);
        ASSERT_EQ(user, 1);
    }

    void TearDown() override
    {
        Lexova_FailAllocationAfter(0);
        if (sid >= 0)
            LEXOVA_CLOSESESSION(sid);
    }

    // Runs operation with each allocation failing in turn; undo (when given) puts
    // the session back after a run that succeeded, so every run starts alike.
    void everyFailure(const char *name, const std::function<Outcome()> &operation, OnFailure rule,
                      const std::function<void()> &undo = nullptr, ItemCheck acceptable = nullptr)
    {
        Outcome reference = operation();
        if (undo)
            undo();
        ASSERT_GE(reference.code, 0) << name << " fails without injected failures";
        if (!acceptable)
            acceptable = [&](const std::string &item) {
                return std::find(reference.items.begin(), reference.items.end(), item) != reference.items.end();
            };
        long points = 0, shorter = 0;
        for (long n = 1;; ++n) {
            ASSERT_LT(n, 100000) << name << ": no run completed";
            DebuggerCapture log;
            Lexova_FailAllocationAfter(n);
            Outcome outcome = operation();
            bool fired = Lexova_InjectedFailureFired();
            Lexova_FailAllocationAfter(0);
            if (!fired) {
                EXPECT_EQ(outcome, reference) << name << ": the run with no failure differs";
                if (undo)
                    undo();
                break;
            }
            ++points;
            bool outOfMemory = outcome.code == LEXOVA_OUT_OF_MEMORY_ERR;
            if (outOfMemory) {
                EXPECT_NE(log.text().find(": out of memory"), std::string::npos)
                    << name << ", allocation " << n << ": -2 without its log line";
            } else if (rule == OnFailure::OutOfMemoryOrFewer && outcome.code >= 0) {
                ++shorter;
                for (const std::string &item : outcome.items)
                    EXPECT_TRUE(acceptable(item)) << name << ", allocation " << n << ": " << item
                                                  << " does not belong in the result";
            } else
                ADD_FAILURE() << name << ", allocation " << n << " failed: " << describe(outcome)
                              << ", expected -2; full result " << describe(reference);
            if (outcome.code >= 0 && undo)
                undo();
            // The session goes on: the same operation now gives the full result.
            Outcome again = operation();
            EXPECT_EQ(again, reference) << name << ", after allocation " << n << " failed";
            if (undo)
                undo();
        }
        faultPointsTried += points;
        std::printf("fault points: %s: %ld allocations failed in turn (%ld gave a shorter result)\n", name,
                    points, shorter);
#ifdef LEXOVA_LEAK_CHECK
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << name << " leaked";
#endif
    }

    Outcome categories(const char *word)
    {
        char buf[32];
        return walk(LEXOVA_GETFIRSTCATEGORY(sid, word, buf, 32), buf,
                    [&] { return LEXOVA_GETNEXTCATEGORY(sid, buf, 32); });
    }
    Outcome synonyms(const char *catName)
    {
        char buf[32];
        return walk(LEXOVA_GETFIRSTSYNONYM(sid, catName, buf, 32), buf,
                    [&] { return LEXOVA_GETNEXTSYNONYM(sid, buf, 32); });
    }
    Outcome userCategoryNames()
    {
        char buf[32];
        return walk(Lexova_ReadFirstCategoryName(sid, user, buf, 32), buf,
                    [&] { return Lexova_ReadNextCategoryName(sid, buf, 32); });
    }
    Outcome userWords(const char *catName)
    {
        char buf[32];
        return walk(Lexova_ReadFirstCategoryWord(sid, user, catName, buf, 32), buf,
                    [&] { return Lexova_ReadNextCategoryWord(sid, buf, 32); });
    }
};

// A scratch pool's blocks, small and large, take every byte asked for (more where
// their size class has it), are aligned, come zero-filled when asked even where
// the block was used before, are counted and failed as any allocation, and go
// back to the pool for the next request of their class. Once the pool goes, none
// of its pages is mapped any more.
TEST(ScratchPool, BlocksComeAlignedZeroedCountedAndGoBackWithThePool)
{
    std::vector<char *> seen;
    {
        ScratchPool pool(1 << 16);
        for (size_t size : {size_t(1), size_t(64), size_t(4000), size_t(5000), size_t(3) << 20}) {
            long before = Lexova_AllocationsMade();
            size_t usable = 0;
            char *block = static_cast<char *>(pool.Allocate(size, &usable));
            ASSERT_NE(block, nullptr) << size;
            EXPECT_EQ(Lexova_AllocationsMade(), before + 1);
            EXPECT_GE(usable, size);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u) << size;
            std::fill(block, block + usable, 'x');
            pool.Release(block);
            size_t mapped = pool.MappedBytes();
            char *again = static_cast<char *>(pool.AllocateZero(size));
            EXPECT_EQ(again, block) << size << ": the released block serves its class again";
            EXPECT_EQ(pool.MappedBytes(), mapped);
            EXPECT_EQ(std::count(again, again + size, 0), long(size)) << size;
            seen.push_back(again); // kept: the next sizes take blocks of their own
            Lexova_FailAllocationAfter(1);
            EXPECT_EQ(pool.Allocate(size), nullptr) << size;
            EXPECT_TRUE(Lexova_InjectedFailureFired());
            Lexova_FailAllocationAfter(0);
        }
        EXPECT_EQ(std::set<char *>(seen.begin(), seen.end()).size(), seen.size());
        EXPECT_GE(pool.MappedBytes(), size_t(3) << 20);
        pool.Release(nullptr);
    }
    long page = sysconf(_SC_PAGESIZE);
    for (char *block : seen) {
        unsigned char resident;
        void *start = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(block) / page * page);
        EXPECT_EQ(mincore(start, size_t(page), &resident), -1);
        EXPECT_EQ(errno, ENOMEM) << "the page of a block is still mapped";
    }
}

TEST_F(AllocationFaults, Sessions)
{
    everyFailure("Lexova_OpenSession", [] {
        int16_t opened = LEXOVA_OPENSESSION();
        return Outcome{opened, {}};
    }, OnFailure::OutOfMemory, [] { LEXOVA_CLOSESESSION(1); });
}

TEST_F(AllocationFaults, OpeningThesauri)
{
    struct Case {
        const char *name;
        std::string path;
    } cases[] = {
        {"Lexova_OpenThesaurus (compressed)", compressedPath},
        {"Lexova_OpenThesaurus (text)", words},
    };
    const Outcome before = categories("glad");
    for (const Case &each : cases) {
        // A failed open leaves its slot free, so the next open gets the same id.
        everyFailure(each.name, [&] {
            return Outcome{LEXOVA_OPENTHESAURUS(sid, each.path.c_str()), {}};
        }, OnFailure::OutOfMemory, [&] { LEXOVA_CLOSETHESAURUS(sid, 2); });
    }
    // The thesauri opened before answer as they did.
    EXPECT_EQ(categories("glad"), before);
    EXPECT_EQ(before.items.size(), 19u);
    // A store that cannot be made after its file was created leaves that empty file
    // behind; each run starts without it.
    std::string created = sandbox.path("created.txt");
    everyFailure("Lexova_CreateThesaurus", [&] {
        std::remove(created.c_str());
        int16_t thesId = LEXOVA_CREATETHESAURUS(sid, created.c_str());
        EXPECT_TRUE(Sandbox::exists(created));
        EXPECT_EQ(Sandbox::read(created), "");
        return Outcome{thesId, {}};
    }, OnFailure::OutOfMemory, [&] { LEXOVA_CLOSETHESAURUS(sid, 2); });
}

TEST_F(AllocationFaults, Lookups)
{
    everyFailure("Lexova_GetFirstCategory", [&] { return categories("glad"); }, OnFailure::OutOfMemory);
    everyFailure("Lexova_GetFirstSynonym", [&] { return synonyms("happy.adj"); }, OnFailure::OutOfMemory);
    everyFailure("Lexova_GetFirstSynonym (long lists)", [&] { return synonyms("lot.n"); }, OnFailure::OutOfMemory);
    everyFailure("Lexova_GetCategoryAntonym", [&] {
        char buf[32];
        int16_t found = LEXOVA_GETCATEGORYANTONYM(sid, "sad.adj", buf, 32);
        return Outcome{found, {found == 1 ? buf : ""}};
    }, OnFailure::OutOfMemory);
}

TEST_F(AllocationFaults, Suggestions)
{
    // A word that could not be stored for scoring is not offered; another known
    // word may then take its place among the sixteen.
    auto known = [&](const std::string &word) {
        char buf[32];
        return LEXOVA_GETFIRSTCATEGORY(sid, word.c_str(), buf, 32) == 1;
    };
    everyFailure("Lexova_GetFirstSuggestion", [&] {
        char buf[32];
        return walk(LEXOVA_GETFIRSTSUGGESTION(sid, "hapy", buf, 32), buf,
                    [&] { return LEXOVA_GETNEXTSUGGESTION(sid, buf, 32); });
    }, OnFailure::OutOfMemoryOrFewer, nullptr, known);
}

TEST_F(AllocationFaults, EditingTheTextStore)
{
    // A failed edit leaves the store as it was; undo removes a word that went in.
    struct Case {
        const char *name;
        const char *category;
        const char *word;
    } cases[] = {
        {"Lexova_AddWord (new word)", "happy.adj", "sunny"},
        {"Lexova_AddWord (new category)", "calm.adj", "serene"},
    };
    for (const Case &each : cases)
        everyFailure(each.name, [&] {
            int16_t added = LEXOVA_ADDWORD(sid, user, each.category, each.word);
            Outcome outcome = userWords(each.category);
            if (added < 0 || outcome.code >= 0)
                outcome.code = added;
            return outcome;
        }, OnFailure::OutOfMemory, [&] { LEXOVA_DELWORD(sid, user, each.category, each.word); });
    everyFailure("Lexova_ReadFirstCategoryName", [&] { return userCategoryNames(); }, OnFailure::OutOfMemory);
    everyFailure("Lexova_ReadFirstCategoryWord", [&] { return userWords("lot.n"); }, OnFailure::OutOfMemory);
}

TEST_F(AllocationFaults, SavingAtClose)
{
    ASSERT_EQ(LEXOVA_ADDWORD(sid, user, "jolly.adj", "gay"), 0);
    everyFailure("Lexova_CloseThesaurus (edited)", [&] {
        int16_t closed = LEXOVA_CLOSETHESAURUS(sid, user);
        Outcome outcome{closed, {Sandbox::read(userPath)}};
        return outcome;
    }, OnFailure::OutOfMemory, [&] {
        ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, userPath.c_str()), user);
        ASSERT_EQ(LEXOVA_ADDWORD(sid, user, "jolly.adj", "gay"), 0);
    });
}

TEST_F(AllocationFaults, Compression)
{
    std::string output = sandbox.path("again.tth");
    everyFailure("Lexova_CompressInit/File/End", [&] {
        char catBuf[32], wordBuf[32], buf[256];
        int code = LEXOVA_COMPRESSINIT(sid, output.c_str(), prefixes.c_str(), suffixes.c_str());
        if (code == 0)
            code = LEXOVA_COMPRESSFILE(sid, words.c_str(), catBuf, 32, wordBuf, 32);
        if (code == 0)
            code = LEXOVA_COMPRESSEND(sid, buf, sizeof buf);
        Outcome outcome{code, {}};
        if (code == 0)
            outcome.items.push_back(Sandbox::read(output));
        // A failed compression leaves no output behind once the session moves on.
        LEXOVA_COMPRESSEND(sid, buf, sizeof buf);
        return outcome;
    }, OnFailure::OutOfMemory, [&] { std::remove(output.c_str()); });
}

// Printed once, after every walk of this binary.
struct FaultTotal : ::testing::Environment {
    void TearDown() override
    {
        if (faultPointsTried)
            std::printf("fault points: %ld allocation failures tried in all\n", faultPointsTried);
    }
};
const auto *const faultTotal = ::testing::AddGlobalTestEnvironment(new FaultTotal);

} // namespace
