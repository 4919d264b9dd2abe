// lexova lsp: a language server on standard input and output (JSON-RPC 2.0, each
// message framed by a Content-Length header). It answers hovers with a word's
// meanings, offers code actions that replace a word by a synonym (or, for an
// unknown word, by a suggestion), and, when the client asks for it, completion of
// synonyms. Requests are answered one at a time in the order they come; a request
// cancelled before its turn is answered with RequestCancelled. No message, however
// broken, ends the server: it answers with an error and reads on.
#include "tools/lexova/command.h"

#include "tools/lexova/json.h"
#include "tools/lexova/lookup.h"
#include "tools/lexova/lspanswers.h"
#include "tools/lexova/lspdocument.h"
#include "tools/lexova/lspreader.h"
#include "lexova.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// JSON-RPC's and the protocol's error codes.
enum ErrorCode {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    InternalError = -32603,
    ServerNotInitialized = -32002,
    RequestCancelled = -32800,
};

// What a handler throws to answer with an error.
struct RpcError {
    int code;
    std::string message;
};

// At most this many categories in a hover, and words in code actions and completion:
// "Replace with" fits a menu of a terminal's height, a few words of each of the
// first meanings, so that the commonest meanings are all offered.
constexpr size_t HoverCategories = 12;
constexpr OfferLimits ReplaceOffers = {4, 4, 12};
constexpr size_t SuggestionOffers = 8;
constexpr OfferLimits CompletionOffers = {50, 50, 50};

// The client's end of standard input and output: what it sent, read without
// waiting or waiting for it, and whether it has gone (its input ended, or it
// closed its end of our output, which ends the server too).
class ClientInput {
  public:
    enum Result { Read, Nothing, Ended, OutputClosed };
    // Reads what the client sent into framer; with wait, waits until there is
    // something (or the client has gone).
    Result ReadInto(MessageFramer &framer, bool wait)
    {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
        int ready;
        do
            ready = poll(watched, 2, wait ? -1 : 0);
        while (ready < 0 && errno == EINTR);
        if (ready < 0)
            return Ended;
        if (watched[1].revents & (POLLERR | POLLHUP))
            return OutputClosed;
        if (!(watched[0].revents & (POLLIN | POLLHUP | POLLERR)))
            return Nothing;
        char chunk[65536];
        ssize_t n;
        do
            n = read(STDIN_FILENO, chunk, sizeof chunk);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return Ended;
        framer.Append(chunk, size_t(n));
        return Read;
    }
};

