// The language server's latency and memory: lexova lsp on the bundled English
// thesaurus is sent a text of 10,000 lines (words of bench/words.txt with
// capitals, punctuation and, every tenth line, characters beyond ASCII and one of
// two UTF-16 units), then hovers and code actions on words picked at random (a
// fixed seed). Each request's time is from its first byte written to its
// response's last byte read; the median and 99th percentile are printed, with the
// server's resident memory before and after the text is opened. Then floods of
// 5,000 to 40,000 hovers written at once (by a thread of their own, while the
// answers are read): the time to the last answer per hover, which stays flat when
// framing is linear in the input.
// Usage: bench_lsp [LEXOVA_PROGRAM [THESAURUS [REQUESTS]]]
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Server {
    pid_t pid = -1;
    int in = -1, out = -1; // its standard input and output
    std::string buffer;
};

Server Start(const std::string &program, const std::string &thesaurus)
{
    int toServer[2], fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0)
        std::exit(2);
    Server server;
    server.pid = fork();
    if (server.pid == 0) {
        dup2(toServer[0], 0);
        dup2(fromServer[1], 1);
        close(toServer[1]);
        close(fromServer[0]);
        execl(program.c_str(), program.c_str(), "lsp", "-t", thesaurus.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(toServer[0]);
    close(fromServer[1]);
    server.in = toServer[1];
    server.out = fromServer[0];
    return server;
}

void send(Server &server, const Json &message)
{
    std::string body = message.dump();
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (size_t written = 0; written < framed.size();) {
        ssize_t n = write(server.in, framed.data() + written, framed.size() - written);
        if (n <= 0)
            std::exit(2);
        written += size_t(n);
    }
}

// The next message from the server.
Json receive(Server &server)
{
    while (true) {
        size_t end = server.buffer.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t length = std::stoul(server.buffer.substr(16, end - 16));
            if (server.buffer.size() >= end + 4 + length) {
                Json message = Json::parse(server.buffer.substr(end + 4, length));
                server.buffer.erase(0, end + 4 + length);
                return message;
            }
        }
        char chunk[65536];
        ssize_t n = read(server.out, chunk, sizeof chunk);
        if (n <= 0) {
            std::fprintf(stderr, "bench_lsp: the server ended\n");
            std::exit(2);
        }
        server.buffer.append(chunk, size_t(n));
    }
}

// Sends a request and waits for its response (notifications before it passed
// over); the response.
Json call(Server &server, int id, const std::string &method, const Json &params)
{
    send(server, {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    while (true) {
        Json message = receive(server);
        if (message.contains("id") && message["id"] == id)
            return message;
    }
}

// A line of /proc/PID/status in kB ("VmRSS", "VmHWM").
long statusKilobytes(pid_t pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// A word of the text and where it is: its line and its first UTF-16 unit.
struct Place {
    int line, character;
};

// The text of lines lines, and a place for every word in it.
std::string makeText(const std::vector<std::string> &words, int lines, std::vector<Place> &places)
{
    std::mt19937 random(20261226);
    std::string text;
    for (int line = 0; line < lines; ++line) {
        int units = 0;
        auto add = [&](const std::string &piece, int pieceUnits) {
            text += piece;
            units += pieceUnits;
        };
        if (line % 10 == 9)
            add("Na\xc3\xafve caf\xc3\xa9 \xf0\x9f\x98\x80 ", 13); // "Naïve café 😀 "
        int count = 6 + int(random() % 8);
        for (int k = 0; k < count; ++k) {
            std::string word = words[random() % words.size()];
            if (random() % 5 == 0)
                word[0] = char(word[0] - 'a' + 'A');
            places.push_back({line, units});
            add(word, int(word.size()));
            add(k + 1 == count ? "." : random() % 6 == 0 ? ", " : " ", k + 1 == count ? 1 : random() % 6 == 0 ? 2 : 1);
        }
        text += "\n";
    }
    return text;
}

struct Figures {
    double median, p99, mean;
};

Figures summarize(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)], sum / double(times.size())};
}

} // namespace

