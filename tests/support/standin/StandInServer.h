#pragma once

#include "BatchSplit.h"
#include "SqlServerStandIn.h"
#include "StandInLocks.h"
#include "TdsTokens.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <deque>
#include <memory>

class QTcpServer;
class QTcpSocket;
struct sqlite3;

namespace knit::db {
class DbConnection;
class SqliteConnection;
} // namespace knit::db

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

    // One-shot faults: true (and disarmed) when the statement matches.
    bool takeDeadlock(const QString& statement);
    bool takeDrop(const QString& statement, SqlServerStandIn::DropPoint point);
    bool takeSilentCommit();
    bool cancelsIgnored() const;
    int delay() const;
    void countRoundTrip(int spid);
    void setWaiting(int spid, bool waiting);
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

// One client connection: TDS framing, login, and the batches of the session.
class Session : public QObject {
    Q_OBJECT
public:
    Session(Server& server, QTcpSocket* socket, int spid);
    ~Session() override;
    int spid() const { return m_spid; }
    // Its lock was granted: the parked statement goes on.
    void lockGranted();

private:
    enum class Step { Next, Parked, EndBatch, Gone };
    enum class Acquired { Granted, Parked, TimedOut, Deadlock };
    struct Message {
        PacketType type;
        QByteArray payload;
    };
    struct Batch {
        std::vector<BatchStatement> statements;
        size_t next = 0;
        TokenWriter out;
        QHash<QString, QVariant> variables; // DECLAREd @names, upper-cased
        bool running = false;
    };

    void readPackets();
    void handle(const Message& message);
    void takeNext();
    void answerLogin(const QByteArray& login);
    void startBatch(const QByteArray& payload);
    void transactionRequest(const QByteArray& payload);
    void attention();
    void send(const QByteArray& tokens);
    void flush();
    void drop();
    void closed();

    void runBatch();
    Step runStatement(const BatchStatement& statement);
    Step runSet(const BatchStatement& statement);
    Step runDeclare(const BatchStatement& statement);
    Step runTransactionText(const BatchStatement& statement);
    Step runExec(const BatchStatement& statement);
    Step runAppLock(const BatchStatement& statement, size_t firstArgument, const QString& resultVariable);
    Step runSql(const BatchStatement& statement, const QString& text);
    Step statementError(const BatchStatement& statement, int number, int severity, const QString& text, int state = 1);
    Step deadlockVictim(const BatchStatement& statement);

    // Locks: granted, parked (the statement runs again when granted), or
    // the wait timed out / made this session a deadlock victim.
    Acquired acquire(const QString& resource, LockMode mode, bool untilTransactionEnd, int timeoutMs);
    // The store's write lock and the SQLite transaction under an open one.
    Acquired acquireStore(bool write);
    void waitTimedOut();

    void beginTransaction(TokenWriter& out);
    bool commitTransaction(TokenWriter& out, QString* error);
    void rollbackTransaction(TokenWriter& out);
    void endStatementLocks();
    // The text with @@ROWCOUNT, @@TRANCOUNT, @@SPID and declared variables
    // replaced by their values; false (the name in *undeclared) for an
    // undeclared variable.
    bool substitute(const QString& text, QString* out, QString* undeclared) const;
    // DONE status with the COUNT bit unless NOCOUNT is on.
    quint16 counted(quint16 status) const;

    Server& m_server;
    QTcpSocket* m_socket;
    const int m_spid;
    QByteArray m_input;
    PacketType m_messageType = PacketType::SqlBatch;
    QByteArray m_message;
    std::deque<Message> m_queue;
    std::deque<std::pair<QDeadlineTimer, QByteArray>> m_outgoing;
    QTimer m_sendTimer;
    int m_packetSize = 4096;
    bool m_loggedIn = false;
    bool m_silent = false; // the link went dead: nothing more is answered

    std::shared_ptr<db::DbConnection> m_store;
    db::SqliteConnection* m_sqlite = nullptr;
    sqlite3* m_db = nullptr;

    // Session settings and state as SQL Server keeps them.
    bool m_noCount = false;
    bool m_xactAbort = false;
    int m_lockTimeoutMs = -1;
    int m_tranCount = 0;
    quint64 m_descriptor = 0;
    bool m_storeTransaction = false; // BEGIN IMMEDIATE ran on the store
    qint64 m_rowCount = 0;            // @@ROWCOUNT

    Batch m_batch;
    bool m_resumed = false;   // the current statement runs again after a wait
    bool m_waited = false;    // its lock was granted after waiting
    bool m_timedOut = false;  // its wait timed out
    bool m_parked = false;
    QTimer m_lockTimer;
    void setParked(bool parked);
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
