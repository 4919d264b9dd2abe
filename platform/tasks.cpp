// Tasks as threads. A thread's handle is assigned on first use together with a
// thread-local guard; the guard's destructor runs as the thread ends (for the main
// thread, as exit() runs, before static objects are destroyed) and delivers
// NFY_EXITTASK to the callbacks registered for it. Registrations live in a fixed
// table, so no allocation is needed at thread end.
#include "platform/tasks.h"

#include <atomic>
#include <mutex>

namespace {

const int maxRegistrations = 64;

struct Registration {
    TaskHandle task; // 0 when the entry is free
    NotifyCallback callback;
};

// Guards the registrations; held only to look at or change them, never while a
// callback runs (the callbacks of an ending task are copied out first).
std::mutex tableLock;
Registration registrations[maxRegistrations];
std::atomic<TaskHandle> lastHandle{0};

thread_local TaskHandle currentHandle = 0;

void deliverExit(TaskHandle task)
{
    NotifyCallback callbacks[maxRegistrations];
    int count = 0;
    {
        std::lock_guard<std::mutex> guard(tableLock);
        for (Registration &entry : registrations) {
            if (entry.task == task) {
                callbacks[count++] = entry.callback;
                entry = Registration{};
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        if (callbacks[i](NFY_EXITTASK, 0) != 0)
            break;
    }
}

struct TaskEndGuard {
    bool armed = false;
    ~TaskEndGuard()
    {
        if (armed)
            deliverExit(currentHandle);
    }
};

thread_local TaskEndGuard taskEnd;

} // namespace

TaskHandle GetCurrentTask()
{
    if (currentHandle == 0) {
        currentHandle = ++lastHandle;
        taskEnd.armed = true;
    }
    return currentHandle;
}

bool NotifyRegister(TaskHandle task, NotifyCallback callback, uint16_t)
{
    if (!callback)
        return false;
    if (task == 0)
        task = GetCurrentTask();
    std::lock_guard<std::mutex> guard(tableLock);
    Registration *freeEntry = nullptr;
    for (Registration &entry : registrations) {
        if (entry.task == task && entry.callback == callback)
            return true;
        if (entry.task == 0 && !freeEntry)
            freeEntry = &entry;
    }
    if (!freeEntry)
        return false;
    *freeEntry = Registration{task, callback};
    return true;
}

bool NotifyUnRegister(TaskHandle task)
{
    if (task == 0)
        task = GetCurrentTask();
    std::lock_guard<std::mutex> guard(tableLock);
    bool found = false;
    for (Registration &entry : registrations) {
        if (entry.task == task) {
            entry = Registration{};
            found = true;
        }
    }
    return found;
}
