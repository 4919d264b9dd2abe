// The one allocation layer of the library. Every allocation of the engine, the
// stores, the reader and the compressor goes through it, so that a test can make
// the Nth allocation fail and walk every out-of-memory path for real.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <utility>

// Allocates size bytes (uninitialised); nullptr when memory runs out or when the
// injected failure is due.
void *Lexova_Alloc(size_t size);
// Allocates size bytes set to zero; nullptr as Lexova_Alloc.
void *Lexova_AllocZero(size_t size);
// Releases a block of Lexova_Alloc or Lexova_AllocZero; nullptr is ignored.
void Lexova_Release(void *block);

// Scratch: the working memory of one large passing job, such as an index build,
// whose arrays grow by doubling on several threads. A pool maps regions of pages
// of its own as it needs them and carves its blocks from them in sizes of powers
// of two; a released block is kept for the pool's next request of its size, and
// every page goes back to the system, in one step per region, when the pool goes.
// So the job's memory neither stays behind in the C library's per-thread arenas
// nor costs a system call at each step of growth. Safe on several threads at once.
class ScratchPool {
public:
    // expected: the bytes the job is likely to need at most, the first region's
    // size (more is mapped when they run out; 0 for a small first region).
    explicit ScratchPool(size_t expected = 0) : expected_(expected) {}
    ~ScratchPool();
    ScratchPool(const ScratchPool &) = delete;
    ScratchPool &operator=(const ScratchPool &) = delete;

    // A block of at least size bytes (its usable size in *usable, when given),
    // aligned to 64 bytes and not initialised; nullptr when memory runs out or the
    // injected failure is due. Counted and failed as Lexova_Alloc.
    void *Allocate(size_t size, size_t *usable = nullptr);
    // Allocate, the block set to zero.
    void *AllocateZero(size_t size);
    // Returns a block of Allocate to the pool; nullptr is ignored.
    void Release(void *block);
    // The bytes of address space the pool has mapped (its regions only grow).
    size_t MappedBytes() const;

private:
    struct Region;
    struct BlockHead;
    static const int sizeClasses = 64;

    void *carve(int sizeClass);

    mutable std::mutex lock_;
    size_t expected_;
    size_t mapped_ = 0;
    Region *regions_ = nullptr; // the newest first
    BlockHead *free_[sizeClasses] = {}; // released blocks, by the power of two of their size
};

// Constructs a T in a block of the layer; nullptr when the allocation fails.
template <typename T, typename... Args> T *Lexova_New(Args &&...args)
{
    static_assert(alignof(T) <= alignof(std::max_align_t), "the layer's blocks have malloc's alignment");
    void *block = Lexova_Alloc(sizeof(T));
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Destroys and releases an object of Lexova_New; nullptr is ignored.
template <typename T> void Lexova_Delete(T *object)
{
    if (object) {
        object->~T();
        Lexova_Release(object);
    }
}

// Fault injection for tests: with n > 0, the nth allocation from now fails (once);
// 0 turns injection off. Lexova_AllocationsMade counts every allocation attempted.
void Lexova_FailAllocationAfter(long n);
long Lexova_AllocationsMade();
// True once the injected failure has fired since the last Lexova_FailAllocationAfter.
bool Lexova_InjectedFailureFired();
