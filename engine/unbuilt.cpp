// Exports whose work has not been built yet: each logs "<name>: not implemented"
// and refuses with LEXOVA_UNSUPPORTED_ACTION_ERR. A block goes when its family lands.
#include "../include/lexova.h"
#include "../platform/librarylock.h"
#include "log.h"

#define UNBUILT(name)                                                                      \
    LibraryLock lock;                                                                      \
    DebugLog("%s: not implemented", #name);                                                \
    return LEXOVA_UNSUPPORTED_ACTION_ERR

extern "C" {


} // extern "C"
