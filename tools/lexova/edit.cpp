// lexova add, del and antonym: one edit of a text thesaurus file through the
// library's editing exports, saved when the thesaurus is closed.
#include "tools/lexova/command.h"

#include "compressed/format.h"
#include "tools/lexova/textlines.h"
#include "lexova.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <sys/stat.h>

namespace {

// Text a text thesaurus file holds unchanged: no byte below 32, and no comma in a
// word or "/" in a category name.
bool fitsText(const std::string &text, char forbidden)
{
    for (unsigned char c : text)
        if (c < 32 || c == static_cast<unsigned char>(forbidden))
            return false;
    return true;
}

bool checkName(const Arguments &args, const std::string &what, const std::string &text, char forbidden,
               int &status)
{
    if (forbidden == ',' && !IsWordToLookUp(text)) {
        status = Fail(args, "invalid " + what + " '" + ShownWord(text) + "': " + WordRuleText);
        return false;
    }
    if (!IsValidWordText(text)) {
        status = Fail(args, "invalid " + what + " '" + text +
                                "': it begins with a letter A-Z, a-z or a character beyond ASCII and has at most 31 "
                                "bytes");
        return false;
    }
    if (!fitsText(text, forbidden)) {
        status = Fail(args, what + " '" + text + "' holds " + (forbidden == ',' ? "a comma" : "a \"/\"") +
                                " or a control character, which a text thesaurus cannot hold");
        return false;
    }
    return true;
}

} // namespace

namespace {

// Saves refused because another program changed the file are tried again this often.
const int maxSaveAttempts = 60;

// One attempt at the edit: the result of the edit and of closing (saving) the file.
struct Outcome {
    int16_t session = 0, opened = 0, edited = 0, closed = 0;
    int saveReason = 0; // errno after a failed save
    std::string editReason; // the library's reason for a failed edit
};

Outcome editOnce(const Arguments &args, const std::string &path, bool exists)
{
    const bool adding = args.command == "add", antonym = args.command == "antonym";
    const std::string &category = args.positional[1], &item = args.positional[2];
    Outcome outcome;
    int16_t sid = LEXOVA_OPENSESSION();
    if (sid < 0) {
        outcome.session = sid;
        return outcome;
    }
    // A missing file is created by add, which makes a new text thesaurus.
    int16_t thesId = exists ? LEXOVA_OPENTHESAURUS(sid, path.c_str()) : LEXOVA_CREATETHESAURUS(sid, path.c_str());
    if (thesId < 0) {
        outcome.opened = thesId;
        LEXOVA_CLOSESESSION(sid);
        return outcome;
    }
    outcome.edited = adding    ? LEXOVA_ADDWORD(sid, thesId, category.c_str(), item.c_str())
                     : antonym ? LEXOVA_SETCATEGORYANTONYM(sid, thesId, category.c_str(), item.c_str())
                               : LEXOVA_DELWORD(sid, thesId, category.c_str(), item.c_str());
    if (outcome.edited < 0)
        outcome.editReason = LibraryReason(sid);
    outcome.closed = LEXOVA_CLOSETHESAURUS(sid, thesId);
    outcome.saveReason = errno;
    LEXOVA_CLOSESESSION(sid);
    return outcome;
}

// The message for a file that could not be opened as a text thesaurus.
int failOpening(const Arguments &args, const std::string &path, bool exists, int16_t code)
{
    if (code == LEXOVA_BAD_WORD_ERR || code == LEXOVA_BAD_CAT_NAME_ERR) {
        std::string place = FailurePlace(path, code, "");
        return Fail(args, (place.empty() ? path : place) + ": not a text thesaurus: " + CodeText(code));
    }
    if (code == LEXOVA_THES_VERSION_ERR)
        return Fail(args, path + ": a compressed thesaurus of a version this library does not read: " +
                              CodeText(code));
    return Fail(args, path + ": cannot " + (exists ? "open" : "create") + ": " + CodeText(code));
}

// What the library's reason for a refused edit of a read-only text thesaurus
// says before what its reading left out.
const std::string ReadOnlyMarker = " read only: ";

// The message for an edit the library refused.
int failEditing(const Arguments &args, const std::string &path, int16_t code, const std::string &reason)
{
    const std::string &category = args.positional[1], &item = args.positional[2];
    if (code == LEXOVA_READ_ONLY_THES_ERR && IsCompressedFile(path.c_str()))
        return Fail(args, path + " is a compressed thesaurus, which cannot be edited; edit its text form and "
                                 "compress it again");
    if (code == LEXOVA_READ_ONLY_THES_ERR) {
        // The library names what its reading left out: "thesId 0 read only: <loss>".
        size_t marker = reason.find(ReadOnlyMarker);
        std::string loss = marker == std::string::npos ? "something" : reason.substr(marker + ReadOnlyMarker.size());
        return Fail(args, path + " cannot be edited: reading it leaves out " + loss +
                              ", which a save would lose; mend the file by hand first");
    }
    if (code == LEXOVA_UNKNOWN_CAT_ERR)
        return Fail(args, path + " has no category " +
                              (args.command == "antonym" && !item.empty() ? category + " or " + item : category));
    if (code == LEXOVA_BAD_CAT_NAME_ERR && args.command == "antonym")
        return Fail(args, "a category cannot be its own antonym");
    if (code == LEXOVA_UNKNOWN_WORD_ERR)
        return Fail(args, "'" + item + "' is not filed under " + category + " in " + path);
    return Fail(args, path + ": " + CodeText(code));
}

} // namespace

