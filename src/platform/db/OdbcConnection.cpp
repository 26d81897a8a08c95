#include "OdbcConnection.h"

#include "OdbcText.h"
#include "UnicodeLiterals.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Last, so that the macros of windows.h reach no other header.
#include "OdbcApi.h"

namespace knit::db {

// Every call goes through the wide (UTF-16) ODBC functions, so Korean text
// reaches the driver unchanged on Windows and on unixODBC alike.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters must be UTF-16 code units");

namespace {

const QString FreeTdsDriver = QStringLiteral("FreeTDS");
const QString Driver18 = QStringLiteral("ODBC Driver 18 for SQL Server");
const QString Driver17 = QStringLiteral("ODBC Driver 17 for SQL Server");
// TDS 7.4 is what SQL Server 2012 and later speak; older servers answer
// with their own version and the driver follows.
const QString FreeTdsProtocol = QStringLiteral("7.4");
const QString SqlServerPort = QStringLiteral("1433");
const QString PasswordMask = QStringLiteral("****");

// The change's own row count, asked for in the change's batch right after it
// (SQL Server only). The counts a driver reports cannot tell whether a change
// matched: after SET NOCOUNT ON, which the shift list's statement sends and
// which lasts for the session on SQL Server, the server sends no count at all
// and every change would read 0; a trigger's statements report their own
// counts ahead of the statement's, which FreeTDS keeps in place of the
// statement's and a sum would add to it. @@ROWCOUNT right after the statement
// is the statement's own count, whatever NOCOUNT says and whatever its
// triggers did, and costs no extra round trip.
const QString OwnRowCount = QStringLiteral("\r\nSELECT @@ROWCOUNT");
// SQL Server's transactions as batch text (OdbcConnection::endAsText), and
// the transaction opened for a driver to end (OdbcConnection::settleDriver).
const QString BeginTransaction = QStringLiteral("BEGIN TRANSACTION");
const QString CommitTransaction = QStringLiteral("COMMIT TRANSACTION");
const QString RollbackTransaction = QStringLiteral("ROLLBACK TRANSACTION");
// SQL Server's number for "chosen as the deadlock victim"; SQLSTATE 40001 is
// the same for ODBC ("serialization failure").
constexpr SQLINTEGER DeadlockVictim = 1205;

std::vector<SQLWCHAR> wide(const QString& text)
{
    std::vector<SQLWCHAR> buffer(static_cast<size_t>(text.size()) + 1, 0);
    std::copy(text.utf16(), text.utf16() + text.size(), buffer.begin());
    return buffer;
}

// A plain copy: QString::fromUtf16 would drop a leading byte-order mark.
QString fromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString(reinterpret_cast<const QChar*>(text), length);
}

// An ODBC handle that frees itself.
class Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &m_handle)))
            m_handle = SQL_NULL_HANDLE;
    }
    ~Handle()
    {
        if (m_handle != SQL_NULL_HANDLE)
            SQLFreeHandle(m_type, m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLHANDLE get() const { return m_handle; }
    SQLSMALLINT type() const { return m_type; }
    explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }

private:
    SQLSMALLINT m_type;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

// The diagnostic records of a handle after a failed call.
struct Diagnostics {
    QStringList messages;
    bool linkLost = false; // SQLSTATE class 08: the connection itself failed
    bool deadlock = false; // the server chose this session as a deadlock victim

    QString text() const { return messages.join(QLatin1Char('\n')); }
};

Diagnostics diagnostics(const Handle& handle, SQLRETURN rc)
{
    Diagnostics result;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLSMALLINT length = 0;
        SQLRETURN got = SQLGetDiagRecW(handle.type(), handle.get(), record, state, &native, message.data(),
                                       static_cast<SQLSMALLINT>(message.size()), &length);
        if (got == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            message.resize(static_cast<size_t>(length) + 1);
            got = SQLGetDiagRecW(handle.type(), handle.get(), record, state, &native, message.data(),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(got))
            break;
        const QString text = fromWide(message.data(), qMin<qsizetype>(length, message.size() - 1));
        if (!result.messages.contains(text))
            result.messages.append(text);
        if (state[0] == u'0' && state[1] == u'8')
            result.linkLost = true;
        if (native == DeadlockVictim || fromWide(state, 5) == QLatin1String("40001"))
            result.deadlock = true;
    }
    if (result.messages.isEmpty())
        result.messages.append(QStringLiteral("The ODBC call failed (return code %1).").arg(rc));
    return result;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// An environment handle set up for ODBC 3 behaviour.
std::unique_ptr<Handle> openEnvironment()
{
    auto env = std::make_unique<Handle>(SQL_HANDLE_ENV, SQLHANDLE{});
    if (!*env)
        return nullptr;
    SQLSetEnvAttr(env->get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return env;
}

class OdbcConnection final : public DbConnection {
public:
    // Connects or throws DbError with the driver's messages, in which every
    // password of the connection string is masked.
    OdbcConnection(const QString& connectionString, OdbcOptions options);
    ~OdbcConnection() override;

    bool query(const QString& sql, ResultSet& out, QString* error) override;
    bool execute(const QString& sql, QString* error) override;
    bool queryThenExecute(const QString& read, ResultSet& out, const QString& change, QString* error) override;
    qint64 changedRows() const override { return m_changedRows; }
    bool begin(QString* error) override;
    bool commit(QString* error) override;
    bool rollback(QString* error) override;
    bool lastFailureWasDeadlock() const override { return m_lastFailureWasDeadlock; }
    QString description() const override { return m_description; }

private:
    // Runs the statement; false with *error set when the driver refuses it.
    bool run(Handle& statement, const QString& sql, QString* error);
    // Steps through every result of the batch, so that the whole batch has
    // run and an error in any part of it counts, and reads each result that
    // has columns into *read, in the batch's order (none with nullptr).
    bool readResults(Handle& statement, std::vector<ResultSet>* read, QString* error);
    // SQL Server: runs the batch with OwnRowCount after it, reads its results
    // into *read and takes changedRows() from the last one.
    bool runCounted(Handle& statement, const QString& batch, std::vector<ResultSet>& read, QString* error);
    // Reads the current result set into memory.
    bool readResult(Handle& statement, SQLSMALLINT columns, ResultSet& out, QString* error);
    // Steps past every remaining result so that the whole batch has run;
    // adds the row counts of the results it passes to *changed.
    bool drainResults(Handle& statement, QString* error, qint64* changed);
    // Sets *error from the handle's diagnostics; a lost link throws DbError.
    bool failed(const Handle& handle, SQLRETURN rc, QString* error);
    bool endTransaction(SQLSMALLINT completion, QString* error);
    bool setAutocommit(bool on, QString* error);
    bool autocommitIsOn() const;
    bool settleDriver();
    // Ends SQL Server's transaction, kept as batch text (see begin()).
    bool endAsText(const QString& sql, bool commit, QString* error);
    // Runs a batch and steps through all its results (their rows unread).
    bool runBatch(const QString& sql, QString* error);

    std::unique_ptr<Handle> m_env;
    std::unique_ptr<Handle> m_dbc;
    bool m_connected = false;
    bool m_inTransaction = false;
    // The server is SQL Server: a change's count from OwnRowCount, the
    // transaction as batch text (see endAsText()).
    bool m_sqlServer = false;
    bool m_beginPending = false; // SQL Server: BEGIN TRANSACTION goes with the next batch
    bool m_lastFailureWasDeadlock = false; // of the last call
    qint64 m_changedRows = 0; // of the last execute()
    QString m_description;
    OdbcOptions m_options;
};

OdbcConnection::OdbcConnection(const QString& connectionString, OdbcOptions options) : m_options(options)
{
    QStringList secrets;
    QStringList shown;
    for (const auto& [key, value] : parseOdbcAttributes(connectionString)) {
        if (key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0)
            m_sqlServer = isSqlServerDriver(value);
        if (key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0) {
            if (!value.isEmpty())
                secrets << value << odbcBraced(value);
        } else {
            shown << key + QLatin1Char('=') + value;
        }
    }
    m_description = QStringLiteral("ODBC: ") + shown.join(QStringLiteral(", "));

    m_env = openEnvironment();
    if (m_env)
        m_dbc = std::make_unique<Handle>(SQL_HANDLE_DBC, m_env->get());
    if (!m_env || !*m_dbc)
        throw DbError(QStringLiteral("The ODBC driver manager could not be loaded."));

    // A server that does not answer must not hold the terminal for long.
    SQLSetConnectAttrW(m_dbc->get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN{15}), 0);
    // Requests other than statements (commit, rollback) wait no longer than
    // a statement; drivers without the attribute keep their own behaviour
    // (FreeTDS takes it for the login alone: it is given the limit in the
    // connection string, see sqlServerConnectionString).
    SQLSetConnectAttrW(m_dbc->get(), SQL_ATTR_CONNECTION_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(0, m_options.statementTimeoutSeconds))), 0);

    std::vector<SQLWCHAR> in = wide(connectionString);
    const SQLRETURN rc = SQLDriverConnectW(m_dbc->get(), nullptr, in.data(), static_cast<SQLSMALLINT>(connectionString.size()),
                                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        QString message = diagnostics(*m_dbc, rc).text();
        for (const QString& secret : std::as_const(secrets))
            message.replace(secret, PasswordMask);
        throw DbError(message);
    }
    m_connected = true;
}

