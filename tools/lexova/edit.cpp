// lexova add, del and antonym: one edit of a text thesaurus file through the
// library's editing exports, saved when the thesaurus is closed.
#include "tools/lexova/command.h"

#include "lexova.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Text a text thesaurus file holds unchanged: no byte below 32, and no comma in a
// word or "/" in a category name.
bool FitsText(const std::string &text, char forbidden)
{
    for (unsigned char c : text)
        if (c < 32 || c == static_cast<unsigned char>(forbidden))
            return false;
    return true;
}

bool CheckName(const Arguments &args, const std::string &what, const std::string &text, char forbidden,
               int &status)
{
    if (!IsValidWordText(text)) {
        status = Fail(args, "invalid " + what + " '" + text +
                                "': it begins with a letter A-Z or a-z and has at most 31 characters");
        return false;
    }
    if (!FitsText(text, forbidden)) {
        status = Fail(args, what + " '" + text + "' holds " + (forbidden == ',' ? "a comma" : "a \"/\"") +
                                " or a control character, which a text thesaurus cannot hold");
        return false;
    }
    return true;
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
    if (!CheckName(args, "category name", category, '/', status))
        return status;
    if (antonym ? !item.empty() && !CheckName(args, "antonym", item, '/', status)
                : !CheckName(args, "word", item, ',', status))
        return status;

    struct stat info;
    bool exists = stat(path.c_str(), &info) == 0;
    if (!exists && !adding)
        return Fail(args, path + ": " + std::strerror(errno));
    if (exists && !S_ISREG(info.st_mode))
        return Fail(args, path + ": not a file");
    int16_t sid = LEXOVA_OPENSESSION();
    if (sid < 0)
        return Fail(args, "cannot open a session: " + CodeText(sid));
    // A missing file is created by add, which makes a new text thesaurus.
    int16_t thesId = exists ? LEXOVA_OPENTHESAURUS(sid, path.c_str()) : LEXOVA_CREATETHESAURUS(sid, path.c_str());
    if (thesId < 0) {
        LEXOVA_CLOSESESSION(sid);
        if (thesId == LEXOVA_BAD_WORD_ERR || thesId == LEXOVA_BAD_CAT_NAME_ERR)
            return Fail(args, path + ": not a text thesaurus: " + CodeText(thesId));
        return Fail(args, path + ": cannot " + (exists ? "open" : "create") + ": " + CodeText(thesId));
    }
    int16_t r = adding   ? LEXOVA_ADDWORD(sid, thesId, category.c_str(), item.c_str())
                : antonym ? LEXOVA_SETCATEGORYANTONYM(sid, thesId, category.c_str(), item.c_str())
                          : LEXOVA_DELWORD(sid, thesId, category.c_str(), item.c_str());
    int16_t closed = LEXOVA_CLOSETHESAURUS(sid, thesId);
    LEXOVA_CLOSESESSION(sid);
    if (r == LEXOVA_READ_ONLY_THES_ERR)
        return Fail(args, path + " is a compressed thesaurus, which cannot be edited; edit its text form and "
                                 "compress it again");
    if (r == LEXOVA_UNKNOWN_CAT_ERR)
        return Fail(args, path + " has no category " + category);
    if (r == LEXOVA_UNKNOWN_WORD_ERR)
        return Fail(args, "'" + item + "' is not filed under " + category + " in " + path);
    if (r < 0)
        return Fail(args, path + ": " + CodeText(r));
    if (closed < 0)
        return Fail(args, path + ": the change could not be saved: " + CodeText(closed));
    return ExitOk;
}
