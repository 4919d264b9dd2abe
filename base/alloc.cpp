// Allocation layer: malloc with a failure that tests can place on any call.
#include "base/alloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> allocationsMade{0};
std::atomic<long> failAtCall{0};
std::atomic<bool> failureFired{false};

bool injectedFailureDue()
{
    long call = ++allocationsMade;
    long target = failAtCall.load();
    if (target > 0 && call == target) {
        failureFired = true;
        return true;
    }
    return false;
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

void Lexova_FailAllocationAfter(long n)
{
    failureFired = false;
    failAtCall = n > 0 ? allocationsMade.load() + n : 0;
}

long Lexova_AllocationsMade() { return allocationsMade.load(); }

bool Lexova_InjectedFailureFired() { return failureFired.load(); }
