// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// The meanings file, mapped and searched in place: a lookup halves the byte range
// of the category lines, steps back to the start of the line it lands in and
// compares its name, so no index is built and nothing is read at open. Every read
// stays inside the mapping: a damaged or unsorted file finds less, never reads
// past its end.
#include "forms/meaningnotes.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char FirstLine[] = "# Lexova meanings 1\n";
const char *const GroupsNotWords[] = {"gloss", "example", "label", "use", "place"};

// The end of the line that holds at, within [data, end).
const char *LineEnd(const char *at, const char *end)
{
    const char *newline = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
    return newline ? newline : end;
}

// Compares the name of the line at line (up to its tab or its end, within
// [line, end)) with name of nameLength bytes, as memcmp would and a shorter
// name first; it stops at the first byte that differs.
int compareName(const char *line, const char *end, const char *name, size_t nameLength)
{
    auto endsName = [end](const char *at) { return at == end || *at == '\t' || *at == '\n'; };
    for (size_t i = 0; i < nameLength; ++i) {
        if (endsName(line + i))
            return -1;
        if (line[i] != name[i])
            return static_cast<unsigned char>(line[i]) < static_cast<unsigned char>(name[i]) ? -1 : 1;
    }
    return endsName(line + nameLength) ? 0 : 1;
}

// Walks the fields of line: calls visit(key, keyLength, value, valueLength) for
// each until it returns true; true when one did.
template <typename Visit>
bool visitFields(MeaningLine line, Visit visit)
{
    const char *at = line.begin;
    while (at < line.end) {
        if (*at == '\t')
            ++at;
        const char *fieldEnd = static_cast<const char *>(std::memchr(at, '\t', size_t(line.end - at)));
        if (!fieldEnd)
            fieldEnd = line.end;
        const char *equals = static_cast<const char *>(std::memchr(at, '=', size_t(fieldEnd - at)));
        if (equals && visit(at, size_t(equals - at), equals + 1, size_t(fieldEnd - equals - 1)))
            return true;
        at = fieldEnd;
    }
    return false;
}

bool keyIs(const char *key, size_t keyLength, const char *name)
{
    return keyLength == std::strlen(name) && std::memcmp(key, name, keyLength) == 0;
}

bool isWordGroup(const char *key, size_t keyLength)
{
    for (const char *name : GroupsNotWords)
        if (keyIs(key, keyLength, name))
            return false;
    return true;
}

long numberOf(const char *text, size_t length)
{
    long value = 0;
    for (size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9' && value < LONG_MAX / 10 - 9; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

} // namespace

bool MeaningNotes_Map(const char *thesaurusPath, MeaningsFile *file)
{
    *file = {nullptr, 0, 0};
    char path[PATH_MAX];
    size_t length = std::strlen(thesaurusPath);
    const char suffix[] = ".meanings";
    if (length + sizeof suffix > sizeof path)
        return false;
    std::memcpy(path, thesaurusPath, length);
    std::memcpy(path + length, suffix, sizeof suffix);
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    void *mapped = MAP_FAILED;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) >= sizeof FirstLine - 1)
        mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        return false;
    const char *data = static_cast<const char *>(mapped);
    size_t size = size_t(info.st_size);
    if (std::memcmp(data, FirstLine, sizeof FirstLine - 1) != 0) {
        munmap(mapped, size);
        return false;
    }
    // Comment lines may follow the first; the category lines begin after them.
    size_t first = sizeof FirstLine - 1;
    while (first < size && data[first] == '#')
        first = size_t(LineEnd(data + first, data + size) - data) + 1;
    *file = {data, size, first < size ? first : size};
    return true;
}

void MeaningNotes_Unmap(MeaningsFile *file)
{
    if (file->data)
        munmap(const_cast<char *>(file->data), file->size);
    *file = {nullptr, 0, 0};
}

bool MeaningNotes_Find(const MeaningsFile *file, const char *catName, MeaningLine *line)
{
    if (!file->data)
        return false;
    const char *low = file->data + file->first, *high = file->data + file->size; // line starts in [low, high)
    const char *end = file->data + file->size;
    size_t nameLength = std::strlen(catName);
    // The rest of a line is read only when it is the one or the bisection passes it.
    while (low < high) {
        const char *middle = low + (high - low) / 2;
        const char *newline = static_cast<const char *>(memrchr(low, '\n', size_t(middle - low)));
        middle = newline ? newline + 1 : low;
        int r = compareName(middle, end, catName, nameLength);
        if (r > 0) {
            high = middle;
            continue;
        }
        const char *lineEnd = LineEnd(middle + (r == 0 ? nameLength : 0), end);
        if (r == 0) {
            *line = {middle + nameLength, lineEnd};
            return true;
        }
        low = lineEnd + 1 < end ? lineEnd + 1 : end;
    }
    return false;
}

bool MeaningNotes_Field(MeaningLine line, const char *key, int nth, const char **value, size_t *length)
{
    return visitFields(line, [&](const char *k, size_t kLength, const char *v, size_t vLength) {
        if (!keyIs(k, kLength, key) || nth-- > 0)
            return false;
        *value = v;
        *length = vLength;
        return true;
    });
}

long MeaningNotes_Uses(MeaningLine line, const char *word)
{
    long uses = 0;
    size_t wordLength = std::strlen(word);
    visitFields(line, [&](const char *k, size_t kLength, const char *v, size_t vLength) {
        if (!keyIs(k, kLength, "use"))
            return false;
        const char *blank = static_cast<const char *>(std::memchr(v, ' ', vLength));
        if (!blank || size_t(v + vLength - blank - 1) != wordLength || std::memcmp(blank + 1, word, wordLength) != 0)
            return false;
        uses = numberOf(v, size_t(blank - v));
        return true;
    });
    return uses;
}

long MeaningNotes_Place(MeaningLine line)
{
    const char *value = nullptr;
    size_t length = 0;
    return MeaningNotes_Field(line, "place", 0, &value, &length) ? numberOf(value, length) : 0;
}

bool MeaningNotes_VisitWords(MeaningLine line, MeaningWordVisitor visit, void *context)
{
    long seen = 0;
    return visitFields(line, [&](const char *k, size_t kLength, const char *v, size_t vLength) {
        if (!isWordGroup(k, kLength))
            return false;
        bool plain = keyIs(k, kLength, "words");
        const char *marks = plain ? k + kLength : k;
        size_t marksLength = plain ? 0 : kLength;
        for (const char *at = v, *valueEnd = v + vLength;;) {
            const char *comma = static_cast<const char *>(std::memchr(at, ',', size_t(valueEnd - at)));
            if (!comma)
                comma = valueEnd;
            if (visit(context, at, size_t(comma - at), seen, marks, marksLength))
                return true;
            ++seen;
            if (comma == valueEnd)
                return false;
            at = comma + 1;
        }
    });
}

bool MeaningNotes_WordPlace(MeaningLine line, const char *word, long *position, const char **marks, size_t *marksLength)
{
    struct Sought {
        const char *word;
        size_t length;
        long *position;
        const char **marks;
        size_t *marksLength;
    } sought{word, std::strlen(word), position, marks, marksLength};
    return MeaningNotes_VisitWords(
        line,
        [](void *context, const char *listed, size_t length, long place, const char *groupMarks, size_t marksLength) {
            Sought &s = *static_cast<Sought *>(context);
            if (length != s.length || std::memcmp(listed, s.word, length) != 0)
                return false;
            *s.position = place;
            *s.marks = groupMarks;
            *s.marksLength = marksLength;
            return true;
        },
        &sought);
}
