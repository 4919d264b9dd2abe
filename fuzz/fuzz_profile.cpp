// Fuzz target of the profile reader and writer: arbitrary text as a profile file;
// keys are read from it, one key is written, and reading that key back gives the
// value written while every other key keeps its value.
#include "../platform/profile.h"
#include "fuzz_common.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first line names the section and key to work on; the rest is the profile.
    std::string all(reinterpret_cast<const char *>(data), size);
    size_t lineEnd = all.find('\n');
    std::string names = lineEnd == std::string::npos ? all : all.substr(0, lineEnd);
    std::string profile = lineEnd == std::string::npos ? "" : all.substr(lineEnd + 1);
    size_t equals = names.find('=');
    std::string section = names.substr(0, equals);
    std::string key = equals == std::string::npos ? "Key" : names.substr(equals + 1);
    section = section.c_str(); // up to an embedded NUL, as a C caller passes it
    key = key.c_str();
    std::string path = fuzzing::WriteScratch("lexova.ini", profile.data(), profile.size());

    char buf[300];
    char tiny[2];
    GetPrivateProfileString(section.c_str(), key.c_str(), "default", buf, sizeof buf, path.c_str());
    GetPrivateProfileString(section.c_str(), key.c_str(), "default", tiny, sizeof tiny, path.c_str());
    GetPrivateProfileInt(section.c_str(), key.c_str(), 7, path.c_str());
    char other[300];
    GetPrivateProfileString("Lexova", "MainThesFiles", "", other, sizeof other, path.c_str());

    // Only names the profile format can hold are written: no brackets, equals signs,
    // line ends or surrounding blanks.
    auto writable = [](const std::string &text) {
        if (text.empty() || text.size() > 64 || text.front() == ' ' || text.back() == ' ' ||
            text.front() == '\t' || text.back() == '\t')
            return false;
        for (unsigned char c : text)
            if (c < 32 || c == '[' || c == ']' || c == '=' || c == ';' || c == 127)
                return false;
        return true;
    };
    if (!writable(section) || !writable(key) || strcasecmp(section.c_str(), "Lexova") == 0 ||
        strcasecmp(key.c_str(), "MainThesFiles") == 0)
        return 0;
    if (!WritePrivateProfileString(section.c_str(), key.c_str(), "written value", path.c_str()))
        std::abort();
    GetPrivateProfileString(section.c_str(), key.c_str(), "", buf, sizeof buf, path.c_str());
    if (std::strcmp(buf, "written value") != 0)
        std::abort();
    char otherAfter[300];
    GetPrivateProfileString("Lexova", "MainThesFiles", "", otherAfter, sizeof otherAfter, path.c_str());
    if (std::strcmp(other, otherAfter) != 0)
        std::abort();
    return 0;
}
