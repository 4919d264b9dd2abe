// Allocation layer: malloc (and pages of their own for scratch) with a failure
// that tests can place on any call.
//
// Every allocation is counted, on whatever thread it happens, without the
// threads contending for one counter: each thread counts in a slot of its own
// (a cache line apiece, given out in turn as threads first allocate), and the
// count made is the sum of the slots. Only while a failure is placed do the
// allocations also take a number from one shared counter, so that "the nth
// allocation from now" is one allocation whichever thread makes it.
#include "base/alloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

const int counterSlots = 64;

struct alignas(64) CounterSlot {
    std::atomic<long> made{0};
};

CounterSlot counters[counterSlots];
std::atomic<int> nextSlot{0};
thread_local int threadSlot = -1;

// The placed failure, apart from the counters' lines.
struct alignas(64) PlacedFailure {
    std::atomic<bool> placed{false};
    std::atomic<long> callsSincePlaced{0};
    std::atomic<long> failAtCall{0};
    std::atomic<bool> fired{false};
} failure;

bool injectedFailureDue()
{
    if (threadSlot < 0)
        threadSlot = nextSlot.fetch_add(1, std::memory_order_relaxed) % counterSlots;
    counters[threadSlot].made.fetch_add(1, std::memory_order_relaxed);
    if (!failure.placed.load(std::memory_order_relaxed))
        return false;
    if (++failure.callsSincePlaced != failure.failAtCall.load())
        return false;
    failure.fired = true;
    return true;
}

} // namespace

void *Lexova_Alloc(size_t size)
{
    if (injectedFailureDue())
        return nullptr;
    return std::malloc(size ? size : 1);
}

void *Lexova_AllocZero(size_t size)
{
    void *block = Lexova_Alloc(size);
    if (block)
        std::memset(block, 0, size);
    return block;
}

void Lexova_Release(void *block) { std::free(block); }

void *Lexova_AllocScratch(size_t size)
{
    if (injectedFailureDue())
        return nullptr;
    return std::calloc(1, size ? size : 1);
}

void Lexova_ReleaseScratch(void *block) { std::free(block); }

void Lexova_GiveBackScratch() { malloc_trim(0); }

void Lexova_FailAllocationAfter(long n)
{
    failure.placed = false;
    failure.fired = false;
    failure.callsSincePlaced = 0;
    failure.failAtCall = n > 0 ? n : 0;
    failure.placed = n > 0;
}

long Lexova_AllocationsMade()
{
    long made = 0;
    for (const CounterSlot &slot : counters)
        made += slot.made.load(std::memory_order_relaxed);
    return made;
}

bool Lexova_InjectedFailureFired() { return failure.fired.load(); }
