// Private-profile functions over plain files. Files are read as a stream of lines,
// whatever their size or content: only the first ProfileLineLimit bytes of a line
// are looked at, bytes of any value (NULs included) pass through, lines that are
// neither a section nor a key line are kept as they are. A write copies the old
// file line by line into a temporary file beside it, changing one key's line, and
// puts it in place with platform/replacefile.h once it is complete.
#include "platform/profile.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/replacefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const systemProfileName = "win.ini";
const int maxPath = 4096;

// One line of a profile: its first bytes, and whether more of it remains unread.
struct ProfileLine {
    char head[ProfileLineLimit];
    int length;       // bytes in head, the line end not counted
    bool longLine;    // the line goes on beyond head
    bool hasLineEnd;  // a "\n" ended the line (false only for the last line)
};

// Reads the next line's head: false at the end of the file.
bool readLineHead(std::FILE *file, ProfileLine &line)
{
    line.length = 0;
    line.longLine = false;
    line.hasLineEnd = false;
    int c = std::getc(file);
    if (c == EOF)
        return false;
    while (c != EOF) {
        if (c == '\n') {
            line.hasLineEnd = true;
            return true;
        }
        if (line.length == ProfileLineLimit) {
            std::ungetc(c, file);
            line.longLine = true;
            return true;
        }
        line.head[line.length++] = char(c);
        c = std::getc(file);
    }
    return true;
}

