// Tasks and task notifications. A task is a thread: each thread gets its own task
// handle the first time it asks for one. Callbacks registered for a task hear
// NFY_EXITTASK while that task ends: in the ending thread, which is still the
// current task, from a thread-local destructor; for the main thread that happens
// when the process exits normally (a return from main or exit()).
#pragma once

#include <cstdint>

using TaskHandle = uint32_t;

// The notification of a task that ends; its data is the task's exit code (0).
const uint16_t NFY_EXITTASK = 5;

// A notification callback: returns 0 to pass the notification on to the task's
// other callbacks, non-zero to keep it.
using NotifyCallback = int16_t (*)(uint16_t notification, uint32_t data);

// The calling thread's task handle, never 0; handles are not reused.
TaskHandle GetCurrentTask();

// Registers callback for task (0: the current task); flags are accepted and not
// used. A callback registered twice for one task is kept once. False when the
// table of registrations is full or callback is nullptr.
bool NotifyRegister(TaskHandle task, NotifyCallback callback, uint16_t flags);

// Removes every callback registered for task (0: the current task): true when
// there was one.
bool NotifyUnRegister(TaskHandle task);
