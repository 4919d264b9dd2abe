#include "tests/sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

std::string SourceDir()
{
#ifdef LEXOVA_SOURCE_DIR
    return LEXOVA_SOURCE_DIR;
#else
    return fs::path(__FILE__).parent_path().parent_path().string();
#endif
}
