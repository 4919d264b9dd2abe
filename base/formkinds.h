// The kinds of form as one table (base/formkinds.inc): the library's FormKind and
// the words shown for each kind. Header only and without library symbols, so the
// library and the lexova command (a host of the public header) read the same table.
#pragma once

#include <cstdint>

// The kinds of form, as LEXOVA_FINDFORM gives them.
enum FormKind : int16_t {
#define LEXOVA_FORM_KIND(name, kind, value, text) kind = value,
#include "base/formkinds.inc"
#undef LEXOVA_FORM_KIND
};

// The words shown for a kind of form ("lower case"), or nullptr for a value that
// is no kind.
inline const char *FormKind_Text(int kind)
{
    switch (kind) {
#define LEXOVA_FORM_KIND(name, kind, value, text)                                                                      \
    case value: return text;
#include "base/formkinds.inc"
#undef LEXOVA_FORM_KIND
    default: return nullptr;
    }
}
