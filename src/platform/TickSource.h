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

} // namespace knit
