// Module stand-ins: the library's path comes from the dynamic linker (dladdr of
// code in this module); the entry procedure is a load-time constructor.
#include "platform/module.h"

#include "platform/windows/windows.h"

#include <cstdio>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex overrideLock;
char overridePath[4096];
bool overridden = false;

} // namespace

uint16_t LibraryInstance() { return win::GetModuleInstance("LEXOVA16"); }

int16_t GetModuleFileName(uint16_t instance, char *buf, int16_t size)
{
    if (!buf || size < 1)
        return 0;
    buf[0] = '\0';
    if (instance != LibraryInstance())
        return 0;
    int length = 0;
    {
        std::lock_guard<std::mutex> guard(overrideLock);
        if (overridden)
            length = std::snprintf(buf, size_t(size), "%s", overridePath);
    }
    if (!overridden) {
        // The dynamic linker's own record of the module: a shared library has its
        // name there; the program has none (and dladdr would give argv[0]).
        Dl_info info{};
        link_map *module = nullptr;
        if (dladdr1(reinterpret_cast<void *>(&GetModuleFileName), &info,
                    reinterpret_cast<void **>(&module), RTLD_DL_LINKMAP) &&
            module && module->l_name && module->l_name[0] != '\0' && info.dli_fname) {
            length = std::snprintf(buf, size_t(size), "%s", info.dli_fname);
        } else {
            // Code linked into a program: the program is the module.
            char self[4096];
            ssize_t got = readlink("/proc/self/exe", self, sizeof self - 1);
            if (got <= 0)
                return 0;
            self[got] = '\0';
            length = std::snprintf(buf, size_t(size), "%s", self);
        }
    }
    if (length < 0)
        return 0;
    return int16_t(length < size ? length : size - 1);
}

void SetModuleFileNameForTests(const char *path)
{
    std::lock_guard<std::mutex> guard(overrideLock);
    overridden = path != nullptr;
    std::snprintf(overridePath, sizeof overridePath, "%s", path ? path : "");
}

LibraryEntry::LibraryEntry(EntryProcedure procedure)
{
    if (procedure)
        procedure(LibraryInstance());
}
