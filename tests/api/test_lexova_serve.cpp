// lexova serve, run as a program and spoken to over loopback sockets with raw
// HTTP: lookups and suggestions answer the very JSON of lexova lookup/suggest
// --json, a table of bad requests each gets its status and a JSON error while the
// server goes on answering, the security headers, and edits: refused without the
// flag, the token, the server's own origin or a JSON body (the file unchanged),
// saved into the file when all is right and still there after a restart.
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Json = nlohmann::json;

// A lexova serve process, started with its arguments; its port read from the
// first line it prints.
class Server {
  public:
    // Port 0 makes the system choose a free port, so servers can run side by side. The constructor
    // forks, points the child's output at a pipe and a log file, and blocks until a full line or
    // end of file arrives. Failure shows only as port 0, which callers assert on before they send
    // anything.
    Server(const Sandbox &box, const std::vector<std::string> &args)
    {
        std::vector<std::string> argv = {BinFolder() + "/lexova", "serve", "--port", "0"};
        argv.insert(argv.end(), args.begin(), args.end());
        int out[2];
        // Without a pipe nothing is forked: pid stays -1 and port 0, so Stop does nothing and the
        // caller's port check fails.
        if (pipe(out) != 0)
            return;
        // Both strings are built before the fork because the child needs them. putenv keeps the
        // pointer it is given instead of copying, so config must stay alive until execv has taken
        // over the environment.
        std::string errors = box.path("serve-errors.txt"), config = "XDG_CONFIG_HOME=" + box.path("config");
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            // O_APPEND lets two servers in one sandbox share the log without overwriting each
            // other's messages.
            int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(err, 2);
            close(out[0]);
            putenv(const_cast<char *>(config.c_str()));
            unsetenv("LEXOVA_DEBUGGER");
            // execv wants a null-terminated array of mutable pointers. They point into the strings
            // of argv, so argv must not change once this array is filled.
            std::vector<char *> pointers;
            for (std::string &arg : argv)
                pointers.push_back(arg.data());
            pointers.push_back(nullptr);
            execv(pointers[0], pointers.data());
            // Reached only if execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process; the pipe then closes and the parent is left with an
            // empty first line.
            _exit(127);
        }
        // The parent must drop its own write end, or the read below would never see end of file
        // when the child dies before printing a line.
        close(out[1]);
        // One byte at a time, so reading stops exactly at the line break. This is also the only
        // wait for startup: the tests connect right after it, so the server has to be listening by
        // the time it prints the line.
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            firstLine += c;
        close(out[0]);
        size_t colon = firstLine.rfind(':');
        if (firstLine.rfind("Serving on http://127.0.0.1:", 0) == 0 && colon != std::string::npos)
            port = std::stoi(firstLine.substr(colon + 1));
    }
    // Covers tests that leave early through a failed ASSERT. After an explicit Stop, pid is -1 and
    // this does nothing.
    ~Server() { Stop(SIGKILL); }

    // Ends the server with a signal: its exit status, or -1.
    int Stop(int signal = SIGTERM)
    {
        // This guard matters beyond repeated calls: kill with pid -1 would signal every process
        // the user is allowed to signal, and 0 the test's own process group.
        if (pid <= 0)
            return -1;
        kill(pid, signal);
        int status = 0;
        // Waits without a time limit and reaps the child; clearing pid afterwards keeps a later
        // call from signalling a process that has been given the same number.
        waitpid(pid, &status, 0);
        pid = -1;
        // A process ended by the signal itself counts as -1, so a test expecting 0 proves that the
        // server caught SIGTERM or SIGINT and left by a normal exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string firstLine;
    int port = 0;
    pid_t pid = -1;
};

// A status of 0 means that no HTTP/1.1 answer came back: the connection failed, or the bytes
// received had no status line or no end of headers.
struct Reply {
    int status = 0;
    std::string headers, body;
    // With exceptions off, a body that is not JSON becomes a discarded value, for which contains()
    // is false, so the test reports a failed expectation instead of throwing.
    Json json() const { return Json::parse(body, nullptr, false); }
    // The leading line break ties the match to the start of a header line. It is a case-sensitive
    // prefix match: "Allow: GET" also accepts "Allow: GET, HEAD".
    bool has(const std::string &header) const { return headers.find("\r\n" + header) != std::string::npos; }
};

