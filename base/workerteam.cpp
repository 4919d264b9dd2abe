// The worker team: threads started once per job, each stage handed over at a
// meeting point (a counter of arrivals and a phase number the members wait on to
// change) and closed at another.
#include "base/workerteam.h"

#include <algorithm>
#include <thread>

namespace {

// The stack of a member: its calls are shallow (an index build's deepest frame
// holds a few hundred bytes).
const size_t memberStackBytes = 256 * 1024 - 64;

} // namespace

WorkerTeam::WorkerTeam(int members, ScratchPool *stacks)
{
    int wanted = std::clamp(members, 1, MaxMembers);
    size_ = wanted;
    int started = 1;
    for (; started < wanted; ++started) {
        Member &member = members_[started - 1];
        member.team = this;
        member.number = started;
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            break;
        void *stack = stacks ? stacks->Allocate(memberStackBytes) : nullptr;
        stackMissing_ = stacks && !stack;
        bool ready = !stacks || (stack && pthread_attr_setstack(&attributes, stack, memberStackBytes) == 0);
        bool running = ready && pthread_create(&member.thread, &attributes, start, &member) == 0;
        pthread_attr_destroy(&attributes);
        if (!running) {
            if (stacks)
                stacks->Release(stack);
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
    for (int member = 1; member < size_.load(); ++member)
        pthread_join(members_[member - 1].thread, nullptr);
}

void *WorkerTeam::start(void *member)
{
    Member &started = *static_cast<Member *>(member);
    started.team->serve(started.number);
    return nullptr;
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
