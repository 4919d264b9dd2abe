// Layer: platform/ holds our stand-ins for the services of the original desktop
// (profiles, tasks, the module path, the debugger output, the window lock, folder paths,
// and the window system in platform/windows/); it includes nothing of the project
// above it.
//
// The window lock: it guards the window system (its window table, screen and
// front ends) and the dialogs' own state. The dialogs' exports and procedures hold
// it for their whole run; a modal dialog lets go of it only while it waits for
// input, so that another thread's dialog may run meanwhile. It is the outermost
// lock of the library: what a dialog calls (lookups, settings, the client
// registry) takes its own locks inside it, and nothing else takes this one (the
// whole order is written in engine/session.cpp).
#pragma once

// Holds the window lock for the lifetime of the object (recursive).
class WindowLock {
  public:
    WindowLock();
    ~WindowLock();
    WindowLock(const WindowLock &) = delete;
    WindowLock &operator=(const WindowLock &) = delete;
};

// Lets go of every level of the lock this thread holds for the lifetime of the
// object, and takes them all back at its end (a modal dialog waiting for input).
class WindowLockRelease {
  public:
    WindowLockRelease();
    ~WindowLockRelease();
    WindowLockRelease(const WindowLockRelease &) = delete;
    WindowLockRelease &operator=(const WindowLockRelease &) = delete;

  private:
    int releasedDepth;
};