// Writes one framed message to standard output; false when it cannot.
bool writeMessage(const Json &message)
{
    std::string body = JsonText(message);
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (size_t written = 0; written < framed.size();) {
        ssize_t n = write(STDOUT_FILENO, framed.data() + written, framed.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    return true;
}

// The member name of object, or an InvalidParams error naming what is missing.
const Json &Member(const Json &object, const char *name)
{
    if (!object.is_object() || !object.contains(name))
        throw RpcError{InvalidParams, std::string("missing '") + name + "'"};
    return object[name];
}

std::string stringMember(const Json &object, const char *name)
{
    const Json &value = Member(object, name);
    if (!value.is_string())
        throw RpcError{InvalidParams, std::string("'") + name + "' must be a string"};
    return value.get<std::string>();
}

long integerMember(const Json &object, const char *name)
{
    const Json &value = Member(object, name);
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 0x7fffffff)
        throw RpcError{InvalidParams, std::string("'") + name + "' must be a whole number from 0 to 2^31-1"};
    return long(value.get<long long>());
}

TextPosition positionMember(const Json &object, const char *name)
{
    const Json &position = Member(object, name);
    return {integerMember(position, "line"), integerMember(position, "character")};
}

class Server {
  public:
    explicit Server(const Arguments &args) : args(args) {}
    ~Server()
    {
        lookups.reset();
        if (sid >= 0)
            LEXOVA_CLOSESESSION(int16_t(sid));
    }
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Reads and answers messages until exit, the end of the input or the client
    // closing our output; the exit status (0 after shutdown, else 1, as the
    // protocol says).
    int Run()
    {
        ClientInput input;
        MessageFramer framer;
        std::deque<Waiting> waiting;
        bool ended = false;
        while (!exited) {
            // Every message already sent is read before the next is answered, so that
            // a cancellation finds its request still waiting.
            TakeFramed(framer, waiting);
            if (!ended) {
                ClientInput::Result read = input.ReadInto(framer, waiting.empty());
                if (read == ClientInput::OutputClosed)
                    break;
                ended = read == ClientInput::Ended;
                if (read == ClientInput::Read)
                    continue;
            }
            if (waiting.empty()) {
                if (ended)
                    break;
                continue;
            }
            Waiting next = std::move(waiting.front());
            waiting.pop_front();
            if (next.broken)
                Reply(Json(), *next.broken);
            else
                Handle(next.message);
        }
        return shutDown ? ExitOk : ExitNotFound;
    }

  private:
    // A message read and not yet answered, or what made one unreadable.
    struct Waiting {
        Json message;
        std::unique_ptr<RpcError> broken;
    };

    // A thesaurus file as it was when opened: a file another program replaced or
    // rewrote since (`lexova add`) is opened again before the next answer.
    struct OpenedFile {
        std::string path;
        struct stat stamp;
    };

    Arguments args;
    int sid = -1;
    std::unique_ptr<Lookups> lookups;
    std::vector<OpenedFile> opened;
    PositionEncoding encoding = PositionEncoding::Utf16;
    bool initialized = false, shutDown = false, exited = false, completion = false;
    std::map<std::string, TextDocument> documents;
    std::set<std::string> cancelled; // ids (as JSON text) of requests not to answer

    // Moves every message the framer holds whole into waiting (a cancellation is
    // noted at once).
    void TakeFramed(MessageFramer &framer, std::deque<Waiting> &waiting)
    {
        std::string body, problem;
        while (true) {
            switch (framer.Next(body, problem)) {
            case MessageFramer::NeedMore:
                return;
            case MessageFramer::Broken:
                waiting.push_back({Json(), std::make_unique<RpcError>(RpcError{InvalidRequest, problem})});
                continue;
            case MessageFramer::Message:
                break;
            }
            Json message;
            if (!ParseMessage(body, message, problem)) {
                waiting.push_back({Json(), std::make_unique<RpcError>(RpcError{ParseError, problem})});
                continue;
            }
            if (message.is_object() && message.value("method", Json()) == "$/cancelRequest" &&
                message.contains("params") && message["params"].is_object() && message["params"].contains("id")) {
                if (cancelled.size() > 10000)
                    cancelled.clear();
                cancelled.insert(JsonText(message["params"]["id"]));
                continue;
            }
            waiting.push_back({std::move(message), nullptr});
        }
    }

    // Sends a message; a client that no longer reads ends the server.
    void Send(const Json &message)
    {
        if (!writeMessage(message))
            exited = true;
    }
    void Reply(const Json &id, const Json &result) { Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}); }
    void Reply(const Json &id, const RpcError &error)
    {
        Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", error.code}, {"message", error.message}}}});
    }
    // A message for the client's log (1 error, 2 warning, 3 information).
    void Log(int type, const std::string &message)
    {
        Send({{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"type", type}, {"message", message}}}});
    }

    void Handle(const Json &message)
    {
        if (!message.is_object() || message.value("jsonrpc", Json()) != "2.0") {
            Reply(Json(), RpcError{InvalidRequest, "not a JSON-RPC 2.0 message"});
            return;
        }
        bool request = message.contains("id");
        Json id = request ? message["id"] : Json();
        if (request && !id.is_string() && !id.is_number_integer()) {
            Reply(Json(), RpcError{InvalidRequest, "an id must be a string or a whole number"});
            return;
        }
        if (!message.contains("method") || !message["method"].is_string()) {
            if (!request || !(message.contains("result") || message.contains("error")))
                Reply(id, RpcError{InvalidRequest, "a request needs a method"});
            return; // a response to a request of ours (there are none): passed over
        }
        std::string method = message["method"].get<std::string>();
        Json params = message.value("params", Json::object());
        if (!request) {
            try {
                Notify(method, params);
            } catch (const RpcError &error) {
                Log(1, method + ": " + error.message);
            }
            return;
        }
        if (cancelled.erase(JsonText(id)) > 0) {
            Reply(id, RpcError{RequestCancelled, "cancelled"});
            return;
        }
        try {
            Reply(id, Respond(method, params));
        } catch (const RpcError &error) {
            Reply(id, error);
        } catch (const std::exception &error) {
            Reply(id, RpcError{InternalError, error.what()});
        }
    }

    void Notify(const std::string &method, const Json &params)
    {
        if (method == "exit") {
            exited = true;
            return;
        }
        if (!initialized || shutDown)
            return;
        if (method == "textDocument/didOpen") {
            const Json &document = Member(params, "textDocument");
            documents.insert_or_assign(stringMember(document, "uri"),
                                       TextDocument(stringMember(document, "text"), integerMember(document, "version")));
        } else if (method == "textDocument/didChange") {
            ApplyChanges(params);
        } else if (method == "textDocument/didClose") {
            documents.erase(stringMember(Member(params, "textDocument"), "uri"));
        }
        // initialized, $/ notifications and the others: nothing to do.
    }

    // The result of a request, or an RpcError thrown.
    Json Respond(const std::string &method, const Json &params)
    {
        if (method == "initialize")
            return Initialize(params);
        if (!initialized)
            throw RpcError{ServerNotInitialized, "initialize first"};
        if (shutDown)
            throw RpcError{InvalidRequest, "the server is shut down; only exit is left"};
        if (method == "shutdown") {
            shutDown = true;
            return Json();
        }
        if (method == "textDocument/hover" || method == "textDocument/codeAction" || method == "textDocument/completion")
            FollowThesauri();
        if (method == "textDocument/hover")
            return Hover(params);
        if (method == "textDocument/codeAction")
            return CodeActions(params);
        if (method == "textDocument/completion")
            return Completion(params);
        throw RpcError{MethodNotFound, "unknown method " + method};
    }

    Json Initialize(const Json &params)
    {
        if (initialized)
            throw RpcError{InvalidRequest, "initialize was already received"};
        const Json options = params.is_object() ? params.value("initializationOptions", Json::object()) : Json();
        if (options.is_object()) {
            for (const Json &path : options.value("thesauri", Json::array()))
                if (path.is_string())
                    args.thesauri.push_back(path.get<std::string>());
            if (options.contains("dictionary") && options["dictionary"].is_string())
                args.dictionary = options["dictionary"].get<std::string>();
            completion = options.value("completion", Json(false)) == true;
        }
        if (!OpenSession())
            throw RpcError{InternalError, "the thesauri could not be opened (the server's standard error says why)"};
        Json encodings = Json::array();
        if (params.is_object() && params.contains("capabilities") && params["capabilities"].is_object())
            encodings = params["capabilities"].value("general", Json::object()).value("positionEncodings", Json::array());
        for (const Json &offered : encodings)
            if (offered == "utf-8")
                encoding = PositionEncoding::Utf8;
        initialized = true;
        Json capabilities = {
            {"positionEncoding", encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
            {"hoverProvider", true},
            {"codeActionProvider", {{"codeActionKinds", Json::array({"quickfix", "refactor.rewrite"})}}},
        };
        if (completion)
            capabilities["completionProvider"] = {{"resolveProvider", false}};
        char version[16];
        return {{"capabilities", capabilities},
                {"serverInfo", {{"name", "lexova"}, {"version", LEXOVA_VERSION(version, int16_t(sizeof version))}}}};
    }

    // Opens the session of the thesauri, noting each file's stamp; false after the
    // reason went to standard error.
    bool OpenSession()
    {
        std::vector<std::string> paths;
        if (!OpenThesauri(args, sid, &paths))
            return false;
        if (!args.dictionary.empty())
            LEXOVA_SETFORMLANGUAGE(int16_t(sid), args.dictionary.c_str());
        lookups = std::make_unique<Lookups>(args, sid, std::vector<Source>{{sid, ""}});
        opened.clear();
        for (const std::string &path : paths) {
            OpenedFile file{path, {}};
            if (stat(path.c_str(), &file.stamp) == 0)
                opened.push_back(file);
        }
        return true;
    }

    static bool SameStamp(const struct stat &a, const struct stat &b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
               a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    // Opens the thesauri again when a file's stamp changed since they were opened
    // (another program saved it), with a line in the client's log.
    void FollowThesauri()
    {
        std::string changed;
        for (const OpenedFile &file : opened) {
            struct stat now;
            if (stat(file.path.c_str(), &now) != 0 || !SameStamp(now, file.stamp))
                changed += (changed.empty() ? "" : ", ") + file.path;
        }
        if (changed.empty())
            return;
        lookups.reset();
        LEXOVA_CLOSESESSION(int16_t(sid));
        sid = -1;
        if (!OpenSession())
            throw RpcError{InternalError, "the thesauri changed on disk (" + changed +
                                              ") and could not be opened again (the server's standard error says why)"};
        Log(3, "read again, changed on disk: " + changed);
    }

    // The open document of params.textDocument.uri.
    TextDocument &DocumentOf(const Json &params)
    {
        std::string uri = stringMember(Member(params, "textDocument"), "uri");
        auto found = documents.find(uri);
        if (found == documents.end())
            throw RpcError{InvalidParams, "the document " + uri + " is not open"};
        return found->second;
    }

    size_t OffsetOf(const TextDocument &document, const TextPosition &position)
    {
        size_t offset = 0;
        std::string problem;
        if (!document.Offset(position, encoding, offset, &problem))
            throw RpcError{InvalidParams, problem};
        return offset;
    }

    Json RangeJson(const TextDocument &document, ByteSpan span)
    {
        TextPosition start = document.Position(span.begin, encoding), end = document.Position(span.end, encoding);
        return {{"start", {{"line", start.line}, {"character", start.character}}},
                {"end", {{"line", end.line}, {"character", end.character}}}};
    }

    void ApplyChanges(const Json &params)
    {
        TextDocument &document = DocumentOf(params);
        long version = integerMember(Member(params, "textDocument"), "version");
        const Json &changes = Member(params, "contentChanges");
        if (!changes.is_array())
            throw RpcError{InvalidParams, "'contentChanges' must be an array"};
        for (const Json &change : changes) {
            std::string text = stringMember(change, "text");
            if (!change.contains("range")) {
                document.Replace(text, version);
                continue;
            }
            const Json &range = Member(change, "range");
            std::string mended;
            if (!document.Change(positionMember(range, "start"), positionMember(range, "end"), text, version, encoding,
                                 &mended))
                Log(2, "textDocument/didChange: " + mended);
        }
    }

    // The word of the document at a position, its span, and what the thesauri say
    // of it; false when there is no word there, it is a contraction or the
    // thesauri do not know it.
    bool WordThere(const TextDocument &document, ByteSpan span, std::string &word, Answer &answer)
    {
        if (span.begin == span.end)
            return false;
        word = document.Text().substr(span.begin, span.end - span.begin);
        if (!IsWordToLookUp(word) || IsContraction(word))
            return false;
        int16_t r = FindAnswer(*lookups, word, answer);
        if (r < 0)
            throw RpcError{InternalError, "lookup of '" + word + "' failed: " + lookups->FailureText(r)};
        return answer.form != nullptr;
    }

    Json Hover(const Json &params)
    {
        TextDocument &document = DocumentOf(params);
        ByteSpan span = document.WordAt(OffsetOf(document, positionMember(params, "position")));
        std::string word;
        Answer answer;
        if (!WordThere(document, span, word, answer) || answer.categories.empty())
            return Json();
        return {{"contents", {{"kind", "markdown"}, {"value", HoverMarkdown(answer, HoverCategories)}}},
                {"range", RangeJson(document, span)}};
    }

    Json ReplaceAction(const TextDocument &document, const std::string &uri, ByteSpan span, const std::string &title,
                       const char *kind, const std::string &newText)
    {
        Json edit = {{"range", RangeJson(document, span)}, {"newText", newText}};
        return {{"title", title}, {"kind", kind}, {"edit", {{"changes", {{uri, Json::array({edit})}}}}}};
    }

    Json CodeActions(const Json &params)
    {
        TextDocument &document = DocumentOf(params);
        std::string uri = stringMember(Member(params, "textDocument"), "uri");
        const Json &range = Member(params, "range");
        size_t from = OffsetOf(document, positionMember(range, "start"));
        size_t to = OffsetOf(document, positionMember(range, "end"));
        if (to < from)
            throw RpcError{InvalidParams, "the range ends before it starts"};
        // A selection of one word, blanks around it allowed, or a place in a word.
        const std::string &text = document.Text();
        while (from < to && std::isspace(static_cast<unsigned char>(text[from])))
            ++from;
        while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1])))
            --to;
        ByteSpan span = document.WordAt(from);
        Json actions = Json::array();
        if (span.begin == span.end || to > span.end)
            return actions;
        std::string word;
        Answer answer;
        if (WordThere(document, span, word, answer)) {
            // The meaning of each offer is named when they come from more than one.
            std::vector<Offer> offers = Replacements(lookups->sid, answer, word, ReplaceOffers);
            bool severalMeanings = !offers.empty() && offers.front().category != offers.back().category;
            for (const Offer &offer : offers)
                actions.push_back(ReplaceAction(document, uri, span,
                                                "Replace with " + offer.word +
                                                    (severalMeanings ? " [" + offer.category + "]" : ""),
                                                "refactor.rewrite", offer.word));
            return actions;
        }
        if (!IsWordToLookUp(word) || IsContraction(word))
            return actions;
        std::vector<std::string> suggestions, spelling;
        int16_t r = FindSuggestions(*lookups, word, suggestions, spelling);
        if (r < 0)
            throw RpcError{InternalError, "suggestions for '" + word + "' failed: " + lookups->FailureText(r)};
        suggestions.insert(suggestions.end(), spelling.begin(), spelling.end());
        for (size_t i = 0; i < suggestions.size() && i < SuggestionOffers; ++i) {
            std::string offered = InCaseOf(word, suggestions[i]);
            actions.push_back(ReplaceAction(document, uri, span, "Did you mean " + offered + "?", "quickfix", offered));
        }
        return actions;
    }

    Json Completion(const Json &params)
    {
        if (!completion)
            return Json();
        TextDocument &document = DocumentOf(params);
        size_t offset = OffsetOf(document, positionMember(params, "position"));
        ByteSpan span = document.WordAt(offset);
        Json items = Json::array();
        std::string word;
        Answer answer;
        if (span.end != offset || !WordThere(document, span, word, answer))
            return items;
        for (const Offer &offer : Replacements(lookups->sid, answer, word, CompletionOffers))
            items.push_back({{"label", offer.word},
                             {"kind", 1},
                             {"detail", offer.category},
                             {"filterText", word},
                             {"textEdit", {{"range", RangeJson(document, span)}, {"newText", offer.word}}}});
        return items;
    }
};

} // namespace

int RunLsp(const Arguments &args)
{
    if (!args.positional.empty())
        return Fail(args, "takes no words; it reads the protocol on standard input");
    // A client that goes away ends the server through a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    Server server(args);
    return server.Run();
}
