// Words and category names: the rules, the copy into callers' buffers, and the
// building and splitting of category names (the work of two exports).
#include "base/names.h"

#include "base/namerule.h"


#include <cstring>

namespace {

bool isValidName(const char *text) { return text && NameRule_IsValid(text, std::strlen(text)); }

bool holdsNone(const char *text, char forbidden)
{
    for (const unsigned char *at = reinterpret_cast<const unsigned char *>(text); *at; ++at)
        if (*at < 32 || *at == static_cast<unsigned char>(forbidden))
            return false;
    return true;
}

// Appends text to the string in buf without passing position len - 1.
void appendToBuffer(char *buf, int len, const char *text)
{
    size_t used = std::strlen(buf);
    size_t room = size_t(len) - 1 - used;
    size_t take = std::strlen(text);
    if (take > room)
        take = room;
    std::memcpy(buf + used, text, take);
    buf[used + take] = '\0';
}

} // namespace

bool IsValidWord(const char *word) { return isValidName(word); }

bool IsValidCatName(const char *catName) { return isValidName(catName); }

bool IsCleanWord(const char *word) { return word && NameRule_IsClean(word, std::strlen(word)); }

bool IsWellFormedWord(const char *word) { return IsValidWord(word) && IsCleanWord(word); }

bool FitsTextWord(const char *word) { return IsCleanWord(word) && holdsNone(word, ','); }

// The reader trims trailing blanks from names and antonyms, so a name that ends in
// one would not read back as written.
bool FitsTextCatName(const char *catName)
{
    if (!catName || !holdsNone(catName, '/'))
        return false;
    size_t length = std::strlen(catName);
    return length == 0 || catName[length - 1] != ' ';
}

void CopyToBuffer(char *buf, int len, const char *text)
{
    if (!buf || len < 1)
        return;
    std::strncpy(buf, text ? text : "", size_t(len));
    buf[len - 1] = '\0';
}

char *CategoryName_Make(const char *word, uint32_t wordClass, char *buf, int16_t len)
{
    CopyToBuffer(buf, len, word);
    if (!buf || len < 1)
        return buf;
    appendToBuffer(buf, len, ".");
    char letters[5] = {};
    for (int place = 0; place < 4; ++place) {
        char letter = char((wordClass >> (24 - 8 * place)) & 0xFF);
        if (letter == '\0')
            break;
        letters[place] = letter;
    }
    appendToBuffer(buf, len, letters);
    return buf;
}

void CategoryName_Split(const char *catName, char *buf, int16_t len, uint32_t *wordClass)
{
    if (!catName)
        catName = "";
    const char *stop = std::strchr(catName, '.');
    uint32_t code = 0;
    if (!stop) {
        CopyToBuffer(buf, len, catName);
    } else {
        size_t wordLength = size_t(stop - catName);
        if (buf && len >= 1) {
            size_t take = wordLength < size_t(len - 1) ? wordLength : size_t(len - 1);
            std::memcpy(buf, catName, take);
            buf[take] = '\0';
        }
        const char *letter = stop + 1;
        for (int place = 0; place < 4; ++place) {
            code <<= 8;
            if (*letter)
                code |= static_cast<unsigned char>(*letter++);
        }
    }
    if (wordClass)
        *wordClass = code;
}