OdbcConnection::~OdbcConnection()
{
    if (m_inTransaction && m_sqlServer) {
        if (!m_beginPending) {
            Handle statement(SQL_HANDLE_STMT, m_dbc->get());
            if (statement) {
                std::vector<SQLWCHAR> text = wide(RollbackTransaction);
                SQLExecDirectW(statement.get(), text.data(), static_cast<SQLINTEGER>(RollbackTransaction.size()));
            }
        }
    } else if (m_inTransaction) {
        SQLEndTran(SQL_HANDLE_DBC, m_dbc->get(), SQL_ROLLBACK);
    }
    if (m_connected)
        SQLDisconnect(m_dbc->get());
}

bool OdbcConnection::failed(const Handle& handle, SQLRETURN rc, QString* error)
{
    const Diagnostics d = diagnostics(handle, rc);
    if (d.linkLost)
        throw DbError(d.text());
    m_lastFailureWasDeadlock = d.deadlock;
    setError(error, d.text());
    return false;
}

bool OdbcConnection::run(Handle& statement, const QString& sql, QString* error)
{
    if (!statement)
        return failed(*m_dbc, SQL_ERROR, error);
    // A timeout the driver cannot take (01S02: it keeps another value) does
    // not stop the statement.
    SQLSetStmtAttrW(statement.get(), SQL_ATTR_QUERY_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(0, m_options.statementTimeoutSeconds))), 0);
    // A transaction begun on SQL Server starts with the first batch it runs.
    const QString whole = std::exchange(m_beginPending, false) ? BeginTransaction + QStringLiteral("\r\n") + sql : sql;
    // Text goes to SQL Server as Unicode literals, so that no letter is lost
    // to the database's code page on the way.
    const QString batch = m_sqlServer ? unicodeLiterals(whole) : whole;
    std::vector<SQLWCHAR> text = wide(batch);
    const SQLRETURN rc = SQLExecDirectW(statement.get(), text.data(), static_cast<SQLINTEGER>(batch.size()));
    // SQL_NO_DATA: a searched UPDATE or DELETE that touched no row.
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA)
        return true;
    return failed(statement, rc, error);
}

