// Tasks, task-end notifications and the client registry. Every client task here is
// a thread of its own; scenarios that need a fresh registry or the end of a main
// task run in a child process (this test program started again).
#include "base/alloc.h"
#include "base/log.h"
#include "host/registry.h"
#include "lexova.h"
#include "platform/debugger.h"
#include "platform/module.h"
#include "platform/tasks.h"
#include "tests/child.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The messages of the captured log lines, stamps removed, in order.
std::vector<std::string> messages(const DebuggerCapture &debugger)
{
    // Splits the text at CR LF and drops the first 9 characters of each line, the stamp. A shorter
    // piece has no whole stamp and is left out. If the last line has no line end, start moves past
    // the end of the text and the loop stops.
    std::vector<std::string> lines;
    const std::string &text = debugger.text();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start >= 9)
            lines.push_back(text.substr(start + 9, end - start - 9));
        start = end + 2;
    }
    return lines;
}

// Compares whole messages, so "new client 1" is not counted in "new client 12".
int countOf(const std::vector<std::string> &lines, const std::string &message)
{
    int count = 0;
    for (const std::string &line : lines)
        count += line == message;
    return count;
}

// Runs body in a new thread (a new task) and waits for the thread to end.
template <typename Body> void inTask(Body body)
{
    // The body may capture locals by reference because the join comes before they go out of scope.
    // The tests also rely on the task's end notification having run by the time join returns. An
    // ASSERT in the body leaves the body only, not the test.
    std::thread task(body);
    task.join();
}

// ---- Tasks ---------------------------------------------------------------------

std::mutex heardLock;
// Filled by callbacks in the ending task's thread and read by the test after the join. It outlives
// each test, so a test clears it before use.
std::vector<std::pair<uint16_t, TaskHandle>> heard; // notification, current task then
std::atomic<int> secondCalls{0};

// Storing the current task shows in which thread the callback ran. The result 0 lets the
// notification go on to the next callback.
int16_t recordNotification(uint16_t notification, uint32_t)
{
    std::lock_guard<std::mutex> guard(heardLock);
    heard.emplace_back(notification, GetCurrentTask());
    return 0;
}

// Records a call like recordNotification but returns 1, which keeps the notification from
// callbacks registered later.
int16_t keepNotification(uint16_t, uint32_t)
{
    recordNotification(NFY_EXITTASK, 0);
    return 1;
}

// Counts separately from heard, so a test can tell which of two callbacks was reached.
int16_t secondCallback(uint16_t, uint32_t)
{
    ++secondCalls;
    return 0;
}

TEST(Tasks, EachThreadIsATaskOfItsOwn)
{
    TaskHandle mainTask = GetCurrentTask();
    EXPECT_NE(mainTask, 0u);
    EXPECT_EQ(GetCurrentTask(), mainTask);
    // The two tasks run one after the other, so the last check also shows that the handle of an
    // ended task is not given straight to the next one.
    TaskHandle first = 0, second = 0, again = 0;
    inTask([&] {
        first = GetCurrentTask();
        again = GetCurrentTask();
    });
    inTask([&] { second = GetCurrentTask(); });
    EXPECT_NE(first, 0u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, mainTask);
    EXPECT_NE(second, first);
}

TEST(Tasks, ExitNotificationReachesTheEndingTaskInItsOwnThread)
{
    heard.clear();
    secondCalls = 0;
    TaskHandle ending = 0;
    inTask([&] {
        ending = GetCurrentTask();
        EXPECT_TRUE(NotifyRegister(0, recordNotification, 0));
        EXPECT_TRUE(NotifyRegister(0, recordNotification, 0)); // kept once
        // Task 0 stands for the calling task, so this registration by handle joins the same list
        // as the two above.
        EXPECT_TRUE(NotifyRegister(ending, secondCallback, 0));
        // Registering alone calls nothing; the callbacks wait for the task to end.
        EXPECT_TRUE(heard.empty());
    });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, NFY_EXITTASK);
    EXPECT_EQ(heard[0].second, ending);
    EXPECT_EQ(secondCalls, 1);

    // Unregistered: nothing; a callback that keeps the notification stops the others.
    heard.clear();
    secondCalls = 0;
    inTask([&] {
        NotifyRegister(0, recordNotification, 0);
        EXPECT_TRUE(NotifyUnRegister(0));
        // The first call removed the registration, so there is nothing left to remove and the
        // result is false.
        EXPECT_FALSE(NotifyUnRegister(0));
    });
    EXPECT_TRUE(heard.empty());
    inTask([&] {
        // Callbacks run in the order of registration. This one comes first and returns 1, so
        // secondCallback is never called.
        NotifyRegister(0, keepNotification, 0);
        NotifyRegister(0, secondCallback, 0);
    });
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_FALSE(NotifyRegister(0, nullptr, 0));
}

