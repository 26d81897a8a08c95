#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace knit {

// The clock timer of a screen: calls the handler at a fixed interval on the
// GUI thread. Screens receive it through their constructor, so that tests
// drive the ticks by hand instead of waiting on real time.
class TickSource {
public:
    virtual ~TickSource() = default;
    // Starts (or restarts) calling onTick every intervalMs milliseconds.
    virtual void start(int intervalMs, std::function<void()> onTick) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// The real timer.
class QtTickSource final : public TickSource {
public:
    QtTickSource();
    ~QtTickSource() override;
    void start(int intervalMs, std::function<void()> onTick) override;
    void stop() override;
    bool isRunning() const override;

private:
    QTimer* m_timer;
    std::function<void()> m_onTick;
};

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