bool OdbcConnection::query(const QString& sql, ResultSet& out, QString* error)
{
    m_lastFailureWasDeadlock = false;
    Handle statement(SQL_HANDLE_STMT, m_dbc->get());
    // The first result that has columns is the answer. Results before it
    // (row counts of statements ahead of the SELECT in the same batch) are
    // stepped over; results after it still run, and their errors count.
    std::vector<ResultSet> read;
    if (!run(statement, sql, error) || !readResults(statement, &read, error))
        return false;
    out = read.empty() ? ResultSet() : std::move(read.front());
    return true;
}

bool OdbcConnection::readResults(Handle& statement, std::vector<ResultSet>* read, QString* error)
{
    for (;;) {
        SQLSMALLINT columns = 0;
        const SQLRETURN rc = SQLNumResultCols(statement.get(), &columns);
        if (!SQL_SUCCEEDED(rc))
            return failed(statement, rc, error);
        if (columns > 0 && read) {
            ResultSet result;
            if (!readResult(statement, columns, result, error))
                return false;
            read->push_back(std::move(result));
        }
        const SQLRETURN more = SQLMoreResults(statement.get());
        if (more == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(more))
            return failed(statement, more, error);
    }
}

bool OdbcConnection::readResult(Handle& statement, SQLSMALLINT columns, ResultSet& out, QString* error)
{
    std::vector<SQLSMALLINT> types;
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
        SQLWCHAR name[512] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        const SQLRETURN rc = SQLDescribeColW(statement.get(), c, name, 512, &nameLength, &type, &size, &digits, &nullable);
        if (!SQL_SUCCEEDED(rc))
            return failed(statement, rc, error);
        out.columns << fromWide(name, qMin<qsizetype>(nameLength, 511));
        types.push_back(type);
    }

    // Every value is fetched as UTF-16 text and put into display form by its
    // column type; a driver converts any type to text.
    constexpr qsizetype chunk = 2048;
    std::vector<SQLWCHAR> buffer(chunk + 1);
    for (;;) {
        SQLRETURN rc = SQLFetch(statement.get());
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc))
            return failed(statement, rc, error);
        QStringList row;
        row.reserve(columns);
        for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
            QString text;
            bool isNull = false;
            for (;;) {
                SQLLEN indicator = 0;
                rc = SQLGetData(statement.get(), c, SQL_C_WCHAR, buffer.data(),
                                static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR)), &indicator);
                if (rc == SQL_NO_DATA)
                    break;
                if (!SQL_SUCCEEDED(rc))
                    return failed(statement, rc, error);
                if (indicator == SQL_NULL_DATA) {
                    isNull = true;
                    break;
                }
                // A long value arrives in pieces: the driver fills the buffer
                // (less the terminator) and reports the rest as truncated.
                const bool whole = indicator != SQL_NO_TOTAL
                    && indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR)) <= chunk;
                const qsizetype length = whole ? indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR)) : chunk;
                text += fromWide(buffer.data(), length);
                if (rc == SQL_SUCCESS || whole)
                    break;
            }
            row << (isNull ? QString() : odbcDisplayText(types[c - 1], text));
        }
        out.rows.push_back(std::move(row));
    }
}

