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

// The largest header block and message the server reads; a larger message is
// skipped and answered with an error.
constexpr size_t MaxHeader = 8192;
constexpr size_t MaxMessage = 64u << 20;
// At most this many categories in a hover, and words in code actions and completion.
constexpr size_t HoverCategories = 12;
constexpr size_t ReplaceOffers = 12;
constexpr size_t SuggestionOffers = 8;
constexpr size_t CompletionOffers = 50;

// Messages framed by Content-Length headers, read from a file descriptor.
class MessageReader {
  public:
    explicit MessageReader(int fd) : fd(fd) {}

    enum Result { Message, Broken, End };
    // The next message's body (Message), or why the next header block or message was
    // unusable (Broken: reading goes on after it), or the end of the input.
    Result Next(std::string &body, std::string &problem)
    {
        while (true) {
            size_t headerEnd = 0, separator = 0;
            if (FindHeaderEnd(headerEnd, separator)) {
                std::string header = buffer.substr(0, headerEnd);
                buffer.erase(0, headerEnd + separator);
                size_t length = 0;
                if (!ContentLength(header, length, problem))
                    return Broken;
                if (length > MaxMessage) {
                    skip = length;
                    problem = "a message of " + std::to_string(length) + " bytes is larger than the server reads (" +
                              std::to_string(MaxMessage) + ")";
                    DropSkipped();
                    return Broken;
                }
                while (buffer.size() < length)
                    if (!Fill())
                        return End;
                body = buffer.substr(0, length);
                buffer.erase(0, length);
                return Message;
            }
            if (buffer.size() > MaxHeader) {
                buffer.clear();
                problem = "a header block longer than " + std::to_string(MaxHeader) + " bytes";
                return Broken;
            }
            if (!Fill())
                return End;
        }
    }

    // True when a whole message (or a broken header) is waiting, reading what input
    // there is without waiting for more.
    bool Ready()
    {
        pollfd waiting = {fd, POLLIN, 0};
        if (!ended && poll(&waiting, 1, 0) > 0)
            Fill();
        size_t headerEnd = 0, separator = 0;
        if (!FindHeaderEnd(headerEnd, separator))
            return buffer.size() > MaxHeader;
        size_t length = 0;
        std::string problem;
        return !ContentLength(buffer.substr(0, headerEnd), length, problem) || length > MaxMessage ||
               buffer.size() >= headerEnd + separator + length;
    }

  private:
    int fd;
    std::string buffer;
    size_t skip = 0; // bytes of a too large message still to drop
    bool ended = false;

    bool Fill()
    {
        if (ended)
            return false;
        char chunk[65536];
        ssize_t n;
        do
            n = read(fd, chunk, sizeof chunk);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            ended = true;
            return false;
        }
        buffer.append(chunk, size_t(n));
        DropSkipped();
        return true;
    }

    void DropSkipped()
    {
        size_t dropped = std::min(skip, buffer.size());
        buffer.erase(0, dropped);
        skip -= dropped;
    }

    // The header block ends with an empty line (CR LF CR LF; LF LF accepted too).
    bool FindHeaderEnd(size_t &headerEnd, size_t &separator) const
    {
        size_t crlf = buffer.find("\r\n\r\n"), lf = buffer.find("\n\n");
        if (crlf == std::string::npos && lf == std::string::npos)
            return false;
        if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) {
            headerEnd = crlf;
            separator = 4;
        } else {
            headerEnd = lf;
            separator = 2;
        }
        return true;
    }

    // The Content-Length of a header block (other fields are passed over).
    static bool ContentLength(const std::string &header, size_t &length, std::string &problem)
    {
        bool found = false;
        size_t start = 0;
        while (start <= header.size()) {
            size_t end = header.find('\n', start);
            std::string line = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            for (char &c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (colon != std::string::npos && name == "content-length") {
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                value.erase(value.find_last_not_of(' ') + 1);
                if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos) {
                    problem = "Content-Length is not a number: '" + value + "'";
                    return false;
                }
                length = std::stoull(value);
                found = true;
            }
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (!found)
            problem = "a header block without Content-Length";
        return found;
    }
};

// Writes one framed message to standard output; false when it cannot.
bool WriteMessage(const Json &message)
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

std::string StringMember(const Json &object, const char *name)
{
    const Json &value = Member(object, name);
    if (!value.is_string())
        throw RpcError{InvalidParams, std::string("'") + name + "' must be a string"};
    return value.get<std::string>();
}

long IntegerMember(const Json &object, const char *name)
{
    const Json &value = Member(object, name);
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 0x7fffffff)
        throw RpcError{InvalidParams, std::string("'") + name + "' must be a whole number from 0 to 2^31-1"};
    return long(value.get<long long>());
}

