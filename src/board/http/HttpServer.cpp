/*
 * Runs a small HTTP/1.1 server for a Site on one background thread with Boost.Beast. start binds
 * the acceptor and starts a thread that runs a single io_context. Once that thread runs, every
 * accept, read, write and timer handler runs on it, so Impl's session list and flags are used
 * there only; the counters are atomics that stats reads from any thread. Each accepted socket
 * becomes a Session that reads one header, asks the Site for a Reply and writes it, then either
 * waits for the next request, closes, or lingers after a refusal. Open connections are capped, and
 * when the cap or the descriptors run out, giveWay closes a waiting connection. stop posts
 * closeAll to that thread and joins it.
 */
#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <future>
#include <list>
#include <optional>
#include <stdexcept>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#include <sys/resource.h>
#endif

namespace knit::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = boost::asio::ip::tcp;
using boost::system::error_code;

namespace {

// The answering thread's name, as ps and /proc show it.
constexpr const char* ThreadName = "board http";

// Descriptors kept free for the rest of the process: the database
// connection, its files, the log, a spare for accepting.
constexpr std::uint64_t DescriptorReserve = 64;

// Uses the soft RLIMIT_NOFILE; 4096 stands in on Windows, when getrlimit fails, or when there is
// no limit.
std::uint64_t descriptorLimit()
{
#ifndef _WIN32
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return limit.rlim_cur;
#endif
    return 4096;
}

// EMFILE maps to no_descriptors; the system-wide ENFILE has no asio name, so it is matched by
// value.
bool outOfDescriptors(const error_code& ec)
{
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory
        || (ec.category() == boost::system::system_category() && ec.value() == ENFILE);
}

class Session;

} // namespace

struct HttpServer::Impl {
    Impl(const Site& s, Limits l) : site(s), limits(l), common(s.commonHeaders()) {}

    const Site& site;
    Limits limits;
    const std::vector<Header> common;
    // Set by the HttpServer constructor right after Impl is built.
    std::size_t cap = 0;
    // Before the io_context: sessions leave the list when the context
    // destroys their last handlers.
    std::list<Session*> sessions; // oldest first
    // A concurrency hint of one, matching the single thread that runs the context.
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    asio::steady_timer retry{io};
    std::thread thread;
    unsigned short boundPort = 0;
    // Set by closeAll; onAccept and onWritten check it so that no accept or keep-alive read starts
    // during a stop.
    bool stopping = false;

    // open counts sessions not yet closed; the others only grow.
    std::atomic<std::uint64_t> accepted{0}, answered{0}, refused{0}, timedOut{0}, gaveWay{0}, acceptFailures{0},
        open{0};

    void accept();
    void onAccept(const error_code& ec, tcp::socket socket);
    // Closes the oldest connection that is only waiting for a request, one
    // that never had an answer before one that had; false when none waits.
    bool giveWay();
    void closeAll();
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    // The buffer's maximum is maxHeaderBytes + 1024; a header that overflows it reports
    // buffer_overflow, which is answered with 431 like header_limit.
    Session(HttpServer::Impl& server, tcp::socket socket)
        : m_server(server), m_stream(std::move(socket)), m_buffer(server.limits.maxHeaderBytes + 1024)
    {
        m_where = m_server.sessions.insert(m_server.sessions.end(), this);
        ++m_server.open;
    }
    // open is lowered here only when close never ran, so each session is counted down exactly
    // once, whether it closed or its handlers were destroyed with the context.
    ~Session()
    {
        m_server.sessions.erase(m_where);
        if (!m_closed)
            --m_server.open;
    }

    void start() { readRequest(); }

    // Frees the descriptor now; the handlers still pending end with an error.
    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        --m_server.open;
        error_code ignored;
        // Errors are ignored: the peer may already have reset the socket.
        m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        m_stream.close();
    }

    // Only sessions with a pending read are candidates for giveWay; writing or lingering ones are
    // never closed to make room.
    bool waiting() const { return !m_closed && m_state == State::Waiting; }
    bool closed() const { return m_closed; }
    std::uint64_t answers() const { return m_answers; }

