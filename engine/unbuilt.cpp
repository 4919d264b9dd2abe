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

// Settings and the client registry.
int16_t LEXOVA_GETHELPBTNVISIBLE(int16_t *) { UNBUILT(LEXOVA_GETHELPBTNVISIBLE); }
int16_t LEXOVA_SETHELPBTNVISIBLE(int16_t) { UNBUILT(LEXOVA_SETHELPBTNVISIBLE); }
int16_t LEXOVA_GETINCLUDEANTONYMS(int16_t *) { UNBUILT(LEXOVA_GETINCLUDEANTONYMS); }
int16_t LEXOVA_SETINCLUDEANTONYMS(int16_t) { UNBUILT(LEXOVA_SETINCLUDEANTONYMS); }
int16_t LEXOVA_GETHELPFILE(char *, int16_t) { UNBUILT(LEXOVA_GETHELPFILE); }
int16_t LEXOVA_SETHELPFILE(const char *) { UNBUILT(LEXOVA_SETHELPFILE); }
int16_t LEXOVA_GETINIFILE(char *, int16_t) { UNBUILT(LEXOVA_GETINIFILE); }
int16_t LEXOVA_SETINIFILE(const char *) { UNBUILT(LEXOVA_SETINIFILE); }
int16_t LEXOVA_GETMAINTHESPATH(char *, int16_t) { UNBUILT(LEXOVA_GETMAINTHESPATH); }
int16_t LEXOVA_SETMAINTHESPATH(const char *) { UNBUILT(LEXOVA_SETMAINTHESPATH); }
int16_t LEXOVA_GETUSERTHESPATH(char *, int16_t) { UNBUILT(LEXOVA_GETUSERTHESPATH); }
int16_t LEXOVA_SETUSERTHESPATH(const char *) { UNBUILT(LEXOVA_SETUSERTHESPATH); }
int16_t LEXOVA_GETMAINTHESFILES(char *, int16_t) { UNBUILT(LEXOVA_GETMAINTHESFILES); }
int16_t LEXOVA_SETMAINTHESFILES(const char *) { UNBUILT(LEXOVA_SETMAINTHESFILES); }
int16_t LEXOVA_GETUSERTHESFILES(char *, int16_t) { UNBUILT(LEXOVA_GETUSERTHESFILES); }
int16_t LEXOVA_SETUSERTHESFILES(const char *) { UNBUILT(LEXOVA_SETUSERTHESFILES); }
int16_t LEXOVA_GETKEYWORD(char *, int16_t) { UNBUILT(LEXOVA_GETKEYWORD); }
int16_t LEXOVA_SETKEYWORD(const char *) { UNBUILT(LEXOVA_SETKEYWORD); }
int16_t LEXOVA_GETSELECTEDWORD(char *, int16_t) { UNBUILT(LEXOVA_GETSELECTEDWORD); }
int16_t CLIENTTERMCBPROC(uint16_t, uint32_t) { UNBUILT(CLIENTTERMCBPROC); }

// The dialogs.
int16_t LEXOVA_DIALOG(uint16_t) { UNBUILT(LEXOVA_DIALOG); }
int16_t THESDLGPROC(uint16_t, uint16_t, uint16_t, intptr_t) { UNBUILT(THESDLGPROC); }
int16_t OPTDLGPROC(uint16_t, uint16_t, uint16_t, intptr_t) { UNBUILT(OPTDLGPROC); }
int16_t NEWCATDLGPROC(uint16_t, uint16_t, uint16_t, intptr_t) { UNBUILT(NEWCATDLGPROC); }
int16_t SUGGDLGPROC(uint16_t, uint16_t, uint16_t, intptr_t) { UNBUILT(SUGGDLGPROC); }

} // extern "C"
