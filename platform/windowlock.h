// Layer: platform/ holds our stand-ins for the services of the original desktop
// (profiles, tasks, the module path, the debugger output, the lock, folder paths,
// and the window system in platform/windows/); it includes nothing of the project
// above it.
//
// The library-wide lock of the window system, the dialogs, the settings and the
// client registry: their exports hold it for their whole run (the engine's
// sessions have locks of their own, engine/session.cpp). A modal dialog lets go of
// it only while it waits for input.
#pragma once

// Holds the library lock for the lifetime of the object (recursive).
class LibraryLock {
  public:
    LibraryLock();
    ~LibraryLock();
    LibraryLock(const LibraryLock &) = delete;
    LibraryLock &operator=(const LibraryLock &) = delete;
};

// Lets go of every level of the lock this thread holds for the lifetime of the
// object, and takes them all back at its end (a modal dialog waiting for input).
class LibraryLockRelease {
  public:
    LibraryLockRelease();
    ~LibraryLockRelease();
    LibraryLockRelease(const LibraryLockRelease &) = delete;
    LibraryLockRelease &operator=(const LibraryLockRelease &) = delete;

  private:
    int releasedDepth;
};