int main(int argc, char **argv)
{
    std::string program = argc > 1 ? argv[1] : LEXOVA_BIN_DIR "/lexova";
    std::string thesaurus = argc > 2 ? argv[2] : LEXOVA_BIN_DIR "/english.tth";
    int requests = argc > 3 ? std::atoi(argv[3]) : 2000;
    std::vector<std::string> words;
    std::ifstream list(LEXOVA_SOURCE_DIR "/bench/words.txt");
    for (std::string word; std::getline(list, word);)
        if (!word.empty())
            words.push_back(word);
    if (words.empty() || requests < 1) {
        std::fprintf(stderr, "bench_lsp: no words in bench/words.txt, or no requests\n");
        return 2;
    }
    std::vector<Place> places;
    const int lines = 10000;
    std::string text = makeText(words, lines, places);

    signal(SIGPIPE, SIG_IGN);
    Server server = Start(program, thesaurus);
    Json initialized = call(server, 1, "initialize", {{"processId", nullptr}, {"capabilities", Json::object()}});
    if (!initialized.contains("result")) {
        std::fprintf(stderr, "bench_lsp: initialize failed: %s\n", initialized.dump().c_str());
        return 2;
    }
    send(server, {{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", Json::object()}});
    const std::string uri = "file:///bench.txt";
    // A first hover on a small document, so that the thesaurus and its index are
    // loaded before memory is read.
    send(server, {{"jsonrpc", "2.0"},
                  {"method", "textDocument/didOpen"},
                  {"params",
                   {{"textDocument", {{"uri", "file:///warm.txt"}, {"languageId", "plaintext"}, {"version", 1}, {"text", "happy"}}}}}});
    call(server, 2, "textDocument/hover",
         {{"textDocument", {{"uri", "file:///warm.txt"}}}, {"position", {{"line", 0}, {"character", 0}}}});
    long before = statusKilobytes(server.pid, "VmRSS");
    send(server, {{"jsonrpc", "2.0"},
                  {"method", "textDocument/didOpen"},
                  {"params", {{"textDocument", {{"uri", uri}, {"languageId", "plaintext"}, {"version", 1}, {"text", text}}}}}});
    Json first = call(server, 3, "textDocument/hover",
                      {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 0}, {"character", 0}}}});
    if (!first.contains("result")) {
        std::fprintf(stderr, "bench_lsp: hover failed: %s\n", first.dump().c_str());
        return 2;
    }
    long after = statusKilobytes(server.pid, "VmRSS");

    std::mt19937 random(7);
    std::vector<double> hovers, actions;
    int id = 10, found = 0, offered = 0;
    for (int i = 0; i < requests; ++i) {
        const Place &place = places[random() % places.size()];
        Json position = {{"line", place.line}, {"character", place.character + 1}};
        auto started = Clock::now();
        Json hover = call(server, id++, "textDocument/hover", {{"textDocument", {{"uri", uri}}}, {"position", position}});
        hovers.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        found += hover["result"].is_object() ? 1 : 0;
        started = Clock::now();
        Json action = call(server, id++, "textDocument/codeAction",
                           {{"textDocument", {{"uri", uri}}},
                            {"range", {{"start", position}, {"end", position}}},
                            {"context", {{"diagnostics", Json::array()}}}});
        actions.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        offered += action["result"].is_array() && !action["result"].empty() ? 1 : 0;
    }
    long peak = statusKilobytes(server.pid, "VmHWM");

    std::vector<std::pair<int, double>> floods;
    for (int count : {5000, 10000, 20000, 40000}) {
        std::string flood;
        for (int i = 0; i < count; ++i) {
            const Place &place = places[random() % places.size()];
            std::string body = Json({{"jsonrpc", "2.0"},
                                     {"id", id + i},
                                     {"method", "textDocument/hover"},
                                     {"params",
                                      {{"textDocument", {{"uri", uri}}},
                                       {"position", {{"line", place.line}, {"character", place.character + 1}}}}}})
                                   .dump();
            flood += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        }
        int last = id + count - 1;
        id += count;
        auto started = Clock::now();
        std::thread writer([&] {
            for (size_t written = 0; written < flood.size();) {
                ssize_t n = write(server.in, flood.data() + written, flood.size() - written);
                if (n <= 0)
                    std::exit(2);
                written += size_t(n);
            }
        });
        while (true) {
            Json message = receive(server);
            if (message.contains("id") && message["id"] == last)
                break;
        }
        writer.join();
        floods.push_back({count, std::chrono::duration<double, std::milli>(Clock::now() - started).count()});
    }
    long floodPeak = statusKilobytes(server.pid, "VmHWM");
    call(server, id++, "shutdown", Json());
    send(server, {{"jsonrpc", "2.0"}, {"method", "exit"}});
    int status = 0;
    waitpid(server.pid, &status, 0);

    Figures hover = summarize(hovers), action = summarize(actions);
    std::printf("text: %d lines, %zu bytes, %zu words; %d requests of each kind on words at random\n", lines,
                text.size(), places.size(), requests);
    std::printf("hover:       median %.3f ms, p99 %.3f ms, mean %.3f ms (%d of %d found a meaning)\n", hover.median,
                hover.p99, hover.mean, found, requests);
    std::printf("code action: median %.3f ms, p99 %.3f ms, mean %.3f ms (%d of %d offered a word)\n", action.median,
                action.p99, action.mean, offered, requests);
    std::printf("server memory (VmRSS): %ld kB before the text was opened, %ld kB after; peak (VmHWM) %ld kB\n",
                before, after, peak);
    for (const auto &[count, milliseconds] : floods)
        std::printf("flood of %5d hovers written at once: the last answered after %.0f ms, %.1f us per hover\n", count,
                    milliseconds, milliseconds * 1000 / count);
    std::printf("flood per hover at 40,000 / at 5,000: %.2f; peak (VmHWM) after the floods %ld kB\n",
                (floods.back().second / floods.back().first) / (floods.front().second / floods.front().first), floodPeak);
    std::printf("server exit status after shutdown and exit: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
