/*
 * Runs one database read per timer tick on the refresher's thread and publishes the page's data
 * after every read, whether it succeeded or failed. refresh opens a connection only when none is
 * held. On failure it drops the connection, keeps the last figures and marks them not current.
 * publish then turns whatever figures exist into JSON in the shared slot.
 */
#include "BoardRefresher.h"

#include "board/BoardReader.h"

namespace knit::board {

BoardRefresher::BoardRefresher(ConnectionFactory open, RefreshSettings settings, AnswerSlot& slot, Log log,
                               QObject* parent)
    : QObject(parent), m_open(std::move(open)), m_settings(settings), m_slot(slot), m_log(std::move(log))
{
}

void BoardRefresher::start()
{
    // The timer is created once, the first time start runs, as a child of this object, so it lives
    // on the refresher's thread.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::CoarseTimer);
        connect(m_timer, &QTimer::timeout, this, &BoardRefresher::refresh);
    }
    m_timer->start(m_settings.refreshSeconds * 1000);
    // Reads at once instead of waiting a whole interval for the first data.
    refresh();
}

void BoardRefresher::stop()
{
    if (m_timer)
        m_timer->stop();
}

void BoardRefresher::refresh()
{
    // Counted before the read, so failed reads are counted too.
    ++m_reads;
    QString failure;
    try {
        if (!m_connection)
            m_connection = m_open();
        if (!m_connection)
            throw BoardReadError(QStringLiteral("No database connection."));
        m_figures = computeBoard(readBoardInput(m_connection), m_settings.idleMinutes);
        m_current = true;
    } catch (const BoardReadError& e) {
        failure = e.message();
    } catch (const db::DbError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        // A new connection next time: the link may be the reason.
        m_connection.reset();
        m_current = false;
        if (!m_failureTold && m_log)
            m_log(QStringLiteral("the database gives no data (%1); trying again every %2 s")
                      .arg(failure)
                      .arg(m_settings.refreshSeconds));
        // Stays set through a run of failures, so only the first failure is logged. The recovery
        // line appears only after a logged failure.
        m_failureTold = true;
    } else if (m_failureTold) {
        m_failureTold = false;
        if (m_log)
            m_log(QStringLiteral("the database gives data again"));
    }
    publish();
}

void BoardRefresher::publish()
{
    const PageTiming timing{m_settings.refreshSeconds, m_settings.rotateSeconds};
    // Before the first successful read there are no figures, and the page gets empty lists.
    const QByteArray json = boardJson(m_figures ? &*m_figures : nullptr, m_current, timing);
    m_slot.publish(makeAnswer(json.toStdString()));
}

} // namespace knit::board
