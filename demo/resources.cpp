// The demonstration program's dialogs: 101, the welcome dialog, and 102, the
// farewell dialog, registered for the module "SHOWCS16".
#include "demo/showcase.h"

using namespace win;

namespace {

// The DS_SETFONT bit (0x40) goes with the point size and face name that each template below gives
// after its rectangle.
const DWORD dialogStyle = 0x90C800C0; // WS_POPUP WS_VISIBLE WS_CAPTION WS_SYSMENU DS_MODALFRAME DS_SETFONT
const DWORD child = WS_CHILD | WS_VISIBLE;

// Positions and sizes are in dialog units. The text lines start at 7 and are 232 wide, so they end
// at 239 and leave the same margin of 7 in the 246-wide dialog. The texts share the id -1, so only
// the buttons can be told apart by id.
const DialogItemTemplate welcomeItems[] = {
    {"BUTTON", child | BS_DEFPUSHBUTTON | WS_TABSTOP, 1001, "Start Demo", 20, 96, 60, 14},
    {"STATIC", child | SS_CENTER | WS_GROUP, -1,
     "Lexova Thesaurus Database -- Demo for Linux", 7, 20, 232, 8},
    {"STATIC", child | SS_CENTER | WS_GROUP, -1, "Welcome to the", 7, 12, 232, 8},
    {"STATIC", child | SS_LEFT | WS_GROUP, -1,
     "Lexova is a software library developers can use to add a general-purpose", 7, 40, 232, 8},
    {"STATIC", child | SS_LEFT | WS_GROUP, -1,
     "thesaurus to their applications. This program is a sample application which", 7, 48, 232, 8},
    {"STATIC", child | SS_LEFT | WS_GROUP, -1, "demonstrates Lexova's capabilities. ", 7, 56, 232, 8},
    {"STATIC", child | SS_LEFT | WS_GROUP, -1,
     "To find out more about Lexova, press the About Lexova button.", 7, 72, 232, 8},
    {"BUTTON", child | BS_PUSHBUTTON | WS_TABSTOP, 1000, "About Lexova", 98, 96, 60, 14},
    {"BUTTON", child | BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, "Exit", 176, 96, 50, 14},
};

// Everything is centred on the 188-wide dialog, whose middle is 94: the texts have theirs at 57 +
// 73/2 and 37 + 113/2, both 93.5, and the button at 68 + 50/2 = 93.
const DialogItemTemplate farewellItems[] = {
    {"BUTTON", child | BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, "OK", 68, 76, 50, 14},
    {"STATIC", child | SS_CENTER | WS_GROUP, -1, "Thank you for trying the", 57, 16, 73, 8},
    {"STATIC", child | SS_CENTER | WS_GROUP, -1, "Lexova Thesaurus Database Demo", 37, 28, 113, 8},
};

// The item counts come from the arrays themselves, so an item added above needs no change here.
const DialogTemplate showcaseDialogs[] = {
    {nullptr, 101, dialogStyle, "Lexova Thesaurus Database Demo", 0, 0, 246, 121, 8, "MS Sans Serif",
     welcomeItems, sizeof welcomeItems / sizeof welcomeItems[0]},
    {nullptr, 102, dialogStyle, "Lexova Thesaurus Database Demo", 0, 0, 188, 98, 8, "MS Sans Serif",
     farewellItems, sizeof farewellItems / sizeof farewellItems[0]},
};

} // namespace

void RegisterShowcaseResources()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the registration, so every later call returns above and the templates are handed
    // over once.
    registered = true;
    // The same module name as main uses for the instance it passes to WinMain.
    HINSTANCE instance = GetModuleInstance("SHOWCS16");
    RegisterDialogTemplates(instance, showcaseDialogs, sizeof showcaseDialogs / sizeof showcaseDialogs[0]);
}
