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
#include <climits>
#include <iostream>
#include <string>
#include <vector>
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
bool startingWord(const Arguments &args, std::string &word)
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

// The profile of one run: a private folder with lexova.ini and a link to each -t
// file; removed when it goes.
class RunProfile {
  public:
    ~RunProfile()
    {
        for (const std::string &path : made)
            unlink(path.c_str());
        if (!folder.empty())
            rmdir(folder.c_str());
    }

    // Writes the profile: the settings of the profile in use, the -t files as the
    // main thesauri (no user thesauri), --dict as its Dictionary key. False after
    // printing the error.
    bool Make(const Arguments &args)
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lexova-pick-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return Fail(args, "cannot make a folder for the run's profile: " + std::string(std::strerror(errno))),
                   false;
        folder = pattern;
        std::string mainPath = Setting(LEXOVA_GETMAINTHESPATH), mainFiles = Setting(LEXOVA_GETMAINTHESFILES);
        std::string userPath = Setting(LEXOVA_GETUSERTHESPATH), userFiles = Setting(LEXOVA_GETUSERTHESFILES);
        if (!args.thesauri.empty()) {
            mainPath = folder;
            mainFiles.clear();
            userFiles.clear();
            for (size_t i = 0; i < args.thesauri.size(); ++i) {
                char resolved[PATH_MAX];
                if (!realpath(args.thesauri[i].c_str(), resolved))
                    return Fail(args, args.thesauri[i] + ": " + std::strerror(errno)), false;
                std::string name = "thesaurus" + std::to_string(i + 1);
                if (symlink(resolved, (folder + "/" + name).c_str()) != 0)
                    return Fail(args, "cannot link " + args.thesauri[i] + ": " + std::strerror(errno)), false;
                made.push_back(folder + "/" + name);
                mainFiles += (i ? "," : "") + name;
            }
        }
        std::string profile = folder + "/lexova.ini";
        FILE *file = std::fopen(profile.c_str(), "w");
        if (!file)
            return Fail(args, profile + ": " + std::strerror(errno)), false;
        made.push_back(profile);
        char help[256] = "";
        int16_t visible = 0, antonyms = 0;
        LEXOVA_GETHELPFILE(help, int16_t(sizeof help));
        LEXOVA_GETHELPBTNVISIBLE(&visible);
        LEXOVA_GETINCLUDEANTONYMS(&antonyms);
        std::fprintf(file, "[Lexova]\nMainThesPath=%s\nMainThesFiles=%s\nUserThesPath=%s\nUserThesFiles=%s\n",
                     mainPath.c_str(), mainFiles.c_str(), userPath.c_str(), userFiles.c_str());
        std::fprintf(file, "HelpFile=%s\nHelpBtnVisible=%d\nIncludeAntonyms=%d\n", help, int(visible), int(antonyms));
        if (!args.dictionary.empty())
            std::fprintf(file, "Dictionary=%s\n", args.dictionary.c_str());
        if (std::fclose(file) != 0)
            return Fail(args, profile + ": " + std::strerror(errno)), false;
        LEXOVA_SETINIFILE(profile.c_str());
        return true;
    }

  private:
    std::string folder;
    std::vector<std::string> made;

    static std::string Setting(int16_t (*get)(char *, int16_t))
    {
        char buffer[256] = "";
        get(buffer, int16_t(sizeof buffer));
        return buffer;
    }
};

// The settings the dialog may write to the profile: the Antonyms box, the user
// thesauri.
struct DialogSettings {
    int16_t antonyms = 0;
    std::string userFiles;

    static DialogSettings Now()
    {
        DialogSettings now;
        char userFiles[256] = "";
        LEXOVA_GETINCLUDEANTONYMS(&now.antonyms);
        LEXOVA_GETUSERTHESFILES(userFiles, int16_t(sizeof userFiles));
        now.userFiles = userFiles;
        return now;
    }
};

// The settings the user changed in the dialog (from before) written once more
// through the exports, which say whether the profile took them: the dialog itself
// can only show a message. A profile that cannot be written costs nothing more
// than a warning: the word chosen is still given.
void warnUnlessSaved(const Arguments &args, const DialogSettings &before)
{
    DialogSettings after = DialogSettings::Now();
    errno = 0;
    int16_t saved = 0;
    if (after.antonyms != before.antonyms)
        saved = LEXOVA_SETINCLUDEANTONYMS(after.antonyms);
    if (saved == 0 && after.userFiles != before.userFiles)
        saved = LEXOVA_SETUSERTHESFILES(after.userFiles.c_str());
    if (saved == 0)
        return;
    int error = errno;
    char profile[256] = "";
    LEXOVA_GETINIFILE(profile, int16_t(sizeof profile));
    std::string where = profile;
    if (where.find('/') == std::string::npos)
        where += " in $XDG_CONFIG_HOME/lexova (default ~/.config/lexova)";
    std::string reason = CodeText(saved);
    if (error != 0)
        reason += std::string(": ") + std::strerror(error);
    std::fprintf(stderr, "lexova %s: warning: the settings you changed were not saved to %s (%s)\n",
                 args.command.c_str(), where.c_str(), reason.c_str());
}

// The synonym picked in the form and letter case of the word last looked up in
// the dialog (ran: hurry -> hurried; Houses: abode -> Abodes), as the library
// gives it over the same thesauri; the synonym as picked when they cannot be opened.
std::string inTypedForm(const Arguments &args, const std::string &chosen)
{
    char looked[32] = "", replacement[64] = "";
    LEXOVA_GETKEYWORD(looked, int16_t(sizeof looked));
    int sid = -1;
    if (!looked[0] || !OpenThesauri(args, sid))
        return chosen;
    int16_t r = LEXOVA_REPLACEMENTFORM(int16_t(sid), looked, nullptr, chosen.c_str(), replacement,
                                       int16_t(sizeof replacement));
    LEXOVA_CLOSESESSION(int16_t(sid));
    return r >= 0 ? replacement : chosen;
}

} // namespace

int RunPick(const Arguments &args)
{
    std::string word;
    if (!startingWord(args, word))
        return ExitFailure;
    if (!args.profile.empty()) {
        if (access(args.profile.c_str(), R_OK) != 0)
            return Fail(args, args.profile + ": " + std::strerror(errno));
        // As in lookup: on the command line a name without a folder is the file in
        // the current folder.
        std::string profile = args.profile.find('/') == std::string::npos ? "./" + args.profile : args.profile;
        LEXOVA_SETINIFILE(profile.c_str());
    }
    for (const std::string &path : args.thesauri)
        if (access(path.c_str(), R_OK) != 0)
            return Fail(args, path + ": " + std::strerror(errno));
    RunProfile runProfile;
    if ((!args.thesauri.empty() || !args.dictionary.empty()) && !runProfile.Make(args))
        return ExitFailure;
    const char *term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0)
        return Fail(args, "the dialog needs a terminal that can show it (TERM is not set or dumb)");
    int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return Fail(args, std::string("no terminal to show the dialog on: /dev/tty: ") + std::strerror(errno));
    int16_t result = 0;
    DialogSettings before = DialogSettings::Now();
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
    warnUnlessSaved(args, before);
    if (pickCancelled)
        return ExitNotFound;
    char chosen[32] = "";
    LEXOVA_GETSELECTEDWORD(chosen, int16_t(sizeof chosen));
    if (!chosen[0])
        return ExitNotFound;
    std::printf("%s\n", inTypedForm(args, chosen).c_str());
    return ExitOk;
}
