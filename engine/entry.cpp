// The entry layer: every export of engine/exports.inc but the procedures, each a
// thin entry that calls the function doing its work (engine/entry.h). Made from
// the list, so every export enters the library the same way: a call that returns
// a code runs in a CallNote, which keeps why it failed (engine/lasterror.h) for
// its session, or for its thread when it takes none. include/lexova.h declares
// them, and a declaration that differs from the list does not compile.
#include "engine/entry.h"

#include "engine/lasterror.h"
#include "include/lexova.h"

#define LEXOVA_ENTRY_Session(name, Return, Work, parameters, arguments)                                          \
    extern "C" Return name parameters                                                                            \
    {                                                                                                            \
        CallNote call;                                                                                           \
        return call.Ended(sid, Work arguments);                                                                  \
    }
#define LEXOVA_ENTRY_Library(name, Return, Work, parameters, arguments)                                          \
    extern "C" Return name parameters                                                                            \
    {                                                                                                            \
        CallNote call;                                                                                           \
        return call.Ended(int16_t(-1), Work arguments);                                                          \
    }
#define LEXOVA_ENTRY_Plain(name, Return, Work, parameters, arguments)                                            \
    extern "C" Return name parameters { return Work arguments; }
#define LEXOVA_ENTRY_Procedure(name, Return, Work, parameters, arguments)
#define LEXOVA_EXPORT(name, ordinal, Frame, Return, Work, parameters, arguments)                                 \
    LEXOVA_ENTRY_##Frame(name, Return, Work, parameters, arguments)
#include "engine/exports.inc"
#undef LEXOVA_EXPORT
