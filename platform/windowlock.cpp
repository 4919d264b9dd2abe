// The window lock (platform/windowlock.h): one recursive mutex, with the depth this
// thread holds, so a modal dialog can let go of all of it while it waits and take
// it back as deep as before.
#include "platform/windowlock.h"

#include <mutex>

namespace {

std::recursive_mutex windowMutex;
thread_local int heldDepth = 0;

} // namespace

WindowLock::WindowLock()
{
    windowMutex.lock();
    ++heldDepth;
}

WindowLock::~WindowLock()
{
    --heldDepth;
    windowMutex.unlock();
}

WindowLockRelease::WindowLockRelease() : releasedDepth(heldDepth)
{
    for (int level = 0; level < releasedDepth; ++level)
        windowMutex.unlock();
    heldDepth = 0;
}

WindowLockRelease::~WindowLockRelease()
{
    for (int level = 0; level < releasedDepth; ++level)
        windowMutex.lock();
    heldDepth = releasedDepth;
}