namespace {

// The row count of the statement's current result, when the driver knows one.
void addRowCount(Handle& statement, qint64* changed)
{
    SQLLEN count = -1;
    if (SQL_SUCCEEDED(SQLRowCount(statement.get(), &count)) && count > 0)
        *changed += count;
}

} // namespace

bool OdbcConnection::drainResults(Handle& statement, QString* error, qint64* changed)
{
    for (;;) {
        const SQLRETURN rc = SQLMoreResults(statement.get());
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc))
            return failed(statement, rc, error);
        addRowCount(statement, changed);
    }
}

bool OdbcConnection::execute(const QString& sql, QString* error)
{
    m_changedRows = 0;
    m_lastFailureWasDeadlock = false;
    Handle statement(SQL_HANDLE_STMT, m_dbc->get());
    if (m_sqlServer) {
        std::vector<ResultSet> read;
        return runCounted(statement, sql, read, error);
    }
    // Other drivers (the SQLite3 driver of the tests) have no @@ROWCOUNT;
    // there a batch's counts are the statements' own, summed.
    if (!run(statement, sql, error))
        return false;
    qint64 changed = 0;
    addRowCount(statement, &changed);
    if (!drainResults(statement, error, &changed))
        return false;
    m_changedRows = changed;
    return true;
}

bool OdbcConnection::queryThenExecute(const QString& read, ResultSet& out, const QString& change, QString* error)
{
    if (!m_sqlServer)
        return DbConnection::queryThenExecute(read, out, change, error);
    m_changedRows = 0;
    m_lastFailureWasDeadlock = false;
    Handle statement(SQL_HANDLE_STMT, m_dbc->get());
    std::vector<ResultSet> results;
    if (!runCounted(statement, read + QStringLiteral("\r\n") + change, results, error))
        return false;
    // The read's result, then the count: a read that gave no result set
    // (not a SELECT) leaves only one.
    if (results.size() < 2) {
        m_changedRows = 0;
        setError(error, QStringLiteral("The read before the change gave no result."));
        return false;
    }
    out = std::move(results.front());
    return true;
}

