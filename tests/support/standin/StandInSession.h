#pragma once

#include "BatchSplit.h"
#include "StandInServer.h"
#include "TdsTokens.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <deque>

class QTcpSocket;
struct sqlite3;

namespace knit::db {
class DbConnection;
class SqliteConnection;
} // namespace knit::db

namespace knit::standin {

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
    Step triggerError(const BatchStatement& statement, const QString& text);
    Step abortBatch(const BatchStatement& statement, std::initializer_list<ServerError> errors);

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

} // namespace knit::standin
