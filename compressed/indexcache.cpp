// The shared index cache: a list of published indexes with their reference counts,
// and a list of the builds under way, so that sessions opening the same file at
// once build its index only once.
//
// Locking. cacheLock guards both lists, every index's references and next, and
// nothing else; it is held only to walk or change the lists, never during a build
// or any file I/O, and nothing else is taken while it is held (it comes after a
// session's own lock and before the log's in the order of engine/session.cpp). A
// published index is never changed again, so its answers are read without a lock:
// whoever holds a reference reads it freely, and the publication under cacheLock
// makes the builder's writes visible to every thread that takes a reference
// afterwards. A thread waiting for another's build waits on buildEnded, with
// cacheLock let go; the builder, done, waits there too until its waiters have
// read how the build ended.
#include "compressed/indexcache.h"

#include "base/alloc.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// A build under way, on its builder's stack while it is in the list and until
// the last thread waiting for it has read how it ended.
struct PendingBuild {
    const CThesFileStamp *stamp;
    uint32_t firstRecord;
    const CThesTables *tables;
    PendingBuild *next;
    int waiters = 0;
    bool ended = false;
    CThesIndexOutcome outcome = CThesIndexOutcome::Built;
};

std::mutex cacheLock;
std::condition_variable buildEnded;
CThesIndex *sharedIndexes = nullptr; // guarded by cacheLock
PendingBuild *pendingBuilds = nullptr; // guarded by cacheLock
std::atomic<void (*)()> buildWatcher{nullptr};

bool sameFile(const CThesFileStamp &stamp, uint32_t firstRecord, const CThesTables &tables,
              const CThesFileStamp &otherStamp, uint32_t otherFirstRecord, const CThesTables &otherTables)
{
    return stamp == otherStamp && firstRecord == otherFirstRecord &&
           std::memcmp(&tables, &otherTables, sizeof tables) == 0;
}

CThesIndex *findShared(const CThesFileStamp &stamp, uint32_t firstRecord, const CThesTables &tables)
{
    for (CThesIndex *index = sharedIndexes; index; index = index->next)
        if (sameFile(index->stamp, index->firstRecord, index->tables, stamp, firstRecord, tables))
            return index;
    return nullptr;
}

PendingBuild *findPending(const CThesFileStamp &stamp, uint32_t firstRecord, const CThesTables &tables)
{
    for (PendingBuild *build = pendingBuilds; build; build = build->next)
        if (sameFile(*build->stamp, build->firstRecord, *build->tables, stamp, firstRecord, tables))
            return build;
    return nullptr;
}

// Waits, with lock let go meanwhile, for the end of another thread's build: the
// way it ended, which the builder keeps for its waiters until the last has read it.
CThesIndexOutcome waitForBuild(std::unique_lock<std::mutex> &lock, PendingBuild &build)
{
    ++build.waiters;
    buildEnded.wait(lock, [&] { return build.ended; });
    CThesIndexOutcome outcome = build.outcome;
    if (--build.waiters == 0)
        buildEnded.notify_all();
    return outcome;
}

void unlinkPending(PendingBuild *ended)
{
    for (PendingBuild **link = &pendingBuilds; *link; link = &(*link)->next) {
        if (*link == ended) {
            *link = ended->next;
            return;
        }
    }
}

} // namespace

CThesIndex *CThesIndexCache_Acquire(const CThesFileStamp &stamp, uint32_t firstRecord, const CThesTables &tables,
                                    CThesIndexBuilder build, void *context, CThesIndexOutcome *outcome)
{
    std::unique_lock<std::mutex> lock(cacheLock);
    for (;;) {
        if (CThesIndex *index = findShared(stamp, firstRecord, tables)) {
            ++index->references;
            *outcome = CThesIndexOutcome::Built;
            return index;
        }
        PendingBuild *underWay = findPending(stamp, firstRecord, tables);
        if (!underWay)
            break;
        // Another session builds this very index: wait for it rather than build
        // it twice. A build that gave nothing gives its waiters the same answer
        // (they asked for the same file), so they do not each try again in turn.
        CThesIndexOutcome ended = waitForBuild(lock, *underWay);
        if (ended != CThesIndexOutcome::Built) {
            *outcome = ended;
            return nullptr;
        }
    }
    PendingBuild pending = {&stamp, firstRecord, &tables, pendingBuilds};
    pendingBuilds = &pending;
    lock.unlock();

    if (void (*watcher)() = buildWatcher.load())
        watcher();
    CThesIndex *built = build(context, outcome);

    lock.lock();
    unlinkPending(&pending);
    if (built) {
        built->references = 1;
        built->next = sharedIndexes;
        sharedIndexes = built;
    }
    pending.ended = true;
    pending.outcome = built ? CThesIndexOutcome::Built : *outcome;
    buildEnded.notify_all();
    // The waiters read pending, on this stack, before it goes.
    buildEnded.wait(lock, [&] { return pending.waiters == 0; });
    return built;
}

void CThesIndexCache_WatchBuilds(void (*watcher)())
{
    buildWatcher = watcher;
}

void CThesIndex_Release(CThesIndex *index)
{
    if (!index)
        return;
    {
        std::lock_guard<std::mutex> guard(cacheLock);
        if (--index->references > 0)
            return;
        for (CThesIndex **link = &sharedIndexes; *link; link = &(*link)->next) {
            if (*link == index) {
                *link = index->next;
                break;
            }
        }
    }
    Lexova_Delete(index); // no longer reachable: freed outside the lock
}

int CThesIndex_Count()
{
    std::lock_guard<std::mutex> guard(cacheLock);
    int count = 0;
    for (const CThesIndex *index = sharedIndexes; index; index = index->next)
        ++count;
    return count;
}
