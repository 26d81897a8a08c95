/*
 * Wraps a QTimer owned by the tick source, which forwards each timeout to the handler stored by
 * the latest start.
 */
#include "TickSource.h"

#include <QTimer>

namespace knit {

QtTickSource::QtTickSource() : m_timer(new QTimer)
{
    m_timer->setTimerType(Qt::CoarseTimer);
    // With the timer as context, the connection ends when the destructor deletes the timer.
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
        if (m_onTick)
            m_onTick();
    });
}

QtTickSource::~QtTickSource()
{
    delete m_timer;
}

void QtTickSource::start(int intervalMs, std::function<void()> onTick)
{
    m_onTick = std::move(onTick);
    m_timer->start(intervalMs);
}

void QtTickSource::stop()
{
    m_timer->stop();
}

bool QtTickSource::isRunning() const
{
    return m_timer->isActive();
}

} // namespace knit
