// The one allocation layer of the library. Every allocation of the engine, the
// stores, the reader and the compressor goes through it, so that a test can make
// the Nth allocation fail and walk every out-of-memory path for real.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

// Allocates size bytes (uninitialised); nullptr when memory runs out or when the
// injected failure is due.
void *Lexova_Alloc(size_t size);
// Allocates size bytes set to zero; nullptr as Lexova_Alloc.
void *Lexova_AllocZero(size_t size);
// Releases a block of Lexova_Alloc or Lexova_AllocZero; nullptr is ignored.
void Lexova_Release(void *block);

// Scratch: a zero-filled block for a large passing use such as an index build's
// working arrays, which grow in many steps on several threads. Counted and failed
// as Lexova_Alloc; nullptr as it.
void *Lexova_AllocScratch(size_t size);
// Releases a block of Lexova_AllocScratch; nullptr is ignored.
void Lexova_ReleaseScratch(void *block);
// Hands the free memory of every malloc arena (those of the threads that used
// scratch included) back to the system, so that a build's scratch does not stay
// resident after it: called once a build has released its scratch.
void Lexova_GiveBackScratch();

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
