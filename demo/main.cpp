// showcs16: the demonstration program. It needs a terminal to show its dialogs.
#include "demo/showcase.h"

#include <cstdio>

int main(int, char **)
{
    if (!win::TerminalPresent()) {
        std::fprintf(stderr, "showcs16: needs a terminal to show its dialogs; run it in one\n");
        return 2;
    }
    return WinMain(win::GetModuleInstance("SHOWCS16"), 0, "", win::SW_SHOWNORMAL);
}
