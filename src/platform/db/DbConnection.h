#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace knit::db {

// A result read completely into memory when the statement runs. Every value is
// already in its display form: NULL as "", numbers with a point and no
// grouping, date-times as "YYYY-MM-DD HH:MM:SS".
struct ResultSet {
    QStringList columns;
    std::vector<QStringList> rows;
};

// An error that a backend raises instead of returning a failure result:
// a connection that cannot be made, a lost connection.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The answer to a request that would have committed a change never came: the
// link went, or the request timed out or was cancelled on its way. The server
// may have committed the change before the answer was lost, or never have
// seen it; only looking the change up tells which. Never a refusal: a change
// the server refused is a false result with the server's reason.
class ChangeInDoubt : public DbError {
public:
    using DbError::DbError;
};

// Why a begin is refused while the connection already has a transaction.
// Transactions do not nest on any backend: a second begin is refused, so an
// inner rollback can never be followed by an outer commit that reports success.
inline QString nestedTransactionRefused()
{
    return QStringLiteral("A transaction is already open on this connection.");
}

// One statement of a request that carries several (DbConnection::runTogether).
struct Step {
    enum class Kind { Read, Change };
    Kind kind;
    QString sql;

    static Step read(QString sql) { return {Kind::Read, std::move(sql)}; }
    static Step change(QString sql) { return {Kind::Change, std::move(sql)}; }
};

// What a step gave: a read its rows, a change its own row count.
struct StepResult {
    ResultSet rows;
    qint64 changed = 0;
};

// One open database connection. The data access classes are its only users.
// A statement the database rejects gives false and a message in *error; it
// never throws. Implementations: the embedded store and SQL Server over ODBC.
//
// A link that goes away throws DbError. A connection over a link that failed
// (or whose rollback failed) is opened afresh before its next statement, so
// nothing the server still holds for the old session (a transaction, its
// locks) can reach a later change; while the link cannot be made again, each
// statement throws DbError.
class DbConnection {
public:
    virtual ~DbConnection() = default;

    virtual bool query(const QString& sql, ResultSet& out, QString* error) = 0;
    // query() with a time limit of its own (seconds) instead of the
    // connection's, for a read that must notice a dead link quickly.
    // Backends without time limits run query().
    virtual bool queryWithin(int seconds, const QString& sql, ResultSet& out, QString* error)
    {
        Q_UNUSED(seconds);
        return query(sql, out, error);
    }
    // A change outside a transaction is committed by itself: its lost answer
    // throws ChangeInDoubt.
    virtual bool execute(const QString& sql, QString* error) = 0;
    // Rows inserted, updated or deleted by the statement of the last
    // successful execute(), not counting changes made by triggers, whatever
    // the session's NOCOUNT setting; 0 after a failed one. A change that
    // matched no row is told apart by this.
    virtual qint64 changedRows() const = 0;

    // Steps as query() and execute() would run them one after the other, in
    // one request where the backend takes them at once (SQL Server: one
    // batch, one round trip). out gets one result per step: a read's rows
    // (what it found before the later steps ran), a change's own count.
    // False at the first step that fails (*error says why); in a shared
    // request the steps after it may have run, so run several changes only
    // inside a transaction, whose rollback undoes them.
    virtual bool runTogether(const std::vector<Step>& steps, std::vector<StepResult>& out, QString* error);

    // Refused (false, nestedTransactionRefused()) while a transaction is open.
    virtual bool begin(QString* error) = 0;
    // Without an open transaction commit and rollback succeed and change nothing.
    // Whatever the server answers, both leave the connection with no transaction,
    // so the next begin works: a failed commit is rolled back before it returns,
    // and a rollback that fails for any reason but "no transaction" closes the
    // connection, whose end rolls back whatever the server still held.
    // A commit whose answer is lost throws ChangeInDoubt; so does a lost
    // answer to commitWith().
    virtual bool commit(QString* error) = 0;
    virtual bool rollback(QString* error) = 0;
    // The steps of the open transaction's last request and its commit, in one
    // request where the backend can (SQL Server: one batch, so the outcome of
    // the whole change is one answer): true when committed, out as
    // runTogether gives it. False when the server refused a step or the
    // commit (*error says why): nothing is committed and the transaction is
    // rolled back. Committed also when a change matched no row.
    virtual bool commitWith(const std::vector<Step>& steps, std::vector<StepResult>& out, QString* error)
    {
        if (runTogether(steps, out, error) && commit(error))
            return true;
        QString ignored;
        rollback(&ignored);
        return false;
    }

    // Whether the last call failed because the server chose this session as
    // a deadlock victim: the server has rolled back the whole transaction,
    // and the change may go through when it is tried again as a whole.
    // False after a call that succeeded, and on backends without deadlocks.
    virtual bool lastFailureWasDeadlock() const { return false; }
    // Whether the last call failed because a row with the same key is
    // stored already (a roll number taken in between).
    virtual bool lastFailureWasDuplicateKey() const { return false; }

    // What the connection reaches, for status displays (never a password).
    virtual QString description() const = 0;
};

inline bool DbConnection::runTogether(const std::vector<Step>& steps, std::vector<StepResult>& out, QString* error)
{
    out.clear();
    for (const Step& step : steps) {
        StepResult result;
        if (step.kind == Step::Kind::Read) {
            if (!query(step.sql, result.rows, error))
                return false;
        } else {
            if (!execute(step.sql, error))
                return false;
            result.changed = changedRows();
        }
        out.push_back(std::move(result));
    }
    return true;
}

} // namespace knit::db
