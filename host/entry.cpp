// The library's entry procedure, run when liblexova16.so is loaded: it keeps the
// instance handle and reads the settings. Nothing else refers to this file, so
// only the shared library (built from every object) carries it; tests that link
// the objects they use start without it and call LoadProperties themselves.
#include "platform/module.h"
#include "host/settings.h"

namespace {

int libraryMain(uint16_t instance)
{
    settings.instance = instance;
    LoadProperties();
    return 1;
}

const LibraryEntry entry(libraryMain);

} // namespace
