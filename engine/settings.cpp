// The work of the settings' exports (Lexova_GetName, Lexova_SetName), one pair (or
// a getter) for each line of host/settings.inc that has exports, over the
// accessors of host/settings.h. A getter
// copies the setting out (a Text into buf of size bytes, cut to fit) and returns
// 0; a setter returns 0, -10 for a value it refuses, or -11 when the profile could
// not be written (the value then holds in memory only), so that a host can say so.
#include "engine/entry.h"

#include "base/log.h"
#include "base/names.h"
#include "host/settings.h"
#include "include/lexova.h"

#include <cstring>

#define LEXOVA_EXPORT_GET_Text(Name, EXPORT)                                                                     \
    int16_t Lexova_Get##Name(char *buf, int16_t size)                                                           \
    {                                                                                                            \
        CopyToBuffer(buf, size, Settings_##Name());                                                              \
        return 0;                                                                                                \
    }
#define LEXOVA_EXPORT_GET_Flag(Name, EXPORT)                                                                     \
    int16_t Lexova_Get##Name(int16_t *value)                                                                    \
    {                                                                                                            \
        if (value)                                                                                               \
            *value = Settings_Stored##Name();                                                                    \
        return 0;                                                                                                \
    }
// A value written to the profile, or naming it, is kept whole or refused (a cut
// path could name another file); a word kept in memory only is cut to fit.
#define LEXOVA_KEPT_WHOLE_Profile true
#define LEXOVA_KEPT_WHOLE_Reload true
#define LEXOVA_KEPT_WHOLE_Memory false
#define LEXOVA_EXPORT_SET_Text(Name, size, Saved, EXPORT)                                                        \
    int16_t Lexova_Set##Name(const char *text)                                                                  \
    {                                                                                                            \
        if (LEXOVA_KEPT_WHOLE_##Saved && text && !Settings_FitsText(text, size)) {                               \
            DebugLog("Lexova_Set" #Name ": refused a value with a line break or over %ld bytes", long(size));    \
            return LEXOVA_FILE_OPEN_ERR;                                                                         \
        }                                                                                                        \
        return Settings_Change##Name(text);                                                                      \
    }
#define LEXOVA_EXPORT_SET_Flag(Name, size, Saved, EXPORT)                                                        \
    int16_t Lexova_Set##Name(int16_t value) { return Settings_Change##Name(value != 0); }
#define LEXOVA_EXPORTS_GetSet(Name, Type, size, Saved, EXPORT)                                                   \
    LEXOVA_EXPORT_GET_##Type(Name, EXPORT) LEXOVA_EXPORT_SET_##Type(Name, size, Saved, EXPORT)
#define LEXOVA_EXPORTS_Get(Name, Type, size, Saved, EXPORT) LEXOVA_EXPORT_GET_##Type(Name, EXPORT)
#define LEXOVA_EXPORTS_None(Name, Type, size, Saved, EXPORT)

#define LEXOVA_SETTING(Name, field, Type, size, def, Saved, EXPORT, Exports)                                     \
    LEXOVA_EXPORTS_##Exports(Name, Type, size, Saved, EXPORT)
#include "host/settings.inc"
#undef LEXOVA_SETTING

int16_t Lexova_GetDefaultThesaurus(int16_t nth, char *buf, int16_t len)
{
    char path[MaxThesPath + 1];
    int16_t kind = nth < 0 ? 0 : Settings_DefaultThesaurus(nth, path);
    if (kind > 0 && buf && len > 0 && std::strlen(path) >= size_t(len)) {
        DebugLog("Lexova_GetDefaultThesaurus: %s does not fit %ld bytes", path, long(len));
        CopyToBuffer(buf, len, "");
        return LEXOVA_FILE_OPEN_ERR;
    }
    CopyToBuffer(buf, len, kind > 0 ? path : "");
    if (kind == LEXOVA_OUT_OF_MEMORY_ERR)
        DebugLog("Lexova_GetDefaultThesaurus: out of memory");
    return kind;
}
