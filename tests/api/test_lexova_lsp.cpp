// lexova lsp, driven as a program over its standard input and output: hovers, code
// actions and completion on the small fixture thesaurus, positions in UTF-16 and
// UTF-8 across characters beyond ASCII, full and incremental changes (ranges out
// of the text mended as editors do), documents that are not all UTF-8,
// cancellation, a table of broken messages, each answered with its error while
// the server reads on, and, with the server running beside the test, a thesaurus
// changed on disk and a client that goes away.
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Json = nlohmann::json;

// Content-Length counts the bytes of the body, which size() gives, not its characters. This
// overload takes the text as it is, so it can also frame bodies that are no JSON. A bare literal
// would fit both overloads equally and not compile, hence the explicit std::string in the table of
// broken messages.
std::string Frame(const std::string &body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; }
// dump() throws on strings that are not UTF-8, so such a body has to go through the overload
// above.
std::string Frame(const Json &message) { return Frame(message.dump()); }

Json Request(int id, const std::string &method, const Json &params = Json::object())
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}
Json notification(const std::string &method, const Json &params = Json::object())
{
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

// The one document the helpers below refer to; a request about another document has to spell out
// its parameters.
const char *const Uri = "file:///notes.txt";

Json Position(int line, int character) { return {{"line", line}, {"character", character}}; }
// Lines and characters count from 0 and the end is exclusive, as the protocol has it: Range(0, 7,
// 12) covers the five characters 7 to 11.
Json Range(int line, int from, int to) { return {{"start", Position(line, from)}, {"end", Position(line, to)}}; }
Json At(int line, int character) { return {{"textDocument", {{"uri", Uri}}}, {"position", Position(line, character)}}; }
// The protocol requires a context with a list of diagnostics; an empty one is enough here.
Json Actions(const Json &range)
{
    return {{"textDocument", {{"uri", Uri}}}, {"range", range}, {"context", {{"diagnostics", Json::array()}}}};
}

// initialize (with the client's capabilities and options), initialized and the
// opening of Uri with text.
std::string Opening(const std::string &text, const Json &capabilities = Json::object(),
                    const Json &options = Json::object())
{
    return Frame(Request(1, "initialize",
                         {{"processId", nullptr}, {"capabilities", capabilities}, {"initializationOptions", options}})) +
           Frame(notification("initialized")) +
           Frame(notification("textDocument/didOpen",
                              {{"textDocument", {{"uri", Uri}, {"languageId", "plaintext"}, {"version", 1}, {"text", text}}}}));
}

std::string closing() { return Frame(Request(900, "shutdown")) + Frame(notification("exit")); }

struct Session {
    // Stays -1 until Serve has filled it in, so a session that was never run does not pass for a
    // clean end.
    int status = -1;
    std::vector<Json> messages; // as the server sent them
    std::string err;

    // The response to the request id (null when there is none).
    Json response(const Json &id) const
    {
        // Messages with a method are the server's own requests and notifications, and a request
        // could carry the same id as one of ours. A null id finds the first error that the server
        // could tie to no request.
        for (const Json &message : messages)
            if (message.contains("id") && message["id"] == id && !message.contains("method"))
                return message;
        // Indexing this null value with "result" or "error" gives null again and does not throw. A
        // test that expects a null result and must tell it from no response at all has to check
        // contains("result") first, as the hover test does.
        return Json();
    }
};

// Runs lexova lsp on a thesaurus (the small fixture) with input and reads back
// every framed message it wrote; a frame that does not parse fails the test.
Session serve(const Sandbox &box, const std::string &input, const std::string &thesaurus = Fixture("small.txt"))
{
    Outcome run = LexovaFed(box, {"lsp", "-t", thesaurus}, input);
    Session session;
    session.status = run.status;
    session.err = run.err;
    std::string out = run.out;
    while (!out.empty()) {
        size_t end = out.find("\r\n\r\n");
        EXPECT_EQ(out.rfind("Content-Length: ", 0), 0u) << out;
        if (end == std::string::npos || out.rfind("Content-Length: ", 0) != 0)
            break;
        size_t length = std::stoul(out.substr(16, end - 16));
        EXPECT_LE(end + 4 + length, out.size());
        Json message = Json::parse(out.substr(end + 4, length), nullptr, false);
        EXPECT_FALSE(message.is_discarded()) << out.substr(end + 4, length);
        session.messages.push_back(message);
        out.erase(0, end + 4 + length);
    }
    return session;
}

// lexova lsp running beside the test, spoken to one message at a time: for what
// happens between messages (a file changed on disk, the client going away).
class LiveServer {
  public:
    LiveServer(const Sandbox &box, const std::vector<std::string> &args)
    {
        int toServer[2], fromServer[2];
        if (pipe2(toServer, O_CLOEXEC) != 0 || pipe2(fromServer, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> arguments = {BinFolder() + "/lexova", "lsp"};
        arguments.insert(arguments.end(), args.begin(), args.end());
        std::string errors = box.path(".stderr");
        pid = fork();
        if (pid == 0) {
            int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(toServer[0], 0);
            dup2(fromServer[1], 1);
            dup2(err, 2);
            unsetenv("LEXOVA_DEBUGGER");
            std::vector<char *> argv;
            for (std::string &argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(toServer[0]);
        close(fromServer[1]);
        in = toServer[1];
        out = fromServer[0];
    }
    ~LiveServer()
    {
        CloseInput();
        CloseOutput();
        if (pid > 0 && Wait(10000) < -1) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    bool Send(const std::string &framed) { return write(in, framed.data(), framed.size()) == ssize_t(framed.size()); }
    // The next message that is no log line, or null after 10 s without one.
    Json Receive()
    {
        while (true) {
            size_t end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t length = std::stoul(buffer.substr(16, end - 16));
                if (buffer.size() >= end + 4 + length) {
                    Json message = Json::parse(buffer.substr(end + 4, length));
                    buffer.erase(0, end + 4 + length);
                    if (message.value("method", "") == "window/logMessage") {
                        logged.push_back(message["params"]["message"]);
                        continue;
                    }
                    return message;
                }
            }
            pollfd readable = {out, POLLIN, 0};
            char chunk[4096];
            ssize_t n = poll(&readable, 1, 10000) > 0 ? read(out, chunk, sizeof chunk) : 0;
            if (n <= 0)
                return Json();
            buffer.append(chunk, size_t(n));
        }
    }
    void CloseInput() { closeOnce(in); }
    void CloseOutput() { closeOnce(out); }
    // The exit status once the server has ended, within milliseconds; -2 when it has
    // not.
    int Wait(int milliseconds)
    {
        for (int waited = 0; pid > 0 && waited <= milliseconds; waited += 10) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -2;
    }

    std::vector<std::string> logged; // the log lines received

  private:
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string buffer;
    static void closeOnce(int &fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
};

// A null value has no elements and gives an empty list, so for a test "nothing offered" may arrive
// as null or as an empty array.
std::vector<std::string> Titles(const Json &actions)
{
    std::vector<std::string> titles;
    for (const Json &action : actions)
        titles.push_back(action["title"]);
    return titles;
}

TEST(LexovaLsp, HoverShowsOwnMeaningsFirstWithWordsAndAntonym)
{
    Sandbox box;
    Session session = serve(box, Opening("We are Happy here.\n") + Frame(Request(2, "textDocument/hover", At(0, 9))) +
                                     Frame(Request(3, "textDocument/hover", At(0, 3))) + closing());
    EXPECT_EQ(session.status, 0) << session.err;
    Json capabilities = session.response(1)["result"]["capabilities"];
    EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
    EXPECT_EQ(capabilities["hoverProvider"], true);
    EXPECT_FALSE(capabilities.contains("completionProvider")) << "completion is off unless asked for";

    Json hover = session.response(2)["result"];
    EXPECT_EQ(hover["contents"]["kind"], "markdown");
    EXPECT_EQ(hover["contents"]["value"], "*Happy*: lower case **happy**\n\n"
                                          "**happy (adj.)**  \nblissful, glad  \nantonym: *unhappy (adj.)*\n\n"
                                          "**glad (adj.)** (contains happy)  \ncheerful, glad, joyful  \n"
                                          "antonym: *sad (adj.)*");
    EXPECT_EQ(hover["range"], Range(0, 7, 12));
    // "are" is in no category: no hover, and no error.
    EXPECT_TRUE(session.response(3).contains("result"));
    EXPECT_TRUE(session.response(3)["result"].is_null());
}

// With a meanings file beside the thesaurus, each meaning's labels and definition
// under its name.
TEST(LexovaLsp, HoverShowsEachMeaningsDefinition)
{
    Sandbox box;
    std::string thesaurus = box.write("small.txt", Sandbox::read(Fixture("small.txt")));
    box.write("small.txt.meanings", "# Lexova meanings 1\nhappy.adj\tgloss=feeling *joy*\tlabel=informal\t"
                                    "words=glad,blissful\n");
    Session session = serve(box, Opening("We are happy here.\n") + Frame(Request(2, "textDocument/hover", At(0, 9))) +
                                     closing(),
                            thesaurus);
    EXPECT_EQ(session.status, 0) << session.err;
    std::string value = session.response(2)["result"]["contents"]["value"];
    EXPECT_EQ(value.rfind("**happy (adj.)**  \n*(informal) feeling \\*joy\\**  \nglad, blissful  \n", 0), 0u)
        << value;
}

TEST(LexovaLsp, CodeActionsReplaceInTheWordsCaseOrSuggestForAnUnknownWord)
{
    Sandbox box;
    struct Case {
        const char *text;
        Json range;
        std::vector<std::string> titles;
        const char *firstEdit;
    } cases[] = {
        {"so Happy\n", Range(0, 3, 8), {"Replace with Blissful", "Replace with Glad"}, "Blissful"},
        {"so HAPPY\n", Range(0, 5, 5), {"Replace with BLISSFUL", "Replace with GLAD"}, "BLISSFUL"},
        {"so happy\n", Range(0, 2, 8), {"Replace with blissful", "Replace with glad"}, "blissful"}, // blank selected too
        // The ranked suggestions: only what is close to the word.
        {"so hapy\n", Range(0, 4, 4), {"Did you mean happy?"}, "happy"},
        {"so happy sad\n", Range(0, 3, 12), {}, nullptr}, // two words: nothing offered
        {"so  \n", Range(0, 3, 3), {}, nullptr},          // no word
    };
    for (const Case &c : cases) {
        Session session = serve(box, Opening(c.text) +
                                         Frame(Request(2, "textDocument/codeAction", Actions(c.range))) +
                                         closing());
        Json actions = session.response(2)["result"];
        EXPECT_EQ(Titles(actions), c.titles) << c.text;
        if (!c.firstEdit)
            continue;
        Json edits = actions[0]["edit"]["changes"][Uri];
        ASSERT_EQ(edits.size(), 1u) << c.text;
        EXPECT_EQ(edits[0]["newText"], c.firstEdit);
        EXPECT_EQ(edits[0]["range"], Range(0, 3, std::string(c.text).find_first_of(" \n", 3))) << c.text;
    }
}

// "Replace with" offers a few words of each of the first own meanings, in the
// library's order, each named by its meaning when there are several.
TEST(LexovaLsp, ReplacementsComeAFewFromEachOfTheFirstMeanings)
{
    Sandbox box;
    std::string thesaurus = box.write("big.txt", ":big 2.adj\nbig, important, major,\n:big 3.adj\nbig, loud,\n"
                                                 ":big 4.adj\nbig, generous,\n:big 5.adj\nbig, heavy,\n"
                                                 ":big.adj\nample, big, colossal, enormous, great, huge, large,\n");
    Session session = serve(box, Opening("a Big one\n") + Frame(Request(2, "textDocument/codeAction", Actions(Range(0, 3, 3)))) +
                                     closing(),
                            thesaurus);
    EXPECT_EQ(Titles(session.response(2)["result"]),
              (std::vector<std::string>{"Replace with Ample [big (adj.)]", "Replace with Colossal [big (adj.)]",
                                        "Replace with Enormous [big (adj.)]", "Replace with Great [big (adj.)]",
                                        "Replace with Important [big 2 (adj.)]", "Replace with Major [big 2 (adj.)]",
                                        "Replace with Loud [big 3 (adj.)]", "Replace with Generous [big 4 (adj.)]"}));
}

// The word under the cursor is a run of whole graphemes (an accent typed as a
// combining mark stays with its letter), without an elided article or clitic,
// which stays in the text; an English contraction is not looked up at all.
TEST(LexovaLsp, TheWordIsAWholeGraphemeRunWithoutAnElidedArticle)
{
    Sandbox box;
    struct Case {
        const char *text;
        int character;   // where the code actions are asked for
        int from, to;    // the range every offer replaces; from == to: no offer at all
    } cases[] = {
        {"so glad\xcc\x81 day", 4, 3, 8},         // glad + U+0301: its accent replaced too
        {"so glad\xcc\x81", 8, 3, 8},             // touching its end, after the accent
        {"je suis l'happy", 11, 10, 15},            // l' stays
        {"je suis l'happy", 8, 10, 15},             // asked on the article itself
        {"d\xe2\x80\x99glad", 3, 2, 6},             // d’ (U+2019, one unit)
        {"Qu'happy", 4, 3, 8},
        {"dell'happy", 7, 5, 10},
        {"un-happy", 5, 0, 8},                       // a hyphen joins: one word, suggestions for it
        {"isn't", 1, 0, 0},
        {"They\xe2\x80\x99re", 2, 0, 0},
        {"we'll", 1, 0, 0},
    };
    for (const Case &c : cases) {
        Session session = serve(box, Opening(c.text) +
                                         Frame(Request(2, "textDocument/codeAction", Actions(Range(0, c.character, c.character)))) +
                                         Frame(Request(3, "textDocument/hover", At(0, c.character))) + closing());
        Json actions = session.response(2)["result"];
        ASSERT_TRUE(actions.is_array()) << c.text;
        if (c.from == c.to) {
            EXPECT_TRUE(actions.empty()) << c.text << ": " << actions;
            EXPECT_TRUE(session.response(3)["result"].is_null()) << c.text;
            continue;
        }
        EXPECT_FALSE(actions.empty()) << c.text;
        for (const Json &action : actions)
            EXPECT_EQ(action["edit"]["changes"][Uri][0]["range"], Range(0, c.from, c.to)) << c.text;
    }
}

// The same word after characters of one, two, three and four UTF-8 bytes (the last
// two UTF-16 code units): its range in the encoding agreed at initialize.
TEST(LexovaLsp, PositionsCountUtf16UnitsOrUtf8BytesWhenTheClientOffersThem)
{
    Sandbox box;
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 glad\n"; // aé€😀 glad
    struct Case {
        Json capabilities;
        const char *encoding;
        int start; // of "glad"
    } cases[] = {
        {Json::object(), "utf-16", 6},
        {{{"general", {{"positionEncodings", Json::array({"utf-16"})}}}}, "utf-16", 6},
        {{{"general", {{"positionEncodings", Json::array({"utf-8", "utf-16"})}}}}, "utf-8", 11},
    };
    for (const Case &c : cases) {
        Session session = serve(box, Opening(text, c.capabilities) +
                                         Frame(Request(2, "textDocument/hover", At(0, c.start + 2))) +
                                         Frame(Request(3, "textDocument/hover", At(0, c.start - 1))) + closing());
        EXPECT_EQ(session.response(1)["result"]["capabilities"]["positionEncoding"], c.encoding);
        EXPECT_EQ(session.response(2)["result"]["range"], Range(0, c.start, c.start + 4)) << c.encoding;
        // Just before the blank: the end of the emoji, no word.
        EXPECT_TRUE(session.response(3)["result"].is_null()) << c.encoding;
    }
}

// Lines end at LF, CR LF or CR; a character past its line's end means the end (as
// the protocol says), where the last word of the line touches it.
TEST(LexovaLsp, LinesEndInEveryWayAndACharacterPastTheEndMeansTheEnd)
{
    Sandbox box;
    struct Case {
        const char *text;
        Json position, range;
    } cases[] = {
        {"sad\r\nso happy\r\n", Position(1, 4), Range(1, 3, 8)},
        {"sad\rso happy\r", Position(1, 4), Range(1, 3, 8)},
        {"sad\nso happy", Position(1, 4), Range(1, 3, 8)},
        {"so glad\r\nsad\n", Position(0, 99), Range(0, 3, 7)},
        {"so glad", Position(0, 7), Range(0, 3, 7)},
    };
    for (const Case &c : cases) {
        Session session = serve(box, Opening(c.text) +
                                         Frame(Request(2, "textDocument/hover",
                                                       {{"textDocument", {{"uri", Uri}}}, {"position", c.position}})) +
                                         closing());
        EXPECT_EQ(session.response(2)["result"]["range"], c.range) << c.text;
    }
}

TEST(LexovaLsp, FullAndIncrementalChangesAreFollowed)
{
    Sandbox box;
    auto change = [](int version, const Json &changes) {
        return Frame(notification("textDocument/didChange",
                                  {{"textDocument", {{"uri", Uri}, {"version", version}}}, {"contentChanges", changes}}));
    };
    Session session = serve(
        box, Opening("one sad day\n") +
                 // sad -> happy, then "one " removed, then a second line after a UTF-16 pair.
                 change(2, {{{"range", Range(0, 4, 7)}, {"text", "happy"}}}) + Frame(Request(2, "textDocument/hover", At(0, 5))) +
                 change(3, {{{"range", Range(0, 0, 4)}, {"text", ""}}, {{"range", Range(0, 9, 9)}, {"text", "\xf0\x9f\x98\x80 glad"}}}) +
                 Frame(Request(3, "textDocument/hover", At(0, 0))) + Frame(Request(4, "textDocument/hover", At(0, 13))) +
                 change(4, {{{"text", "unhappy\n"}}}) + Frame(Request(5, "textDocument/hover", At(0, 0))) +
                 // A range past the end is taken up to the end, one that ends before it
                 // starts the other way round, as editors do; each is logged.
                 change(5, {{{"range", Range(7, 0, 7)}, {"text", " glad"}}}) +
                 Frame(Request(6, "textDocument/hover", At(1, 2))) +
                 change(6, {{{"range", {{"start", Position(1, 5)}, {"end", Position(1, 1)}}}, {"text", "sad"}}}) +
                 Frame(Request(7, "textDocument/hover", At(1, 2))) +
                 Frame(notification("textDocument/didClose", {{"textDocument", {{"uri", Uri}}}})) +
                 Frame(Request(8, "textDocument/hover", At(0, 2))) + closing());
    EXPECT_EQ(session.response(2)["result"]["range"], Range(0, 4, 9));
    EXPECT_EQ(session.response(3)["result"]["range"], Range(0, 0, 5)); // "happy day😀 glad"
    EXPECT_EQ(session.response(4)["result"]["range"], Range(0, 12, 16));
    EXPECT_EQ(session.response(5)["result"]["range"], Range(0, 0, 7));
    EXPECT_EQ(session.response(6)["result"]["range"], Range(1, 1, 5)); // "unhappy\n glad"
    EXPECT_EQ(session.response(7)["result"]["range"], Range(1, 1, 4)); // "unhappy\n sad"
    std::vector<std::string> logged;
    for (const Json &message : session.messages)
        if (message.value("method", "") == "window/logMessage")
            logged.push_back(message["params"]["message"]);
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "textDocument/didChange: the range 7:0-7:7 runs past the text's end (2 lines): taken up "
                          "to its end",
                          "textDocument/didChange: the range 1:5-1:1 ends before it starts: taken the other way round"}));
    EXPECT_EQ(session.response(8)["error"]["message"], std::string("the document ") + Uri + " is not open");
}

// A document with bytes that are not UTF-8, or with an escaped lone surrogate,
// opens with U+FFFD in their place, and positions count what the client sent: a
// byte is one UTF-8 byte and one UTF-16 unit, a surrogate one UTF-16 unit.
TEST(LexovaLsp, ADocumentWithInvalidTextOpensWithReplacementsCountedAsSent)
{
    Sandbox box;
    // The didOpen written by hand: a JSON writer would refuse these strings.
    auto open = [](const std::string &textLiteral) {
        return Frame("{\"jsonrpc\": \"2.0\", \"method\": \"textDocument/didOpen\", \"params\": {\"textDocument\": "
                     "{\"uri\": \"" + std::string(Uri) + "\", \"languageId\": \"plaintext\", \"version\": 1, \"text\": \"" +
                     textLiteral + "\"}}}");
    };
    auto insert = [](const std::string &textLiteral) {
        return Frame("{\"jsonrpc\": \"2.0\", \"method\": \"textDocument/didChange\", \"params\": {\"textDocument\": "
                     "{\"uri\": \"" + std::string(Uri) + "\", \"version\": 2}, \"contentChanges\": [{\"range\": " +
                     Range(0, 0, 0).dump() + ", \"text\": \"" + textLiteral + "\"}]}}");
    };
    const Json utf8 = {{"general", {{"positionEncodings", Json::array({"utf-8"})}}}};
    struct Case {
        const char *what;
        Json capabilities;
        std::string text; // a JSON string's inside
        int start;        // of "glad"
    } cases[] = {
        {"a byte that is not UTF-8, UTF-16", Json::object(), "caf\xe9 glad", 5},
        {"a byte that is not UTF-8, UTF-8", utf8, "caf\xe9 glad", 5},
        {"a stray continuation byte", utf8, "\x80\x80 glad", 3},
        {"a lone high surrogate, UTF-16", Json::object(), "\\ud800 glad", 2},
        {"a lone low surrogate, UTF-8", utf8, "\\udc00 glad", 4},
        {"a pair, UTF-16", Json::object(), "\\ud83d\\ude00 glad", 3},
    };
    for (const Case &c : cases) {
        std::string opening = Frame(Request(1, "initialize", {{"capabilities", c.capabilities}})) +
                              Frame(notification("initialized")) + open(c.text);
        Session session = serve(box, opening + Frame(Request(2, "textDocument/hover", At(0, c.start + 1))) +
                                         insert("\xff ") + Frame(Request(3, "textDocument/hover", At(0, c.start + 3))) +
                                         closing());
        EXPECT_EQ(session.response(2)["result"]["range"], Range(0, c.start, c.start + 4)) << c.what;
        // Two more units before it, whatever the encoding.
        EXPECT_EQ(session.response(3)["result"]["range"], Range(0, c.start + 2, c.start + 6)) << c.what;
    }
}

TEST(LexovaLsp, CompletionOffersSynonymsOfTheWordBeforeTheCursorWhenAskedFor)
{
    Sandbox box;
    for (bool on : {false, true}) {
        Session session = serve(box, Opening("so Happy", Json::object(), {{"completion", on}}) +
                                         Frame(Request(2, "textDocument/completion", At(0, 8))) + closing());
        EXPECT_EQ(session.response(1)["result"]["capabilities"].contains("completionProvider"), on);
        Json items = session.response(2)["result"];
        if (!on) {
            EXPECT_TRUE(items.is_null());
            continue;
        }
        std::vector<std::string> labels;
        for (const Json &item : items) {
            labels.push_back(item["label"]);
            EXPECT_EQ(item["textEdit"]["range"], Range(0, 3, 8));
            EXPECT_EQ(item["filterText"], "Happy");
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"Blissful", "Glad"}));
    }
}

TEST(LexovaLsp, ARequestCancelledBeforeItsTurnIsAnsweredAsCancelled)
{
    Sandbox box;
    Session session = serve(box, Opening("happy\n") + Frame(Request(2, "textDocument/hover", At(0, 1))) +
                                     Frame(notification("$/cancelRequest", {{"id", 2}})) +
                                     Frame(Request(3, "textDocument/hover", At(0, 1))) + closing());
    EXPECT_EQ(session.response(2)["error"]["code"], -32800);
    EXPECT_EQ(session.response(3)["result"]["range"], Range(0, 0, 5));
}

// Each broken message gets its error, and the server still answers the hover after it.
TEST(LexovaLsp, BrokenMessagesAreAnsweredWithErrorsAndTheServerReadsOn)
{
    Sandbox box;
    struct Case {
        const char *what;
        bool initialized;
        std::string input;
        Json id;
        int code;
        std::string message;
    } cases[] = {
        {"not JSON", true, Frame(std::string("{\"jsonrpc\": \"2.0\", \"id\": 5,")), nullptr, -32700,
         "the message is not JSON"},
        {"not UTF-8 outside a string", true, Frame(std::string("{\"jsonrpc\": \"2.0\", \"id\": 5, \xe9}")), nullptr,
         -32700, "the message is not JSON"},
        {"100,000 arrays, before initialize", false, Frame(std::string(100000, '[') + std::string(100000, ']')),
         nullptr, -32700, "the message nests arrays and objects deeper than 64"},
        {"objects and arrays 65 deep in a request", true,
         Frame("{\"jsonrpc\": \"2.0\", \"id\": 5, \"method\": \"x\", \"params\": " + std::string(32, '[') +
               std::string(32, '{') + "\"a\": \"[[[{{\"" + std::string(32, '}') + std::string(32, ']') + "}"),
         nullptr, -32700, "the message nests arrays and objects deeper than 64"},
        {"two Content-Length fields that agree", true,
         "Content-Length: 2\r\ncontent-length: 2\r\n\r\n{}", nullptr, -32600,
         "a header block with 2 Content-Length fields"},
        {"two Content-Length fields that differ", true,
         "Content-Length: 2\r\nContent-Length: 40\r\n\r\n{\"jsonrpc\": \"2.0\", \"id\": 6, \"method\": \"x\"}",
         nullptr, -32600, "a header block with 2 Content-Length fields"},
        {"a header block without its end", true, std::string(9000, 'x'), nullptr, -32600,
         "a header block longer than 8192 bytes"},
        {"not an object", true, Frame(std::string("[1, 2]")), nullptr, -32600, "not a JSON-RPC 2.0 message"},
        {"no jsonrpc", true, Frame(std::string("{\"id\": 5, \"method\": \"shutdown\"}")), nullptr, -32600,
         "not a JSON-RPC 2.0 message"},
        {"an id of the wrong kind", true, Frame(std::string("{\"jsonrpc\": \"2.0\", \"id\": [5], \"method\": \"x\"}")),
         nullptr, -32600, "an id must be a string or a whole number"},
        {"no Content-Length", true, "Content-Type: x\r\n\r\n", nullptr, -32600, "a header block without Content-Length"},
        {"a Content-Length that is no number", true, "Content-Length: 12a\r\n\r\n", nullptr, -32600,
         "Content-Length is not a number: '12a'"},
        {"an unknown method", true, Frame(Request(5, "workspace/frobnicate")), 5, -32601,
         "unknown method workspace/frobnicate"},
        {"a request before initialize", false, Frame(Request(5, "textDocument/hover", At(0, 0))), 5, -32002,
         "initialize first"},
        {"initialize twice", true, Frame(Request(5, "initialize", {{"capabilities", Json::object()}})), 5, -32600,
         "initialize was already received"},
        {"a line past the end", true, Frame(Request(5, "textDocument/hover", At(2, 0))), 5, -32602,
         "position 2:0 is outside the document (2 lines)"},
        {"a negative character", true, Frame(Request(5, "textDocument/hover", At(0, -1))), 5, -32602,
         "'character' must be a whole number from 0 to 2^31-1"},
        {"no position", true, Frame(Request(5, "textDocument/hover", {{"textDocument", {{"uri", Uri}}}})), 5, -32602,
         "missing 'position'"},
        {"a document not open", true,
         Frame(Request(5, "textDocument/hover",
                       {{"textDocument", {{"uri", "file:///other.txt"}}}, {"position", Position(0, 0)}})),
         5, -32602, "the document file:///other.txt is not open"},
        {"a range that ends before it starts", true,
         Frame(Request(5, "textDocument/codeAction", Actions({{"start", Position(0, 4)}, {"end", Position(0, 1)}}))),
         5, -32602, "the range ends before it starts"},
    };
    for (const Case &c : cases) {
        std::string input = c.initialized ? Opening("happy\n") : "";
        input += c.input;
        if (!c.initialized)
            input += Opening("happy\n");
        input += Frame(Request(99, "textDocument/hover", At(0, 1))) + closing();
        Session session = serve(box, input);
        Json error = session.response(c.id)["error"];
        EXPECT_EQ(error["code"], c.code) << c.what;
        EXPECT_EQ(error["message"], c.message) << c.what;
        EXPECT_EQ(session.response(99)["result"]["range"], Range(0, 0, 5)) << c.what;
        EXPECT_EQ(session.status, 0) << c.what << ": " << session.err;
    }
}

TEST(LexovaLsp, ShutdownThenExitEndsWithZeroAndInputEndingEarlyWithOne)
{
    Sandbox box;
    Session clean = serve(box, Opening("happy\n") + Frame(Request(2, "shutdown")) +
                                   Frame(Request(3, "textDocument/hover", At(0, 1))) + Frame(notification("exit")) +
                                   Frame(Request(4, "shutdown")));
    EXPECT_EQ(clean.status, 0);
    EXPECT_TRUE(clean.response(2)["result"].is_null());
    EXPECT_EQ(clean.response(3)["error"]["message"], "the server is shut down; only exit is left");
    EXPECT_TRUE(clean.response(4).is_null()) << "nothing is read after exit";
    EXPECT_EQ(serve(box, Opening("happy\n")).status, 1);
    EXPECT_EQ(serve(box, Opening("happy\n") + Frame(notification("exit"))).status, 1);
}

// A client that closes its end of the server's output has gone: the server ends
// although its input stays open.
TEST(LexovaLsp, TheServerEndsWhenTheClientClosesItsOutput)
{
    Sandbox box;
    LiveServer server(box, {"-t", Fixture("small.txt")});
    ASSERT_TRUE(server.Send(Opening("happy\n") + Frame(Request(2, "textDocument/hover", At(0, 1)))));
    server.Receive();
    EXPECT_EQ(server.Receive()["id"], 2);
    server.CloseOutput();
    EXPECT_EQ(server.Wait(10000), 1);
}

// A text thesaurus another program saves while the server has it open (lexova add
// replaces the file) is read again before the next answer, with a log line.
TEST(LexovaLsp, AThesaurusChangedOnDiskIsReadAgain)
{
    Sandbox box;
    std::string thesaurus = box.copyFixture("tests/fixtures/tools/small.txt", "mine.txt");
    LiveServer server(box, {"-t", thesaurus});
    ASSERT_TRUE(server.Send(Opening("so merry\n") + Frame(Request(2, "textDocument/hover", At(0, 4)))));
    EXPECT_EQ(server.Receive()["id"], 1);
    Json before = server.Receive();
    EXPECT_TRUE(before.contains("result") && before["result"].is_null()) << before;
    ASSERT_EQ(Lexova(box, {"add", thesaurus, "glad.adj", "merry"}).status, 0);
    ASSERT_TRUE(server.Send(Frame(Request(3, "textDocument/hover", At(0, 4)))));
    Json after = server.Receive();
    EXPECT_EQ(after["result"]["range"], Range(0, 3, 8)) << after;
    EXPECT_EQ(server.logged, std::vector<std::string>{"read again, changed on disk: " + thesaurus});
    ASSERT_TRUE(server.Send(closing()));
    server.CloseInput();
    EXPECT_EQ(server.Wait(10000), 0);
}

} // namespace
