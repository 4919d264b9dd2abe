// lexova serve: the pieces of the web server and how they meet. The HTTP side
// (servehttp.cpp) reads requests within bounds and writes the answers; the API
// (serveapi.cpp) turns one request into one answer with the session of the worker
// thread that runs it; serve.cpp opens the thesauri, loads the page and starts both.
#pragma once

#include "tools/lexova/command.h"
#include "tools/lexova/lookup.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The limits every request is held to.
constexpr size_t ServeMaxRequest = 64 * 1024; // header block, and body, in bytes
constexpr int ServeRequestSeconds = 10;       // to send a whole request, or to idle between two
constexpr int ServeMaxConnections = 512;      // open at once; more are closed at once

// A thesaurus the server has open, as /api/v1/thesauri lists it.
struct ServedThesaurus {
    std::string name; // the file name, made unique with " (2)" ...
    std::string path; // never shown, never taken from a request
    bool compressed = false;
    bool editable = false; // a text thesaurus read whole that may be written, with --allow-edits
};

// What every worker shares: the settings, the thesauri, the page and the edits.
struct ServeState {
    Arguments args;                       // the -t files are the thesauri opened
    std::vector<ServedThesaurus> thesauri; // in the order opened
    std::string bound;                    // the address bound, as a Host header names it ("127.0.0.1", "[::1]")
    unsigned short port = 0;
    std::string cors;                     // --cors ORIGIN, or ""
    bool allowEdits = false;
    std::string token;                    // the page's edit token (with --allow-edits)
    std::string page, script, style;      // the page's files, read at start
    int editSid = -1;                     // the session edits are made in
    std::mutex editing;                   // one edit at a time
    std::atomic<unsigned> edits{0};       // edits saved so far: workers then open the files again
};

// The sessions of one worker thread: opened before the threads start (so that a
// thesaurus that cannot be opened stops the server before it listens), closed
// after they end; only its thread uses them meanwhile.
struct ServeWorker {
    Arguments args; // the state's, with --exact set per request
    int sid = -1;
    std::vector<Source> sources;
    std::unique_ptr<Lookups> lookups;
    unsigned editsSeen = 0;
};

// Opens the worker's sessions and thesauri; false after printing why not.
bool ServeWorker_Open(const ServeState &state, ServeWorker &worker);
void ServeWorker_Close(ServeWorker &worker);

// A request as the API sees it (already within the size limits).
struct ServeRequest {
    std::string method, target; // "GET", "/api/v1/lookup?word=happy"
    std::string host, origin, token, contentType;
    std::string body;
};

struct ServeResponse {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::string allow; // the methods of the path, with 405
};

// Answers one request with the worker's sessions: the page, a lookup, suggestions,
// the thesauri, an edit, or an error object {"error": TEXT} with its status.
ServeResponse Serve_Answer(ServeState &state, ServeWorker &worker, const ServeRequest &request);

// Runs the HTTP server on the bound address until SIGINT or SIGTERM, with
// `workers` threads, each with its ServeWorker. Prints "Serving on ..." when it
// listens. The exit status.
int Serve_Run(ServeState &state, const std::string &bindAddress, int workers);
