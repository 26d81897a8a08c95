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

// Why a begin is refused while the connection already has a transaction.
// Transactions do not nest on any backend: a second begin is refused, so an
// inner rollback can never be followed by an outer commit that reports success.
inline QString nestedTransactionRefused()
{
    return QStringLiteral("A transaction is already open on this connection.");
}

// One open database connection. The data access classes are its only users.
// A statement the database rejects gives false and a message in *error; it
// never throws. Implementations: the embedded store and SQL Server over ODBC.
class DbConnection {
public:
    virtual ~DbConnection() = default;

    virtual bool query(const QString& sql, ResultSet& out, QString* error) = 0;
    virtual bool execute(const QString& sql, QString* error) = 0;
    // Rows inserted, updated or deleted by the statement of the last
    // successful execute(), not counting changes made by triggers, whatever
    // the session's NOCOUNT setting; 0 after a failed one. A change that
    // matched no row is told apart by this.
    virtual qint64 changedRows() const = 0;

    // A read and then a change, as query(read) and execute(change) would run
    // them, in one request where the backend takes both at once (SQL Server:
    // one batch, a round trip fewer). out is what the read found before the
    // change; changedRows() is the change's own count. Run it inside a
    // transaction: when the read fails in a shared batch the change may have
    // run, and only the transaction's rollback undoes it.
    virtual bool queryThenExecute(const QString& read, ResultSet& out, const QString& change, QString* error)
    {
        return query(read, out, error) && execute(change, error);
    }

    // Refused (false, nestedTransactionRefused()) while a transaction is open.
    virtual bool begin(QString* error) = 0;
    // Without an open transaction commit and rollback succeed and change nothing.
    // Whatever the server answers (short of a lost link, which throws
    // DbError), both leave the connection with no transaction, so the next
    // begin works: a failed commit is rolled back before it returns, and a
    // rollback of a transaction the server had already ended succeeds.
    virtual bool commit(QString* error) = 0;
    virtual bool rollback(QString* error) = 0;

    // Whether the last call failed because the server chose this session as
    // a deadlock victim: the server has rolled back the whole transaction,
    // and the change may go through when it is tried again as a whole.
    // False after a call that succeeded, and on backends without deadlocks.
    virtual bool lastFailureWasDeadlock() const { return false; }

    // What the connection reaches, for status displays (never a password).
    virtual QString description() const = 0;
};

} // namespace knit::db
