// The library's own module: its instance handle, the path it was loaded from and
// its entry procedure, which runs when the module is loaded.
#pragma once

#include <cstdint>

// The instance handle of the library (the module that holds this code): the window
// system's instance of the module "LEXOVA16", under which its dialogs and strings
// are registered, so the library has one instance handle for everything.
uint16_t LibraryInstance();

// Copies the path of the module of instance, as it was loaded (at most size - 1
// characters, terminated): the length, or 0 for an unknown instance or no path.
int16_t GetModuleFileName(uint16_t instance, char *buf, int16_t size);

// For tests: makes GetModuleFileName report path for the library; nullptr goes
// back to the real path.
void SetModuleFileNameForTests(const char *path);

// An entry procedure: receives the instance, returns non-zero for success.
using EntryProcedure = int (*)(uint16_t instance);

// Defined as a namespace-scope object in a file of its own, so that it is part of
// the shared library only: calls procedure with LibraryInstance() when the module is
// loaded, after the platform's own start-up.
class LibraryEntry {
  public:
    explicit LibraryEntry(EntryProcedure procedure);
};
