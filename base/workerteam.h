// Layer: base/ (see base/alloc.h). A small team of threads that runs the stages of
// one job together: the caller is member 0, the others wait between stages, and a
// stage returns only when every member has finished it, so each stage sees all
// that the ones before it wrote. The index build uses it to spread its passes over
// the processors; nothing of the library's state is touched from a member unless
// the stage says so.
#pragma once

#include <barrier>
#include <functional>
#include <thread>
#include <vector>

class WorkerTeam {
public:
    // Starts up to members - 1 threads beside the caller (at least the caller
    // alone when threads cannot be started; Size() says how many there are).
    explicit WorkerTeam(int members);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam &) = delete;
    WorkerTeam &operator=(const WorkerTeam &) = delete;

    int Size() const { return size_; }

    // Runs stage(member) on every member, member 0 on the calling thread, and
    // returns when all of them are done.
    void Run(const std::function<void(int member)> &stage);

private:
    void serve(int member);

    int size_ = 1;
    const std::function<void(int)> *stage_ = nullptr; // nullptr: the members leave
    std::barrier<> start_;
    std::barrier<> finish_;
    std::vector<std::thread> threads_;
};

// The number of members worth starting for work of the given bytes: one per
// unit bytes, at most the processors and limit, at least one.
int WorkerTeam_MembersFor(unsigned long long bytes, unsigned long long unit, int limit);