// Sends bytes on a new connection to the server and reads until it closes.
Reply Exchange(const Server &server, const std::string &bytes)
{
    Reply reply;
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(server.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(socket);
        return reply;
    }
    // send may take only part of the bytes, so the loop goes on from where it stopped. A server
    // that refuses an oversized request may close before reading it all; MSG_NOSIGNAL turns that
    // into an error instead of a SIGPIPE that would end the test program, and the answer is still
    // read below.
    for (size_t sent = 0; sent < bytes.size();) {
        ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    std::string answer;
    char buffer[65536];
    // Only the server closing ends this loop normally, which is why the requests ask for
    // "Connection: close"; a connection kept alive would leave recv waiting.
    for (ssize_t n; (n = recv(socket, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, size_t(n));
    close(socket);
    // The status is the three digits after the nine characters of "HTTP/1.1 ". In "HTTP/1.1 200
    // OK\r\nA: b\r\n\r\n{}" end is 21: headers keep 23 characters, with the line break after "A:
    // b", and the body starts at 25. The body is taken as sent, with no chunked decoding.
    size_t end = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos)
        return reply;
    reply.status = std::stoi(answer.substr(9, 3));
    reply.headers = answer.substr(0, end + 2);
    reply.body = answer.substr(end + 4);
    return reply;
}

std::string hostOf(const Server &server) { return "127.0.0.1:" + std::to_string(server.port); }

// The target goes into the request line unchanged, so callers must percent-encode it themselves.
// An empty host means the server's own address; a request with no Host header at all has to be
// written out and given to Exchange.
Reply Get(const Server &server, const std::string &target, const std::string &host = "")
{
    return Exchange(server, "GET " + target + " HTTP/1.1\r\nHost: " + (host.empty() ? hostOf(server) : host) +
                                "\r\nConnection: close\r\n\r\n");
}

// What an edit request claims about its sender. An empty origin, token or type leaves that header
// out, while an empty host falls back to the server's own. The constructor's defaults let a test
// write {own, token} for a JSON request.
struct Edit {
    Edit(std::string origin, std::string token, std::string type = "application/json", std::string host = "")
        : origin(std::move(origin)), token(std::move(token)), type(std::move(type)), host(std::move(host))
    {
    }
    std::string origin, token, type, host;
};

Reply post(const Server &server, const std::string &path, const std::string &body, const Edit &edit)
{
    // Content-Length counts the bytes of the body, so it has to come from the same string that is
    // sent after the blank line.
    std::string request = "POST " + path + " HTTP/1.1\r\nHost: " + (edit.host.empty() ? hostOf(server) : edit.host) +
                          "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (!edit.origin.empty())
        request += "Origin: " + edit.origin + "\r\n";
    if (!edit.token.empty())
        request += "X-Lexova-Token: " + edit.token + "\r\n";
    if (!edit.type.empty())
        request += "Content-Type: " + edit.type + "\r\n";
    return Exchange(server, request + "\r\n" + body);
}

// The edit token the page carries.
std::string tokenOf(const Server &server)
{
    // The token is the text between the mark and the next double quote: content="abc" gives abc. A
    // page without the mark gives an empty string, which the tests take to mean that edits are
    // off.
    std::string page = Get(server, "/").body, mark = "name=\"lexova-token\" content=\"";
    size_t at = page.find(mark);
    return at == std::string::npos ? "" : page.substr(at + mark.size(), page.find('"', at + mark.size()) - at - mark.size());
}

TEST(LexovaServe, LookupsAndSuggestionsAnswerTheCommandsJson)
{
    Sandbox box;
    std::string thesaurus = box.copyFixture("tests/fixtures/tools/small.txt", "small.txt");
    Server server(box, {"-t", thesaurus});
    ASSERT_GT(server.port, 0) << server.firstLine << Sandbox::read(box.path("serve-errors.txt"));
    // The target and the word are the same question written two ways: gl%61d must be decoded to
    // glad before it is looked up, since %61 is the letter a.
    struct Case {
        std::string target;
        std::vector<std::string> command; // the same question to lexova, one word on standard input
        std::string word;
    } const cases[] = {
        {"/api/v1/lookup?word=happy", {"lookup", "-", "--json"}, "happy"},
        {"/api/v1/lookup?word=Glad", {"lookup", "-", "--json"}, "Glad"},
        {"/api/v1/lookup?word=Glad&exact=1", {"lookup", "-", "--json", "--exact"}, "Glad"},
        {"/api/v1/lookup?word=nothing", {"lookup", "-", "--json"}, "nothing"},
        {"/api/v1/suggest?word=hapy", {"suggest", "-", "--json"}, "hapy"},
        {"/api/v1/suggest?word=gl%61d", {"suggest", "-", "--json"}, "glad"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> command = c.command;
        // The command reads the same thesaurus file as the server, so a difference in the output
        // can only come from how the two answer.
        command.insert(command.end(), {"-t", thesaurus});
        Outcome expected = LexovaFed(box, command, c.word + "\n");
        Reply reply = Get(server, c.target);
        EXPECT_EQ(reply.status, 200) << c.target;
        // The command ends its JSON with a line break and the HTTP body does not, so one is added
        // before comparing the texts byte for byte.
        EXPECT_EQ(reply.body + "\n", expected.out) << c.target;
        EXPECT_TRUE(reply.has("Content-Type: application/json; charset=utf-8")) << reply.headers;
    }
    // Not editable, although it is a plain text file, because this server runs without
    // --allow-edits.
    Reply listed = Get(server, "/api/v1/thesauri");
    EXPECT_EQ(listed.json(), Json::parse(R"({"thesauri": [{"name": "small.txt", "kind": "text", "editable": false}]})"));
    EXPECT_EQ(server.Stop(SIGINT), 0);
}

TEST(LexovaServe, BadRequestsGetTheirStatusAndAJsonErrorAndTheServerGoesOn)
{
    Sandbox box;
    std::string thesaurus = box.copyFixture("tests/fixtures/tools/small.txt", "small.txt");
    std::string before = Sandbox::read(thesaurus);
    Server server(box, {"-t", thesaurus});
    ASSERT_GT(server.port, 0) << server.firstLine;
    // Ends after its last header line, so a request adds either a blank line or further headers
    // and then the blank line.
    const std::string host = "Host: " + hostOf(server) + "\r\nConnection: close\r\n";
    // Some rows also fix the order of the checks. A word of 32 letters is a bad word (400), but
    // one of 70000 makes the request too large (413). The oversized POST gets 413 although edits
    // are off, so size is judged before permission. The last row gives its length, 10, because a
    // plain literal would end at the NUL.
    struct Case {
        const char *what;
        std::string request;
        int status;
    } const cases[] = {
        {"no word", "GET /api/v1/lookup HTTP/1.1\r\n" + host + "\r\n", 400},
        {"an empty word", "GET /api/v1/suggest?word= HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a NUL", "GET /api/v1/lookup?word=ha%00ppy HTTP/1.1\r\n" + host + "\r\n", 400},
        {"invalid UTF-8", "GET /api/v1/lookup?word=h%C3%28 HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a control byte", "GET /api/v1/lookup?word=ha%01ppy HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a word too long", "GET /api/v1/lookup?word=" + std::string(32, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 400},
        {"no letter first", "GET /api/v1/lookup?word=1st HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a broken escape", "GET /api/v1/lookup?word=%zz HTTP/1.1\r\n" + host + "\r\n", 400},
        {"an unknown path", "GET /etc/passwd HTTP/1.1\r\n" + host + "\r\n", 404},
        {"a path above the page", "GET /../lexova.js HTTP/1.1\r\n" + host + "\r\n", 404},
        {"a wrong method", "DELETE /api/v1/lookup?word=happy HTTP/1.1\r\n" + host + "\r\n", 405},
        {"edits when they are off", "POST /api/v1/add HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\n{}", 403},
        {"a foreign Host", "GET /api/v1/lookup?word=happy HTTP/1.1\r\nHost: attacker.example:" +
                               std::to_string(server.port) + "\r\nConnection: close\r\n\r\n", 403},
        {"another port", "GET /api/v1/lookup?word=happy HTTP/1.1\r\nHost: localhost:1\r\nConnection: close\r\n\r\n",
         403},
        {"no Host", "GET /api/v1/lookup?word=happy HTTP/1.1\r\nConnection: close\r\n\r\n", 403},
        {"a huge query", "GET /api/v1/lookup?word=" + std::string(70000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 413},
        {"an overlong header", "GET / HTTP/1.1\r\n" + host + "X-Long: " + std::string(70000, 'x') + "\r\n\r\n", 413},
        {"a body over 64 KiB", "POST /api/v1/add HTTP/1.1\r\n" + host + "Content-Length: 70000\r\n\r\n" +
                                   std::string(70000, '{'), 413},
        {"no HTTP at all", std::string("HELLO\0\r\n\r\n", 10), 400},
    };
    // The rows share one server, so a request that brought it down would also fail the rows after
    // it.
    for (const Case &c : cases) {
        Reply reply = Exchange(server, c.request);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.headers << reply.body;
        EXPECT_TRUE(reply.json().contains("error")) << c.what << ": " << reply.body;
    }
    EXPECT_TRUE(Exchange(server, "GET /api/v1/lookup?word=happy HTTP/1.1\r\n" + host + "\r\n")
                    .has("Allow: ") == false);
    // A 405 has to name the methods that are allowed; the ordinary lookup just above must not
    // carry that header.
    EXPECT_TRUE(Exchange(server, "PUT /api/v1/thesauri HTTP/1.1\r\n" + host + "\r\n").has("Allow: GET"));
    // localhost is accepted as a name when the port is right; the table's localhost:1 was refused
    // for its port alone.
    EXPECT_TRUE(Get(server, "/api/v1/lookup?word=happy", "localhost:" + std::to_string(server.port)).status == 200);
    Reply after = Get(server, "/api/v1/lookup?word=happy");
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.json()["found_as"], "happy");
    EXPECT_EQ(Sandbox::read(thesaurus), before);
    EXPECT_EQ(server.Stop(), 0);
}

TEST(LexovaServe, AnswersCarryTheSecurityHeadersAndCorsOnlyWhenAsked)
{
    Sandbox box;
    std::string thesaurus = box.copyFixture("tests/fixtures/tools/small.txt", "small.txt");
    // Both servers use one sandbox and one thesaurus and differ only in --cors, so a difference in
    // their headers comes from that option.
    Server plain(box, {"-t", thesaurus}), shared(box, {"-t", thesaurus, "--cors", "https://editor.example"});
    ASSERT_GT(plain.port, 0);
    ASSERT_GT(shared.port, 0);
    // The page, its script, an API answer and an unknown path: the headers must be on error
    // answers too. Get sends no Origin, so the shared server is expected to add its CORS header
    // without being asked by a page.
    for (const char *target : {"/", "/lexova.js", "/api/v1/lookup?word=happy", "/nowhere"}) {
        Reply reply = Get(plain, target);
        EXPECT_TRUE(reply.has("Content-Security-Policy: default-src 'none'; script-src 'self'")) << target;
        EXPECT_TRUE(reply.has("X-Content-Type-Options: nosniff")) << target;
        EXPECT_FALSE(reply.has("Access-Control-Allow-Origin")) << target;
        EXPECT_TRUE(Get(shared, target).has("Access-Control-Allow-Origin: https://editor.example")) << target;
    }
    EXPECT_TRUE(Get(plain, "/").has("Content-Type: text/html; charset=utf-8"));
    EXPECT_EQ(tokenOf(plain), "") << "no edit token without --allow-edits";
}

TEST(LexovaServe, EditsNeedTheFlagTheTokenTheOwnOriginAndJsonAndStayAfterARestart)
{
    Sandbox box;
    std::string user = box.copyFixture("tests/fixtures/tools/small.txt", "user.txt");
    std::string compressed = CompressSmall(box);
    std::string before = Sandbox::read(user);
    // The first six refusals below and the successful add later send this same body, so those
    // refusals can only come from the headers.
    const std::string add = R"({"thesaurus": "user.txt", "category": "happy.adj", "word": "chipper"})";
    {
        // The inner block ends this server before the file is opened again. The compressed
        // thesaurus is listed as not editable even with --allow-edits.
        Server server(box, {"-t", compressed, "-t", user, "--allow-edits"});
        ASSERT_GT(server.port, 0) << Sandbox::read(box.path("serve-errors.txt"));
        std::string token = tokenOf(server), own = "http://" + hostOf(server);
        // The wrong token in the table has 32 characters too, so it is refused for its value and
        // not for its length.
        ASSERT_EQ(token.size(), 32u);
        EXPECT_EQ(Get(server, "/api/v1/thesauri").json()["thesauri"],
                  Json::parse(R"([{"name": "small.tth", "kind": "compressed", "editable": false},
                                  {"name": "user.txt", "kind": "text", "editable": true}])"));
        // Mostly 403 is for a sender or thesaurus that may not edit, 400 for a malformed request
        // and 404 for a word not in that category. In the line break row the raw string keeps \n
        // as two characters; it becomes a real break only when the JSON is decoded, and ":evil.n"
        // would then start a line as a category heading does.
        struct Refused {
            const char *what;
            std::string path, body;
            Edit edit;
            int status;
        } const refused[] = {
            {"no token", "/api/v1/add", add, {own, "", "application/json"}, 403},
            {"a wrong token", "/api/v1/add", add, {own, std::string(32, '0'), "application/json"}, 403},
            {"a cross-origin page", "/api/v1/add", add, {"http://attacker.example", token, "application/json"}, 403},
            {"no Origin", "/api/v1/add", add, {"", token, "application/json"}, 403},
            {"a form's body", "/api/v1/add", add, {own, token, "application/x-www-form-urlencoded"}, 403},
            {"a foreign Host", "/api/v1/add", add, {own, token, "application/json", "attacker.example"}, 403},
            {"not JSON", "/api/v1/add", "[[[[", {own, token}, 400},
            {"a missing member", "/api/v1/add", R"({"thesaurus": "user.txt", "word": "x"})", {own, token}, 400},
            {"a path for a name", "/api/v1/add", R"({"thesaurus": ")" + user + R"(", "category": "a.n", "word": "b"})",
             {own, token}, 400},
            {"a compressed thesaurus", "/api/v1/add",
             R"({"thesaurus": "small.tth", "category": "happy.adj", "word": "b"})", {own, token}, 403},
            {"a comma in a word", "/api/v1/add", R"({"thesaurus": "user.txt", "category": "happy.adj", "word": "a,b"})",
             {own, token}, 400},
            {"a line break", "/api/v1/add",
             R"({"thesaurus": "user.txt", "category": "happy.adj", "word": "a\n:evil.n"})", {own, token}, 400},
            {"a bad category name", "/api/v1/add", R"({"thesaurus": "user.txt", "category": "9.adj", "word": "b"})",
             {own, token}, 400},
            {"a word not filed", "/api/v1/delete", R"({"thesaurus": "user.txt", "category": "sad.adj", "word": "glad"})",
             {own, token}, 404},
        };
        for (const Refused &r : refused) {
            Reply reply = post(server, r.path, r.body, r.edit);
            EXPECT_EQ(reply.status, r.status) << r.what << ": " << reply.body;
            EXPECT_TRUE(reply.json().contains("error")) << r.what;
        }
        // Compared once after the whole table: no refused edit may have left even a partial change
        // in the file.
        EXPECT_EQ(Sandbox::read(user), before);

        // The same token serves all three edits, so it must stay valid after it has been used.
        Edit right{own, token};
        EXPECT_EQ(post(server, "/api/v1/add", add, right).status, 200);
        EXPECT_EQ(post(server, "/api/v1/delete", R"({"thesaurus": "user.txt", "category": "sad.adj", "word": "unhappy"})",
                       right).status, 200);
        EXPECT_EQ(post(server, "/api/v1/antonym", R"({"thesaurus": "user.txt", "category": "sad.adj", "word": "glad.adj"})",
                       right).status, 200);
        // The new word goes into its alphabetical place, between blissful and glad, not at the end
        // of the line.
        EXPECT_NE(Sandbox::read(user).find("blissful, chipper, glad, happy"), std::string::npos) << Sandbox::read(user);
        // Every worker's lookups read the saved file.
        for (int i = 0; i < 16; ++i)
            EXPECT_NE(Get(server, "/api/v1/lookup?word=chipper").json()["found_as"], nullptr);
        EXPECT_EQ(server.Stop(SIGTERM), 0);
    }
    std::string saved = Sandbox::read(user);
    // The antonym is kept on the category's heading line after a slash, and the words follow on
    // the next line.
    EXPECT_NE(saved.find(":sad.adj /glad.adj\nsad,"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("unhappy, \n\n:unhappy"), std::string::npos) << saved;
    // Started without --allow-edits and with user.txt alone, so chipper can only be found if the
    // edit reached the file.
    Server again(box, {"-t", user});
    Json answer = Get(again, "/api/v1/lookup?word=chipper").json();
    // An ASSERT, because the next line reads element 0. One category is expected, as chipper was
    // added to happy.adj only.
    ASSERT_EQ(answer["categories"].size(), 1u) << answer;
    EXPECT_EQ(answer["categories"][0]["name"], "happy.adj");
    EXPECT_EQ(again.Stop(SIGINT), 0);
}

} // namespace