TextPosition PositionMember(const Json &object, const char *name)
{
    const Json &position = Member(object, name);
    return {IntegerMember(position, "line"), IntegerMember(position, "character")};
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

    // Reads and answers messages until exit or the end of the input; the exit
    // status (0 after shutdown, else 1, as the protocol says).
    int Run()
    {
        MessageReader reader(STDIN_FILENO);
        std::deque<Waiting> waiting;
        bool ended = false;
        while (!exited) {
            // Every message already sent is read before the next is answered, so that
            // a cancellation finds its request still waiting.
            while (!ended && (waiting.empty() || reader.Ready()))
                ended = !ReadOne(reader, waiting);
            if (waiting.empty())
                break;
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

    Arguments args;
    int sid = -1;
    std::unique_ptr<Lookups> lookups;
    PositionEncoding encoding = PositionEncoding::Utf16;
    bool initialized = false, shutDown = false, exited = false, completion = false;
    std::map<std::string, TextDocument> documents;
    std::set<std::string> cancelled; // ids (as JSON text) of requests not to answer

    // Reads one message into waiting (a cancellation is noted at once); false at
    // the end of the input.
    bool ReadOne(MessageReader &reader, std::deque<Waiting> &waiting)
    {
        std::string body, problem;
        switch (reader.Next(body, problem)) {
        case MessageReader::End:
            return false;
        case MessageReader::Broken:
            waiting.push_back({Json(), std::make_unique<RpcError>(RpcError{InvalidRequest, problem})});
            return true;
        case MessageReader::Message:
            break;
        }
        Json message = Json::parse(body, nullptr, false);
        if (message.is_discarded()) {
            waiting.push_back({Json(), std::make_unique<RpcError>(RpcError{ParseError, "the message is not JSON (or not UTF-8)"})});
            return true;
        }
        if (message.is_object() && message.value("method", Json()) == "$/cancelRequest" &&
            message.contains("params") && message["params"].is_object() && message["params"].contains("id")) {
            if (cancelled.size() > 10000)
                cancelled.clear();
            cancelled.insert(JsonText(message["params"]["id"]));
            return true;
        }
        waiting.push_back({std::move(message), nullptr});
        return true;
    }

    void Reply(const Json &id, const Json &result)
    {
        WriteMessage({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
    }
    void Reply(const Json &id, const RpcError &error)
    {
        WriteMessage({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", error.code}, {"message", error.message}}}});
    }
    // A message for the client's log (1 error, 2 warning, 3 information).
    void Log(int type, const std::string &message)
    {
        WriteMessage({{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"type", type}, {"message", message}}}});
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
            documents.insert_or_assign(StringMember(document, "uri"),
                                       TextDocument(StringMember(document, "text"), IntegerMember(document, "version")));
        } else if (method == "textDocument/didChange") {
            ApplyChanges(params);
        } else if (method == "textDocument/didClose") {
            documents.erase(StringMember(Member(params, "textDocument"), "uri"));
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
        if (!OpenThesauri(args, sid))
            throw RpcError{InternalError, "the thesauri could not be opened (the server's standard error says why)"};
        if (!args.dictionary.empty())
            LEXOVA_SETFORMLANGUAGE(int16_t(sid), args.dictionary.c_str());
        lookups = std::make_unique<Lookups>(args, sid, std::vector<Source>{{sid, ""}});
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

    // The open document of params.textDocument.uri.
    TextDocument &DocumentOf(const Json &params)
    {
        std::string uri = StringMember(Member(params, "textDocument"), "uri");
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
        long version = IntegerMember(Member(params, "textDocument"), "version");
        const Json &changes = Member(params, "contentChanges");
        if (!changes.is_array())
            throw RpcError{InvalidParams, "'contentChanges' must be an array"};
        for (const Json &change : changes) {
            std::string text = StringMember(change, "text");
            if (!change.contains("range")) {
                document.Replace(text, version);
                continue;
            }
            const Json &range = Member(change, "range");
            std::string problem;
            if (!document.Change(PositionMember(range, "start"), PositionMember(range, "end"), text, version, encoding,
                                 &problem))
                throw RpcError{InvalidParams, "a change left out: " + problem};
        }
    }

    // The word of the document at a position, its span, and what the thesauri say
    // of it; false when there is no word there or the thesauri do not know it.
    bool WordThere(const TextDocument &document, ByteSpan span, std::string &word, Answer &answer)
    {
        if (span.begin == span.end)
            return false;
        word = document.Text().substr(span.begin, span.end - span.begin);
        if (!IsWordToLookUp(word))
            return false;
        int16_t r = FindAnswer(*lookups, word, answer);
        if (r < 0)
            throw RpcError{InternalError, "lookup of '" + word + "' failed: " + LookupFailureText(r)};
        return answer.form != nullptr;
    }

    Json Hover(const Json &params)
    {
        TextDocument &document = DocumentOf(params);
        ByteSpan span = document.WordAt(OffsetOf(document, PositionMember(params, "position")));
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
        std::string uri = StringMember(Member(params, "textDocument"), "uri");
        const Json &range = Member(params, "range");
        size_t from = OffsetOf(document, PositionMember(range, "start"));
        size_t to = OffsetOf(document, PositionMember(range, "end"));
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
            for (const Offer &offer : Replacements(answer, word, ReplaceOffers))
                actions.push_back(
                    ReplaceAction(document, uri, span, "Replace with " + offer.word, "refactor.rewrite", offer.word));
            return actions;
        }
        if (!IsWordToLookUp(word))
            return actions;
        std::vector<std::string> suggestions, spelling;
        int16_t r = FindSuggestions(*lookups, word, suggestions, spelling);
        if (r < 0)
            throw RpcError{InternalError, "suggestions for '" + word + "' failed: " + LookupFailureText(r)};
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
        size_t offset = OffsetOf(document, PositionMember(params, "position"));
        ByteSpan span = document.WordAt(offset);
        Json items = Json::array();
        std::string word;
        Answer answer;
        if (span.end != offset || !WordThere(document, span, word, answer))
            return items;
        for (const Offer &offer : Replacements(answer, word, CompletionOffers))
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
