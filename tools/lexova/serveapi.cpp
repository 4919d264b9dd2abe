// lexova serve's API: one request in, one answer out, with the sessions of the
// worker thread that runs it. Lookups and suggestions answer with the very objects
// of lexova lookup --json and lexova suggest --json; edits go through the library's
// editing exports and its save, one at a time, in a session of their own, after
// the Host, Origin, token and content type have been checked. Every refusal is a
// JSON object {"error": TEXT} with its status; nothing in a request names a file.
#include "tools/lexova/serve.h"

#include "tools/lexova/json.h"
#include "platform/utf8.h"
#include "lexova.h"

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <map>

namespace {

ServeResponse Error(int status, const std::string &text)
{
    ServeResponse response;
    response.status = status;
    response.body = JsonText({{"error", text}});
    return response;
}

ServeResponse jsonAnswer(const Json &value)
{
    ServeResponse response;
    response.body = JsonText(value);
    return response;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes a query component (%XX escapes, '+' for a blank); false for a broken escape.
bool unescape(const std::string &text, std::string &out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0)
                return false;
            out += char(high * 16 + low);
            i += 2;
        }
    }
    return true;
}

// The parameters of a query string, the first of each name kept; false for a
// broken escape.
bool parseQuery(const std::string &query, std::map<std::string, std::string> &parameters)
{
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos)
            end = query.size();
        std::string pair = query.substr(at, end - at), name, value;
        size_t equals = pair.find('=');
        if (!unescape(pair.substr(0, equals), name) ||
            !unescape(equals == std::string::npos ? "" : pair.substr(equals + 1), value))
            return false;
        if (!name.empty())
            parameters.emplace(name, value);
        at = end + 1;
    }
    return true;
}

