// lexova serve under load and under hostile input, beside the same lookups made
// in-process. Starts `lexova serve --workers 8` on english.tth (or the file
// given) and measures, on loopback only:
//  1. 64 clients, each on one keep-alive connection, looking up the words of
//     bench/words.txt for a fixed time: lookups per second, the median and the
//     99th percentile of the time from request to whole answer;
//  2. the same lookups in this process on 8 threads, a session each, with the
//     code the server runs for them (the command's FindAnswer and AnswerJsonText,
//     built in), for the same time;
//  3. 10,000 hostile requests (huge query strings, invalid UTF-8, NUL bytes,
//     overlong headers, garbage, requests cut by a half-close) from 16 threads,
//     while 100 slow clients send a byte a second and one client goes on
//     looking up: how each kind was answered, the looking-up client's answers
//     and times, the server's memory before and after, and whether anything
//     was written beside the thesaurus.
// Usage: bench_serve [THESAURUS] [SECONDS]   (defaults: bin/english.tth, 10)
#include "tools/lexova/json.h"
#include "tools/lexova/lookup.h"
#include "lexova.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> readWords(const std::string &path)
{
    std::vector<std::string> words;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            words.push_back(line);
    return words;
}

struct Server {
    pid_t pid = -1;
    int port = 0;
};

std::string folderState(const std::string &folder);