int RunEdit(const Arguments &args)
{
    const bool adding = args.command == "add", antonym = args.command == "antonym";
    if (args.positional.size() != 3)
        return Fail(args, "give the text thesaurus, the category and the " +
                              std::string(antonym ? "antonym category" : "word") + " (see lexova " + args.command +
                              " --help)");
    const std::string &path = args.positional[0], &category = args.positional[1], &item = args.positional[2];
    int status = ExitOk;
    if (!checkName(args, "category name", category, '/', status))
        return status;
    if (antonym ? !item.empty() && !checkName(args, "antonym", item, '/', status)
                : !checkName(args, "word", item, ',', status))
        return status;

    if (path.empty())
        return Fail(args, "the thesaurus file name is empty");
    struct stat info;
    bool exists = stat(path.c_str(), &info) == 0;
    if (!exists && errno == ELOOP)
        return Fail(args, path + " is a loop of symbolic links, which leads to no file");
    if (!exists && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return Fail(args, path + " is a symbolic link to a file that does not exist");
    if (!exists && !adding)
        return Fail(args, path + ": " + std::strerror(errno));
    if (exists && !S_ISREG(info.st_mode))
        return Fail(args, path + ": not a file");
    // Another program may make the file or change it between our reading and our
    // saving: the create or the save is then refused (-5, or errno ESTALE), and the
    // edit is made once more on what is there now, after a random pause that grows
    // with each attempt, so that several writers at once all get their turn.
    Outcome outcome;
    std::mt19937 random(std::random_device{}());
    for (int attempt = 1;; ++attempt) {
        outcome = editOnce(args, path, exists);
        // Another writer made the file first, or changed it before our save.
        bool createdMeanwhile = !exists && outcome.opened == LEXOVA_THES_EXISTS_ERR;
        bool changedMeanwhile = outcome.session >= 0 && outcome.opened >= 0 && outcome.edited >= 0 &&
                                outcome.closed == LEXOVA_FILE_WRITE_ERR && outcome.saveReason == ESTALE;
        bool contended = createdMeanwhile || changedMeanwhile;
        if (!contended || attempt == maxSaveAttempts)
            break;
        int ceiling = std::min(1 << std::min(attempt, 7), 100); // milliseconds
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int>(100, ceiling * 1000)(random)));
        exists = stat(path.c_str(), &info) == 0;
    }
    if (outcome.session < 0)
        return Fail(args, "cannot open a session: " + CodeText(outcome.session));
    if (outcome.opened < 0)
        return failOpening(args, path, exists, outcome.opened);
    if (outcome.edited < 0)
        return failEditing(args, path, outcome.edited, outcome.editReason);
    if (outcome.closed == LEXOVA_FILE_OPEN_ERR)
        return Fail(args, path + ": the change could not be saved: no temporary file can be made in " +
                              FolderOf(path) + ": " + WriteFailureCause(outcome.saveReason, path) + ": " +
                              CodeText(outcome.closed));
    if (outcome.closed < 0)
        return Fail(args, path + ": the change could not be saved: " +
                              WriteFailureCause(outcome.saveReason, path) +
                              (outcome.saveReason == ESTALE ? " at every one of " +
                                                                  std::to_string(maxSaveAttempts) + " attempts"
                                                            : "") +
                              ": " + CodeText(outcome.closed));
    return ExitOk;
}
