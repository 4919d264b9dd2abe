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

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define LEXOVA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEXOVA_ASAN 1
#endif
#endif
#ifdef LEXOVA_ASAN
#include <sanitizer/asan_interface.h>
#endif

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

namespace {

// A block starts with a head of its own of this size, which keeps its user part
// aligned as the head is; a region starts with its head likewise.
const size_t scratchHead = 64;
const int smallestScratchClass = 7; // 128 bytes: the head and 64 bytes of use
const size_t smallestRegion = size_t(1) << 20;

int scratchClassFor(size_t bytes)
{
    int sizeClass = smallestScratchClass;
    while ((size_t(1) << sizeClass) < bytes)
        ++sizeClass;
    return sizeClass;
}

size_t roundToPages(size_t bytes)
{
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// The pool keeps ASan's view of its pages: mapped but not handed out is poisoned,
// so that a job reading past its block is caught as it would be with malloc.
void poisonScratch(const void *start, size_t bytes)
{
#ifdef LEXOVA_ASAN
    ASAN_POISON_MEMORY_REGION(start, bytes);
#else
    (void)start;
    (void)bytes;
#endif
}
void unpoisonScratch(const void *start, size_t bytes)
{
#ifdef LEXOVA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
#else
    (void)start;
    (void)bytes;
#endif
}

} // namespace

struct ScratchPool::Region {
    Region *next;
    size_t size; // mapped, this head included
    size_t used; // carved into blocks so far, this head included
};

struct ScratchPool::BlockHead {
    int sizeClass;   // the block, its head included, is 2^sizeClass bytes
    BlockHead *next; // in the pool's list of released blocks of its class
};

ScratchPool::~ScratchPool()
{
    for (Region *region = regions_; region;) {
        Region *next = region->next;
        size_t size = region->size;
        unpoisonScratch(region, size);
        munmap(region, size);
        region = next;
    }
}

void *ScratchPool::carve(int sizeClass)
{
    static_assert(sizeof(Region) <= scratchHead && sizeof(BlockHead) <= scratchHead);
    size_t bytes = size_t(1) << sizeClass;
    if (!regions_ || regions_->size - regions_->used < bytes) {
        // A new region, at least as large as all before it together, so that
        // there are few; what is left of the last one stays unused (and, never
        // touched, takes no memory).
        size_t needed = roundToPages(scratchHead + bytes);
        size_t size = std::max({needed, regions_ ? mapped_ : roundToPages(expected_), smallestRegion});
        void *pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (pages == MAP_FAILED && size > needed) {
            size = needed;
            pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        }
        if (pages == MAP_FAILED)
            return nullptr;
        Region *region = static_cast<Region *>(pages);
        *region = {regions_, size, scratchHead};
        poisonScratch(static_cast<char *>(pages) + scratchHead, size - scratchHead);
        regions_ = region;
        mapped_ += size;
    }
    char *block = reinterpret_cast<char *>(regions_) + regions_->used;
    regions_->used += bytes;
    return block;
}

void *ScratchPool::Allocate(size_t size, size_t *usable)
{
    if (injectedFailureDue() || size > (SIZE_MAX >> 2))
        return nullptr;
    int sizeClass = scratchClassFor(scratchHead + size);
    size_t bytes = size_t(1) << sizeClass;
    std::lock_guard<std::mutex> held(lock_);
    BlockHead *head = free_[sizeClass];
    if (head) {
        free_[sizeClass] = head->next;
    } else {
        head = static_cast<BlockHead *>(carve(sizeClass));
        if (!head)
            return nullptr;
        unpoisonScratch(head, scratchHead);
        head->sizeClass = sizeClass;
    }
    char *block = reinterpret_cast<char *>(head) + scratchHead;
    unpoisonScratch(block, bytes - scratchHead);
    if (usable)
        *usable = bytes - scratchHead;
    return block;
}

void *ScratchPool::AllocateZero(size_t size)
{
    // Set even where the pages are fresh (and so zero already): pages first read
    // map the system's shared zero page, and their first write then costs a copy
    // and a flush of every processor's view of them.
    void *block = Allocate(size);
    if (block)
        std::memset(block, 0, size);
    return block;
}

void ScratchPool::Release(void *block)
{
    if (!block)
        return;
    BlockHead *head = reinterpret_cast<BlockHead *>(static_cast<char *>(block) - scratchHead);
    std::lock_guard<std::mutex> held(lock_);
    poisonScratch(block, (size_t(1) << head->sizeClass) - scratchHead);
    head->next = free_[head->sizeClass];
    free_[head->sizeClass] = head;
}

size_t ScratchPool::MappedBytes() const
{
    std::lock_guard<std::mutex> held(lock_);
    return mapped_;
}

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