// Starts lexova serve on thesaurus.
Server startServer(const std::string &thesaurus)
{
    Server server;
    int out[2];
    if (pipe(out) != 0)
        return server;
    server.pid = fork();
    if (server.pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        std::string program = std::string(LEXOVA_BIN_DIR) + "/lexova";
        execl(program.c_str(), program.c_str(), "serve", "--port", "0", "--workers", "8", "-t", thesaurus.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    size_t colon = line.rfind(':');
    if (line.rfind("Serving on http://127.0.0.1:", 0) == 0)
        server.port = std::stoi(line.substr(colon + 1));
    return server;
}

int Connect(int port)
{
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    int one = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{30, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return socket;
}

bool sendAll(int socket, const std::string &bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Reads one answer from a keep-alive connection (its head and Content-Length
// bytes); its status, or 0 when the connection failed. pending keeps bytes read
// past it.
int readAnswer(int socket, std::string &pending)
{
    size_t end;
    char buffer[65536];
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return 0;
        pending.append(buffer, size_t(n));
    }
    const char *field = "Content-Length: ";
    size_t at = pending.find(field);
    size_t length = at == std::string::npos || at > end ? 0 : std::stoul(pending.substr(at + std::strlen(field)));
    while (pending.size() < end + 4 + length) {
        ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return 0;
        pending.append(buffer, size_t(n));
    }
    int status = pending.size() > 12 ? std::atoi(pending.c_str() + 9) : 0;
    pending.erase(0, end + 4 + length);
    return status;
}

std::string Lookup(int port, const std::string &word)
{
    return "GET /api/v1/lookup?word=" + word + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
}

struct Times {
    std::vector<double> microseconds;
    long failures = 0;
    void Add(const Times &other)
    {
        microseconds.insert(microseconds.end(), other.microseconds.begin(), other.microseconds.end());
        failures += other.failures;
    }
    double Percentile(double share)
    {
        if (microseconds.empty())
            return 0;
        std::sort(microseconds.begin(), microseconds.end());
        return microseconds[std::min(microseconds.size() - 1, size_t(share * double(microseconds.size())))];
    }
};

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// One client on one keep-alive connection, looking up words from its own place
// in the list until the deadline.
Times lookUpOverHttp(int port, const std::vector<std::string> &words, size_t first, Clock::time_point deadline,
                     const std::atomic<bool> *stop = nullptr)
{
    Times times;
    int socket = Connect(port);
    std::string pending;
    for (size_t i = first; Clock::now() < deadline && !(stop && *stop); ++i) {
        if (socket < 0) {
            ++times.failures;
            socket = Connect(port);
            continue;
        }
        auto start = Clock::now();
        if (!sendAll(socket, Lookup(port, words[i % words.size()])) || readAnswer(socket, pending) != 200) {
            ++times.failures;
            close(socket);
            socket = Connect(port);
            pending.clear();
            continue;
        }
        times.microseconds.push_back(since(start));
    }
    if (socket >= 0)
        close(socket);
    return times;
}

// The lookups the server makes, made in this process with the very code it runs
// (the command's FindAnswer and AnswerJsonText), on a session of this thread.
Times lookUpLocally(const std::string &thesaurus, const std::vector<std::string> &words, size_t first,
                    Clock::time_point deadline)
{
    Times times;
    Arguments args;
    args.command = "serve";
    args.thesauri = {thesaurus};
    int sid = -1;
    if (!OpenThesauri(args, sid)) {
        times.failures = 1;
        return times;
    }
    std::vector<Source> sources = {{sid, ""}};
    Lookups lookups(args, sid, sources);
    Answer answer;
    for (size_t i = first; Clock::now() < deadline; ++i) {
        auto start = Clock::now();
        if (FindAnswer(lookups, words[i % words.size()], answer) < 0 || AnswerJsonText(answer).empty())
            ++times.failures;
        else
            times.microseconds.push_back(since(start));
    }
    LEXOVA_CLOSESESSION(int16_t(sid));
    return times;
}

template <typename Run> Times onThreads(int threads, Run run)
{
    std::vector<Times> each(static_cast<size_t>(threads));
    std::vector<std::thread> team;
    for (int t = 0; t < threads; ++t)
        team.emplace_back([&, t] { each[size_t(t)] = run(t); });
    Times all;
    for (int t = 0; t < threads; ++t) {
        team[size_t(t)].join();
        all.Add(each[size_t(t)]);
    }
    return all;
}

// The resident size and its peak of a process, in KiB.
std::pair<long, long> Memory(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long rss = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            rss = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::atol(line.c_str() + 6);
    }
    return {rss, peak};
}

// The kinds of hostile request, each as the bytes sent and whether the write
// side is closed after them.
struct Hostile {
    const char *kind;
    std::string bytes;
    bool halfClose;
};

std::vector<Hostile> hostileRequests(int port)
{
    std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    return {
        {"huge query string (100 KB)", "GET /api/v1/lookup?word=" + std::string(100000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", false},
        {"invalid UTF-8 word", "GET /api/v1/lookup?word=%C3%28%FF HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", false},
        {"NUL in the word (%00)", "GET /api/v1/suggest?word=ha%00ppy HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", false},
        {"raw NUL byte in the request line", std::string("GET /api/v1/lookup?word=ha\0ppy HTTP/1.1\r\n", 41) + host + "\r\n", false},
        {"overlong header (80 KB)", "GET / HTTP/1.1\r\n" + host + "X-Filler: " + std::string(80000, 'x') + "\r\n\r\n", false},
        {"garbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 not HTTP\r\n\r\n", false},
        {"cut by a half-close", "GET /api/v1/lookup?wo", true},
        {"whole, then half-closed", "GET /api/v1/lookup?word=happy HTTP/1.1\r\n" + host + "\r\n", true},
    };
}

// Sends one hostile request on a connection of its own and reads what comes back
// until the server closes: the status answered, 0 for none.
int sendHostile(int port, const Hostile &hostile)
{
    int socket = Connect(port);
    if (socket < 0)
        return -1;
    sendAll(socket, hostile.bytes);
    if (hostile.halfClose)
        shutdown(socket, SHUT_WR);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = recv(socket, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, size_t(n));
    close(socket);
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

// Slow clients: connections that send a request a byte a second until the server
// closes them or the deadline; how many the server closed.
int runSlowClients(int port, int count, Clock::time_point deadline)
{
    std::vector<int> sockets;
    for (int i = 0; i < count; ++i)
        sockets.push_back(Connect(port));
    const std::string request = "GET /api/v1/lookup?word=happy HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<bool> closed(sockets.size(), false);
    for (size_t at = 0; Clock::now() < deadline; ++at) {
        for (size_t i = 0; i < sockets.size(); ++i) {
            if (sockets[i] < 0 || closed[i])
                continue;
            char byte = request[at % request.size()];
            if (send(sockets[i], &byte, 1, MSG_NOSIGNAL) != 1)
                closed[i] = true;
            pollfd waiting{sockets[i], POLLIN, 0};
            char answer[256];
            if (poll(&waiting, 1, 0) > 0 && recv(sockets[i], answer, sizeof answer, MSG_DONTWAIT) <= 0)
                closed[i] = true;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    for (int socket : sockets)
        if (socket >= 0)
            close(socket);
    return int(std::count(closed.begin(), closed.end(), true));
}

// The names and sizes in a folder, and the thesaurus's size and modification time.
std::string folderState(const std::string &folder)
{
    std::set<std::string> entries;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            struct stat info;
            std::string path = folder + "/" + entry->d_name;
            if (stat(path.c_str(), &info) == 0)
                entries.insert(std::string(entry->d_name) + " " + std::to_string(info.st_size) + " " +
                               std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec));
        }
        closedir(dir);
    }
    std::string state;
    for (const std::string &entry : entries)
        state += entry + "\n";
    if (folder.find("/cache") == std::string::npos)
        state += folderState(folder + "/cache/lexova");
    return state;
}

} // namespace

int main(int argc, char **argv)
{
    std::string source = argc > 1 ? argv[1] : std::string(LEXOVA_BIN_DIR) + "/english.tth";
    double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    std::vector<std::string> words = readWords(std::string(LEXOVA_SOURCE_DIR) + "/bench/words.txt");
    std::signal(SIGPIPE, SIG_IGN);
    // The server gets a copy in a folder of its own, so that anything it wrote
    // would show.
    char folderName[] = "/tmp/bench-serve-XXXXXX";
    if (!mkdtemp(folderName))
        return 1;
    std::string folder = folderName, thesaurus = folder + "/" + source.substr(source.rfind('/') + 1);
    {
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(thesaurus, std::ios::binary);
        out << in.rdbuf();
    }
    // The library's cache (where it stores the index it builds) goes there too.
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    std::string folderBefore = folderState(folder);

    Server server = startServer(thesaurus);
    if (server.port == 0) {
        std::fprintf(stderr, "bench_serve: lexova serve did not start\n");
        return 1;
    }
    onThreads(8, [&](int t) { return lookUpOverHttp(server.port, words, size_t(t), Clock::now() + std::chrono::seconds(1)); });
    auto warm = Memory(server.pid);
    std::string folderWarm = folderState(folder);

    auto loadStart = Clock::now();
    auto loadEnd = loadStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Times overHttp = onThreads(64, [&](int t) { return lookUpOverHttp(server.port, words, size_t(t) * 7, loadEnd); });
    double httpSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();

    auto localStart = Clock::now();
    auto localEnd = localStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Times inProcess = onThreads(8, [&](int t) { return lookUpLocally(thesaurus, words, size_t(t) * 7, localEnd); });
    double localSeconds = std::chrono::duration<double>(Clock::now() - localStart).count();
    auto afterLoad = Memory(server.pid);

    std::printf("## lexova serve under load (%s, %zu words, %.0f s each)\n\n", source.c_str(), words.size(), seconds);
    std::printf("| | lookups per second | median | 99th percentile | failed |\n|---|---|---|---|---|\n");
    size_t httpCount = overHttp.microseconds.size(), localCount = inProcess.microseconds.size();
    std::printf("| HTTP: 64 keep-alive clients, 8 worker threads | %.0f | %.0f µs | %.0f µs | %ld |\n",
                double(httpCount) / httpSeconds, overHttp.Percentile(0.5), overHttp.Percentile(0.99), overHttp.failures);
    std::printf("| in-process: 8 threads, a session each | %.0f | %.0f µs | %.0f µs | %ld |\n\n",
                double(localCount) / localSeconds, inProcess.Percentile(0.5), inProcess.Percentile(0.99),
                inProcess.failures);
    std::printf("HTTP reaches %.2f of the in-process rate.\n\n",
                (double(httpCount) / httpSeconds) / (double(localCount) / localSeconds));

    // Hostile requests, slow clients and one client that goes on looking up.
    const int hostileCount = 10000, slowCount = 100;
    std::vector<Hostile> kinds = hostileRequests(server.port);
    std::map<std::string, std::map<int, int>> answered;
    std::mutex answeredLock;
    std::atomic<int> next{0};
    std::atomic<bool> hostileDone{false};
    auto hostileStart = Clock::now();
    auto slowEnd = hostileStart + std::chrono::seconds(15);
    int slowClosed = 0;
    std::thread slow([&] { slowClosed = runSlowClients(server.port, slowCount, slowEnd); });
    Times probe;
    std::thread prober([&] { probe = lookUpOverHttp(server.port, words, 0, slowEnd + std::chrono::seconds(1), &hostileDone); });
    onThreads(16, [&](int) {
        for (int i; (i = next++) < hostileCount;) {
            const Hostile &hostile = kinds[size_t(i) % kinds.size()];
            int status = sendHostile(server.port, hostile);
            std::lock_guard<std::mutex> lock(answeredLock);
            ++answered[hostile.kind][status];
        }
        return Times();
    });
    double hostileSeconds = std::chrono::duration<double>(Clock::now() - hostileStart).count();
    slow.join();
    hostileDone = true;
    prober.join();
    auto afterHostile = Memory(server.pid);

    std::printf("## %d hostile requests (%.1f s, 16 threads), %d slow clients for 15 s\n\n", hostileCount,
                hostileSeconds, slowCount);
    std::printf("| request | answered |\n|---|---|\n");
    for (const Hostile &hostile : kinds) {
        std::string said;
        for (const auto &[status, count] : answered[hostile.kind])
            said += (said.empty() ? "" : ", ") + std::to_string(count) + " × " +
                    (status > 0 ? std::to_string(status) : status == 0 ? "closed without an answer" : "no connection");
        std::printf("| %s | %s |\n", hostile.kind, said.c_str());
    }
    std::printf("| a byte a second (slow client) | %d of %d closed by the server within 15 s |\n\n", slowClosed,
                slowCount);
    std::printf("Meanwhile one keep-alive client looked up %zu words: %ld failed, median %.0f µs, 99th percentile "
                "%.0f µs.\n\n",
                probe.microseconds.size(), probe.failures, probe.Percentile(0.5), probe.Percentile(0.99));
    std::printf("Server memory: resident %ld KiB after warming up, %ld KiB after the load, %ld KiB after the hostile "
                "run (peak %ld KiB).\n\n",
                warm.first, afterLoad.first, afterHostile.first, afterHostile.second);

    kill(server.pid, SIGTERM);
    int status = 0;
    waitpid(server.pid, &status, 0);
    std::string folderAfter = folderState(folder);
    bool unchanged = folderAfter == folderWarm;
    if (!unchanged)
        std::printf("Before the runs:\n%s\nAfter them:\n%s\n", folderWarm.c_str(), folderAfter.c_str());
    std::printf("Written: %s%s. SIGTERM: exit status %d.\n",
                unchanged ? "nothing during the load and hostile runs (the thesaurus's folder is as it was)"
                          : "THE THESAURUS'S FOLDER CHANGED DURING THE RUNS",
                folderWarm == folderBefore ? "" : "; before them, the library's first lookup stored its index in the cache",
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    for (const std::string &inner : {folder + "/cache/lexova", folder + "/cache", folder}) {
        if (DIR *dir = opendir(inner.c_str())) {
            while (dirent *entry = readdir(dir))
                if (entry->d_name[0] != '.')
                    unlink((inner + "/" + entry->d_name).c_str());
            closedir(dir);
        }
        rmdir(inner.c_str());
    }
    return unchanged && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
