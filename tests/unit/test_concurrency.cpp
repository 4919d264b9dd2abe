// Sessions side by side: a call in progress on one session holds no other back,
// nor does an index build; sessions opening one file at once share one index
// built once, and a build that fails is not tried again by each waiter; a thread opening and closing the file over and over leaves the
// others' answers exact; calls of two threads on one session take turns whole;
// the settings, the log and the client registry stay whole under threads. Built with ThreadSanitizer as well
// (scripts/test.sh), where every unguarded access shows.
#include "base/alloc.h"
#include "base/log.h"
#include "compressed/index.h"
#include "compressed/indexcache.h"
#include "host/registry.h"
#include "host/settings.h"
#include "lexova.h"
#include "platform/debugger.h"
#include "platform/tasks.h"
#include "tests/sandbox.h"
#include "tests/unit/walk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The categories of word, then the words of each.
Answer lookUp(int16_t sid, const std::string &word)
{
    Answer all = walk([&](char *buf) { return LEXOVA_GETFIRSTCATEGORY(sid, word.c_str(), buf, 32); },
                      [&](char *buf) { return LEXOVA_GETNEXTCATEGORY(sid, buf, 32); });
    Answer categories(all.begin() + 1, all.end());
    for (const std::string &category : categories) {
        Answer words = walk([&](char *buf) { return LEXOVA_GETFIRSTSYNONYM(sid, category.c_str(), buf, 32); },
                            [&](char *buf) { return LEXOVA_GETNEXTSYNONYM(sid, buf, 32); });
        all.push_back("|" + category);
        all.insert(all.end(), words.begin(), words.end());
    }
    return all;
}

// A word of the generated thesaurus: "w" and number in letters.
std::string wordNumber(int number)
{
    std::string word = "w";
    do {
        word += char('a' + number % 26);
        number /= 26;
    } while (number > 0);
    return word;
}

// A compressed thesaurus of a few thousand categories made in the sandbox (big
// enough that building its index takes a moment), and some words to look up.
struct GeneratedThesaurus {
    std::string path;
    std::vector<std::string> words;
};

GeneratedThesaurus makeThesaurus(const Sandbox &sandbox, const std::string &name)
{
    // Categories and their words in ascending order, as a text thesaurus has them.
    std::map<std::string, std::set<std::string>> categories;
    for (int category = 0; category < 3000; ++category)
        for (int word = 0; word < 8; ++word)
            categories[wordNumber(category) + ".n"].insert(wordNumber((category * 7 + word * 131) % 5000));
    std::ostringstream text;
    for (const auto &[category, words] : categories) {
        text << ":" << category << "\n";
        const char *separator = "";
        for (const std::string &word : words) {
            text << separator << word;
            separator = ", ";
        }
        text << "\n";
    }
    std::string source = sandbox.write(name + ".txt", text.str());
    std::string prefixes = sandbox.copyFixture("tests/fixtures/reliability/prefixes.txt", "prefixes.txt");
    std::string suffixes = sandbox.copyFixture("tests/fixtures/reliability/suffixes.txt", "suffixes.txt");
    GeneratedThesaurus made{sandbox.path(name + ".tth"), {}};
    int16_t sid = LEXOVA_OPENSESSION();
    char buf[64];
    EXPECT_EQ(LEXOVA_COMPRESSINIT(sid, made.path.c_str(), prefixes.c_str(), suffixes.c_str()), 0);
    EXPECT_EQ(LEXOVA_COMPRESSFILE(sid, source.c_str(), buf, 32, buf + 32, 32), 0);
    EXPECT_EQ(LEXOVA_COMPRESSEND(sid, buf, sizeof buf), 0);
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
    for (int number = 0; number < 5000; number += 97)
        made.words.push_back(wordNumber(number));
    return made;
}

// Every word's lookup by one session alone.
std::map<std::string, Answer> referenceAnswers(const GeneratedThesaurus &thesaurus)
{
    std::map<std::string, Answer> reference;
    int16_t sid = LEXOVA_OPENSESSION();
    EXPECT_EQ(LEXOVA_OPENTHESAURUS(sid, thesaurus.path.c_str()), 0);
    for (const std::string &word : thesaurus.words)
        reference[word] = lookUp(sid, word);
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
    return reference;
}

thread_local bool inBusyCall = false;

