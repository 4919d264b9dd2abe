// lexova serve's HTTP side, on Boost.Beast and Asio: every connection is read and
// written asynchronously, so an idle, slow or half-closed client holds no thread.
// A fixed team of worker threads runs the event loop, each with its own sessions
// (ServeWorker), and answers each request inline: a lookup takes microseconds.
// Bounds: a header block and a body of at most 64 KiB (413 past it), a whole
// request within 10 seconds of its first byte (and an idle keep-alive connection
// closed after 10 seconds), at most 512 connections open. A request the parser
// cannot read is answered 400 and its connection closed; the server goes on.
// SIGINT and SIGTERM stop the loop; each worker closes its sessions in its thread.
#include "tools/lexova/serve.h"

#include "tools/lexova/json.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The worker of the thread running a handler.
thread_local ServeWorker *currentWorker = nullptr;

std::atomic<int> openConnections{0};

const char *const ContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(tcp::socket socket, ServeState &state) : stream(std::move(socket)), state(state) { ++openConnections; }
    ~Connection() { --openConnections; }

    void Start() { ReadRequest(); }

  private:
    beast::tcp_stream stream;
    ServeState &state;
    beast::flat_buffer buffer{ServeMaxRequest + 8192};
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> response;

    void ReadRequest()
    {
        parser.emplace();
        parser->header_limit(ServeMaxRequest);
        parser->body_limit(ServeMaxRequest);
        stream.expires_after(std::chrono::seconds(ServeRequestSeconds));
        http::async_read(stream, buffer, *parser, beast::bind_front_handler(&Connection::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code error, size_t)
    {
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
            error == asio::error::connection_reset || error == asio::error::operation_aborted)
            return Close();
        if (error) {
            // The request cannot be read to its end: answer why and close.
            bool tooLarge = error == http::error::header_limit || error == http::error::body_limit ||
                            error == http::error::buffer_overflow;
            ServeResponse answer;
            answer.status = tooLarge ? 413 : 400;
            answer.body = JsonText({{"error", tooLarge ? "the request is larger than 64 KiB"
                                                       : "a request that is not HTTP/1.1: " + error.message()}});
            return Write(answer, false);
        }
        const http::request<http::string_body> &request = parser->get();
        ServeRequest asked;
        asked.method = std::string(request.method_string());
        asked.target = std::string(request.target());
        asked.host = std::string(request[http::field::host]);
        asked.origin = std::string(request[http::field::origin]);
        asked.token = std::string(request["X-Lexova-Token"]);
        asked.contentType = std::string(request[http::field::content_type]);
        asked.body = request.body();
        Write(Serve_Answer(state, *currentWorker, asked), request.keep_alive());
    }

    void Write(const ServeResponse &answer, bool keepAlive)
    {
        response = {};
        response.version(11);
        response.result(http::int_to_status(unsigned(answer.status)));
        response.set(http::field::server, "lexova");
        response.set(http::field::content_type, answer.contentType);
        response.set("Content-Security-Policy", ContentSecurityPolicy);
        response.set("X-Content-Type-Options", "nosniff");
        response.set("Referrer-Policy", "no-referrer");
        response.set(http::field::cache_control, "no-store");
        if (!answer.allow.empty())
            response.set(http::field::allow, answer.allow);
        if (!state.cors.empty()) {
            response.set(http::field::access_control_allow_origin, state.cors);
            response.set(http::field::vary, "Origin");
        }
        response.body() = answer.body;
        response.keep_alive(keepAlive);
        response.prepare_payload();
        stream.expires_after(std::chrono::seconds(ServeRequestSeconds));
        http::async_write(stream, response, beast::bind_front_handler(&Connection::OnWrite, shared_from_this()));
    }

    void OnWrite(beast::error_code error, size_t)
    {
        if (error || !response.keep_alive())
            return Close();
        ReadRequest();
    }

    void Close()
    {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream.close();
    }
};

class Listener : public std::enable_shared_from_this<Listener> {
  public:
    Listener(asio::io_context &loop, tcp::acceptor &acceptor, ServeState &state)
        : loop(loop), acceptor(acceptor), state(state)
    {
    }

    void Accept()
    {
        acceptor.async_accept(asio::make_strand(loop),
                              beast::bind_front_handler(&Listener::OnAccept, shared_from_this()));
    }

  private:
    asio::io_context &loop;
    tcp::acceptor &acceptor;
    ServeState &state;

    void OnAccept(beast::error_code error, tcp::socket socket)
    {
        if (error == asio::error::operation_aborted)
            return;
        if (!error) {
            if (openConnections.load() >= ServeMaxConnections) {
                beast::error_code ignored;
                socket.close(ignored);
            } else {
                std::make_shared<Connection>(std::move(socket), state)->Start();
            }
        }
        Accept();
    }
};

// The address as a Host header and a URL name it: "127.0.0.1", "[::1]".
std::string hostName(const asio::ip::address &address)
{
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

} // namespace

int Serve_Run(ServeState &state, const std::string &bindAddress, int workers)
{
    asio::io_context loop(workers);
    beast::error_code error;
    asio::ip::address address = asio::ip::make_address(bindAddress, error);
    if (error)
        return Fail(state.args, "--bind " + bindAddress + ": not an IP address (127.0.0.1, ::1, 0.0.0.0 ...)");
    tcp::endpoint endpoint(address, state.port);
    tcp::acceptor acceptor(loop);
    if (acceptor.open(endpoint.protocol(), error), !error)
        acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return Fail(state.args, "cannot listen on " + hostName(address) + " port " + std::to_string(state.port) +
                                    ": " + error.message());
    state.bound = hostName(address);
    state.port = acceptor.local_endpoint().port();

    // Every worker opens its sessions before any request is taken.
    std::vector<ServeWorker> team(static_cast<size_t>(workers));
    for (ServeWorker &worker : team)
        if (!ServeWorker_Open(state, worker)) {
            for (ServeWorker &opened : team)
                ServeWorker_Close(opened);
            return ExitFailure;
        }

    asio::signal_set signals(loop, SIGINT, SIGTERM);
    signals.async_wait([&](beast::error_code, int) {
        acceptor.close();
        loop.stop();
    });
    std::make_shared<Listener>(loop, acceptor, state)->Accept();
    std::printf("Serving on http://%s:%u/\n", state.bound.c_str(), unsigned(state.port));
    std::fflush(stdout);

    std::vector<std::thread> threads;
    for (ServeWorker &worker : team)
        threads.emplace_back([&loop, &worker] {
            currentWorker = &worker;
            loop.run();
        });
    for (std::thread &thread : threads)
        thread.join();
    for (ServeWorker &worker : team)
        ServeWorker_Close(worker);
    return ExitOk;
}
