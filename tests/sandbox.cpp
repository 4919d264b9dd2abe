/*
 * Gives a test a private folder on disk and checks on the files in it. The constructor makes the
 * folder and the destructor deletes the whole tree, so paths handed out are good only while the
 * object lives. The free functions share no state: the log check cuts a file name out of a
 * captured line and passes it to the temporary-name check.
 */
#include "tests/sandbox.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

Sandbox::Sandbox()
{
    std::string pattern = (fs::temp_directory_path() / "lexova-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the string's own buffer, and root takes
    // the name only once the folder exists.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a sandbox folder");
    root = pattern;
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    // With an error_code a failed removal is dropped; the throwing form would end the test program
    // from inside a destructor.
    fs::remove_all(root, ignored);
}

std::string Sandbox::path(const std::string &name) const { return root + "/" + name; }

std::string Sandbox::write(const std::string &name, const std::string &content) const
{
    std::string target = path(name);
    fs::create_directories(fs::path(target).parent_path());
    std::ofstream out(target, std::ios::binary);
    out << content;
    return target;
}

std::string Sandbox::copyFixture(const std::string &sourcePath, const std::string &name) const
{
    return write(name, read(SourceDir() + "/" + sourcePath));
}

std::string Sandbox::read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool Sandbox::exists(const std::string &path) { return fs::exists(path); }

std::vector<std::string> Sandbox::entriesStartingWith(const std::string &folder, const std::string &prefix)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsTemporaryOf(const std::string &path, const std::string &pathPrefix)
{
    const size_t randomLength = 6;
    const std::string mark = ".lexova-partial";
    // The length test comes first because it keeps the later offsets in range. With pathPrefix
    // "/t/AALEXOVA.TMP" (15 characters) a path must have 15 + 1 + 6 + 15 = 37: the dot at 15, the
    // random part at 16 to 21, the mark from 22.
    if (path.size() != pathPrefix.size() + 1 + randomLength + mark.size() ||
        path.compare(0, pathPrefix.size(), pathPrefix) != 0 || path[pathPrefix.size()] != '.' ||
        path.compare(path.size() - mark.size(), mark.size(), mark) != 0)
        return false;
    auto random = path.begin() + long(pathPrefix.size() + 1);
    return std::all_of(random, random + long(randomLength), [](unsigned char c) { return std::isalnum(c); });
}

bool SetAppendOnly(const std::string &path, bool on)
{
    // Read-only is enough for the flag calls, and a file that is already append-only would refuse
    // a plain open for writing.
    int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool set = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (set) {
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        set = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(descriptor);
    return set;
}

bool HasLogLineWithTemporary(const std::string &captured, const std::string &before, const std::string &pathPrefix,
                             const std::string &after)
{
    size_t start = 0;
    while (start < captured.size()) {
        size_t end = captured.find("\r\n", start);
        if (end == std::string::npos)
            end = captured.size();
        std::string message = end - start >= 9 ? captured.substr(start + 9, end - start - 9) : "";
        // Strictly longer, so before and after cannot overlap and at least one character is left
        // for the path.
        if (message.size() > before.size() + after.size() && message.compare(0, before.size(), before) == 0 &&
            message.compare(message.size() - after.size(), after.size(), after) == 0 &&
            IsTemporaryOf(message.substr(before.size(), message.size() - before.size() - after.size()), pathPrefix))
            return true;
        start = end + 2;
    }
    return false;
}

std::string SourceDir()
{
#ifdef LEXOVA_SOURCE_DIR
    return LEXOVA_SOURCE_DIR;
#else
    // Drops the file name, then the tests folder, from the path the compiler was given.
    return fs::path(__FILE__).parent_path().parent_path().string();
#endif
}
