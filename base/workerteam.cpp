// The worker team: threads started once per job, each stage handed over at a
// meeting point (a counter of arrivals and a phase number the members wait on to
// change) and closed at another.
#include "base/workerteam.h"

#include <algorithm>
#include <exception>

WorkerTeam::WorkerTeam(int members)
{
    int wanted = std::clamp(members, 1, MaxMembers);
    size_ = wanted;
    int started = 1;
    for (; started < wanted; ++started) {
        try {
            threads_[started - 1] = std::thread([this, started] { serve(started); });
        } catch (const std::exception &) {
            break;
        }
    }
    // The members started meet at the first stage; none of them can have
    // completed a meeting yet, for the caller has not arrived.
    size_ = started;
}

WorkerTeam::~WorkerTeam()
{
    call_ = nullptr;
    meet();
    for (std::thread &thread : threads_)
        if (thread.joinable())
            thread.join();
}

void WorkerTeam::runStage(void (*call)(void *, int), void *context)
{
    call_ = call;
    context_ = context;
    meet();
    call(context, 0);
    meet();
}

void WorkerTeam::serve(int member)
{
    for (;;) {
        meet();
        if (!call_)
            return;
        call_(context_, member);
        meet();
    }
}

void WorkerTeam::meet()
{
    unsigned phase = phase_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == size_.load()) {
        arrived_.store(0, std::memory_order_relaxed);
        phase_.fetch_add(1, std::memory_order_release);
        phase_.notify_all();
        return;
    }
    while (phase_.load(std::memory_order_acquire) == phase)
        phase_.wait(phase, std::memory_order_acquire);
}

int WorkerTeam_MembersFor(unsigned long long bytes, unsigned long long unit, int limit)
{
    unsigned long long byWork = unit ? bytes / unit : 1;
    unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    unsigned long long members = std::min<unsigned long long>({byWork, processors, (unsigned long long)limit});
    return int(std::max<unsigned long long>(members, 1));
}
