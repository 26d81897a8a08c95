#include "SqlServerStandIn.h"

#include "StandInServer.h"
#include "platform/db/OdbcConnection.h"

#include <QDeadlineTimer>
#include <QThread>

namespace knit::standin {

// The control is made once and handed to every thread that start builds, so armed faults,
// round-trip counts and recorded batches survive a stop and a later start.
SqlServerStandIn::SqlServerStandIn() : m_control(std::make_shared<StandInControl>()) {}

SqlServerStandIn::~SqlServerStandIn() { stop(); }

void SqlServerStandIn::start(const QString& storeFile, std::shared_ptr<const Clock> clock, quint16 port)
{
    // A second start first shuts the running thread down, so there are never two listeners.
    stop();
    if (!clock)
        clock = std::make_shared<SystemClock>();
    auto thread = std::make_unique<StandInThread>(storeFile, std::move(clock), m_control, port);
    thread->start();
    try {
        // When the store cannot open or the port cannot be bound, run skips its event loop and
        // returns, so wait() joins the finished thread before the exception leaves; m_thread stays
        // null and isRunning stays false.
        thread->waitUntilListening();
    } catch (...) {
        thread->wait();
        throw;
    }
    // The thread is kept only once it listens, so isRunning and port never describe a half-started
    // server.
    m_thread = std::move(thread);
}

void SqlServerStandIn::stop()
{
    if (!m_thread)
        return;
    // quit ends exec() inside run, which then destroys the Server and its sessions on its own
    // thread; wait blocks until that teardown is done.
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

bool SqlServerStandIn::isRunning() const { return m_thread != nullptr; }

quint16 SqlServerStandIn::port() const { return m_thread ? m_thread->port() : 0; }

QString SqlServerStandIn::server() const { return QStringLiteral("127.0.0.1,%1").arg(port()); }

QString SqlServerStandIn::connectionString(const QString& database, const QString& user, const QString& password) const
{
    return db::sqlServerConnectionString(QStringLiteral("FreeTDS"), server(), database, user, password);
}

QString SqlServerStandIn::freeTdsDriverMissing()
{
    if (db::installedOdbcDrivers().contains(QStringLiteral("FreeTDS")))
        return {};
    return QStringLiteral("The FreeTDS ODBC driver is not registered with the driver manager (odbcinst -q -d); "
                          "install the tdsodbc package (scripts/setup.sh).");
}

void SqlServerStandIn::failNextAsDeadlock(const QString& text)
{
    QMutexLocker lock(&m_control->mutex);
    m_control->deadlockText = text;
}

void SqlServerStandIn::ignoreCancels(bool on)
{
    QMutexLocker lock(&m_control->mutex);
    m_control->ignoreCancels = on;
}

void SqlServerStandIn::silenceNextCommit()
{
    QMutexLocker lock(&m_control->mutex);
    m_control->silenceCommit = true;
}

void SqlServerStandIn::dropLinkAt(const QString& text, DropPoint point)
{
    QMutexLocker lock(&m_control->mutex);
    m_control->dropText = text;
    m_control->dropPoint = point;
}

void SqlServerStandIn::setRoundTripDelay(int milliseconds)
{
    QMutexLocker lock(&m_control->mutex);
    // Negative delays are clamped, so -5 holds nothing.
    m_control->delayMs = std::max(0, milliseconds);
}

int SqlServerStandIn::waitingSessions() const
{
    QMutexLocker lock(&m_control->mutex);
    return int(m_control->waiting.size());
}

bool SqlServerStandIn::waitForWaiting(int count, int timeoutMs) const
{
    // A negative timeoutMs makes a QDeadlineTimer that never expires, so the loop then waits until
    // the count matches.
    QDeadlineTimer deadline(timeoutMs);
    // The count must equal count exactly, so more waiters than asked for also keeps the loop
    // polling.
    while (waitingSessions() != count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

QMap<int, qint64> SqlServerStandIn::roundTrips() const
{
    QMutexLocker lock(&m_control->mutex);
    return m_control->roundTrips;
}

qint64 SqlServerStandIn::roundTrips(int spid) const
{
    QMutexLocker lock(&m_control->mutex);
    // A spid that never sent anything reads as 0.
    return m_control->roundTrips.value(spid);
}

qint64 SqlServerStandIn::totalRoundTrips() const
{
    QMutexLocker lock(&m_control->mutex);
    qint64 total = 0;
    // std::as_const keeps the shared QMap from detaching while it is iterated under the lock.
    for (qint64 n : std::as_const(m_control->roundTrips))
        total += n;
    return total;
}

void SqlServerStandIn::resetRoundTrips()
{
    QMutexLocker lock(&m_control->mutex);
    m_control->roundTrips.clear();
}

bool SqlServerStandIn::faultPending() const
{
    QMutexLocker lock(&m_control->mutex);
    // Only the one-shot faults count; ignoreCancels and the round-trip delay are settings that are
    // never used up.
    return !m_control->deadlockText.isEmpty() || !m_control->dropText.isEmpty() || m_control->silenceCommit;
}

void SqlServerStandIn::recordBatches(bool on)
{
    QMutexLocker lock(&m_control->mutex);
    m_control->recordBatches = on;
}

QStringList SqlServerStandIn::takeBatches()
{
    QMutexLocker lock(&m_control->mutex);
    // The list is taken and replaced by an empty one in one locked step, so a batch recorded at
    // the same moment lands in exactly one of the two lists.
    return std::exchange(m_control->batches, {});
}

} // namespace knit::standin
