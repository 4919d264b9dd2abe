// The terminal front end in a real terminal: the test starts this test program
// again inside a detached tmux session of 80 x 24 cells, where it opens a dialog
// on the terminal; the test sends keys (typing, Tab, arrows, Enter, Esc), captures
// the pane and checks what it shows and what the dialogs gave. Skipped only when
// tmux is not installed.
#include "tests/unit/windows_test_support.h"

#include "tests/child.h"
#include "tests/sandbox.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace win;

constexpr int16_t IdWord = 201;
constexpr int16_t IdLines = 202;

const DialogItemTemplate terminalItems[] = {
    {"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT, -1, "&Word:", 4, 4, 24, 8},
    {"EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, IdWord, "", 28, 4, 60, 12},
    {"LISTBOX", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, IdLines, "", 4, 20, 84, 40},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "&OK", 96, 4, 40, 12},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, IDCANCEL, "&Cancel", 96, 20, 40, 12},
};
const DialogTemplate terminalTemplate[] = {
    {"TERMINAL_TEST", 0, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "Terminal Test", 0, 0, 140, 64,
     8, "MS Sans Serif", terminalItems, sizeof terminalItems / sizeof terminalItems[0]},
};

std::string typedWord;
LRESULT chosenLine = -2;

int16_t terminalDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        for (const char *line : {"alpha", "beta", "gamma"})
            SendDlgItemMessage(dialog, IdLines, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            char word[64];
            GetDlgItemText(dialog, IdWord, word, sizeof word);
            typedWord = word;
            chosenLine = SendDlgItemMessage(dialog, IdLines, LB_GETCURSEL, 0, 0);
            EndDialog(dialog, static_cast<int16_t>(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The program side, run inside tmux by the test below.
TEST(WindowsTerminalChild, RunsDialogsOnTheTerminal)
{
    const char *resultFile = std::getenv("LEXOVA_WINTEST_RESULT");
    if (!resultFile)
        GTEST_SKIP() << "runs inside the tmux test only";
    HINSTANCE instance = GetModuleInstance("WINTEST_TERMINAL");
    RegisterDialogTemplates(instance, terminalTemplate, 1);
    std::string report = TerminalPresent() ? "terminal" : "no-terminal";
    int16_t first = DialogBox(instance, "TERMINAL_TEST", 0, terminalDialogProc);
    report += " first=" + std::to_string(first) + " word=" + typedWord + " line=" + std::to_string(chosenLine);
    int16_t second = DialogBox(instance, "TERMINAL_TEST", 0, terminalDialogProc);
    report += " second=" + std::to_string(second) + " word=" + typedWord;
    std::ofstream(resultFile) << report << "\n";
}

// Runs a program with its arguments (no shell); gives its exit status and output.
int Run(const std::vector<std::string> &arguments, std::string *output = nullptr)
{
    ChildProgram program;
    program.arguments = arguments;
    program.captured = output;
    return RunProgram(program);
}

class Tmux {
  public:
    // A server of its own on a socket in the test's sandbox, ended with the test.
    explicit Tmux(const std::string &socketPath) : socket(socketPath) {}
    ~Tmux() { Run({"tmux", "-S", socket, "kill-server"}); }
    bool start(const std::string &command)
    {
        return Run({"tmux", "-S", socket, "-f", "/dev/null", "new-session", "-d", "-s", "wintest", "-x", "80", "-y",
                    "24", command}) == 0;
    }
    void keys(std::initializer_list<std::string> names)
    {
        std::vector<std::string> arguments = {"tmux", "-S", socket, "send-keys", "-t", "wintest"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        Run(arguments);
    }
    void type(const std::string &text) { Run({"tmux", "-S", socket, "send-keys", "-t", "wintest", "-l", text}); }
    std::string capture()
    {
        std::string screen;
        Run({"tmux", "-S", socket, "capture-pane", "-p", "-t", "wintest"}, &screen);
        return screen;
    }
    // Waits until the pane shows text (up to about ten seconds).
    bool waitFor(const std::string &text, std::string &screen)
    {
        for (int i = 0; i < 200; ++i) {
            screen = capture();
            if (screen.find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    std::string socket;
};

bool tmuxInstalled() { return Run({"tmux", "-V"}) == 0; }

std::string lineWith(const std::string &screen, const std::string &text)
{
    size_t at = screen.find(text);
    if (at == std::string::npos)
        return {};
    size_t start = screen.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = screen.find('\n', at);
    return screen.substr(start, end - start);
}

TEST(WindowsTerminal, ADialogWorksInARealTerminal)
{
    if (!tmuxInstalled())
        GTEST_SKIP() << "tmux is not installed";
    Sandbox sandbox;
    std::string result = sandbox.path("result.txt");
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    Tmux tmux(sandbox.path("tmux.socket"));
    std::string command = "LEXOVA_WINTEST_RESULT='" + result + "' '" + std::string(self) +
                          "' --gtest_filter=WindowsTerminalChild.RunsDialogsOnTheTerminal";
    ASSERT_TRUE(tmux.start(command));

    std::string screen;
    ASSERT_TRUE(tmux.waitFor("Terminal Test", screen)) << screen;
    ASSERT_TRUE(tmux.waitFor("gamma", screen)) << screen;
    // Laid out as the template says: 140 x 64 units are 35 x 8 cells inside the
    // frame, centred; the caption and close mark in the top line, the key line below.
    std::string top = lineWith(screen, "Terminal Test");
    EXPECT_EQ(top.find('+'), 21u) << screen;
    EXPECT_NE(top.find("[x]+"), std::string::npos) << screen;
    EXPECT_EQ(top.size(), 21u + 37u) << screen;
    std::string wordLine = lineWith(screen, "Word:");
    EXPECT_EQ(wordLine.find("Word:"), 23u) << screen;
    EXPECT_EQ(wordLine.find('['), 29u) << "the edit field at 28 units: column 7 of the client area";
    EXPECT_NE(wordLine.find("<   OK   >"), std::string::npos) << screen;
    EXPECT_EQ(lineWith(screen, "alpha").find("|alpha"), 23u) << screen;
    EXPECT_NE(lineWith(screen, "beta").find("|beta"), std::string::npos) << screen;
    EXPECT_NE(lineWith(screen, "Cancel").find("[ Cancel ]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Tab Next  Enter OK  Esc Cancel"), std::string::npos) << screen;

    // Type into the edit field (it has the focus), Tab to the list, pick its second line.
    tmux.type("hello");
    ASSERT_TRUE(tmux.waitFor("[hello", screen)) << screen;
    tmux.keys({"Tab"});
    tmux.keys({"Down"});
    tmux.keys({"Down"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.keys({"Enter"});  // the default button, OK

    // The second dialog: Tab once and leave it with Esc.
    ASSERT_TRUE(tmux.waitFor("Terminal Test", screen));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.type("x");
    tmux.keys({"Tab"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.keys({"Escape"});

    std::string report;
    for (int i = 0; i < 200 && report.empty(); ++i) {
        report = Sandbox::read(result);
        if (report.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(report, "terminal first=1 word=hello line=1 second=2 word=x\n") << tmux.capture();
}

}  // namespace
