// How the lines of a text thesaurus are read and split: the reader's rules in one
// place. Lines are read whole, CR LF counts as LF and a Ctrl-Z byte ends the text;
// a line that begins with "#" is a comment, one that begins with ":" a category
// line (":name /antonym"), any other a word line ("word, word, "). Header only and
// without library symbols: the library's reader and the lexova command (which
// finds the line of a failure) share it.
#pragma once

#include "base/names.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// ASCII white space only: bytes of 0x80 and above never count.
inline bool ThesLine_IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next character of a text thesaurus file, CR LF turned into LF: the byte, or
// EOF at the end of the file, at a Ctrl-Z or on a read error (*readError is then
// errno). After an EOF *textEnded is set and every later call gives EOF;
// *textAfterEnd is set when a Ctrl-Z ended the text with more bytes behind it.
inline int ThesLine_NextCharacter(FILE *file, bool *textEnded, int *readError, bool *textAfterEnd)
{
    const int textEndByte = 0x1A; // Ctrl-Z
    if (*textEnded)
        return EOF;
    int c = std::getc(file);
    if (c == '\r') {
        int after = std::getc(file);
        if (after == '\n')
            return '\n';
        if (after != EOF)
            std::ungetc(after, file); // a lone CR is an ordinary byte
        // at EOF the CR is handed out now; the end or the error comes on the next read
    }
    if (c == textEndByte && std::getc(file) != EOF)
        *textAfterEnd = true;
    if (c == EOF || c == textEndByte) {
        if (c == EOF && std::ferror(file))
            *readError = errno ? errno : EIO;
        *textEnded = true;
        return EOF;
    }
    return c;
}

inline bool ThesLine_IsComment(const char *line) { return line[0] == '#'; }
inline bool ThesLine_IsCategory(const char *line) { return line[0] == ':'; }

// Copies the name [begin, end) into a record of NameRecordSize bytes: trailing
// white space dropped, cut to MaxNameLength bytes, and the white space a cut left
// at the end dropped too (a save would write it and the next read trim it, turning
// the name into another). False when the name had to be cut.
inline bool ThesLine_CopyName(char *record, const char *begin, const char *end)
{
    while (end > begin && ThesLine_IsWhiteSpace(end[-1]))
        --end;
    size_t length = size_t(end - begin);
    bool whole = length <= size_t(MaxNameLength);
    if (!whole)
        length = MaxNameLength;
    while (length > 0 && ThesLine_IsWhiteSpace(begin[length - 1]))
        --length;
    std::memset(record, 0, NameRecordSize);
    std::memcpy(record, begin, length);
    return whole;
}

// Splits a category line into its name (the text after ":" up to the first "/")
// and its antonym (the text after that "/"; "" without one), each copied by
// ThesLine_CopyName; *nameWhole and *antonymWhole tell whether they were whole.
inline void ThesLine_SplitCategory(const char *line, char *name, char *antonym, bool *nameWhole,
                                   bool *antonymWhole)
{
    const char *afterColon = line + 1;
    const char *lineEnd = afterColon + std::strlen(afterColon);
    const char *slash = std::strchr(afterColon, '/');
    *nameWhole = ThesLine_CopyName(name, afterColon, slash ? slash : lineEnd);
    std::memset(antonym, 0, NameRecordSize);
    *antonymWhole = !slash || ThesLine_CopyName(antonym, slash + 1, lineEnd);
}

// Finds the next word of a word line from *at: the word is [*begin, *end), up to
// the next comma or the line's end, without the white space around it (the writer
// puts ", " between words, and "alpha , beta" files "alpha" and "beta"); *at moves
// past the comma. False when the line holds no more words.
inline bool ThesLine_NextWord(const char **at, const char **begin, const char **end)
{
    const char *start = *at;
    while (*start && ThesLine_IsWhiteSpace(*start))
        ++start;
    if (!*start) {
        *at = start;
        return false;
    }
    const char *comma = std::strchr(start, ',');
    *begin = start;
    const char *wordEnd = comma ? comma : start + std::strlen(start);
    *at = comma ? comma + 1 : wordEnd;
    while (wordEnd > start && ThesLine_IsWhiteSpace(wordEnd[-1]))
        --wordEnd;
    *end = wordEnd;
    return true;
}
