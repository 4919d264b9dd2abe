// Fuzz target of the profile reader and writer: arbitrary text as a profile file;
// keys are read from it, one key is written with an arbitrary value, and reading
// that key back gives a part of the value written (never a line break, which
// would let a value add lines of its own) while every other key keeps its value.
// Input: "section=key", then the value, then the profile, joined by "\n====\n".
#include "platform/profile.h"
#include "fuzz/fuzz_common.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string pieces[3];
    fuzzing::SplitInput(data, size, pieces, 3);
    const std::string &names = pieces[0];
    std::string value = pieces[1].c_str(); // up to an embedded NUL, as a C caller passes it
    const std::string &profile = pieces[2];
    size_t equals = names.find('=');
    std::string section = names.substr(0, equals);
    std::string key = equals == std::string::npos ? "Key" : names.substr(equals + 1);
    section = section.c_str();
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
    if (!WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), path.c_str()))
        std::abort();
    GetPrivateProfileString(section.c_str(), key.c_str(), "", buf, sizeof buf, path.c_str());
    if (std::strchr(buf, '\n') || std::strchr(buf, '\r') || value.find(buf) == std::string::npos)
        std::abort();
    char otherAfter[300];
    GetPrivateProfileString("Lexova", "MainThesFiles", "", otherAfter, sizeof otherAfter, path.c_str());
    if (std::strcmp(other, otherAfter) != 0)
        std::abort();
    return 0;
}
