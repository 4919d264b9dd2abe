// The display form of category names: "word (label)" in the dialogs' lists,
// back to "word.letters" for the engine.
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