bool isUtf8(const std::string &text)
{
    char32_t codePoint;
    for (size_t at = 0; at < text.size();) {
        size_t length = Utf8_Decode(text, at, codePoint);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// Why text is no word to look up, or "": URLs and JSON carry UTF-8, and a word
// follows the library's word rule, as the command's batch lines do.
std::string wordProblem(const std::string &text)
{
    if (text.find('\0') != std::string::npos)
        return "a word holds no NUL byte";
    if (!isUtf8(text))
        return "a word is UTF-8 text";
    if (!IsWordToLookUp(text))
        return "invalid word: a word begins with a letter A-Z, a-z or a character beyond ASCII, has at most 31 "
               "bytes and no control character";
    return "";
}

// After an edit was saved, the worker opens the edited files again in its
// session (each in the slot it had: the lowest free one), so that its lookups
// read what was saved.
void catchUpWithEdits(ServeState &state, ServeWorker &worker)
{
    unsigned edits = state.edits.load();
    if (edits == worker.editsSeen)
        return;
    worker.editsSeen = edits;
    for (size_t slot = 0; slot < state.thesauri.size(); ++slot) {
        const ServedThesaurus &thesaurus = state.thesauri[slot];
        if (!thesaurus.editable)
            continue;
        LEXOVA_CLOSETHESAURUS(int16_t(worker.sid), int16_t(slot));
        LEXOVA_OPENTHESAURUS(int16_t(worker.sid), thesaurus.path.c_str());
    }
}

// The word of a request's parameters into word: "" or why there is none to answer.
std::string wordParameter(const std::map<std::string, std::string> &parameters, std::string &word)
{
    auto given = parameters.find("word");
    if (given == parameters.end())
        return "the parameter word is missing";
    word = given->second;
    return wordProblem(word);
}

ServeResponse lookUp(ServeWorker &worker, const std::map<std::string, std::string> &parameters)
{
    std::string word, problem = wordParameter(parameters, word);
    if (!problem.empty())
        return Error(400, problem);
    auto exact = parameters.find("exact");
    worker.args.exact = exact != parameters.end() && exact->second == "1";
    Answer answer;
    int16_t r = FindAnswer(*worker.lookups, word, answer);
    if (r == LEXOVA_BAD_WORD_ERR)
        return Error(400, "invalid word: " + CodeText(r));
    if (r < 0)
        return Error(500, "the lookup failed: " + worker.lookups->FailureText(r));
    ServeResponse response;
    response.body = AnswerJsonText(answer);
    return response;
}

ServeResponse suggestFor(ServeWorker &worker, const std::map<std::string, std::string> &parameters)
{
    std::string word, problem = wordParameter(parameters, word);
    if (!problem.empty())
        return Error(400, problem);
    std::vector<std::string> suggestions, spelling;
    int16_t r = FindSuggestions(*worker.lookups, word, suggestions, spelling);
    if (r == LEXOVA_BAD_WORD_ERR)
        return Error(400, "invalid word: " + CodeText(r));
    if (r < 0)
        return Error(500, "the suggestions failed: " + worker.lookups->FailureText(r));
    return jsonAnswer(SuggestionsJson(worker.args, word, suggestions, spelling));
}

ServeResponse listThesauri(const ServeState &state)
{
    Json list = Json::array();
    for (const ServedThesaurus &thesaurus : state.thesauri)
        list.push_back({{"name", thesaurus.name},
                        {"kind", thesaurus.compressed ? "compressed" : "text"},
                        {"editable", thesaurus.editable}});
    return jsonAnswer({{"thesauri", list}});
}

// Text a text thesaurus holds as it is: no byte below 32, no comma in a word and no
// "/" in a category name (they would split it when the file is read back).
bool fitsTextFile(const std::string &text, char forbidden)
{
    for (unsigned char c : text)
        if (c < 32 || c == static_cast<unsigned char>(forbidden))
            return false;
    return true;
}

// Why an edit request is refused before it reaches the library, or "" (and the
// status in status): the origin, the token, the content type.
std::string editRefusal(const ServeState &state, const ServeRequest &request, int &status)
{
    status = 403;
    if (!state.allowEdits)
        return "edits are off: start lexova serve with --allow-edits";
    if (request.origin != "http://" + request.host)
        return "an edit comes from the server's own page (its Origin header)";
    if (state.token.empty() || request.token != state.token)
        return "an edit carries the page's token (the header X-Lexova-Token)";
    std::string type = request.contentType.substr(0, request.contentType.find(';'));
    while (!type.empty() && type.back() == ' ')
        type.pop_back();
    if (strcasecmp(type.c_str(), "application/json") != 0)
        return "an edit's body is application/json";
    status = 0;
    return "";
}

// The answer to an edit the library refused or could not save.
ServeResponse editFailure(const std::string &what, const ServedThesaurus &thesaurus, const std::string &category,
                          const std::string &word, int16_t code, int reason)
{
    switch (code) {
    case LEXOVA_BAD_WORD_ERR: return Error(400, "invalid word '" + ShownWord(word) + "': " + CodeText(code));
    case LEXOVA_BAD_CAT_NAME_ERR:
        return Error(400, "invalid category name '" + ShownWord(what == "antonym" ? word : category) +
                              "': " + CodeText(code));
    case LEXOVA_UNKNOWN_CAT_ERR: return Error(404, thesaurus.name + " has no category " + category);
    case LEXOVA_UNKNOWN_WORD_ERR: return Error(404, "'" + word + "' is not filed under " + category + " in " + thesaurus.name);
    case LEXOVA_READ_ONLY_THES_ERR: return Error(403, thesaurus.name + " cannot be edited");
    case LEXOVA_FILE_WRITE_ERR:
    case LEXOVA_FILE_OPEN_ERR:
    case LEXOVA_FILE_RENAME_ERR:
        return Error(reason == ESTALE ? 409 : 500, thesaurus.name + ": the change could not be saved: " +
                                                       WriteFailureCause(reason, thesaurus.name) + ": " +
                                                       CodeText(code));
    default: return Error(500, thesaurus.name + ": " + CodeText(code));
    }
}

// An edit: add, delete or antonym, with a body {"thesaurus": NAME, "category": C,
// "word": W}. The file is opened, edited and closed (saved by the library) in the
// edit session, so that each edit is in the file when it is answered.
ServeResponse Edit(ServeState &state, const std::string &what, const ServeRequest &request)
{
    int status = 0;
    std::string refusal = editRefusal(state, request, status);
    if (!refusal.empty())
        return Error(status, refusal);
    Json body = Json::parse(request.body, nullptr, false);
    const char *const members[] = {"thesaurus", "category", "word"};
    std::string values[3];
    for (int i = 0; i < 3; ++i) {
        if (!body.is_object() || !body.contains(members[i]) || !body[members[i]].is_string())
            return Error(400, "the body is a JSON object with the strings thesaurus, category and word");
        values[i] = body[members[i]].get<std::string>();
    }
    const std::string &name = values[0], &category = values[1], &word = values[2];
    const ServedThesaurus *thesaurus = nullptr;
    for (const ServedThesaurus &served : state.thesauri)
        if (served.name == name)
            thesaurus = &served;
    if (!thesaurus)
        return Error(400, "no open thesaurus is named '" + ShownWord(name) + "' (see /api/v1/thesauri)");
    if (!thesaurus->editable)
        return Error(403, thesaurus->name + " cannot be edited here (see /api/v1/thesauri)");
    bool antonym = what == "antonym";
    if (!fitsTextFile(category, '/') || !fitsTextFile(word, antonym ? '/' : ','))
        return Error(400, std::string("a text thesaurus holds no control character, no \"/\" in a category name "
                                      "and no comma in a word"));

    std::lock_guard<std::mutex> lock(state.editing);
    int16_t id = LEXOVA_OPENTHESAURUS(int16_t(state.editSid), thesaurus->path.c_str());
    if (id < 0)
        return editFailure(what, *thesaurus, category, word, id, errno);
    int16_t edited = what == "add"   ? LEXOVA_ADDWORD(int16_t(state.editSid), id, category.c_str(), word.c_str())
                     : antonym       ? LEXOVA_SETCATEGORYANTONYM(int16_t(state.editSid), id, category.c_str(),
                                                                 word.c_str())
                                     : LEXOVA_DELWORD(int16_t(state.editSid), id, category.c_str(), word.c_str());
    int16_t closed = LEXOVA_CLOSETHESAURUS(int16_t(state.editSid), id);
    int reason = errno;
    if (edited < 0)
        return editFailure(what, *thesaurus, category, word, edited, 0);
    if (closed < 0)
        return editFailure(what, *thesaurus, category, word, closed, reason);
    ++state.edits;
    return jsonAnswer({{"saved", true}, {"thesaurus", thesaurus->name}, {"category", category}, {"word", word}});
}

ServeResponse pageFile(const std::string &text, const char *type)
{
    ServeResponse response;
    response.contentType = type;
    response.body = text;
    return response;
}

// The page, with the edit token in its head when edits are on.
ServeResponse pageResponse(const ServeState &state)
{
    std::string page = state.page;
    const std::string mark = "<meta name=\"lexova-token\" content=\"\">";
    size_t at = page.find(mark);
    if (at != std::string::npos && state.allowEdits)
        page.replace(at, mark.size(), "<meta name=\"lexova-token\" content=\"" + state.token + "\">");
    return pageFile(page, "text/html; charset=utf-8");
}

// Whether a Host header names this server: the bound address or localhost, with
// the server's port or none.
bool isOwnHost(const ServeState &state, const std::string &host)
{
    std::string name = host, port;
    size_t colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
    }
    if (!port.empty() && port != std::to_string(state.port))
        return false;
    return strcasecmp(name.c_str(), "localhost") == 0 || name == state.bound;
}

} // namespace

