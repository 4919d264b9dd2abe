// lexova pick: the library's thesaurus dialog for editors and scripts. The dialog
// is drawn on the terminal (/dev/tty) while standard output stays what the caller
// made it (a pipe in $(...), an editor's filter), and the word chosen is printed
// there afterwards. The terminal front end draws on standard input and output, so
// both are the terminal while the dialog runs and are put back after it. Esc,
// Ctrl+W, Alt+F4 and the close mark cancel the pick: the thesaurus dialog closes,
// nothing is printed and the status is 1 (the dialog itself ignores Esc, as it
// does for every host that does not ask otherwise).
#include "tools/lexova/command.h"

#include "lexova.h"
#include "platform/windows/windows.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

// Standard input and output on the terminal for as long as it lives.
class OnTheTerminal {
  public:
    explicit OnTheTerminal(int terminal)
    {
        std::fflush(stdout);
        savedInput = dup(STDIN_FILENO);
        savedOutput = dup(STDOUT_FILENO);
        dup2(terminal, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
    }
    ~OnTheTerminal()
    {
        std::fflush(stdout);
        dup2(savedInput, STDIN_FILENO);
        dup2(savedOutput, STDOUT_FILENO);
        close(savedInput);
        close(savedOutput);
    }
    OnTheTerminal(const OnTheTerminal &) = delete;
    OnTheTerminal &operator=(const OnTheTerminal &) = delete;

  private:
    int savedInput = -1, savedOutput = -1;
};

// The word to start with: the argument, the first line of standard input for "-",
// or none. False after printing a usage error.
bool StartingWord(const Arguments &args, std::string &word)
{
    if (args.positional.size() > 1) {
        Fail(args, "one word only; quote a word with blanks");
        return false;
    }
    word = args.positional.empty() ? "" : args.positional[0];
    if (word == "-") {
        word.clear();
        std::getline(std::cin, word);
        size_t first = word.find_first_not_of(" \t\r");
        word = first == std::string::npos ? "" : word.substr(first, word.find_last_not_of(" \t\r") - first + 1);
    }
    if (word.size() > 31) {
        Fail(args, "the word '" + word + "' is longer than 31 characters");
        return false;
    }
    return true;
}

// Set when the user cancelled the dialog.
bool pickCancelled = false;

// A cancel of the thesaurus dialog: it closes as with its Close button (its
// session closed, its settings saved), and the pick counts as cancelled.
void cancelPick(win::HWND dialog)
{
    pickCancelled = true;
    win::SendMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
}

} // namespace

int RunPick(const Arguments &args)
{
    std::string word;
    if (!StartingWord(args, word))
        return ExitFailure;
    if (!args.profile.empty()) {
        if (access(args.profile.c_str(), R_OK) != 0)
            return Fail(args, args.profile + ": " + std::strerror(errno));
        LEXOVA_SETINIFILE(args.profile.c_str());
    }
    const char *term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0)
        return Fail(args, "the dialog needs a terminal that can show it (TERM is not set or dumb)");
    int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return Fail(args, std::string("no terminal to show the dialog on: /dev/tty: ") + std::strerror(errno));
    int16_t result = 0;
    {
        OnTheTerminal shown(terminal);
        LEXOVA_SETKEYWORD(word.c_str());
        pickCancelled = false;
        win::CANCELPROC previous = win::SetOutermostCancel(cancelPick);
        result = LEXOVA_DIALOG(0);
        win::SetOutermostCancel(previous);
    }
    close(terminal);
    if (result < 0)
        return Fail(args, "the thesaurus dialog could not be shown: " + CodeText(result));
    if (pickCancelled)
        return ExitNotFound;
    char chosen[32] = "";
    LEXOVA_GETSELECTEDWORD(chosen, int16_t(sizeof chosen));
    if (!chosen[0])
        return ExitNotFound;
    std::printf("%s\n", chosen);
    return ExitOk;
}
