#pragma once

// A load generator for the shift board's server over loopback: viewers that
// poll on connections they keep (as browsers do), all at the same moment of
// each interval, or one after another on new connections; bounded in count
// and time. Every answer's time from request to its last byte is kept. Like
// browsers, the viewers take gzip.
#include "support/HttpProbe.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace knit::bench {

inline const std::string TakesGzip = "Accept-Encoding: gzip, deflate\r\n";

struct Latencies {
    std::vector<double> ms; // of answers with status 200 (or 304)
    int failures = 0;

    void add(const Latencies& other)
    {
        ms.insert(ms.end(), other.ms.begin(), other.ms.end());
        failures += other.failures;
    }
    double quantile(double q) const
    {
        if (ms.empty())
            return -1;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t i = std::min(sorted.size() - 1, std::size_t(q * double(sorted.size())));
        return sorted[i];
    }
    double max() const { return ms.empty() ? -1 : *std::max_element(ms.begin(), ms.end()); }
};

// How far an answer has come in: complete once its headers and
// Content-Length bytes are in (status 0 until the headers are).
struct Arrival {
    std::string bytes;
    int status = 0;
    std::size_t need = std::string::npos;

    bool complete()
    {
        if (need == std::string::npos) {
            const std::size_t end = bytes.find("\r\n\r\n");
            if (end == std::string::npos)
                return false;
            status = std::atoi(bytes.c_str() + 9);
            std::size_t length = 0;
            const std::size_t at = bytes.find("Content-Length: ");
            if (at != std::string::npos && at < end)
                length = std::strtoul(bytes.c_str() + at + 16, nullptr, 10);
            need = end + 4 + length;
        }
        return bytes.size() >= need;
    }
};

// `viewers` connections, each asking for target at the start of every
// interval for `rounds` intervals; an answer not complete within 5 s counts
// as a failure. Answers are read as their bytes arrive, on every connection
// at once, so that no viewer waits for another's answer to be read.
inline Latencies pollingViewers(unsigned short port, int viewers, std::chrono::milliseconds interval, int rounds,
                                const std::string& target = "/data.json")
{
    using Clock = std::chrono::steady_clock;
    Latencies result;
    std::vector<httpprobe::Connection> connections(static_cast<std::size_t>(viewers));
    for (auto& c : connections)
        if (!c.open(port))
            ++result.failures;
    const std::string request = httpprobe::requestText("GET", target, TakesGzip);
    auto roundStart = Clock::now();
    std::vector<char> chunk(1 << 16);
    for (int round = 0; round < rounds; ++round) {
        std::this_thread::sleep_until(roundStart);
        std::vector<Clock::time_point> sent(connections.size());
        std::vector<Arrival> arriving(connections.size());
        std::vector<bool> waiting(connections.size(), false);
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (!connections[i].isOpen())
                continue;
            sent[i] = Clock::now();
            waiting[i] = connections[i].send(request);
            if (!waiting[i])
                ++result.failures;
        }
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        std::size_t left = std::size_t(std::count(waiting.begin(), waiting.end(), true));
        std::vector<pollfd> fds;
        std::vector<std::size_t> which;
        while (left > 0 && Clock::now() < deadline) {
            fds.clear();
            which.clear();
            for (std::size_t i = 0; i < connections.size(); ++i)
                if (waiting[i]) {
                    fds.push_back({connections[i].fd(), POLLIN, 0});
                    which.push_back(i);
                }
            if (::poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            for (std::size_t k = 0; k < fds.size(); ++k) {
                if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const std::size_t i = which[k];
                const ssize_t n = ::recv(connections[i].fd(), chunk.data(), chunk.size(), 0);
                if (n > 0)
                    arriving[i].bytes.append(chunk.data(), std::size_t(n));
                const bool done = n > 0 && arriving[i].complete();
                if (!done && n > 0)
                    continue;
                waiting[i] = false;
                --left;
                if (done && (arriving[i].status == 200 || arriving[i].status == 304)) {
                    result.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent[i]).count());
                } else {
                    ++result.failures;
                    connections[i].open(port);
                }
            }
        }
        result.failures += int(left);
        roundStart += interval;
    }
    return result;
}

// `count` viewers one after another, each on a new connection.
inline Latencies newViewers(unsigned short port, int count, const std::string& target = "/data.json")
{
    using Clock = std::chrono::steady_clock;
    Latencies result;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const httpprobe::Answer a = httpprobe::get(port, target, TakesGzip);
        if (a.status == 200)
            result.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        else
            ++result.failures;
    }
    return result;
}

} // namespace knit::bench
