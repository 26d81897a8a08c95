#pragma once

#include "platform/Clock.h"

#include <QDateTime>

namespace knit {

// A clock that stands still until it is set or advanced.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(8, 0))) : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};

// A steady clock that moves only when told to.
class ManualSteadyClock final : public SteadyClock {
public:
    qint64 milliseconds() const override { return m_ms; }
    void advanceMs(qint64 ms) { m_ms += ms; }

private:
    qint64 m_ms = 0;
};

} // namespace knit
