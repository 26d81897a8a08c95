/*
 * Ties together the web server, the answer slot and the refresher, and manages the database
 * thread. The constructor moves the refresher onto that thread and arranges for it to be deleted
 * when the thread finishes. start listens first, then starts the thread and queues the refresher's
 * start. stop stops listening, stops the timer on its own thread and waits for the thread to end.
 * settingsRecordConnection builds the factory that opens each connection from the settings record.
 */
#include "BoardService.h"

#include "platform/DeviceSettings.h"
#include "startup/ConnectionHost.h"
#include "startup/SettingsStore.h"

#include <QFileInfo>

namespace knit::board {

BoardService::BoardService(BoardRefresher::ConnectionFactory open, const BoardSettings& settings,
                           BoardRefresher::Log log, http::Limits limits)
    : m_settings(settings),
      m_site(builtInPageFiles(), m_slot),
      m_server(m_site, limits),
      m_refresher(new BoardRefresher(std::move(open),
                                     {settings.refreshSeconds, settings.idleMinutes, settings.rotateSeconds}, m_slot,
                                     std::move(log)))
{
    m_databaseThread.setObjectName(QStringLiteral("board database"));
    m_refresher->moveToThread(&m_databaseThread);
    // Once the thread has run, its end schedules the refresher's deletion.
    QObject::connect(&m_databaseThread, &QThread::finished, m_refresher, &QObject::deleteLater);
}

BoardService::~BoardService()
{
    stop();
    if (!m_databaseThread.isFinished() && !m_databaseThread.isRunning()) {
        // Never started: the refresher was never handed to the thread's loop.
        delete m_refresher;
    }
}

void BoardService::start()
{
    m_server.start(m_settings.listen.host.toStdString(), m_settings.listen.port);
    m_databaseThread.start();
    // Queued, so the timer is created and the first read runs on the database thread, not the
    // caller's.
    QMetaObject::invokeMethod(m_refresher, &BoardRefresher::start, Qt::QueuedConnection);
}

void BoardService::stop()
{
    m_server.stop();
    if (m_databaseThread.isRunning()) {
        // Blocking, so the timer has stopped on its own thread before the loop is told to quit.
        QMetaObject::invokeMethod(m_refresher, &BoardRefresher::stop, Qt::BlockingQueuedConnection);
        m_databaseThread.quit();
        m_databaseThread.wait();
    }
}

void BoardService::refreshNow()
{
    // Without a running thread, the read runs directly on the caller's thread.
    if (!m_databaseThread.isRunning())
        return m_refresher->refresh();
    QMetaObject::invokeMethod(m_refresher, &BoardRefresher::refresh, Qt::BlockingQueuedConnection);
}

BoardRefresher::ConnectionFactory settingsRecordConnection(const BoardSettings& settings)
{
    // The path is copied so the factory stays usable after the settings object is gone.
    const QString record = settings.settingsRecord;
    return [record]() -> std::shared_ptr<db::DbConnection> {
        // Every call reads the record's items afresh and opens a new connection. Failures surface
        // as exceptions from OpenConnection.
        ConnectionHost host;
        host.setUserID(configItemFromFile(record, ConfigItem::UserId));
        host.setPassword(configItemFromFile(record, ConfigItem::Password));
        host.setDatabase(configItemFromFile(record, ConfigItem::Database));
        host.setServer(configItemFromFile(record, ConfigItem::Server));
        host.setBaseDir(QFileInfo(record).absolutePath());
        host.setOdbcOptions(DeviceSettings::load().database);
        host.OpenConnection();
        return host.Connection();
    };
}

} // namespace knit::board
