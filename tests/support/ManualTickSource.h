/*
 * A tick source that fires only when a test calls tick(); stop pauses it but keeps the handler, so
 * a later start or tick after start resumes it.
 */
#pragma once

#include "platform/TickSource.h"

#include <functional>

namespace knit {

// Ticks only when told: tick() runs the handler once (while started).
class ManualTickSource final : public TickSource {
public:
    void start(int intervalMs, std::function<void()> onTick) override
    {
        m_intervalMs = intervalMs;
        m_onTick = std::move(onTick);
        m_running = true;
    }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    int intervalMs() const { return m_intervalMs; }

    void tick()
    {
        if (m_running && m_onTick)
            m_onTick();
    }
    // Each tick checks the running flag, so a handler that calls stop ends the remaining ticks of
    // the loop.
    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            tick();
    }

private:
    std::function<void()> m_onTick;
    int m_intervalMs = 0;
    bool m_running = false;
};

} // namespace knit
