// The worker team: threads started once per job, stages handed over through two
// barriers (one to start a stage, one to finish it). A thread that cannot be
// started leaves a smaller team; the work is divided by Size(), so it only runs
// slower.
#include "base/workerteam.h"

#include <algorithm>
#include <system_error>

WorkerTeam::WorkerTeam(int members) : start_(std::max(members, 1)), finish_(std::max(members, 1))
{
    int wanted = std::max(members, 1);
    threads_.reserve(size_t(wanted - 1));
    for (int member = 1; member < wanted; ++member) {
        try {
            threads_.emplace_back([this, member] { serve(member); });
        } catch (const std::system_error &) {
            break;
        }
    }
    size_ = int(threads_.size()) + 1;
    // The barriers count every member that will ever arrive: those never started
    // drop out once, here.
    for (int missing = size_; missing < wanted; ++missing) {
        start_.arrive_and_drop();
        finish_.arrive_and_drop();
    }
}

WorkerTeam::~WorkerTeam()
{
    stage_ = nullptr;
    start_.arrive_and_wait();
    for (std::thread &thread : threads_)
        thread.join();
}

void WorkerTeam::Run(const std::function<void(int)> &stage)
{
    stage_ = &stage;
    start_.arrive_and_wait();
    stage(0);
    finish_.arrive_and_wait();
}

void WorkerTeam::serve(int member)
{
    for (;;) {
        start_.arrive_and_wait();
        if (!stage_)
            return;
        (*stage_)(member);
        finish_.arrive_and_wait();
    }
}

int WorkerTeam_MembersFor(unsigned long long bytes, unsigned long long unit, int limit)
{
    unsigned long long byWork = unit ? bytes / unit : 1;
    unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    unsigned long long members = std::min<unsigned long long>({byWork, processors, (unsigned long long)limit});
    return int(std::max<unsigned long long>(members, 1));
}
