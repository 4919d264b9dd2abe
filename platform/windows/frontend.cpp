// Front end choice and the one wait for input that every modal loop and the
// message loop use: the terminal when standard input and output are terminals
// and no headless script is installed, else headless (a test's script, or no
// input at all). The screen is rendered with the window lock held; the lock is
// let go only while the front end waits.
#include "platform/windows/internal.h"

#include "platform/windowlock.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace win {

bool TerminalPresent()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return false;
    const char *term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

FrontEnd CurrentFrontEnd()
{
    if (headless::Installed())
        return FrontEnd::Headless;
    return TerminalPresent() ? FrontEnd::Terminal : FrontEnd::Headless;
}

bool WaitForInput(InputEvent &event)
{
    if (CurrentFrontEnd() == FrontEnd::Terminal) {
        int columns = 0, rows = 0;
        ScreenGrid grid;
        ScreenSize(columns, rows);
        RenderScreen(grid, static_cast<int16_t>(columns), static_cast<int16_t>(rows));
        int caretColumn = -1, caretRow = -1;
        CaretCell(caretColumn, caretRow);
        Terminal_Show(grid, caretColumn, caretRow);
        WindowLockRelease waiting;
        return Terminal_Wait(event, grid, caretColumn, caretRow);
    }
    if (!headless::Installed())
        return false;
    Headless_SetLastWaitScreen(headless::ScreenText());
    WindowLockRelease waiting;
    return Headless_Wait(event);
}

void RefreshScreen()
{
    if (CurrentFrontEnd() != FrontEnd::Terminal || !Terminal_Active())
        return;
    int columns = 0, rows = 0;
    ScreenGrid grid;
    ScreenSize(columns, rows);
    RenderScreen(grid, static_cast<int16_t>(columns), static_cast<int16_t>(rows));
    int caretColumn = -1, caretRow = -1;
    CaretCell(caretColumn, caretRow);
    Terminal_Show(grid, caretColumn, caretRow);
}

void ModalDepthChanged(int depth)
{
    if (depth == 0)
        Terminal_End();
}

}  // namespace win
