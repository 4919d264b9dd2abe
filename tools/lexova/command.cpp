// Shared pieces of the lexova command: errors, result-code texts, the word check,
// the display form of category names and the opening of thesauri.
#include "tools/lexova/command.h"

#include "base/codes.h"
#include "tools/import/textthes.h"
#include "lexova.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens one file into the session; false after printing why it failed.
bool openOne(const Arguments &args, int sid, const std::string &path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        Fail(args, path + ": " + std::strerror(errno));
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        Fail(args, path + ": is a folder, not a thesaurus file");
        return false;
    }
    int16_t id = LEXOVA_OPENTHESAURUS(int16_t(sid), path.c_str());
    if (id >= 0)
        return true;
    // The library says what the file is and why it does not open.
    std::string reason = LibraryReason(sid);
    if (reason.rfind(path + " ", 0) == 0)
        Fail(args, reason + " (" + CodeText(id) + ")");
    else
        Fail(args, path + ": cannot open: " + CodeText(id) + (reason.empty() ? "" : ": " + reason));
    return false;
}

std::string setting(int16_t (*get)(char *, int16_t))
{
    char buffer[256] = "";
    get(buffer, int16_t(sizeof buffer));
    return buffer;
}

} // namespace

std::string LibraryReason(int sid)
{
    char message[256] = "";
    if (LEXOVA_GETLASTERROR(int16_t(sid), message, int16_t(sizeof message), nullptr, 0, nullptr, nullptr) >= 0)
        return "";
    return ResultCode_Reason(message);
}

int Fail(const Arguments &args, const std::string &message)
{
    std::fprintf(stderr, "lexova%s%s: %s\n", args.command.empty() ? "" : " ", args.command.c_str(), message.c_str());
    return ExitFailure;
}

std::string CodeText(int code)
{
    if (const char *text = ResultCode_Text(code))
        return std::string(text) + " (" + std::to_string(code) + ")";
    return "result " + std::to_string(code);
}

std::string FolderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string WriteFailureCause(int reason, const std::string &path)
{
    switch (reason) {
    case ENOSPC:
        return "the disk holding " + FolderOf(path) + " is full";
    case EDQUOT:
        return "the disk quota for " + FolderOf(path) + " is used up";
    case EFBIG:
        return "the file size limit (ulimit -f) is reached";
    case EACCES:
    case EPERM:
        return "it is not writable";
    case ESTALE:
        return "another program changed it meanwhile";
    case EISDIR:
    case EINVAL:
        return "it is not a regular file";
    case 0:
        return "an error the system did not name";
    default:
        return std::strerror(reason);
    }
}

std::string LookupFailureText(int code, const std::vector<int> &sessions)
{
    std::string text = CodeText(code);
    if (code == LEXOVA_FILE_READ_ERR)
        text += ": a thesaurus file is cut short or cannot be read";
    // The library's reason, from the session whose last failure this is.
    for (int sid : sessions) {
        char message[256] = "";
        if (LEXOVA_GETLASTERROR(int16_t(sid), message, int16_t(sizeof message), nullptr, 0, nullptr, nullptr) == code &&
            message[0])
            return text + ": " + ResultCode_Reason(message);
    }
    return text;
}

bool IsValidWordText(const std::string &word) { return lexova_import::IsValidName(word); }

// A NUL inside the text would end it early in the library: no word holds one.
bool IsWordToLookUp(const std::string &word)
{
    return word.find('\0') == std::string::npos && LEXOVA_CHECKWORD(word.c_str()) == 0;
}

const char WordRuleText[] = "a word begins with a letter A-Z, a-z or a character beyond ASCII, has at most 31 "
                            "bytes, no control character and no blank at either end";

std::string ShownWord(const std::string &word)
{
    const size_t longest = 40;
    size_t end = word.size();
    if (end > longest) {
        end = longest;
        while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80)
            --end; // not inside a UTF-8 character
    }
    std::string shown = word.substr(0, end);
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 32)
            c = '?';
    return end < word.size() ? shown + "..." : shown;
}

std::string DisplayCategory(const std::string &catName)
{
    char word[32];
    uint32_t wordClass = 0;
    LEXOVA_SPLITCATEGORYNAME(catName.c_str(), word, int16_t(sizeof word), &wordClass);
    const char *label = nullptr;
    switch (wordClass) {
    case LEXOVA_ADJECTIVE: label = "adj."; break;
    case LEXOVA_ADVERB: label = "adv."; break;
    case LEXOVA_NOUN: label = "noun"; break;
    case LEXOVA_VERB: label = "verb"; break;
    default: break;
    }
    return label ? std::string(word) + " (" + label + ")" : std::string(word);
}

bool OpenThesauri(const Arguments &args, int &sid, std::vector<std::string> *opened)
{
    if (!args.profile.empty()) {
        if (access(args.profile.c_str(), R_OK) != 0) {
            Fail(args, args.profile + ": " + std::strerror(errno));
            return false;
        }
        // The library looks for a name without a folder in its configuration folder;
        // on the command line a name means the file in the current folder.
        std::string profile = args.profile;
        if (profile.find('/') == std::string::npos)
            profile = "./" + profile;
        LEXOVA_SETINIFILE(profile.c_str());
    }
    sid = LEXOVA_OPENSESSION();
    if (sid < 0) {
        Fail(args, "cannot open a session: " + CodeText(sid));
        return false;
    }
    bool ok = true;
    if (!args.thesauri.empty()) {
        for (const std::string &path : args.thesauri) {
            ok = ok && openOne(args, sid, path);
            if (ok && opened)
                opened->push_back(path);
        }
    } else {
        // The thesauri the settings name, as the library's dialogs open them. A file
        // of the profile that cannot be opened is reported and passed over.
        int openedCount = 0;
        char path[4096];
        int16_t kind;
        for (int16_t nth = 0; (kind = LEXOVA_GETDEFAULTTHESAURUS(nth, path, int16_t(sizeof path))) != 0; ++nth) {
            if (kind < 0) {
                Fail(args, "the thesauri the profile names: " + CodeText(kind) + ": " + LibraryReason(-1));
                break;
            }
            if (!openOne(args, sid, path))
                continue;
            ++openedCount;
            if (opened)
                opened->push_back(path);
        }
        if (openedCount == 0) {
            Fail(args, "no thesaurus to use: give one with -t FILE, or name them in the profile " +
                           setting(LEXOVA_GETINIFILE) + " (MainThesPath, MainThesFiles)");
            ok = false;
        }
    }
    if (!ok) {
        LEXOVA_CLOSESESSION(int16_t(sid));
        sid = -1;
    }
    return ok;
}

std::string ProgramFolder()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    path[length] = '\0';
    char *slash = std::strrchr(path, '/');
    if (!slash)
        return ".";
    *slash = '\0';
    return path;
}
