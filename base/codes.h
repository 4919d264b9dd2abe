// The result codes as one table (base/codes.inc): each error code's constant name
// and the text shown for it. Header only and without library symbols, so the
// library and the lexova command (a host of the public header) read the same
// table. LEXOVA_OK (0) is success, not one of the codes of the table.
#pragma once

#include <cstddef>
#include <cstring>

struct ResultCode {
    int value;        // -1, -2, ...
    const char *name; // "LEXOVA_OUT_OF_MEMORY_ERR"
    const char *text; // "Out of memory"
};

inline constexpr ResultCode ResultCodes[] = {
#define LEXOVA_CODE(name, value, text) {value, #name, text},
#include "base/codes.inc"
#undef LEXOVA_CODE
};

inline constexpr size_t ResultCodeCount = sizeof ResultCodes / sizeof ResultCodes[0];

// The most negative code of the table.
inline constexpr int LowestResultCode = [] {
    int lowest = 0;
    for (const ResultCode &code : ResultCodes)
        lowest = code.value < lowest ? code.value : lowest;
    return lowest;
}();

// The entry of code, or nullptr for a value that is no code of the table (0, a
// positive value, one below LowestResultCode).
inline const ResultCode *ResultCode_Find(int code)
{
    for (const ResultCode &entry : ResultCodes)
        if (entry.value == code)
            return &entry;
    return nullptr;
}

// The text shown for code ("Out of memory"), or nullptr for no code of the table.
inline const char *ResultCode_Text(int code)
{
    const ResultCode *entry = ResultCode_Find(code);
    return entry ? entry->text : nullptr;
}

// The reason in a message of LEXOVA_GETLASTERROR as a person reads it: the message
// without the name of the library's function that found it ("TThes_Open: "),
// which is for the log (a name: letters, digits and "_" before the first ": ").
inline const char *ResultCode_Reason(const char *message)
{
    const char *colon = std::strstr(message, ": ");
    if (!colon || colon == message)
        return message;
    for (const char *at = message; at < colon; ++at) {
        char c = *at;
        bool namePart = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!namePart)
            return message;
    }
    return colon + 2;
}

// The constant's name of code ("LEXOVA_OUT_OF_MEMORY_ERR"), or nullptr for no code
// of the table.
inline const char *ResultCode_Name(int code)
{
    const ResultCode *entry = ResultCode_Find(code);
    return entry ? entry->name : nullptr;
}