private:
    enum class State { Waiting, Writing, Lingering };

    void readRequest()
    {
        m_state = State::Waiting;
        // A new parser for each request, since a Beast parser handles a single message.
        m_parser.emplace();
        m_parser->header_limit(std::uint32_t(m_server.limits.maxHeaderBytes));
        // No request may carry a body: a declared one fails with its header.
        m_parser->body_limit(0);
        // The timeout covers the whole header read, so a client that sends slowly is cut off as
        // well; after the first answer, keepAliveMs applies.
        m_stream.expires_after(m_answers == 0 ? m_server.limits.firstRequestMs : m_server.limits.keepAliveMs);
        bhttp::async_read_header(m_stream, m_buffer, *m_parser,
                                 [self = shared_from_this()](const error_code& ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(const error_code& ec)
    {
        // A handler that runs after close (from giveWay or closeAll) stops here, and its error is
        // not counted.
        if (m_closed)
            return;
        if (ec) {
            if (ec == beast::error::timeout)
                ++m_server.timedOut;
            if (ec == bhttp::error::header_limit || ec == bhttp::error::buffer_overflow)
                return refuse(431);
            // A declared body beyond the parser's limit fails with the header.
            if (ec == bhttp::error::body_limit)
                return refuse(413);
            // End of stream, reset, timeout, abort or any system-level socket error closes without
            // an answer; other parse errors get 400.
            if (ec == bhttp::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::eof
                || ec == asio::error::connection_reset || ec == asio::error::operation_aborted
                || ec.category() == asio::error::get_system_category())
                return close();
            return refuse(400);
        }
        const auto& message = m_parser->get();
        // Any declared body is refused, even one the parser let through; a Content-Length of 0
        // passes.
        if (m_parser->chunked() || m_parser->content_length().value_or(0) > 0)
            return refuse(413);

        Request request;
        request.method = std::string(message.method_string());
        const std::string target(message.target());
        // Example: "/data.json?x=1" gives path "/data.json" and query "x=1"; nothing is
        // percent-decoded, so "/board%2Ejs" gets 404.
        const std::size_t question = target.find('?');
        request.path = target.substr(0, question);
        if (question != std::string::npos)
            request.query = target.substr(question + 1);
        request.ifNoneMatch = std::string(message[bhttp::field::if_none_match]);
        request.acceptEncoding = std::string(message[bhttp::field::accept_encoding]);
        const bool head = message.method() == bhttp::verb::head;
        const bool keepAlive = message.keep_alive();
        const unsigned version = message.version();

        Reply reply;
        // An exception from the Site becomes a 500 refusal and does not reach the io thread.
        try {
            reply = m_server.site.answer(request);
        } catch (...) {
            return refuse(500);
        }
        ++m_server.answered;
        send(std::move(reply), head, version, keepAlive, false);
    }

    void refuse(unsigned status)
    {
        ++m_server.refused;
        // Refusals go out as HTTP/1.1 with the connection closing and their body even for HEAD,
        // then the session lingers.
        send(m_server.site.refusal(status), false, 11, false, true);
    }

    void send(Reply reply, bool head, unsigned version, bool keepAlive, bool linger)
    {
        m_state = State::Writing;
        // m_body keeps the bytes alive until onWritten resets it, because the span body of
        // m_response only points at them.
        m_body = std::move(reply.body);
        m_keepAlive = keepAlive;
        m_linger = linger;
        m_response = {};
        // Any version other than 1.0 is answered as 1.1.
        m_response.version(version == 10 ? 10 : 11);
        m_response.result(reply.status);
        // set replaces any earlier value, so a reply header overrides a common header of the same
        // name.
        for (const Header& h : m_server.common)
            m_response.set(h.name, h.value);
        for (const Header& h : reply.headers)
            m_response.set(h.name, h.value);
        if (!reply.contentType.empty())
            m_response.set(bhttp::field::content_type, reply.contentType);
        if (!reply.etag.empty())
            m_response.set(bhttp::field::etag, reply.etag);
        // Content-Length gives the full size even for HEAD, where the body is left out; a null
        // body gives 0.
        const std::size_t size = m_body ? m_body->size() : 0;
        if (!head && size > 0)
            m_response.body() = beast::span<const char>(m_body->data(), size);
        m_response.content_length(size);
        m_response.keep_alive(keepAlive);
        m_stream.expires_after(m_server.limits.writeMs);
        bhttp::async_write(m_stream, m_response,
                           [self = shared_from_this()](const error_code& ec, std::size_t) { self->onWritten(ec); });
    }

    void onWritten(const error_code& ec)
    {
        if (m_closed)
            return;
        // Counts every finished write, failed or not; the count chooses the next read's timeout
        // and giveWay's preference.
        ++m_answers;
        m_body.reset();
        if (ec) {
            if (ec == beast::error::timeout)
                ++m_server.timedOut;
            return close();
        }
        // During a stop no further read starts, so keep-alive connections end after their current
        // answer.
        if (m_keepAlive && !m_server.stopping)
            return readRequest();
        if (!m_linger)
            return close();
        // Let the client read the refusal: stop sending, drop what it still
        // sends for a moment, then close.
        m_state = State::Lingering;
        error_code ignored;
        // Shutting down only the sending side ends the reply for the client while its remaining
        // input can still be read and dropped.
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.expires_after(m_server.limits.lingerMs);
        drop();
    }

    void drop()
    {
        m_stream.async_read_some(asio::buffer(m_discard), [self = shared_from_this()](const error_code& ec, std::size_t n) {
            if (self->m_closed)
                return;
            self->m_dropped += n;
            // Lingering ends at the first error, which includes the lingerMs timeout and the
            // client closing, or once lingerBytes have been dropped.
            if (ec || self->m_dropped >= self->m_server.limits.lingerBytes)
                return self->close();
            self->drop();
        });
    }

    HttpServer::Impl& m_server;
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<bhttp::request_parser<bhttp::empty_body>> m_parser;
    bhttp::response<bhttp::span_body<const char>> m_response;
    std::shared_ptr<const std::string> m_body;
    std::array<char, 16 * 1024> m_discard{};
    std::size_t m_dropped = 0;
    // std::list iterators stay valid while other sessions are inserted or erased.
    std::list<Session*>::iterator m_where;
    State m_state = State::Waiting;
    std::uint64_t m_answers = 0;
    bool m_keepAlive = false;
    bool m_linger = false;
    bool m_closed = false;
};

} // namespace

void HttpServer::Impl::accept()
{
    acceptor.async_accept([this](const error_code& ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void HttpServer::Impl::onAccept(const error_code& ec, tcp::socket socket)
{
    // operation_aborted comes from closeAll closing the acceptor.
    if (stopping || ec == asio::error::operation_aborted)
        return;
    if (ec) {
        ++acceptFailures;
        // Example: on EMFILE with a waiting session, giveWay closes it and accept runs at once;
        // with none waiting, accept waits acceptRetryMs. Any other error is retried at once.
        if (outOfDescriptors(ec) && !giveWay()) {
            // Nothing to close: try again later, never in a busy loop.
            retry.expires_after(limits.acceptRetryMs);
            retry.async_wait([this](const error_code& e) {
                if (!e && !stopping)
                    accept();
            });
            return;
        }
        return accept();
    }
    ++accepted;
    // Example: with cap 960 and 960 open, a waiting session is closed for the new one; without
    // one, the new socket is closed without an answer.
    if (open.load() >= cap && !giveWay()) {
        // Every connection is busy with an answer: this one is turned away.
        error_code ignored;
        socket.close(ignored);
        return accept();
    }
    error_code ignored;
    // Disables Nagle's delay so that small replies go out at once; a failure is ignored.
    socket.set_option(tcp::no_delay(true), ignored);
    // The session's only owners are the shared_ptrs held by its pending handlers.
    std::make_shared<Session>(*this, std::move(socket))->start();
    accept();
}

bool HttpServer::Impl::giveWay()
{
    Session* choice = nullptr;
    // The list is oldest first: the first waiting session without answers wins; otherwise the
    // oldest waiting one that had answers.
    for (Session* s : sessions) {
        if (!s->waiting())
            continue;
        if (s->answers() == 0) {
            choice = s;
            break;
        }
        if (!choice)
            choice = s;
    }
    if (!choice)
        return false;
    ++gaveWay;
    choice->close();
    return true;
}

void HttpServer::Impl::closeAll()
{
    // Set first so that handlers aborted by the closes below start no new accept or read.
    stopping = true;
    error_code ignored;
    acceptor.close(ignored);
    retry.cancel();
    // close leaves the list unchanged, so the loop sees every session; each is destroyed once its
    // aborted handlers have run and released it.
    for (Session* s : sessions)
        s->close();
}

HttpServer::HttpServer(const Site& site, Limits limits) : m(std::make_unique<Impl>(site, limits))
{
    // A maxConnections of 0 means the cap is derived from the descriptor limit.
    m->cap = limits.maxConnections ? limits.maxConnections : capForDescriptorLimit(descriptorLimit());
}

HttpServer::~HttpServer()
{
    // Joins the thread before Impl and its sessions are destroyed.
    stop();
}

std::size_t HttpServer::capForDescriptorLimit(std::uint64_t limit)
{
    // Example: 1024 gives 960; 100 is at most 128, so half, 50; 10 gives 5, raised to 8. The cap
    // never exceeds 100000.
    const std::uint64_t cap = limit > 2 * DescriptorReserve ? limit - DescriptorReserve : limit / 2;
    return std::size_t(std::clamp<std::uint64_t>(cap, 8, 100'000));
}

void HttpServer::start(const std::string& address, unsigned short port)
{
    // stop joins the thread, so a stopped server can be started again.
    if (m->thread.joinable())
        throw std::runtime_error("The server is already running.");
    error_code ec;
    // make_address takes only numeric addresses, never host names.
    const asio::ip::address ip = asio::ip::make_address(address, ec);
    if (ec)
        throw std::runtime_error("\"" + address + "\" is no IP address.");
    const tcp::endpoint endpoint(ip, port);
    m->acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        m->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        m->acceptor.bind(endpoint, ec);
    if (!ec)
        m->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    // The acceptor is closed on any failure so that a later start can open it again.
    if (ec) {
        error_code ignored;
        m->acceptor.close(ignored);
        throw std::runtime_error("Cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message());
    }
    // Read back from the socket, so port 0 reports the port the system picked.
    m->boundPort = m->acceptor.local_endpoint().port();
    m->stopping = false;
    m->io.restart(); // after a stop, the context may run again
    // The first accept is queued before the thread starts, so io.run has work and does not return
    // at once.
    m->accept();
    m->thread = std::thread([impl = m.get()] {
#ifdef __linux__
        pthread_setname_np(pthread_self(), ThreadName);
#endif
        // run returns once no handler is left, which after closeAll happens when every session has
        // ended; after an exception, run is entered again.
        for (;;) {
            try {
                impl->io.run();
                return;
            } catch (...) {
                // A handler that threw must not end the answering thread.
            }
        }
    });
}

void HttpServer::stop()
{
    if (!m->thread.joinable())
        return;
    // closeAll runs on the io thread because the acceptor and the sessions are used only there;
    // join then waits until every handler has finished.
    asio::post(m->io, [impl = m.get()] { impl->closeAll(); });
    m->thread.join();
}

unsigned short HttpServer::port() const
{
    return m->boundPort;
}

std::size_t HttpServer::connectionCap() const
{
    return m->cap;
}

ServerStats HttpServer::stats() const
{
    // Each counter is read on its own, so the figures need not come from the same instant.
    return {m->accepted.load(), m->answered.load(), m->refused.load(), m->timedOut.load(),
            m->gaveWay.load(),  m->acceptFailures.load(), m->open.load()};
}

} // namespace knit::http
