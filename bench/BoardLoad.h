#pragma once

// A load generator for the shift board's server over loopback: viewers that
// poll on connections they keep (as browsers do), all at the same moment of
// each interval, or one after another on new connections; bounded in count
// and time. Every answer's time from request to its last byte is kept.
#include "support/HttpProbe.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace knit::bench {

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

// `viewers` connections, each asking for target at the start of every
// interval for `rounds` intervals; an answer not complete within 5 s counts
// as a failure.
inline Latencies pollingViewers(unsigned short port, int viewers, std::chrono::milliseconds interval, int rounds,
                                const std::string& target = "/data.json")
{
    using Clock = std::chrono::steady_clock;
    Latencies result;
    std::vector<httpprobe::Connection> connections(static_cast<std::size_t>(viewers));
    for (auto& c : connections)
        if (!c.open(port))
            ++result.failures;
    const std::string request = httpprobe::requestText("GET", target);
    auto roundStart = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        std::this_thread::sleep_until(roundStart);
        std::vector<Clock::time_point> sent(connections.size());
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
        while (left > 0 && Clock::now() < deadline) {
            std::vector<pollfd> fds;
            std::vector<std::size_t> which;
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
                // The answer is already arriving: read it whole.
                const httpprobe::Answer a = httpprobe::readAnswer(connections[i], 5000);
                waiting[i] = false;
                --left;
                if (a.status == 200 || a.status == 304)
                    result.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent[i]).count());
                else {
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
        const httpprobe::Answer a = httpprobe::get(port, target);
        if (a.status == 200)
            result.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        else
            ++result.failures;
    }
    return result;
}

} // namespace knit::bench