bool OdbcConnection::runCounted(Handle& statement, const QString& batch, std::vector<ResultSet>& read, QString* error)
{
    if (!run(statement, batch + OwnRowCount, error) || !readResults(statement, &read, error))
        return false;
    m_changedRows = read.empty() || read.back().rows.empty() ? 0 : read.back().rows.front().value(0).toLongLong();
    return true;
}

bool OdbcConnection::setAutocommit(bool on, QString* error)
{
    const SQLRETURN rc = SQLSetConnectAttrW(m_dbc->get(), SQL_ATTR_AUTOCOMMIT,
                                            reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                            SQL_IS_UINTEGER);
    return SQL_SUCCEEDED(rc) || failed(*m_dbc, rc, error);
}

bool OdbcConnection::autocommitIsOn() const
{
    SQLULEN value = SQL_AUTOCOMMIT_ON;
    SQLGetConnectAttrW(m_dbc->get(), SQL_ATTR_AUTOCOMMIT, &value, SQL_IS_UINTEGER, nullptr);
    return value == SQL_AUTOCOMMIT_ON;
}

bool OdbcConnection::begin(QString* error)
{
    m_lastFailureWasDeadlock = false;
    if (m_inTransaction) {
        setError(error, nestedTransactionRefused());
        return false;
    }
    // A driver still in manual-commit mode would take the switch below as
    // done already and begin nothing, or wrap every batch in a transaction
    // of its own that nobody commits.
    if (!autocommitIsOn() && !settleDriver()) {
        setError(error, QStringLiteral("The ODBC driver could not be brought back to autocommit mode, so no "
                                       "transaction can be begun on this connection."));
        return false;
    }
    // On SQL Server the transaction is the server's own, begun by batch text
    // (see endAsText()).
    if (m_sqlServer) {
        m_inTransaction = true;
        m_beginPending = true;
        return true;
    }
    if (!setAutocommit(false, error))
        return false;
    m_inTransaction = true;
    return true;
}

bool OdbcConnection::endTransaction(SQLSMALLINT completion, QString* error)
{
    m_lastFailureWasDeadlock = false;
    // Whatever the server answers, this transaction is over: a later begin
    // must not be refused because of it.
    m_inTransaction = false;
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc->get(), completion);
    const bool ended = SQL_SUCCEEDED(rc);
    if (ended) {
        rc = SQLSetConnectAttrW(m_dbc->get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                                SQL_IS_UINTEGER);
        if (SQL_SUCCEEDED(rc) && autocommitIsOn())
            return true;
    }
    const Diagnostics refused = diagnostics(*m_dbc, rc);
    if (refused.linkLost)
        throw DbError(refused.text());
    // Most often the server had ended the transaction by itself (a deadlock
    // victim, an error in a trigger, XACT_ABORT): it answers a rollback with
    // 3903 and a commit with 3902. A rollback has then done its work once
    // the connection is settled; a commit that the server did not take has
    // not, and nothing of the change is stored.
    const bool settled = settleDriver();
    if (settled && (ended || completion == SQL_ROLLBACK))
        return true;
    m_lastFailureWasDeadlock = refused.deadlock;
    setError(error, refused.text());
    return false;
}

bool OdbcConnection::settleDriver()
{
    // A driver in manual-commit mode keeps its own idea of the transaction,
    // which a database that ended it by itself leaves wrong: FreeTDS switches
    // autocommit back on by rolling back, and when the server refuses that
    // rollback it stays in manual-commit mode, where its next begin begins
    // nothing; the SQLite driver goes on thinking a transaction is open. (On
    // SQL Server the program keeps the driver in autocommit; this settles a
    // driver found otherwise.) So a transaction is
    // opened for the driver to end: whatever was still open is rolled back
    // with it (a BEGIN inside an open transaction may be refused; the
    // rollback ends the open one all the same).
    {
        Handle statement(SQL_HANDLE_STMT, m_dbc->get());
        QString ignored;
        run(statement, BeginTransaction, &ignored);
    }
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc->get(), SQL_ROLLBACK);
    if (!SQL_SUCCEEDED(rc)) {
        const Diagnostics d = diagnostics(*m_dbc, rc);
        if (d.linkLost)
            throw DbError(d.text());
    }
    QString ignored;
    setAutocommit(true, &ignored);
    return autocommitIsOn();
}

