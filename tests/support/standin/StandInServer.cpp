#include "StandInServer.h"

#include "StandInSession.h"
#include "platform/db/EmbeddedStore.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace knit::standin {

// ---------------------------------------------------------------- control

bool StandInControl::takeDeadlock(const QString& statement)
{
    QMutexLocker lock(&mutex);
    // An empty text means nothing is armed. Matching ignores case, so "insert into mk" matches
    // "INSERT INTO MK_DAYMAKE (...)".
    if (deadlockText.isEmpty() || !statement.contains(deadlockText, Qt::CaseInsensitive))
        return false;
    deadlockText.clear();
    return true;
}

bool StandInControl::takeDrop(const QString& statement, SqlServerStandIn::DropPoint point)
{
    QMutexLocker lock(&mutex);
    // A drop armed for AfterStatement is not used up when it is checked before a statement; it
    // stays armed for the later check.
    if (dropText.isEmpty() || dropPoint != point || !statement.contains(dropText, Qt::CaseInsensitive))
        return false;
    dropText.clear();
    return true;
}

bool StandInControl::takeSilentCommit()
{
    QMutexLocker lock(&mutex);
    // std::exchange reads the flag and clears it in one step.
    return std::exchange(silenceCommit, false);
}

bool StandInControl::cancelsIgnored() const
{
    QMutexLocker lock(&mutex);
    return ignoreCancels;
}

int StandInControl::delay() const
{
    QMutexLocker lock(&mutex);
    return delayMs;
}

void StandInControl::countRoundTrip(int spid)
{
    QMutexLocker lock(&mutex);
    ++roundTrips[spid];
}

void StandInControl::setWaiting(int spid, bool on)
{
    QMutexLocker lock(&mutex);
    if (on)
        waiting.insert(spid);
    else
        waiting.remove(spid);
}

void StandInControl::recordBatch(const QString& text)
{
    QMutexLocker lock(&mutex);
    // While recording is off, batches are discarded rather than kept.
    if (recordBatches)
        batches << text;
}

// ---------------------------------------------------------------- server

Server::Server(QString storeFile, std::shared_ptr<const Clock> clock, std::shared_ptr<StandInControl> control)
    : m_storeFile(std::move(storeFile)), m_clock(std::move(clock)), m_control(std::move(control)),
      m_locks([this](LockTable::Session spid) {
          // Later, from the event loop: the grant may come from inside
          // another session's statement.
          if (QPointer<Session> session = m_sessions.value(spid))
              QMetaObject::invokeMethod(session, [session] {
                  // The session may have deleted itself between queueing and running, so the
                  // QPointer is checked again here.
                  if (session)
                      session->lockGranted();
              }, Qt::QueuedConnection);
      })
{
}

Server::~Server()
{
    // Sessions first: they give their locks back to the table.
    const QList<Session*> sessions = findChildren<Session*>(Qt::FindDirectChildrenOnly);
    // Qt deletes children only in ~QObject, after members such as m_locks are already gone, so the
    // sessions are deleted here while the table still exists.
    qDeleteAll(sessions);
}

QString Server::listen(quint16 port)
{
    m_listener = new QTcpServer(this);
    // Listens on loopback only. A failure is returned as text, and run turns it into the error
    // that waitUntilListening throws.
    if (!m_listener->listen(QHostAddress::LocalHost, port))
        return m_listener->errorString();
    connect(m_listener, &QTcpServer::newConnection, this, &Server::accept);
    return {};
}

quint16 Server::port() const { return m_listener ? m_listener->serverPort() : 0; }

void Server::accept()
{
    while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
        // Ids rise by one per connection and are never reused within a server's life.
        const int spid = m_nextSpid++;
        // Parenting lets ~Server find the session; m_sessions holds a QPointer, so a session that
        // has deleted itself reads as null.
        auto* session = new Session(*this, socket, spid);
        session->setParent(this);
        m_sessions.insert(spid, session);
    }
}

// ---------------------------------------------------------------- thread and API

StandInThread::StandInThread(QString storeFile, std::shared_ptr<const Clock> clock, std::shared_ptr<StandInControl> control,
                             quint16 port)
    : m_storeFile(std::move(storeFile)), m_clock(std::move(clock)), m_control(std::move(control)), m_requestedPort(port)
{
}

void StandInThread::run()
{
    QString error;
    std::unique_ptr<Server> server;
    try {
        db::openEmbeddedStore(m_storeFile, m_clock); // the store must open before anyone logs in
        server = std::make_unique<Server>(m_storeFile, m_clock, m_control);
        error = server->listen(m_requestedPort);
    } catch (const db::DbError& e) {
        error = e.message();
    }
    {
        QMutexLocker lock(&m_mutex);
        m_started = true;
        m_error = error;
        // The bound port is read back, so a request for port 0 publishes the port the system
        // chose.
        m_port = error.isEmpty() ? server->port() : 0;
        m_ready.wakeAll();
    }
    // On failure there is no event loop: run returns at once, which lets start join the thread.
    if (error.isEmpty())
        exec();
    // The server is destroyed on this thread, where its QObjects and sockets live.
    server.reset();
}

quint16 StandInThread::waitUntilListening()
{
    QMutexLocker lock(&m_mutex);
    // The loop guards against spurious wake-ups and also covers a call made before run has begun.
    while (!m_started)
        m_ready.wait(&m_mutex);
    if (!m_error.isEmpty())
        throw std::runtime_error(QStringLiteral("The SQL Server stand-in cannot start: %1").arg(m_error).toStdString());
    return m_port;
}

quint16 StandInThread::port()
{
    // Reads 0 until run has published the port, and 0 after a failed start.
    QMutexLocker lock(&m_mutex);
    return m_port;
}

} // namespace knit::standin
