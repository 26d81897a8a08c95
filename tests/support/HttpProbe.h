#pragma once

// A plain HTTP/1.1 client over loopback sockets, for the board's tests and
// benchmarks: whole requests, half-sent ones, floods. Every wait is bounded.
// Header-only; POSIX sockets.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace httpprobe {

using Clock = std::chrono::steady_clock;

// Raises the process's soft limit of open files to `wanted` (at most the hard
// limit): a flood of connections takes two descriptors each in a process
// that is both client and server, and many systems start at 1024. Call it
// before a server is made, which sizes its cap from the limit.
inline void raiseDescriptorLimit(rlim_t wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// A connected socket, closed when it goes.
class Connection {
public:
    Connection() = default;
    explicit Connection(unsigned short port, int timeoutMs = 2000) { open(port, timeoutMs); }
    ~Connection() { close(); }
    Connection(Connection&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }

    bool open(unsigned short port, int timeoutMs = 2000) { return make() && connectTo(port, timeoutMs); }

    // The socket alone, to be connected later (when descriptors may be short).
    bool make()
    {
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        return m_fd >= 0;
    }

    bool connectTo(unsigned short port, int timeoutMs = 2000)
    {
        if (m_fd < 0)
            return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 && errno != EINPROGRESS)
            return fail();
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return fail();
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error)
            return fail();
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Sends all of data, waiting at most timeoutMs for room each time.
    bool send(const std::string& data, int timeoutMs = 2000)
    {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += std::size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return false;
        }
        return true;
    }

    // Whether the server closed the connection within timeoutMs (any data
    // still arriving is read and dropped).
    bool closedByServer(int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        char buffer[4096];
        while (Clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (::poll(&p, 1, left > 0 ? left : 1) <= 0)
                continue;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN))
                return true;
        }
        return false;
    }

    std::string& received() { return m_received; }

private:
    bool fail()
    {
        close();
        return false;
    }

    int m_fd = -1;
    std::string m_received;
};

struct Answer {
    int status = 0; // 0: none came
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    std::string header(const std::string& name) const
    {
        const auto h = headers.find(name);
        return h == headers.end() ? std::string() : h->second;
    }
};

// Reads one answer from the connection (headers, then Content-Length bytes
// of body unless the request was HEAD), within timeoutMs.
inline Answer readAnswer(Connection& c, int timeoutMs = 5000, bool head = false)
{
    Answer a;
    std::string& buffer = c.received();
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t need = std::string::npos;
    std::size_t headerEnd = std::string::npos;
    for (;;) {
        if (headerEnd == std::string::npos) {
            headerEnd = buffer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                a.status = std::atoi(buffer.c_str() + 9);
                std::size_t line = buffer.find("\r\n") + 2;
                while (line < headerEnd) {
                    const std::size_t next = buffer.find("\r\n", line);
                    const std::string text = buffer.substr(line, next - line);
                    const std::size_t colon = text.find(':');
                    std::string name = text.substr(0, colon);
                    for (char& ch : name)
                        ch = char(std::tolower(static_cast<unsigned char>(ch)));
                    std::size_t v = colon + 1;
                    while (v < text.size() && text[v] == ' ')
                        ++v;
                    a.headers[name] = text.substr(v);
                    line = next + 2;
                }
                const std::size_t length = head || a.status == 304 ? 0 : std::strtoul(a.header("content-length").c_str(), nullptr, 10);
                need = headerEnd + 4 + length;
            }
        }
        if (need != std::string::npos && buffer.size() >= need) {
            a.body = buffer.substr(headerEnd + 4, need - headerEnd - 4);
            buffer.erase(0, need);
            return a;
        }
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        if (left <= 0)
            break;
        pollfd p{c.fd(), POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            break;
        char chunk[65536];
        const ssize_t n = ::recv(c.fd(), chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        buffer.append(chunk, std::size_t(n));
    }
    Answer none;
    none.status = need != std::string::npos ? a.status : 0;
    none.headers = a.headers;
    return none;
}

inline std::string requestText(const std::string& method, const std::string& target, const std::string& more = {})
{
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + more + "\r\n";
}

// One request on a new connection.
inline Answer request(unsigned short port, const std::string& method, const std::string& target,
                      const std::string& more = {}, int timeoutMs = 5000)
{
    Connection c(port);
    if (!c.isOpen() || !c.send(requestText(method, target, more + "Connection: close\r\n")))
        return {};
    return readAnswer(c, timeoutMs, method == "HEAD");
}

inline Answer get(unsigned short port, const std::string& target, const std::string& more = {})
{
    return request(port, "GET", target, more);
}

} // namespace httpprobe