bool OdbcConnection::commit(QString* error)
{
    // Without an open transaction every change is already committed. A
    // commit that fails is rolled back before it returns.
    if (!m_inTransaction)
        return true;
    return m_sqlServer ? endAsText(CommitTransaction, true, error) : endTransaction(SQL_COMMIT, error);
}

bool OdbcConnection::rollback(QString* error)
{
    if (!m_inTransaction)
        return true;
    return m_sqlServer ? endAsText(RollbackTransaction, false, error) : endTransaction(SQL_ROLLBACK, error);
}

// On SQL Server a transaction is the server's own, begun and ended by batch
// text while the driver stays in autocommit: BEGIN TRANSACTION travels with
// the transaction's first batch and COMMIT is one batch, where the driver's
// manual-commit mode costs a request to begin, one to commit and one to
// switch autocommit back on. On a slow link each saved request is a
// round trip of every change the floor makes.
bool OdbcConnection::endAsText(const QString& sql, bool commit, QString* error)
{
    m_lastFailureWasDeadlock = false;
    // Whatever the server answers, this transaction is over: a later begin
    // must not be refused because of it.
    m_inTransaction = false;
    if (std::exchange(m_beginPending, false))
        return true; // no batch ran: the server never saw the transaction
    QString refused;
    if (runBatch(sql, &refused))
        return true;
    // Most often the server had ended the transaction by itself (a deadlock
    // victim, an error in a trigger, XACT_ABORT) and answers 3902 or 3903: a
    // rollback has then done its work; a commit has not, and nothing of the
    // change is stored. A commit refused for any other reason (a timeout)
    // is rolled back, so that nothing stays open on the server.
    if (!commit)
        return true;
    const bool deadlock = m_lastFailureWasDeadlock;
    QString ignored;
    runBatch(RollbackTransaction, &ignored);
    m_lastFailureWasDeadlock = deadlock;
    setError(error, refused);
    return false;
}

bool OdbcConnection::runBatch(const QString& sql, QString* error)
{
    Handle statement(SQL_HANDLE_STMT, m_dbc->get());
    return run(statement, sql, error) && readResults(statement, nullptr, error);
}

// FreeTDS up to 1.3 ends a braced value at the first "};" and does not read
// "}}" as '}', so a value holding '}' could end early and the rest would be
// taken as further attributes. Such a value is refused for that driver.
void checkFreeTdsValue(const QString& value, const QString& what)
{
    if (value.contains(QLatin1Char('}')))
        throw DbError(QStringLiteral("The %1 contains '}', which the FreeTDS driver cannot take in a connection "
                                     "string. Use a SQL Server ODBC driver or change the %1.")
                          .arg(what));
}

} // namespace

QStringList sqlServerDriverPreference()
{
    return {Driver18, Driver17, FreeTdsDriver, QStringLiteral("SQL Server")};
}

QStringList installedOdbcDrivers()
{
    QStringList drivers;
    const std::unique_ptr<Handle> env = openEnvironment();
    if (!env)
        return drivers;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLWCHAR name[512] = {};
        SQLWCHAR attributes[2048] = {};
        SQLSMALLINT nameLength = 0, attributesLength = 0;
        const SQLRETURN rc = SQLDriversW(env->get(), direction, name, 512, &nameLength, attributes, 2048, &attributesLength);
        if (!SQL_SUCCEEDED(rc))
            break;
        drivers << fromWide(name, qMin<qsizetype>(nameLength, 511));
        direction = SQL_FETCH_NEXT;
    }
    return drivers;
}

bool isSqlServerDriver(const QString& driver)
{
    return sqlServerDriverPreference().contains(driver, Qt::CaseInsensitive);
}

QString chooseSqlServerDriver(const QStringList& installed)
{
    for (const QString& d : sqlServerDriverPreference())
        if (installed.contains(d))
            return d;
    return {};
}

FreeTdsAddress freeTdsAddress(const QString& serverSetting)
{
    static const QRegularExpression hostAndPort(QStringLiteral(R"(^(.*\S)\s*,\s*(\d+)\s*$)"));
    const QRegularExpressionMatch m = hostAndPort.match(serverSetting);
    if (m.hasMatch())
        return {m.captured(1), m.captured(2)};
    if (serverSetting.contains(QLatin1Char('\\')))
        return {serverSetting, {}};
    return {serverSetting, SqlServerPort};
}

