#pragma once

// A small HTTP/1.1 server for a handful of fixed answers, guarded against
// clients that do harm by holding connections, sending without end or
// exhausting the process's descriptors. Built on Boost.Beast over Asio: one
// thread of its own answers every connection without blocking, so a slow or
// hostile client costs a small buffer and never a thread.
//
// Guards (Limits):
//   - a request's header is at most maxHeaderBytes (431 and the connection closes);
//   - no request may carry a body (413 as soon as one is declared, before it is read);
//   - the first request of a connection must arrive whole within firstRequestMs,
//     each later one within keepAliveMs of the previous answer; an answer must
//     be taken within writeMs; a connection that misses its deadline is closed;
//   - at most maxConnections are open (by default the descriptor limit less a
//     reserve for the rest of the process); beyond that, and whenever accepting
//     fails for want of descriptors, the oldest connection that is only waiting
//     for a request gives way; with none to close, accepting pauses for
//     acceptRetryMs (a timer, never a busy loop).
// A refusal is answered and the connection's remaining input is read and
// dropped for a moment (at most lingerBytes, lingerMs) before it closes, so
// that the client sees the answer rather than a reset.
//
// Use:
//   MySite site;                                   // routes, refusals, common headers
//   knit::http::HttpServer server(site);
//   server.start("127.0.0.1", 8080);               // throws std::runtime_error
//   ... server.port() ...
//   server.stop();                                 // or the destructor
// The answering thread is named "board http" (ps -L, /proc/PID/task/*/comm).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace knit::http {

struct Header {
    std::string name;
    std::string value;
};

struct Request {
    std::string method; // as sent: "GET", "HEAD", "POST", ...
    std::string path;   // the target before "?"
    std::string query;  // after "?", without it
    std::string ifNoneMatch;
    std::string acceptEncoding;
};

struct Reply {
    unsigned status = 200;
    std::string contentType;
    std::shared_ptr<const std::string> body; // null: no body
    std::string etag;                         // sent as ETag when not empty
    std::vector<Header> headers;              // further headers of this answer
};

// What a server answers; called on the server's thread, so it must be quick
// and thread-safe.
class Site {
public:
    virtual ~Site() = default;
    // The answer to a complete request. A HEAD request is answered with the
    // headers of this reply and no body.
    virtual Reply answer(const Request& request) const = 0;
    // The answer to a request the server refuses by itself: 400 (malformed),
    // 413 (a body), 431 (header too large), 500 (answer() threw).
    virtual Reply refusal(unsigned status) const = 0;
    // Headers that every answer carries, refusals included (asked for once,
    // when the server is made).
    virtual std::vector<Header> commonHeaders() const = 0;
};

struct Limits {
    std::size_t maxHeaderBytes = 8 * 1024;
    std::chrono::milliseconds firstRequestMs{10'000};
    std::chrono::milliseconds keepAliveMs{20'000};
    std::chrono::milliseconds writeMs{10'000};
    std::size_t maxConnections = 0; // 0: from the descriptor limit
    std::chrono::milliseconds acceptRetryMs{100};
    std::chrono::milliseconds lingerMs{1'000};
    std::size_t lingerBytes = 1 << 20;
};

struct ServerStats {
    std::uint64_t accepted = 0;
    std::uint64_t answered = 0;      // answers of routed requests
    std::uint64_t refused = 0;       // 400, 413, 431, 500
    std::uint64_t timedOut = 0;      // connections closed at a deadline
    std::uint64_t gaveWay = 0;       // waiting connections closed to make room
    std::uint64_t acceptFailures = 0;
    std::uint64_t open = 0;          // connections open now
};

class HttpServer {
public:
    HttpServer(const Site& site, Limits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on a numeric IPv4 or IPv6 address (port 0: any free port) and
    // answers on a thread of its own. Throws std::runtime_error with the
    // reason when it cannot listen.
    void start(const std::string& address, unsigned short port);
    // Closes the listener and every connection; waits for the thread.
    void stop();

    unsigned short port() const;
    std::size_t connectionCap() const;
    ServerStats stats() const;

    // The cap a descriptor limit gives: the limit less a reserve for the rest
    // of the process, at least a few connections.
    static std::size_t capForDescriptorLimit(std::uint64_t limit);

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

} // namespace knit::http
