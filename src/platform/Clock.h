#pragma once

#include <QDateTime>
#include <QElapsedTimer>

namespace knit {

// Source of "now" for everything that must be settable in tests: the embedded
// store's GETDATE() and anything else that would otherwise read the PC clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Time that passes on this PC, in milliseconds from some start, whatever the
// PC's wall clock is set to: for how old a reading is.
class SteadyClock {
public:
    virtual ~SteadyClock() = default;
    virtual qint64 milliseconds() const = 0;
};

class SystemSteadyClock final : public SteadyClock {
public:
    SystemSteadyClock() { m_start.start(); }
    qint64 milliseconds() const override { return m_start.elapsed(); }

private:
    QElapsedTimer m_start;
};

} // namespace knit
