#pragma once

#include "BatchSplit.h"
#include "ServerErrors.h"
#include "SessionLocks.h"
#include "TdsTokens.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace knit::db {
class DbConnection;
class SqliteConnection;
} // namespace knit::db

namespace knit::standin {

class Server;

// What the engine asks of the link it answers over.
struct EngineLink {
    std::function<void(const QByteArray&)> answer; // the tokens of a finished batch
    std::function<void()> drop;                    // a fault: the link is cut now
    std::function<void()> silence;                 // a fault: nothing more is answered
};

// The session as SQL Server keeps it: its settings, its transaction and the
// batches it runs on the session's own connection to the store, statement by
// statement, with SQL Server's errors. A statement that has to wait for a
// lock parks the batch; it goes on when the lock comes (see SessionLocks).
class BatchEngine {
public:
    BatchEngine(Server& server, int spid, EngineLink link);
    ~BatchEngine(); // an open transaction rolls back, as when a client goes
    BatchEngine(const BatchEngine&) = delete;
    BatchEngine& operator=(const BatchEngine&) = delete;

    // Opens the session's connection to the store; "" or why not.
    QString open();

    bool running() const { return m_batch.running; }
    // Runs a batch; its answer goes to the link when it ends (at once, or
    // after the waits of its statements).
    void startBatch(const QString& text);
    // Its lock was granted: the parked statement goes on.
    void lockGranted();
    // A cancel: a running batch ends where it stands; what it answered so
    // far, to be followed by the cancel's DONE.
    TokenWriter cancel();

    // A transaction-manager request (begin 5, commit 7, rollback 8), with the
    // flag that asks for a new transaction right after; its whole answer, or
    // nothing when the link fell silent.
    std::optional<QByteArray> transactionRequest(quint16 type, bool beginNew);

private:
    enum class Step { Next, Parked, EndBatch, Gone };
    using Acquired = SessionLocks::Acquired;
    struct Batch {
        std::vector<BatchStatement> statements;
        size_t next = 0;
        TokenWriter out;
        QHash<QString, QVariant> variables; // DECLAREd @names, upper-cased
        bool running = false;
    };
    // Settings and state of the session as SQL Server keeps them.
    struct State {
        bool noCount = false;
        bool xactAbort = false;
        int lockTimeoutMs = -1;
        int tranCount = 0;
        quint64 descriptor = 0;
        bool storeTransaction = false; // BEGIN IMMEDIATE ran on the store
        qint64 rowCount = 0;           // @@ROWCOUNT
    };

    void runBatch();
    Step runStatement(const BatchStatement& statement);
    Step runSet(const BatchStatement& statement);
    Step runDeclare(const BatchStatement& statement);
    Step runTransactionText(const BatchStatement& statement);
    Step runExec(const BatchStatement& statement);
    Step runAppLock(const BatchStatement& statement, size_t firstArgument, const QString& resultVariable);
    Step runSql(const BatchStatement& statement, const QString& text);
    Step statementError(const BatchStatement& statement, const ServerError& error);
    Step deadlockVictim(const BatchStatement& statement);
    Step triggerError(const BatchStatement& statement, const QString& text);
    Step abortBatch(const BatchStatement& statement, std::initializer_list<ServerError> errors);

    // The store's write lock and the SQLite transaction under an open one.
    Acquired acquireStore(bool write);

    void beginTransaction(TokenWriter& out);
    bool commitTransaction(TokenWriter& out, QString* error);
    void rollbackTransaction(TokenWriter& out);
    // The text with @@ROWCOUNT, @@TRANCOUNT, @@SPID and declared variables
    // replaced by their values; false (the name in *undeclared) for an
    // undeclared variable.
    bool substitute(const QString& text, QString* out, QString* undeclared) const;
    // DONE status with the COUNT bit unless NOCOUNT is on.
    quint16 counted(quint16 status) const;

    Server& m_server;
    const int m_spid;
    EngineLink m_link;
    SessionLocks m_locks;

    std::shared_ptr<db::DbConnection> m_store;
    db::SqliteConnection* m_sqlite = nullptr;
    sqlite3* m_db = nullptr;

    State m_state;
    Batch m_batch;
};

} // namespace knit::standin
