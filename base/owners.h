// Owners for what the library allocates and opens: each releases its resource when
// it goes out of scope, so a function with many exits cleans up on all of them.
// Hand a resource on with release() once it belongs to someone else.
#pragma once

#include "base/alloc.h"
#include "base/sortedlist.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

// An object of Lexova_New, destroyed and released through the allocation layer.
struct LexovaDeleter {
    template <typename T> void operator()(T *object) const { Lexova_Delete(object); }
};
template <typename T> using Owned = std::unique_ptr<T, LexovaDeleter>;

// A raw block of Lexova_Alloc / Lexova_AllocZero.
struct BlockReleaser {
    void operator()(void *block) const { Lexova_Release(block); }
};
template <typename T> using OwnedBlock = std::unique_ptr<T, BlockReleaser>;

struct SortedListFreer {
    void operator()(SortedList *list) const { SortedList_Free(list); }
};
using OwnedList = std::unique_ptr<SortedList, SortedListFreer>;

// A stdio stream, closed without looking at the outcome: for streams that are only
// read, or whose writing has already failed.
struct StreamCloser {
    void operator()(FILE *stream) const { std::fclose(stream); }
};
using OwnedStream = std::unique_ptr<FILE, StreamCloser>;

// A file descriptor, closed when the owner goes; -1 is none.
class OwnedDescriptor {
public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int descriptor) : descriptor_(descriptor) {}
    OwnedDescriptor(const OwnedDescriptor &) = delete;
    OwnedDescriptor &operator=(const OwnedDescriptor &) = delete;
    OwnedDescriptor(OwnedDescriptor &&other) noexcept : descriptor_(other.release()) {}
    OwnedDescriptor &operator=(OwnedDescriptor &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~OwnedDescriptor() { reset(); }

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }
    int release()
    {
        int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }
    void reset(int descriptor = -1)
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = descriptor;
    }

private:
    int descriptor_ = -1;
};
