#pragma once

#include "SqlServerStandIn.h"
#include "StandInLocks.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWaitCondition>

#include <memory>

class QTcpServer;

namespace knit::standin {

// What the test's thread sets and reads while the stand-in runs.
struct StandInControl {
    mutable QMutex mutex;
    QString deadlockText;
    QString dropText;
    SqlServerStandIn::DropPoint dropPoint = SqlServerStandIn::DropPoint::BeforeStatement;
    bool silenceCommit = false;
    bool ignoreCancels = false;
    int delayMs = 0;
    QMap<int, qint64> roundTrips;
    QSet<int> waiting; // sessions parked on a lock
    bool recordBatches = false;
    QStringList batches; // every SQL batch received while recordBatches is on

    // One-shot faults: true (and disarmed) when the statement matches.
    bool takeDeadlock(const QString& statement);
    bool takeDrop(const QString& statement, SqlServerStandIn::DropPoint point);
    bool takeSilentCommit();
    bool cancelsIgnored() const;
    int delay() const;
    void countRoundTrip(int spid);
    void setWaiting(int spid, bool waiting);
    void recordBatch(const QString& text);
};

class Session;

// The listener and what sessions share: the lock table, transaction
// descriptors and process ids. Lives in the stand-in's thread.
class Server : public QObject {
    Q_OBJECT
public:
    Server(QString storeFile, std::shared_ptr<const Clock> clock, std::shared_ptr<StandInControl> control);
    ~Server() override;
    // Listens on 127.0.0.1; "" or why not.
    QString listen(quint16 port);
    quint16 port() const;

    const QString& storeFile() const { return m_storeFile; }
    const std::shared_ptr<const Clock>& clock() const { return m_clock; }
    StandInControl& control() { return *m_control; }
    LockTable& locks() { return m_locks; }
    quint64 nextTransactionDescriptor() { return ++m_descriptor; }

private:
    void accept();

    QString m_storeFile;
    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<StandInControl> m_control;
    QTcpServer* m_listener = nullptr;
    LockTable m_locks;
    QHash<int, QPointer<Session>> m_sessions;
    quint64 m_descriptor = 0;
    int m_nextSpid = 51;
};

// The stand-in's thread: builds the server there and runs its event loop.
class StandInThread : public QThread {
public:
    StandInThread(QString storeFile, std::shared_ptr<const Clock> clock, std::shared_ptr<StandInControl> control,
                  quint16 port);
    // Waits until it listens; the port or throws std::runtime_error.
    quint16 waitUntilListening();
    quint16 port();

protected:
    void run() override;

private:
    QString m_storeFile;
    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<StandInControl> m_control;
    quint16 m_requestedPort;
    QMutex m_mutex;
    QWaitCondition m_ready;
    bool m_started = false;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace knit::standin