ServeResponse Serve_Answer(ServeState &state, ServeWorker &worker, const ServeRequest &request)
{
    if (!isOwnHost(state, request.host))
        return Error(403, "the Host header names another server");
    std::string path = request.target.substr(0, request.target.find('?'));
    std::string query = path.size() < request.target.size() ? request.target.substr(path.size() + 1) : "";
    struct Route {
        const char *path, *method;
    };
    static const Route routes[] = {{"/", "GET"},
                                   {"/lexova.js", "GET"},
                                   {"/lexova.css", "GET"},
                                   {"/api/v1/lookup", "GET"},
                                   {"/api/v1/suggest", "GET"},
                                   {"/api/v1/thesauri", "GET"},
                                   {"/api/v1/add", "POST"},
                                   {"/api/v1/delete", "POST"},
                                   {"/api/v1/antonym", "POST"}};
    const Route *route = nullptr;
    for (const Route &candidate : routes)
        if (path == candidate.path)
            route = &candidate;
    if (!route)
        return Error(404, "no such path (the API is under /api/v1/)");
    if (request.method != route->method) {
        ServeResponse response = Error(405, std::string("this path takes ") + route->method);
        response.allow = route->method;
        return response;
    }
    if (path == "/")
        return pageResponse(state);
    if (path == "/lexova.js")
        return pageFile(state.script, "text/javascript; charset=utf-8");
    if (path == "/lexova.css")
        return pageFile(state.style, "text/css; charset=utf-8");
    if (path == "/api/v1/thesauri")
        return listThesauri(state);
    if (std::strcmp(route->method, "POST") == 0)
        return Edit(state, path.substr(std::strlen("/api/v1/")), request);
    std::map<std::string, std::string> parameters;
    if (!parseQuery(query, parameters))
        return Error(400, "a broken %-escape in the query");
    catchUpWithEdits(state, worker);
    return path == "/api/v1/lookup" ? lookUp(worker, parameters) : suggestFor(worker, parameters);
}

bool ServeWorker_Open(const ServeState &state, ServeWorker &worker)
{
    worker.args = state.args;
    worker.editsSeen = state.edits.load();
    if (!OpenThesauri(worker.args, worker.sid))
        return false;
    if (!worker.args.dictionary.empty())
        LEXOVA_SETFORMLANGUAGE(int16_t(worker.sid), worker.args.dictionary.c_str());
    OpenSources(worker.args, worker.sid, worker.sources);
    worker.lookups = std::make_unique<Lookups>(worker.args, worker.sid, worker.sources);
    return true;
}

void ServeWorker_Close(ServeWorker &worker)
{
    worker.lookups.reset();
    worker.sources.clear();
    if (worker.sid >= 0)
        LEXOVA_CLOSESESSION(int16_t(worker.sid));
    worker.sid = -1;
}
