#pragma once

#include <QDateTime>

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

} // namespace knit