// While one session's call is stopped in the middle (inside its log line), another
// session opens nothing new but looks words up and reads a setting: if calls on
// different sessions shared a lock, it could not finish and the wait runs out.
TEST(Concurrency, ACallInProgressOnOneSessionHoldsNoOtherBack)
{
    Sandbox sandbox;
    GeneratedThesaurus thesaurus = makeThesaurus(sandbox, "shared");
    std::map<std::string, Answer> reference = referenceAnswers(thesaurus);
    int16_t busy = LEXOVA_OPENSESSION(), other = LEXOVA_OPENSESSION();
    ASSERT_EQ(LEXOVA_OPENTHESAURUS(other, thesaurus.path.c_str()), 0);
    lookUp(other, thesaurus.words[0]); // the index is built before the test proper

    struct Stop {
        std::promise<void> busyInside;
        std::future<void> busyStopped = busyInside.get_future();
        std::promise<void> otherDone;
        std::future<void> otherFinished = otherDone.get_future();
        bool waitedInCall = false;
        bool otherFinishedMeanwhile = false;
    } stop;
    AttachDebugger(
        [](const char *, void *context) {
            Stop &stop = *static_cast<Stop *>(context);
            if (!inBusyCall || stop.waitedInCall)
                return;
            stop.waitedInCall = true;
            stop.busyInside.set_value();
            stop.otherFinishedMeanwhile =
                stop.otherFinished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        },
        &stop);
    std::thread busyCall([&] {
        inBusyCall = true;
        EXPECT_EQ(LEXOVA_OPENTHESAURUS(busy, sandbox.path("missing.txt").c_str()), LEXOVA_FILE_OPEN_ERR);
    });
    ASSERT_EQ(stop.busyStopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    bool same = true;
    for (const std::string &word : thesaurus.words)
        same = same && lookUp(other, word) == reference[word];
    char helpFile[64];
    EXPECT_EQ(LEXOVA_GETHELPFILE(helpFile, sizeof helpFile), 0);
    stop.otherDone.set_value();
    busyCall.join();
    AttachDebugger(nullptr, nullptr);

    EXPECT_TRUE(stop.waitedInCall);
    EXPECT_TRUE(stop.otherFinishedMeanwhile);
    EXPECT_TRUE(same);
    EXPECT_EQ(LEXOVA_CLOSESESSION(busy), 0);
    EXPECT_EQ(LEXOVA_CLOSESESSION(other), 0);
}

std::atomic<int> buildsBegun{0};

// Counts the builds, and keeps the first one waiting a moment so that every
// session asks for the index while it is under way.
void slowFirstBuild()
{
    if (++buildsBegun == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Eight sessions open a file no one has open and look a word up at the same
// moment: one index is built (the others wait for it) and shared by all, and
// every answer is the one a session alone gets; the index goes with the last of
// them.
TEST(Concurrency, SessionsOpeningAFileAtOnceShareOneIndexBuiltOnce)
{
    Sandbox sandbox;
    GeneratedThesaurus thesaurus = makeThesaurus(sandbox, "fresh");
    std::map<std::string, Answer> reference = referenceAnswers(thesaurus);
    ASSERT_EQ(CThesIndex_Count(), 0);
    buildsBegun = 0;
    CThesIndexCache_WatchBuilds(slowFirstBuild);
    const int threads = 8;
    std::barrier opened(threads + 1), looked(threads + 1), checked(threads + 1);
    std::atomic<int> wrong{0};
    std::vector<std::thread> sessions;
    for (int thread = 0; thread < threads; ++thread) {
        sessions.emplace_back([&, thread] {
            int16_t sid = LEXOVA_OPENSESSION();
            if (LEXOVA_OPENTHESAURUS(sid, thesaurus.path.c_str()) != 0)
                ++wrong;
            opened.arrive_and_wait();
            const std::string &word = thesaurus.words[size_t(thread)];
            if (lookUp(sid, word) != reference[word])
                ++wrong;
            looked.arrive_and_wait();
            checked.arrive_and_wait();
            for (const std::string &other : thesaurus.words)
                if (lookUp(sid, other) != reference[other])
                    ++wrong;
            LEXOVA_CLOSESESSION(sid);
        });
    }
    opened.arrive_and_wait();
    looked.arrive_and_wait();
    CThesIndexCache_WatchBuilds(nullptr);
    EXPECT_EQ(buildsBegun.load(), 1);
    EXPECT_EQ(CThesIndex_Count(), 1);
    checked.arrive_and_wait();
    for (std::thread &session : sessions)
        session.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(CThesIndex_Count(), 0);
}

// The ranked suggestions for each of words, each followed by the form FINDFORM
// gives it.
std::vector<Answer> suggestionsAndForms(int16_t sid, const std::vector<std::string> &words)
{
    std::vector<Answer> answers;
    for (const std::string &word : words) {
        answers.push_back(walk([&](char *buf) { return LEXOVA_GETFIRSTRANKEDSUGGESTION(sid, word.c_str(), buf, 32); },
                               [&](char *buf) { return LEXOVA_GETNEXTRANKEDSUGGESTION(sid, buf, 32); }));
        char form[32];
        LEXOVA_FINDFORM(sid, word.c_str(), 0, form, sizeof form);
        answers.back().push_back(std::string("form ") + form);
    }
    return answers;
}

// Eight sessions ask at once for suggestions and forms of words a file does not
// hold, before any session has: the file's table of folded keys is made once, by
// one of them, and every answer is the one a session alone gives.
TEST(Concurrency, SessionsSuggestingAtOnceShareOneTableOfFoldedKeys)
{
    Sandbox sandbox;
    GeneratedThesaurus thesaurus = makeThesaurus(sandbox, "folded");
    std::vector<std::string> asked;
    for (const std::string &word : thesaurus.words) {
        asked.push_back("q" + word.substr(1));                   // a wrong first letter
        asked.push_back("W" + word.substr(1) + word.substr(1, 1)); // another case, a letter too many
    }
    int16_t alone = LEXOVA_OPENSESSION();
    ASSERT_EQ(LEXOVA_OPENTHESAURUS(alone, thesaurus.path.c_str()), 0);
    std::vector<Answer> reference = suggestionsAndForms(alone, asked);
    ASSERT_EQ(LEXOVA_CLOSESESSION(alone), 0);
    ASSERT_EQ(CThesIndex_Count(), 0);
    // Each walk begins with its first call's result: qa finds wa.
    ASSERT_GE(reference[0].size(), 2u);
    EXPECT_EQ(reference[0][1], thesaurus.words[0]);
    const int threads = 8;
    std::barrier opened(threads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> sessions;
    for (int thread = 0; thread < threads; ++thread)
        sessions.emplace_back([&] {
            int16_t sid = LEXOVA_OPENSESSION();
            if (LEXOVA_OPENTHESAURUS(sid, thesaurus.path.c_str()) != 0)
                ++wrong;
            opened.arrive_and_wait();
            if (suggestionsAndForms(sid, asked) != reference)
                ++wrong;
            LEXOVA_CLOSESESSION(sid);
        });
    for (std::thread &session : sessions)
        session.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Counts the builds, and has the first one, once every session waits for it, fail
// for want of memory.
void failingFirstBuild()
{
    if (++buildsBegun != 1)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Lexova_FailAllocationAfter(1);
}

// Eight sessions ask at once for an index whose build fails for memory: the
// sessions waiting for it take that answer instead of each building in turn, and
// all of them answer from the file itself, exactly.
TEST(Concurrency, SessionsWaitingForABuildThatFailsDoNotEachTryAgain)
{
    Sandbox sandbox;
    GeneratedThesaurus thesaurus = makeThesaurus(sandbox, "unindexed");
    std::map<std::string, Answer> reference = referenceAnswers(thesaurus);
    buildsBegun = 0;
    CThesIndexCache_WatchBuilds(failingFirstBuild);
    const int threads = 8;
    std::barrier opened(threads + 1);
    std::atomic<int> wrong{0};
    std::vector<std::thread> sessions;
    for (int thread = 0; thread < threads; ++thread) {
        sessions.emplace_back([&, thread] {
            int16_t sid = LEXOVA_OPENSESSION();
            if (LEXOVA_OPENTHESAURUS(sid, thesaurus.path.c_str()) != 0)
                ++wrong;
            opened.arrive_and_wait();
            const std::string &word = thesaurus.words[size_t(thread)];
            if (lookUp(sid, word) != reference[word])
                ++wrong;
            LEXOVA_CLOSESESSION(sid);
        });
    }
    opened.arrive_and_wait();
    for (std::thread &session : sessions)
        session.join();
    CThesIndexCache_WatchBuilds(nullptr);
    bool fired = Lexova_InjectedFailureFired();
    Lexova_FailAllocationAfter(0);
    EXPECT_TRUE(fired);
    EXPECT_EQ(buildsBegun.load(), 1);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(CThesIndex_Count(), 0);
}

// The build of one session's index is held back until another session has opened
// a second file, had its index built and published, looked words up, closed it
// and read a setting: a build holds nothing another session needs.
struct HeldBuild {
    std::promise<void> started;
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    std::atomic<int> builds{0};
    bool releasedInTime = false;
} *heldBuild = nullptr;

void holdFirstBuild()
{
    if (++heldBuild->builds != 1)
        return;
    heldBuild->started.set_value();
    heldBuild->releasedInTime = heldBuild->release.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

TEST(Concurrency, AnIndexBuildHoldsNoOtherSessionBack)
{
    Sandbox sandbox;
    GeneratedThesaurus slow = makeThesaurus(sandbox, "slow"), quick = makeThesaurus(sandbox, "quick");
    std::map<std::string, Answer> reference = referenceAnswers(quick);
    HeldBuild held;
    heldBuild = &held;
    std::future<void> buildStarted = held.started.get_future();
    CThesIndexCache_WatchBuilds(holdFirstBuild);
    std::thread building([&] {
        int16_t sid = LEXOVA_OPENSESSION();
        EXPECT_EQ(LEXOVA_OPENTHESAURUS(sid, slow.path.c_str()), 0);
        char category[32];
        EXPECT_EQ(LEXOVA_GETFIRSTCATEGORY(sid, slow.words[0].c_str(), category, 32), 1);
        LEXOVA_CLOSESESSION(sid);
    });
    ASSERT_EQ(buildStarted.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    int16_t sid = LEXOVA_OPENSESSION();
    EXPECT_EQ(LEXOVA_OPENTHESAURUS(sid, quick.path.c_str()), 0);
    bool same = true;
    for (const std::string &word : quick.words)
        same = same && lookUp(sid, word) == reference[word];
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
    char helpFile[64];
    EXPECT_EQ(LEXOVA_GETHELPFILE(helpFile, sizeof helpFile), 0);
    held.released.set_value();
    building.join();
    CThesIndexCache_WatchBuilds(nullptr);
    heldBuild = nullptr;

    EXPECT_TRUE(held.releasedInTime);
    EXPECT_TRUE(same);
    EXPECT_EQ(held.builds.load(), 2); // the held one, and the quick file's beside it
    EXPECT_EQ(CThesIndex_Count(), 0);
}

// One thread opens and closes the file in a session of its own, over and over,
// while seven sessions look words up in it: every answer stays exact.
TEST(Concurrency, OpeningAndClosingBesideLookupsLeavesTheirAnswersExact)
{
    Sandbox sandbox;
    GeneratedThesaurus thesaurus = makeThesaurus(sandbox, "churned");
    std::map<std::string, Answer> reference = referenceAnswers(thesaurus);
    const int lookers = 7, rounds = 3;
    std::atomic<bool> lookingDone{false};
    std::atomic<int> wrong{0}, churns{0};
    std::thread churner([&] {
        int16_t sid = LEXOVA_OPENSESSION();
        char category[32];
        while (!lookingDone) {
            int16_t thesId = LEXOVA_OPENTHESAURUS(sid, thesaurus.path.c_str());
            if (thesId != 0 || LEXOVA_GETFIRSTCATEGORY(sid, thesaurus.words[0].c_str(), category, 32) != 1 ||
                LEXOVA_CLOSETHESAURUS(sid, thesId) != 0)
                ++wrong;
            ++churns;
        }
        LEXOVA_CLOSESESSION(sid);
    });
    std::vector<std::thread> sessions;
    for (int thread = 0; thread < lookers; ++thread) {
        sessions.emplace_back([&] {
            int16_t sid = LEXOVA_OPENSESSION();
            LEXOVA_OPENTHESAURUS(sid, thesaurus.path.c_str());
            for (int round = 0; round < rounds; ++round)
                for (const std::string &word : thesaurus.words)
                    if (lookUp(sid, word) != reference[word])
                        ++wrong;
            LEXOVA_CLOSESESSION(sid);
        });
    }
    for (std::thread &session : sessions)
        session.join();
    lookingDone = true;
    churner.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(churns.load(), 0);
    EXPECT_EQ(CThesIndex_Count(), 0);
}

// Two threads on one session: each call is whole, so a GetFirstCategory always
// hands out the first category of its own word, never one of the other thread's.
TEST(Concurrency, CallsOfTwoThreadsOnOneSessionTakeTurnsWhole)
{
    Sandbox sandbox;
    GeneratedThesaurus thesaurus = makeThesaurus(sandbox, "turns");
    std::map<std::string, Answer> reference = referenceAnswers(thesaurus);
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, thesaurus.path.c_str()), 0);
    std::atomic<int> wrong{0};
    auto take = [&](size_t offset) {
        char first[32];
        for (int round = 0; round < 20; ++round) {
            for (size_t at = offset; at < thesaurus.words.size(); at += 2) {
                const std::string &word = thesaurus.words[at];
                const Answer &expected = reference[word];
                int16_t code = LEXOVA_GETFIRSTCATEGORY(sid, word.c_str(), first, 32);
                if (std::to_string(code) != expected[0] || (code == 1 && expected[1] != first))
                    ++wrong;
            }
        }
    };
    std::thread one(take, 0), two(take, 1);
    one.join();
    two.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), 0);
}

// Threads change and read one setting through the exports while others log: every
// value read is one that was written, whole; the profile ends with the value in
// memory; every log line reaches the log file whole.
TEST(Concurrency, SettingsAndTheLogStayWholeUnderThreads)
{
    Sandbox sandbox;
    settings = Settings{};
    std::string profile = sandbox.write("lexova.ini", "[Lexova]\n");
    std::snprintf(settings.profileFile, sizeof settings.profileFile, "%s", profile.c_str());
    LoadProperties();
    std::string logFile = sandbox.path("lexova.log");
    SetDebugFile(logFile.c_str());

    const int writers = 4, rounds = 25, loggers = 4, lines = 200;
    std::set<std::string> written = {""}; // every value a reader may see whole
    for (int writer = 0; writer < writers; ++writer)
        for (int round = 0; round < rounds; ++round)
            written.insert("/help/writer" + std::to_string(writer) + "-round" + std::to_string(round) + ".hlp");
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        threads.emplace_back([&, writer] {
            char read[MaxPathSetting + 1];
            for (int round = 0; round < rounds; ++round) {
                std::string value = "/help/writer" + std::to_string(writer) + "-round" + std::to_string(round) + ".hlp";
                LEXOVA_SETHELPFILE(value.c_str());
                LEXOVA_GETHELPFILE(read, sizeof read);
                if (!written.count(read))
                    ++torn;
                if (!written.count(Settings_HelpFile()))
                    ++torn;
            }
        });
    }
    for (int logger = 0; logger < loggers; ++logger) {
        threads.emplace_back([&, logger] {
            for (int line = 0; line < lines; ++line)
                DebugLog("logger %d line %d of a message long enough to be written in more than one piece", logger,
                         line);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    SetDebugFile(nullptr);

    EXPECT_EQ(torn.load(), 0);
    char inMemory[MaxPathSetting + 1];
    LEXOVA_GETHELPFILE(inMemory, sizeof inMemory);
    char inProfile[MaxPathSetting + 1];
    GetSettingString("HelpFile", "<missing>", inProfile, sizeof inProfile);
    EXPECT_STREQ(inProfile, inMemory);

    std::ifstream log(logFile);
    // Each line whole: "hh:mm:ss " and one logger's message, nothing of another's.
    std::set<std::string> messages;
    for (int logger = 0; logger < loggers; ++logger)
        for (int line = 0; line < lines; ++line)
            messages.insert("logger " + std::to_string(logger) + " line " + std::to_string(line) +
                            " of a message long enough to be written in more than one piece");
    auto isStamp = [](const std::string &line) {
        if (line.size() < 9)
            return false;
        for (int at = 0; at < 8; ++at)
            if (at % 3 == 2 ? line[at] != ':' : !std::isdigit(static_cast<unsigned char>(line[at])))
                return false;
        return line[8] == ' ';
    };
    int count = 0, broken = 0;
    for (std::string line; std::getline(log, line); ++count)
        broken += !(isStamp(line) && messages.count(line.substr(9)));
    EXPECT_EQ(count, loggers * lines);
    EXPECT_EQ(broken, 0);
    settings = Settings{};
}

// Sixteen client tasks at once take a record each and give it back as they end;
// then the table is empty again: sixteen more tasks each get one.
TEST(Concurrency, ClientTasksComingAndGoingTogetherLeaveTheRegistryEmpty)
{
    DebuggerCapture debugger;
    for (int wave = 0; wave < 2; ++wave) {
        std::atomic<int> missing{0};
        std::barrier together(MaxClients);
        std::vector<std::thread> tasks;
        for (int task = 0; task < MaxClients; ++task) {
            tasks.emplace_back([&] {
                ClientInfo *client = GetClientInfo(GetCurrentTask());
                if (!client || GetClientInfo(GetCurrentTask()) != client || client->task != GetCurrentTask())
                    ++missing;
                together.arrive_and_wait(); // all sixteen records are taken at once
            });
        }
        for (std::thread &task : tasks)
            task.join();
        EXPECT_EQ(missing.load(), 0) << "wave " << wave;
    }
    size_t ended = 0;
    for (size_t at = debugger.text().find(" terminated"); at != std::string::npos;
         at = debugger.text().find(" terminated", at + 1))
        ++ended;
    EXPECT_EQ(ended, size_t(2 * MaxClients));
}

} // namespace