namespace {

// The encryption level as each driver names it ("" : the driver has none).
// FreeTDS's "Encryption": "request" encrypts the login wherever the server
// can, so that the password never travels merely scrambled to such a server,
// and a server that offers none (an old one, the tests' stand-in) is still
// reached; "strict" is FreeTDS 1.5's, and 1.3 refuses to connect rather than
// run with less than was asked for. The Microsoft drivers' "Encrypt": Driver
// 18 encrypts and checks the certificate unless told otherwise, which an
// on-premises server with a self-signed certificate fails, so Optional is
// given to connect as the older drivers did; Driver 17 knows only yes and
// no, and nothing as strict as Driver 18's.
struct EncryptionNames {
    QString freeTds, driver18, driver17;
};

EncryptionNames encryptionNames(Encryption e)
{
    switch (e) {
    case Encryption::Mandatory:
        return {QStringLiteral("require"), QStringLiteral("Mandatory"), QStringLiteral("Yes")};
    case Encryption::Strict:
        return {QStringLiteral("strict"), QStringLiteral("Strict"), QString()};
    case Encryption::Optional:
        break;
    }
    return {QStringLiteral("request"), QStringLiteral("Optional"), QStringLiteral("No")};
}

QString microsoftEncrypt(const QString& driver, Encryption e)
{
    const EncryptionNames names = encryptionNames(e);
    const QString name = driver == Driver18 ? names.driver18 : names.driver17;
    if (name.isEmpty())
        throw DbError(QStringLiteral("encrypt=strict in knitfloor.ini needs \"%1\"; \"%2\" cannot encrypt so. "
                                     "Install \"%1\" or set encrypt=mandatory.")
                          .arg(Driver18, driver));
    return name;
}

} // namespace

QString sqlServerConnectionString(const QString& driver, const QString& server, const QString& database,
                                  const QString& user, const QString& password, const OdbcOptions& options)
{
    // DRIVER comes first: the driver manager goes by whichever of DRIVER and
    // DSN it meets first.
    QStringList parts{QStringLiteral("DRIVER=") + odbcBraced(driver)};
    if (driver == FreeTdsDriver) {
        checkFreeTdsValue(server, QStringLiteral("server name"));
        checkFreeTdsValue(database, QStringLiteral("database name"));
        checkFreeTdsValue(user, QStringLiteral("user ID"));
        checkFreeTdsValue(password, QStringLiteral("password"));
        const FreeTdsAddress address = freeTdsAddress(server);
        parts << QStringLiteral("SERVER=") + odbcBraced(address.server);
        if (!address.port.isEmpty())
            parts << QStringLiteral("Port=") + odbcBraced(address.port);
        parts << QStringLiteral("TDS_Version=") + odbcBraced(FreeTdsProtocol)
              << QStringLiteral("ClientCharset=") + odbcBraced(QStringLiteral("UTF-8"))
              << QStringLiteral("Encryption=") + odbcBraced(encryptionNames(options.encryption).freeTds);
        // FreeTDS takes SQL_ATTR_CONNECTION_TIMEOUT for the login alone; its
        // "Timeout" limits every request, begin, commit and rollback included,
        // so a commit on a link gone silent fails within the limit. (It reads
        // no value for "no limit", so none is given then.)
        if (options.statementTimeoutSeconds > 0)
            parts << QStringLiteral("Timeout=") + odbcBraced(QString::number(options.statementTimeoutSeconds));
    } else {
        parts << QStringLiteral("SERVER=") + odbcBraced(server);
        if (driver == Driver18 || driver == Driver17)
            parts << QStringLiteral("Encrypt=") + odbcBraced(microsoftEncrypt(driver, options.encryption))
                  << QStringLiteral("TrustServerCertificate=")
                         + odbcBraced(options.trustServerCertificate ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    parts << QStringLiteral("DATABASE=") + odbcBraced(database) << QStringLiteral("UID=") + odbcBraced(user)
          << QStringLiteral("PWD=") + odbcBraced(password);
    // Every attribute ends in ';': FreeTDS up to 1.3 keeps the closing brace
    // of a last attribute that has none.
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

std::shared_ptr<DbConnection> openOdbc(const QString& connectionString, OdbcOptions options)
{
    return std::make_shared<OdbcConnection>(connectionString, options);
}

} // namespace knit::db
