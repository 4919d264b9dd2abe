// Layer: base/ (see base/alloc.h). A small team of threads that runs the stages of
// one job together: the caller is member 0, the others wait between stages, and a
// stage returns only when every member has finished it, so each stage sees all
// that the ones before it wrote. The index build uses it to spread its passes over
// the processors. The team allocates nothing of its own beyond its threads, and
// its threads allocate nothing at all: started with pthread_create on a context
// the team holds (std::thread would hand each a state object to free, and so
// have the C library set up an arena of memory for each of them).
#pragma once

#include "base/alloc.h"

#include <atomic>
#include <pthread.h>
#include <type_traits>

class WorkerTeam {
public:
    static constexpr int MaxMembers = 16;

    // Starts members - 1 threads beside the caller (members is held within 1 and
    // MaxMembers). A thread that cannot be started leaves a smaller team:
    // Size() says how many members there are, and only the time changes.
    // stacks (nullptr: none) gives the threads their stacks, so that these go
    // back with the pool rather than stay in the C library's cache of stacks.
    explicit WorkerTeam(int members, ScratchPool *stacks = nullptr);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam &) = delete;
    WorkerTeam &operator=(const WorkerTeam &) = delete;

    int Size() const { return size_.load(); }
    // Whether a stack could not be allocated (the team is smaller for it).
    bool StackMissing() const { return stackMissing_; }

    // Runs stage(member) on every member, member 0 on the calling thread, and
    // returns when all of them are done.
    template <typename Stage> void Run(Stage &&stage)
    {
        using Called = std::remove_reference_t<Stage>;
        runStage([](void *context, int member) { (*static_cast<Called *>(context))(member); }, &stage);
    }

private:
    void runStage(void (*call)(void *context, int member), void *context);
    void serve(int member);
    static void *start(void *member);
    // Returns when every member has called it (once per stage boundary).
    void meet();

    std::atomic<int> size_{1};
    bool stackMissing_ = false;
    void (*call_)(void *, int) = nullptr; // nullptr: the members leave
    void *context_ = nullptr;
    std::atomic<int> arrived_{0};
    std::atomic<unsigned> phase_{0};
    struct Member {
        WorkerTeam *team;
        int number;
        pthread_t thread;
    };
    Member members_[MaxMembers - 1];
};

// The number of members worth starting for work of the given bytes: one per
// unit bytes, at most the processors and limit, at least one.
int WorkerTeam_MembersFor(unsigned long long bytes, unsigned long long unit, int limit);