TEST(Module, LibraryPathAndItsTestOverride)
{
    char path[256];
    ASSERT_GT(GetModuleFileName(LibraryInstance(), path, sizeof path), 0);
    EXPECT_NE(std::string(path).find("unit_tests"), std::string::npos) << path;
    EXPECT_EQ(path[0], '/');
    // An instance of 0 gives length 0 and also empties the buffer, which still held the path from
    // the call above.
    EXPECT_EQ(GetModuleFileName(0, path, sizeof path), 0);
    EXPECT_STREQ(path, "");

    // The override stays in force until it is set back with a null pointer, so it must be undone
    // here or later callers would get the made-up path.
    SetModuleFileNameForTests("/some/folder/liblexova16.so");
    // Size 8 leaves seven characters and the terminator; unlike the Windows folder, a path that is
    // too long is cut and its cut length returned.
    EXPECT_EQ(GetModuleFileName(LibraryInstance(), path, 8), 7);
    EXPECT_STREQ(path, "/some/f");
    SetModuleFileNameForTests(nullptr);
    GetModuleFileName(LibraryInstance(), path, sizeof path);
    EXPECT_NE(std::string(path).find("unit_tests"), std::string::npos);
}

// ---- The registry --------------------------------------------------------------

class Registry : public ::testing::Test {
  protected:
    // Each test gets a new fixture, so files and captured text do not carry over. The registry is
    // shared by the whole process; the tests therefore take records in tasks that end, which gives
    // the entries back.
    Sandbox sandbox;
    DebuggerCapture debugger;
    void TearDown() override { Lexova_FailAllocationAfter(0); }
};

TEST_F(Registry, SameTaskSameRecordAndOneNewClientLine)
{
    // Kept outside the lambda because the handle is needed for the expected log line after the
    // task and its record are gone.
    TaskHandle task = 0;
    inTask([&] {
        task = GetCurrentTask();
        ClientInfo *first = GetClientInfo(task);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(GetClientInfo(task), first);
        EXPECT_EQ(first->task, task);
        // -1 marks "none" for sessions and thesauri alike; 0 cannot serve for that, as it is a
        // valid thesaurus id.
        EXPECT_EQ(first->sid, -1);
        for (int entry = 0; entry < MaxClientThes; ++entry) {
            EXPECT_EQ(first->mainThes[entry].thesId, -1);
            EXPECT_EQ(first->userThes[entry].thesId, -1);
        }
        EXPECT_EQ(countOf(messages(debugger), "new client " + std::to_string(task)), 1);
    });
    // Never opened a session: released, logged, and no engine function called.
    std::vector<std::string> lines = messages(debugger);
    // One line for the new record and one for its end; closing a session or a thesaurus would have
    // added lines of its own.
    ASSERT_EQ(lines.size(), 2u) << debugger.text();
    EXPECT_EQ(lines[1], "client " + std::to_string(task) + " terminated");

    // A later task gets a new record of its own.
    debugger.clear();
    inTask([&] {
        TaskHandle later = GetCurrentTask();
        EXPECT_NE(later, task);
        ClientInfo *client = GetClientInfo(later);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->sid, -1);
        EXPECT_TRUE(debugger.hasLine("new client " + std::to_string(later)));
    });
}

TEST_F(Registry, OutOfMemoryGivesNoRecord)
{
    inTask([&] {
        // Makes the allocation for the record fail until the count is set back to 0 below. The
        // fixture's TearDown resets it as well, in case a test stops early.
        Lexova_FailAllocationAfter(1);
        EXPECT_EQ(GetClientInfo(GetCurrentTask()), nullptr);
        Lexova_FailAllocationAfter(0);
        // A failed allocation is reported with this text although the table has room, while a
        // table that is really full logs nothing, as fullTableScenario checks.
        EXPECT_EQ(messages(debugger), std::vector<std::string>{"GetClientInfo: too many clients"});
        // The entry stayed empty and the task may try again.
        EXPECT_NE(GetClientInfo(GetCurrentTask()), nullptr);
    });
}

