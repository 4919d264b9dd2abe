// The display form of category names: "word (label)" in the dialogs' lists,
// back to "word.letters" for the engine; and the names of the result codes.
#include "dialogs/catform.h"
#include "dialogs/common.h"
#include "dialogs/strings.h"

#include "base/names.h"
#include "include/lexova.h"

#include <cstdio>
#include <cstring>

namespace {

// The string id of the class label of a word class code, or 0 for a class without one.
uint16_t labelId(uint32_t code)
{
    switch (code) {
    case LEXOVA_ADJECTIVE: return IDS_LABEL_ADJ;
    case LEXOVA_ADVERB: return IDS_LABEL_ADV;
    case LEXOVA_NOUN: return IDS_LABEL_NOUN;
    case LEXOVA_VERB: return IDS_LABEL_VERB;
    default: return 0;
    }
}

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

void FormatCategory(const char *category, char *out, int size)
{
    if (size < 1)
        return;
    char word[32];
    uint32_t code = 0;
    LEXOVA_SPLITCATEGORYNAME(category, word, sizeof word, &code);
    char label[32] = "";
    if (uint16_t id = labelId(code))
        LoadLexovaString(id, label, sizeof label);
    if (label[0])
        snprintf(out, size_t(size), "%s (%s)", word, label);
    else
        snprintf(out, size_t(size), "%s", word);
}

void ParseCategory(const char *text, uint32_t code, char *out, int size)
{
    char word[33];
    size_t length = strcspn(text, "(");
    if (length > sizeof word - 1)
        length = sizeof word - 1;
    memcpy(word, text, length);
    while (length > 0 && isWhiteSpace(word[length - 1]))
        --length;
    word[length] = '\0';
    LEXOVA_MAKECATEGORYNAME(word, code, out, int16_t(size));
}

const char *ErrorCodeName(int code)
{
    static const char *const names[] = {
        "OK",
        "LEXOVA_TOO_MANY_SESSIONS_ERR",
        "LEXOVA_OUT_OF_MEMORY_ERR",
        "LEXOVA_BAD_SESSION_ID_ERR",
        "LEXOVA_TOO_MANY_THES_ERR",
        "LEXOVA_THES_EXISTS_ERR",
        "LEXOVA_FILE_CREATION_ERR",
        "LEXOVA_BAD_THES_ID_ERR",
        "LEXOVA_READ_ONLY_THES_ERR",
        "LEXOVA_FN_SEQUENCE_ERR",
        "LEXOVA_FILE_OPEN_ERR",
        "LEXOVA_FILE_WRITE_ERR",
        "LEXOVA_FILE_RENAME_ERR",
        "LEXOVA_FILE_READ_ERR",
        "LEXOVA_THES_VERSION_ERR",
        "LEXOVA_CAT_SEQUENCE_ERR",
        "LEXOVA_WORD_SEQUENCE_ERR",
        "LEXOVA_UNKNOWN_CAT_ERR",
        "LEXOVA_UNKNOWN_WORD_ERR",
        "LEXOVA_UNSUPPORTED_ACTION_ERR",
        "LEXOVA_BAD_CAT_NAME_ERR",
        "LEXOVA_BAD_WORD_ERR",
    };
    if (code > 0 || code < -21)
        return "unknown error";
    return names[-code];
}
