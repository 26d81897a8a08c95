#pragma once

#include "BatchSplit.h"
#include "CharacterColumns.h"
#include "ServerErrors.h"
#include "SessionLocks.h"
#include "TdsTokens.h"
#include "platform/db/TsqlDialect.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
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
// batches it runs on the session's own connection to the store.
//
// A batch is compiled whole before any of it runs, as SQL Server does: a
// syntax error, SQLite's own syntax, an unknown function, an unknown column
// of a known table or an undeclared variable anywhere answers SQL Server's
// error and nothing runs (not even a BEGIN TRANSACTION at its head). A
// statement naming a table the store lacks is compiled when it is reached
// (SQL Server's deferred name resolution): the statements before it run,
// and error 208 ends the batch. Then the statements run one by one, with
// SQL Server's errors and their reach (ErrorScope). Every plain literal
// ('...') is first put through the collation's code page, as SQL Server
// converts it; N'...' stays whole. A statement that has to wait for a lock
// parks the batch; it goes on when the lock comes (see SessionLocks).
class BatchEngine {
public:
    BatchEngine(Server& server, int spid, EngineLink link);
    ~BatchEngine(); // an open transaction rolls back, as when a client goes
    BatchEngine(const BatchEngine&) = delete;
    BatchEngine& operator=(const BatchEngine&) = delete;

    // Opens the session's connection to the store for the database the
    // login named; "" or why not.
    QString open(const QString& database);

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
    struct Savepoint {
        QString name;
        bool inStore; // a SQLite savepoint; false: set before the store's transaction began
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
        QString transactionName;       // of the outermost BEGIN TRAN name
        std::vector<Savepoint> savepoints;
    };
    // How a statement's text becomes the store's.
    enum class Pass { Compile, Run };

    void runBatch();
    void finishBatch();
    // The batch's first compile error (and its line), if any; statements
    // naming a table the store lacks are left for their turn.
    std::optional<ServerError> compile(int* line);
    std::optional<ServerError> compileStatement(const BatchStatement& statement, QSet<QString>& declared);
    std::optional<ServerError> compileSql(const QString& text);
    // The statement's text as the store runs it: variables replaced (at
    // compile, declared ones by NULL), plain literals through the code page,
    // writes into character columns and comparisons of char columns shaped,
    // then the dialect's translation.
    db::TsqlTranslation storeText(const QString& text);
    std::vector<TableColumn> columnsOf(const QString& table);
    Step runStatement(const BatchStatement& statement);
    Step runSet(const BatchStatement& statement);
    Step runDeclare(const BatchStatement& statement);
    Step runTransactionText(const BatchStatement& statement);
    Step runExec(const BatchStatement& statement);
    Step runAppLock(const BatchStatement& statement, size_t firstArgument, const QString& resultVariable);
    Step runReleaseAppLock(const BatchStatement& statement, size_t firstArgument, const QString& resultVariable);
    Step runSave(const BatchStatement& statement);
    Step rollbackToSavepoint(const BatchStatement& statement, const QString& name);
    Step runSql(const BatchStatement& statement, const QString& text);
    // A run-time error, with the reach SQL Server gives it.
    Step fail(const BatchStatement& statement, const ServerError& error);
    Step statementError(const BatchStatement& statement, const ServerError& error);
    Step deadlockVictim(const BatchStatement& statement);
    Step triggerError(const BatchStatement& statement, const QString& text);
    Step abortBatch(const BatchStatement& statement, std::initializer_list<ServerError> errors);

    // The store's write lock and the SQLite transaction under an open one.
    Acquired acquireStore(bool write);

    void beginTransaction(TokenWriter& out);
    bool commitTransaction(TokenWriter& out, QString* error);
    void rollbackTransaction(TokenWriter& out);
    void endTransaction(TokenWriter& out, EnvChange type);
    // The text with @@ROWCOUNT, @@TRANCOUNT, @@SPID and declared variables
    // replaced by their values; false (the name in *undeclared) for an
    // undeclared variable.
    bool substitute(const QString& text, QString* out, QString* undeclared, Pass pass = Pass::Run) const;
    // DONE status with the COUNT bit unless NOCOUNT is on.
    quint16 counted(quint16 status) const;

    Server& m_server;
    const int m_spid;
    EngineLink m_link;
    SessionLocks m_locks;

    std::shared_ptr<db::DbConnection> m_store;
    db::SqliteConnection* m_sqlite = nullptr;
    sqlite3* m_db = nullptr;

    QString m_database;
    State m_state;
    Batch m_batch;
    QHash<QString, std::vector<TableColumn>> m_columns; // of this batch
};

} // namespace knit::standin
