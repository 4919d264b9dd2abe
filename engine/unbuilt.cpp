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

// The dialogs.
int16_t LEXOVA_DIALOG(uint16_t) { UNBUILT(LEXOVA_DIALOG); }
int16_t THESDLGPROC(uint16_t, uint16_t, uint16_t, intptr_t) { UNBUILT(THESDLGPROC); }
int16_t OPTDLGPROC(uint16_t, uint16_t, uint16_t, intptr_t) { UNBUILT(OPTDLGPROC); }
int16_t NEWCATDLGPROC(uint16_t, uint16_t, uint16_t, intptr_t) { UNBUILT(NEWCATDLGPROC); }
int16_t SUGGDLGPROC(uint16_t, uint16_t, uint16_t, intptr_t) { UNBUILT(SUGGDLGPROC); }

} // extern "C"