TEST_F(Registry, OtherNotificationsAndUnknownTasksChangeNothing)
{
    inTask([&] {
        ClientInfo *client = GetClientInfo(GetCurrentTask());
        ASSERT_NE(client, nullptr);
        debugger.clear();
        EXPECT_EQ(CLIENTTERMCBPROC(1, 0), 0); // not NFY_EXITTASK
        EXPECT_EQ(GetClientInfo(GetCurrentTask()), client);
        EXPECT_TRUE(debugger.text().empty());
    });
    // The first task's end has logged its termination by now; without this the last check would
    // see that line.
    debugger.clear();
    // This task has no record.
    inTask([&] { EXPECT_EQ(CLIENTTERMCBPROC(NFY_EXITTASK, 0), 0); });
    EXPECT_TRUE(debugger.text().empty());
}

TEST_F(Registry, CloseClientThesauriKeepsTheRecordForTheNextOpening)
{
    int16_t secondSid = -1;
    inTask([&] {
        ClientInfo *client = GetClientInfo(GetCurrentTask());
        ASSERT_NE(client, nullptr);
        // The test fills the record by hand, the way a dialog would leave it: a session, then a
        // thesaurus with its path and id.
        client->sid = LEXOVA_OPENSESSION();
        ASSERT_GE(client->sid, 0);
        std::string path = sandbox.path("user.txt");
        int16_t thesId = LEXOVA_CREATETHESAURUS(client->sid, path.c_str());
        ASSERT_GE(thesId, 0);
        std::snprintf(client->userThes[0].path, sizeof client->userThes[0].path, "%s", path.c_str());
        client->userThes[0].thesId = thesId;
        // Closing overwrites the sid in the record, so the old one is saved to ask the engine
        // about it afterwards.
        int16_t oldSid = client->sid;

        CloseClientThesauri(client);
        // The ids go back to -1 but the path stays, so that the next opening can find the same
        // thesaurus. The engine's error for the old sid shows that the session itself was closed,
        // not just forgotten.
        EXPECT_EQ(client->sid, -1);
        EXPECT_EQ(client->userThes[0].thesId, -1);
        EXPECT_EQ(std::string(client->userThes[0].path), path);
        EXPECT_EQ(LEXOVA_CLOSESESSION(oldSid), LEXOVA_BAD_SESSION_ID_ERR);

        // Closing twice calls nothing.
        debugger.clear();
        // With the sid at -1 there is nothing to close, so no engine function runs and nothing is
        // logged.
        CloseClientThesauri(client);
        EXPECT_TRUE(debugger.text().empty());
        EXPECT_EQ(GetClientInfo(GetCurrentTask()), client);
        // The same record takes a second session and is left open on purpose; the log is then
        // cleared, so the close line checked below must come from the end of the task.
        secondSid = client->sid = LEXOVA_OPENSESSION();
        EXPECT_GE(client->sid, 0);
        debugger.clear();
    });
    // The session opened for the second dialog was closed at the task's end.
    EXPECT_TRUE(debugger.hasLine("Lexova_CloseSession: Session " + std::to_string(secondSid) +
                                 " closed"))
        << debugger.text();
    EXPECT_EQ(LEXOVA_CLOSESESSION(secondSid), LEXOVA_BAD_SESSION_ID_ERR);
}

