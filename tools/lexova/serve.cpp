// lexova serve: the thesaurus in a browser. Opens the thesauri chosen at start (-t,
// or the profile's user and main thesauri), reads the page from the installed
// share/ folder (or the build tree's), makes the edit token, and runs the HTTP
// server (servehttp.cpp) over the API (serveapi.cpp) until SIGINT or SIGTERM.
#include "tools/lexova/serve.h"

#include "compressed/format.h"
#include "tools/lexova/textlines.h"
#include "lexova.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

// The folders the page may come from: the installed tree's share/lexova16/www
// beside bin/, which the build tree has too.
bool readPage(ServeState &state)
{
    const std::string folder = ProgramFolder() + "/../share/lexova16/www";
    struct {
        const char *name;
        std::string *text;
    } const files[] = {{"index.html", &state.page}, {"lexova.js", &state.script}, {"lexova.css", &state.style}};
    for (const auto &file : files) {
        std::ifstream in(folder + "/" + file.name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) {
            Fail(state.args, "cannot read the page's file " + folder + "/" + file.name +
                                 " (installed with the program)");
            return false;
        }
        *file.text = text.str();
    }
    return true;
}

// A random value of 128 bits in hexadecimal, from the system's random source.
std::string makeToken()
{
    std::random_device source;
    std::string token;
    for (int i = 0; i < 8; ++i) {
        char part[8];
        std::snprintf(part, sizeof part, "%04x", unsigned(source() & 0xFFFF));
        token += part;
    }
    return token;
}

std::string fileName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The thesauri to serve: the -t files, or the profile's user and main ones that
// open (one that does not is said and passed over, as lookup does); every worker
// then opens the same files. Each gets a name of its own and what it is.
bool chooseThesauri(ServeState &state)
{
    int sid = -1;
    std::vector<std::string> paths;
    if (!OpenThesauri(state.args, sid, &paths))
        return false;
    LEXOVA_CLOSESESSION(int16_t(sid));
    state.args.thesauri = paths;
    state.args.profile.clear(); // set for the process by OpenThesauri
    for (const std::string &path : paths) {
        ServedThesaurus thesaurus;
        thesaurus.path = path;
        thesaurus.name = fileName(path);
        for (int copy = 2; std::any_of(state.thesauri.begin(), state.thesauri.end(),
                                       [&](const ServedThesaurus &other) { return other.name == thesaurus.name; });
             ++copy)
            thesaurus.name = fileName(path) + " (" + std::to_string(copy) + ")";
        thesaurus.compressed = IsCompressedFile(path.c_str());
        thesaurus.editable = state.allowEdits && !thesaurus.compressed && access(path.c_str(), W_OK) == 0 &&
                             ReadingLoss(path).empty();
        state.thesauri.push_back(thesaurus);
    }
    return true;
}

} // namespace

int RunServe(const Arguments &args)
{
    if (!args.positional.empty())
        return Fail(args, "takes no word or file: give thesauri with -t FILE (see lexova serve --help)");
    ServeState state;
    state.args = args;
    state.port = args.port;
    state.cors = args.cors;
    state.allowEdits = args.allowEdits;
    if (!readPage(state) || !chooseThesauri(state))
        return ExitFailure;
    // Sixteen sessions in all: the edit session, and each worker's (one, or with
    // several thesauri one more per file, so that categories say where they are from).
    int perWorker = state.thesauri.size() > 1 ? 1 + int(state.thesauri.size()) : 1;
    int workers = std::min(args.workers, (16 - (state.allowEdits ? 1 : 0)) / perWorker);
    if (workers < 1)
        return Fail(args, "too many thesauri for the sixteen sessions of the library");
    if (workers < args.workers)
        std::fprintf(stderr, "lexova serve: %d worker threads (each takes %d of the library's sixteen sessions)\n",
                     workers, perWorker);
    if (state.allowEdits) {
        state.token = makeToken();
        state.editSid = LEXOVA_OPENSESSION();
        if (state.editSid < 0)
            return Fail(args, "cannot open a session for edits: " + CodeText(state.editSid));
    }
    int status = Serve_Run(state, args.bind.empty() ? "127.0.0.1" : args.bind, workers);
    if (state.editSid >= 0)
        LEXOVA_CLOSESESSION(int16_t(state.editSid));
    return status;
}
