#include "platform/librarylock.h"

#include <mutex>

namespace {

std::recursive_mutex libraryMutex;
thread_local int heldDepth = 0;

} // namespace

LibraryLock::LibraryLock()
{
    libraryMutex.lock();
    ++heldDepth;
}

LibraryLock::~LibraryLock()
{
    --heldDepth;
    libraryMutex.unlock();
}

LibraryLockRelease::LibraryLockRelease() : releasedDepth(heldDepth)
{
    for (int level = 0; level < releasedDepth; ++level)
        libraryMutex.unlock();
    heldDepth = 0;
}

LibraryLockRelease::~LibraryLockRelease()
{
    for (int level = 0; level < releasedDepth; ++level)
        libraryMutex.lock();
    heldDepth = releasedDepth;
}