TEST_F(Registry, TaskEndClosesUserThenMainThesauriThenTheSessionAndSavesChanges)
{
    std::string mainPath = sandbox.path("main.txt");
    std::string changedPath = sandbox.path("changed.txt");
    std::string otherPath = sandbox.path("other.txt");
    TaskHandle task = 0;
    int16_t sid = -1, mainId = -1, changedId = -1, otherId = -1;
    inTask([&] {
        task = GetCurrentTask();
        ClientInfo *client = GetClientInfo(task);
        ASSERT_NE(client, nullptr);
        sid = client->sid = LEXOVA_OPENSESSION();
        ASSERT_GE(sid, 0);
        // "other" is created before "changed" but is put in the later entry, so closing by id and
        // closing by entry would give different logs.
        mainId = LEXOVA_CREATETHESAURUS(sid, mainPath.c_str());
        otherId = LEXOVA_CREATETHESAURUS(sid, otherPath.c_str());
        changedId = LEXOVA_CREATETHESAURUS(sid, changedPath.c_str());
        ASSERT_GE(mainId, 0);
        ASSERT_GE(otherId, 0);
        ASSERT_GE(changedId, 0);
        // Entry order differs from id order: entries 2 then 5 of the user thesauri.
        client->mainThes[3].thesId = mainId;
        client->userThes[2].thesId = changedId;
        client->userThes[5].thesId = otherId;
        // Gives this thesaurus a change to save; the word must be in its file after the task has
        // ended, although nothing here saves it.
        ASSERT_EQ(LEXOVA_ADDWORD(sid, changedId, "happy.adj", "glad"), 0);
        debugger.clear();
    });
    // Were the ids main 0, other 1 and changed 2, the thesaurus lines would have to read 2, 1, 0:
    // user entries 2 and 5, then main entry 3. The session follows its thesauri, and the client
    // line comes last.
    std::vector<std::string> expected = {
        "Lexova_CloseThesaurus: thesaurus " + std::to_string(changedId) + " closed",
        "Lexova_CloseThesaurus: thesaurus " + std::to_string(otherId) + " closed",
        "Lexova_CloseThesaurus: thesaurus " + std::to_string(mainId) + " closed",
        "Lexova_CloseSession: Session " + std::to_string(sid) + " closed",
        "client " + std::to_string(task) + " terminated",
    };
    std::vector<std::string> lines = messages(debugger);
    std::vector<std::string> relevant;
    for (const std::string &line : lines) {
        // Searching backwards from position 0 tests for a prefix. Other lines are skipped, so the
        // test fixes the order of closing and not everything that is logged on the way.
        if (line.rfind("Lexova_Close", 0) == 0 || line.rfind("client ", 0) == 0)
            relevant.push_back(line);
    }
    EXPECT_EQ(relevant, expected) << debugger.text();
    EXPECT_EQ(LEXOVA_CLOSESESSION(sid), LEXOVA_BAD_SESSION_ID_ERR);

    // The changed thesaurus was saved: a new session finds the word.
    int16_t check = LEXOVA_OPENSESSION();
    // The old session is gone, so the word can be found only if it was written to the file.
    ASSERT_GE(check, 0);
    ASSERT_GE(LEXOVA_OPENTHESAURUS(check, changedPath.c_str()), 0);
    char word[32];
    EXPECT_EQ(LEXOVA_GETFIRSTSYNONYM(check, "happy.adj", word, sizeof word), 1);
    EXPECT_STREQ(word, "glad");
    LEXOVA_CLOSESESSION(check);
}

// ---- Scenarios in a child process ----------------------------------------------

// The full table: sixteen tasks hold records, the seventeenth gets none and nothing
// is logged; once one of the sixteen has ended, a new task gets a record again.
void fullTableScenario()
{
    DebuggerCapture debugger;
    std::mutex lock;
    std::condition_variable changed;
    int holding = 0;
    // One flag for each holder, guarded by lock, so that a single task can be ended while the
    // others keep their records.
    bool release[MaxClients] = {};
    std::vector<std::thread> holders;
    for (int client = 0; client < MaxClients; ++client) {
        // client is captured by value because the loop changes it while the threads run. The rest
        // is captured by reference and stays valid because every holder is joined before the
        // function returns.
        holders.emplace_back([&, client] {
            ClientInfo *record = GetClientInfo(GetCurrentTask());
            std::unique_lock<std::mutex> guard(lock);
            // An EXPECT on purpose: leaving here would keep holding below MaxClients, and the main
            // thread would wait forever.
            EXPECT_NE(record, nullptr) << client;
            ++holding;
            changed.notify_all();
            // Gives up the lock while waiting and checks the flag again at each wake-up, so a
            // notification meant for another holder has no effect. Returning ends the task and
            // frees its record.
            changed.wait(guard, [&] { return release[client]; });
        });
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        // The table is sure to be full only when every holder has made its call; the extra task
        // must not start sooner.
        changed.wait(guard, [&] { return holding == MaxClients; });
    }
    size_t linesBefore = messages(debugger).size();
    EXPECT_EQ(linesBefore, size_t(MaxClients));
    inTask([&] { EXPECT_EQ(GetClientInfo(GetCurrentTask()), nullptr); });
    EXPECT_EQ(messages(debugger).size(), linesBefore) << "the 17th task logged something";

    {
        std::lock_guard<std::mutex> guard(lock);
        // Set under the lock, so the holder cannot miss the change between testing its flag and
        // going to sleep.
        release[4] = true;
        changed.notify_all();
    }
    // The entry is free only after the task has ended, so the join must come before the next
    // request.
    holders[4].join();
    inTask([&] { EXPECT_NE(GetClientInfo(GetCurrentTask()), nullptr); });
    {
        std::lock_guard<std::mutex> guard(lock);
        for (bool &flag : release)
            flag = true;
        changed.notify_all();
    }
    for (int client = 0; client < MaxClients; ++client) {
        // Holder 4 was joined above, and a thread cannot be joined twice.
        if (client != 4)
            holders[size_t(client)].join();
    }
    EXPECT_EQ(countOf(messages(debugger), "GetClientInfo: too many clients"), 0);
}