// Consumes the rest of a long line, copying it (and its line end) to copy when
// given; the head has been dealt with already. False when writing failed.
bool finishLine(std::FILE *file, ProfileLine &line, std::FILE *copy)
{
    if (line.longLine) {
        int c;
        while ((c = std::getc(file)) != EOF) {
            if (c == '\n') {
                line.hasLineEnd = true;
                break;
            }
            if (copy && std::putc(c, copy) == EOF)
                return false;
        }
    }
    if (copy && line.hasLineEnd && std::putc('\n', copy) == EOF)
        return false;
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

struct Text {
    const char *start;
    int length;
};

Text trimmed(const char *start, int length)
{
    while (length > 0 && isBlank(*start)) {
        ++start;
        --length;
    }
    while (length > 0 && isBlank(start[length - 1]))
        --length;
    return {start, length};
}

// True when text equals name, ASCII letters compared without case.
bool sameName(Text text, const char *name)
{
    int length = int(std::strlen(name));
    if (text.length != length)
        return false;
    for (int i = 0; i < length; ++i) {
        unsigned char a = static_cast<unsigned char>(text.start[i]);
        unsigned char b = static_cast<unsigned char>(name[i]);
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

enum LineKind { OtherLine, BlankLine, SectionLine, KeyLine };

// What a line's head holds; name is the section or the key, value the key's value.
LineKind classify(const ProfileLine &line, Text &name, Text &value)
{
    Text content = trimmed(line.head, line.length);
    if (content.length == 0)
        return line.longLine ? OtherLine : BlankLine;
    if (content.start[0] == '[') {
        const char *end = static_cast<const char *>(
            std::memchr(content.start + 1, ']', size_t(content.length - 1)));
        int nameLength = end ? int(end - content.start - 1) : content.length - 1;
        name = trimmed(content.start + 1, nameLength);
        return SectionLine;
    }
    const char *equals =
        static_cast<const char *>(std::memchr(content.start, '=', size_t(content.length)));
    if (!equals)
        return OtherLine;
    name = trimmed(content.start, int(equals - content.start));
    value = trimmed(equals + 1, int(content.start + content.length - equals - 1));
    return KeyLine;
}

// Finds key in the first section named section of the file: true with its value
// copied into buf (cut to size - 1), false when anything is missing.
bool findValue(const char *section, const char *key, const char *fileName, char *buf, int size)
{
    char path[maxPath];
    if (!section || !key || ProfilePath(fileName, path, sizeof path) == 0)
        return false;
    std::FILE *file = OpenRegularFile(path);
    if (!file)
        return false;
    ProfileLine line;
    bool sectionSeen = false, inSection = false, found = false;
    while (!found && readLineHead(file, line)) {
        Text name{}, value{};
        LineKind kind = classify(line, name, value);
        if (kind == SectionLine) {
            if (inSection)
                break;
            if (!sectionSeen && sameName(name, section))
                sectionSeen = inSection = true;
        } else if (kind == KeyLine && inSection && sameName(name, key)) {
            int take = value.length < size - 1 ? value.length : size - 1;
            std::memcpy(buf, value.start, size_t(take));
            buf[take] = '\0';
            found = true;
        }
        finishLine(file, line, nullptr);
    }
    std::fclose(file);
    return found;
}

bool hasLineBreak(const char *text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

// Makes folder and the folders above it (mode 0700 for new ones): false on failure.
bool writeKeyLine(std::FILE *out, const char *key, const char *value)
{
    return std::fprintf(out, "%s=%s\n", key, value) >= 0;
}

// Copies input (may be nullptr: no old file) to out with the one key changed.
bool copyWithKey(std::FILE *input, std::FILE *out, const char *section, const char *key,
                 const char *value)
{
    ProfileLine line;
    // Blank lines at the end of the target section are held back, so that an added
    // key follows the section's last line rather than its trailing blank lines.
    char heldBlanks[ProfileLineLimit];
    int heldLength = 0;
    bool sectionSeen = false, inSection = false, replaced = false;
    bool atLineStart = true; // what has been written ends with a line end (or is empty)
    bool wroteAnything = false;

    auto flushHeld = [&]() {
        if (heldLength > 0 && std::fwrite(heldBlanks, 1, size_t(heldLength), out) != size_t(heldLength))
            return false;
        if (heldLength > 0)
            atLineStart = true;
        heldLength = 0;
        return true;
    };
    auto addKey = [&]() {
        if (!value || replaced)
            return true;
        replaced = true;
        if (!atLineStart && std::putc('\n', out) == EOF)
            return false;
        atLineStart = wroteAnything = true;
        return writeKeyLine(out, key, value);
    };

    while (input && readLineHead(input, line)) {
        Text name{}, lineValue{};
        LineKind kind = classify(line, name, lineValue);
        if (kind == SectionLine) {
            if (inSection && !addKey())
                return false;
            if (!flushHeld())
                return false;
            inSection = !sectionSeen && sameName(name, section);
            sectionSeen = sectionSeen || inSection;
        } else if (kind == KeyLine && inSection && sameName(name, key) &&
                   (!replaced || !value)) {
            // The key's line: replaced by the new one (or dropped on removal).
            if (!flushHeld() || !addKey() || !finishLine(input, line, nullptr))
                return false;
            continue;
        } else if (kind == BlankLine && inSection && line.hasLineEnd &&
                   heldLength + line.length + 1 <= ProfileLineLimit) {
            std::memcpy(heldBlanks + heldLength, line.head, size_t(line.length));
            heldLength += line.length;
            heldBlanks[heldLength++] = '\n';
            continue;
        } else if (!flushHeld()) {
            return false;
        }
        if (line.length > 0 &&
            std::fwrite(line.head, 1, size_t(line.length), out) != size_t(line.length))
            return false;
        if (!finishLine(input, line, out))
            return false;
        wroteAnything = true;
        atLineStart = line.hasLineEnd;
    }
    if (input && std::ferror(input))
        return false;
    if (inSection && !addKey())
        return false;
    if (!flushHeld())
        return false;
    if (!sectionSeen && value) {
        if (!atLineStart && std::putc('\n', out) == EOF)
            return false;
        if (std::fprintf(out, "%s[%s]\n", wroteAnything ? "\n" : "", section) < 0)
            return false;
        if (!writeKeyLine(out, key, value))
            return false;
    }
    return true;
}

} // namespace

int WindowsFolder(char *buf, int size)
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    int length;
    if (config && config[0] == '/') {
        length = std::snprintf(buf, size_t(size), "%s/lexova", config);
    } else {
        const char *home = std::getenv("HOME");
        if (!home || home[0] == '\0')
            return 0;
        length = std::snprintf(buf, size_t(size), "%s/.config/lexova", home);
    }
    return length > 0 && length < size ? length : 0;
}

int ProfilePath(const char *fileName, char *buf, int size)
{
    if (!fileName || fileName[0] == '\0' || size < 1)
        return 0;
    int length;
    if (std::strchr(fileName, '/')) {
        length = std::snprintf(buf, size_t(size), "%s", fileName);
    } else {
        char folder[maxPath];
        if (WindowsFolder(folder, sizeof folder) == 0)
            return 0;
        length = JoinPath(folder, fileName, buf, size);
    }
    return length > 0 && length < size ? length : 0;
}

void Profile_TrimValue(const char *text, char *buf, int size)
{
    Text value = trimmed(text ? text : "", text ? int(std::strlen(text)) : 0);
    int length = value.length < size - 1 ? value.length : size - 1;
    while (length > 0 && isBlank(value.start[length - 1])) // a cut may end in a blank
        --length;
    std::memmove(buf, value.start, size_t(length)); // buf may be text itself
    buf[length] = '\0';
}

int16_t GetPrivateProfileString(const char *section, const char *key, const char *def,
                                char *buf, int16_t size, const char *fileName)
{
    if (!buf || size < 1)
        return 0;
    if (!findValue(section, key, fileName, buf, size))
        std::snprintf(buf, size_t(size), "%s", def ? def : "");
    return int16_t(std::strlen(buf));
}

int16_t GetPrivateProfileInt(const char *section, const char *key, int16_t def,
                             const char *fileName)
{
    char value[64];
    if (!findValue(section, key, fileName, value, sizeof value))
        return def;
    const char *digit = value;
    bool negative = *digit == '-';
    if (*digit == '-' || *digit == '+')
        ++digit;
    long number = 0;
    for (; *digit >= '0' && *digit <= '9'; ++digit) {
        number = number * 10 + (*digit - '0');
        if (number > 32768)
            number = 32768;
    }
    if (negative)
        number = -number;
    if (number > 32767)
        number = 32767;
    return int16_t(number);
}

bool WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const char *fileName)
{
    char path[maxPath];
    // A section or key that would read back as something else is refused; a value
    // is cut at a line break, which would otherwise start a line of its own.
    if (!section || !key || key[0] == '\0' || std::strpbrk(key, "=[\r\n") ||
        hasLineBreak(section) || std::strchr(section, ']')) {
        errno = EINVAL;
        return false;
    }
    if (ProfilePath(fileName, path, sizeof path) == 0) {
        errno = fileName && fileName[0] ? ENAMETOOLONG : ENOENT;
        return false;
    }
    char valueLine[ProfileLineLimit];
    if (value) {
        std::snprintf(valueLine, sizeof valueLine, "%.*s", int(std::strcspn(value, "\r\n")),
                      value);
        value = valueLine;
    }
    if (!std::strchr(fileName, '/')) {
        char folder[maxPath];
        if (WindowsFolder(folder, sizeof folder) == 0 || !MakeFolders(folder))
            return false;
    }

    std::FILE *input = OpenRegularFile(path);
    if (!input && errno != ENOENT)
        return false;
    // The profile is replaced only if it is still the file copied: a change another
    // program made meanwhile is not lost without notice.
    FileIdentity read{};
    if (input)
        read = FileIdentity_OfDescriptor(fileno(input));
    char temporaryPrefix[maxPath];
    std::snprintf(temporaryPrefix, sizeof temporaryPrefix, "%s.tmp", std::strrchr(path, '/') + 1);
    FileReplacement replacement;
    std::FILE *out = nullptr;
    bool written = false;
    if (ReplaceFile_Begin(&replacement, path, temporaryPrefix, &read, &out) == ReplaceDone) {
        errno = 0;
        if (copyWithKey(input, out, section, key, value)) {
            written = ReplaceFile_Commit(&replacement, out, AfterFailedRename::RemoveTemporary) == ReplaceDone;
        } else {
            if (errno == 0)
                errno = EIO;
            ReplaceFile_Abandon(&replacement, out);
        }
    }
    int error = errno;
    if (input)
        std::fclose(input);
    errno = error;
    return written;
}

int16_t GetProfileString(const char *section, const char *key, const char *def, char *buf,
                         int16_t size)
{
    return GetPrivateProfileString(section, key, def, buf, size, systemProfileName);
}

void ProfileStamp_Take(const char *fileName, ProfileStamp *stamp)
{
    *stamp = ProfileStamp{};
    // No file is as good as settled: the file that comes later makes another stamp.
    stamp->settled = true;
    struct stat info{};
    if (ProfilePath(fileName, stamp->path, sizeof stamp->path) == 0 || stat(stamp->path, &info) != 0)
        return;
    stamp->exists = true;
    stamp->device = info.st_dev;
    stamp->inode = info.st_ino;
    stamp->size = info.st_size;
    stamp->modified = info.st_mtim;
    stamp->changed = info.st_ctim;
    const time_t SettledSeconds = 2, now = std::time(nullptr);
    stamp->settled = now - info.st_ctim.tv_sec >= SettledSeconds && now - info.st_mtim.tv_sec >= SettledSeconds;
}

bool ProfileStamp_Same(const ProfileStamp &a, const ProfileStamp &b)
{
    auto same = [](const timespec &x, const timespec &y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
    return std::strcmp(a.path, b.path) == 0 && a.exists == b.exists && a.device == b.device && a.inode == b.inode &&
           a.size == b.size && same(a.modified, b.modified) && same(a.changed, b.changed);
}
