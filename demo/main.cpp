// showcs16: the demonstration program. It needs a terminal to show its dialogs.
#include "demo/showcase.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Where an installed tree keeps the help file: the data folder, found from the
// program's own folder (in the build tree the file is beside the program).
std::string installedDataFolder()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string program(path, size_t(length));
    size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash) + "/" + SHOWCASE_BIN_TO_DATA;
}

} // namespace

int main(int, char **)
{
    if (!win::TerminalPresent()) {
        std::fprintf(stderr, "showcs16: needs a terminal to show its dialogs; run it in one\n");
        return 2;
    }
    std::string data = installedDataFolder();
    if (!data.empty())
        win::AddHelpFolder(data.c_str());
    return WinMain(win::GetModuleInstance("SHOWCS16"), 0, "", win::SW_SHOWNORMAL);
}
