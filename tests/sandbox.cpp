#include "tests/sandbox.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

Sandbox::Sandbox()
{
    std::string pattern = (fs::temp_directory_path() / "lexova-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a sandbox folder");
    root = pattern;
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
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

std::string TemporaryPattern(const std::string &pathPrefix)
{
    std::string pattern;
    for (char c : pathPrefix) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "\\.[A-Za-z0-9]{6}";
}

bool HasLogLineMatching(const std::string &captured, const std::string &pattern)
{
    std::regex message(pattern);
    size_t start = 0;
    while (start < captured.size()) {
        size_t end = captured.find("\r\n", start);
        if (end == std::string::npos)
            end = captured.size();
        std::string line = captured.substr(start, end - start);
        if (line.size() >= 9 && std::regex_match(line.substr(9), message))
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
    return fs::path(__FILE__).parent_path().parent_path().string();
#endif
}