// The main task gets a record with a changed text thesaurus open through it, as the
// dialogs leave it when a program ends with their work unclosed, and main returns.
void exitWithOpenThesaurusScenario()
{
    std::string folder = ScenarioFolder();
    // The lines that matter are logged when the main task ends, after this function has returned,
    // so they go to a file that the parent process can read later.
    SetDebugFile((folder + "/log.txt").c_str());
    ClientInfo *client = GetClientInfo(GetCurrentTask());
    ASSERT_NE(client, nullptr);
    client->sid = LEXOVA_OPENSESSION();
    ASSERT_GE(client->sid, 0);
    std::string path = folder + "/user.txt";
    int16_t thesId = LEXOVA_CREATETHESAURUS(client->sid, path.c_str());
    ASSERT_GE(thesId, 0);
    std::snprintf(client->userThes[0].path, sizeof client->userThes[0].path, "%s", path.c_str());
    client->userThes[0].thesId = thesId;
    ASSERT_EQ(LEXOVA_ADDWORD(client->sid, thesId, "happy.adj", "glad"), 0);
    // The parent cannot know the child's task handle; it needs the number to build the "client ...
    // terminated" line it looks for.
    std::FILE *taskFile = std::fopen((folder + "/task.txt").c_str(), "w");
    std::fprintf(taskFile, "%lu", static_cast<unsigned long>(GetCurrentTask()));
    std::fclose(taskFile);
}

const ChildScenario scenarios[] = {
    {"FullTable", fullTableScenario},
    {"ExitWithOpenThesaurus", exitWithOpenThesaurusScenario},
};
// The variable exists for its initializer, which registers the scenarios before a test runs, also
// when the program has been started again as the child.
const bool scenariosRegistered = RegisterChildScenarios(scenarios, std::size(scenarios));

TEST_F(Registry, SeventeenthTaskGetsNoneUntilOneHasEnded)
{
    // Needs a process of its own: the scenario counts on every entry being free, and a record held
    // by a task here would leave room for fewer than MaxClients.
    EXPECT_EQ(RunScenario("FullTable", sandbox.folder()), 0)
        << Sandbox::read(sandbox.path("child-output.txt"));
    // An exit code of 0 alone could also come from a child that ran no test, so its output must
    // report one as passed.
    EXPECT_NE(Sandbox::read(sandbox.path("child-output.txt")).find("[  PASSED  ] 1 test"),
              std::string::npos);
}

TEST_F(Registry, MainTaskEndingAtProgramExitSavesWhatItLeftOpen)
{
    ASSERT_EQ(RunScenario("ExitWithOpenThesaurus", sandbox.folder()), 0)
        << Sandbox::read(sandbox.path("child-output.txt"));
    std::string task = Sandbox::read(sandbox.path("task.txt"));
    // Stops here when the scenario failed before it wrote the handle; the search for the client
    // line would mean nothing without it.
    ASSERT_FALSE(task.empty());
    std::string log = Sandbox::read(sandbox.path("log.txt"));
    // The child creates just one thesaurus in a fresh process, so its id is 0.
    size_t closed = log.find("Lexova_CloseThesaurus: thesaurus 0 closed");
    size_t terminated = log.find("client " + task + " terminated");
    EXPECT_NE(closed, std::string::npos) << log;
    EXPECT_NE(terminated, std::string::npos) << log;
    // The thesaurus must be closed, and so saved, before the record is given up; the two checks
    // above make sure that both positions were found.
    EXPECT_LT(closed, terminated);

    // Opened in this process from the file alone, so finding "glad" shows that the child saved its
    // change while exiting.
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_GE(sid, 0);
    ASSERT_GE(LEXOVA_OPENTHESAURUS(sid, sandbox.path("user.txt").c_str()), 0);
    char word[32];
    EXPECT_EQ(LEXOVA_GETFIRSTSYNONYM(sid, "happy.adj", word, sizeof word), 1);
    EXPECT_STREQ(word, "glad");
    LEXOVA_CLOSESESSION(sid);
}

} // namespace
