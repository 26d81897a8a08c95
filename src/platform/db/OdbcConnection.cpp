#include "OdbcConnection.h"

#include "OdbcText.h"
#include "UnicodeLiterals.h"

#include <algorithm>
#include <exception>
#include <functional>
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

const QString PasswordMask = QStringLiteral("****");
const QString CrLf = QStringLiteral("\r\n");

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
// Transactions as batch text (TransactionControl::BatchText), and the
// transaction opened for a driver to end (OdbcConnection::settleDriver).
const QString BeginTransaction = QStringLiteral("BEGIN TRANSACTION");
const QString CommitTransaction = QStringLiteral("COMMIT TRANSACTION");
const QString RollbackTransaction = QStringLiteral("ROLLBACK TRANSACTION");
// Ends a batch that commits: 0 when nothing is left open. More means a
// transaction the program did not know of was open on the session (a
// leftover of a request whose end was never seen), inside which the commit
// only counted down and stored nothing.
const QString OpenTransactions = QStringLiteral("\r\nSELECT @@TRANCOUNT");
// Set for every session and at the head of every batch that commits: a
// statement that fails (or a request the client cancels) rolls the whole
// transaction back and ends the batch, so no COMMIT after a failed statement
// ever runs and no cancelled request leaves its transaction open. No
// statement of the program relies on it being off: the one read whose failure
// must not stop a change (the correction's journal read) runs in a request of
// its own, ahead of the change.
const QString AbortOnError = QStringLiteral("SET XACT_ABORT ON");
// SQL Server's number for "chosen as the deadlock victim"; SQLSTATE 40001 is
// the same for ODBC ("serialization failure").
constexpr SQLINTEGER DeadlockVictim = 1205;
// "Cannot insert duplicate key" of a primary key or unique constraint, and
// of a unique index.
constexpr SQLINTEGER DuplicateKey = 2627;
constexpr SQLINTEGER DuplicateIndexKey = 2601;
// "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION":
// the server ended the transaction by itself.
constexpr SQLINTEGER NoTransactionToRollBack = 3903;
// The numbers of FreeTDS's own library messages (TDSE...): a read that failed
// or met the end of the link (20004, 20017), a write that failed (20006), a
// timeout (20003). Several come without a SQLSTATE of class 08 ("Unexpected
// EOF from the server" is reported as 42000), so they are told apart by
// number: the server's own messages lie below 20000 or at 50000 and up.
constexpr SQLINTEGER FreeTdsLibraryFirst = 20000;
constexpr SQLINTEGER FreeTdsLibraryLast = 20099;

const QString TransactionLostText =
    QStringLiteral("The link to the server went during the transaction, and the transaction with it: nothing of it "
                   "is stored.");
const QString LeftoverTransactionText =
    QStringLiteral("The server still held a transaction begun earlier on this connection, inside which the commit "
                   "would have stored nothing; the change is rolled back with it.");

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
    // The request's answer did not come: SQLSTATE class 08 (the connection
    // itself failed), HYT00/HYT01 (timed out) or HY008 (cancelled).
    bool answerLost = false;
    bool linkFailed = false; // class 08 alone
    bool deadlock = false;   // the server chose this session as a deadlock victim
    bool duplicateKey = false;
    // A record carries a number of the server's own: the server answered
    // (with a refusal). A failure without one is the driver's own: on SQL
    // Server's drivers it means the answer did not come either.
    bool serverAnswered = false;
    QList<SQLINTEGER> natives; // the server's error numbers

    QString text() const { return messages.join(QLatin1Char('\n')); }
};

// `freeTds`: the driver's library messages mean the link failed.
Diagnostics diagnostics(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN rc, bool freeTds)
{
    Diagnostics result;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLSMALLINT length = 0;
        SQLRETURN got = SQLGetDiagRecW(type, handle, record, state, &native, message.data(),
                                       static_cast<SQLSMALLINT>(message.size()), &length);
        if (got == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            message.resize(static_cast<size_t>(length) + 1);
            got = SQLGetDiagRecW(type, handle, record, state, &native, message.data(),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(got))
            break;
        const QString text = fromWide(message.data(), qMin<qsizetype>(length, message.size() - 1));
        if (!result.messages.contains(text))
            result.messages.append(text);
        const QString sqlState = fromWide(state, 5);
        const bool linkFailed = sqlState.startsWith(QLatin1String("08"))
            || (freeTds && native >= FreeTdsLibraryFirst && native <= FreeTdsLibraryLast);
        result.linkFailed = result.linkFailed || linkFailed;
        result.answerLost = result.answerLost || linkFailed || sqlState == QLatin1String("HYT00")
            || sqlState == QLatin1String("HYT01") || sqlState == QLatin1String("HY008");
        if (native == DeadlockVictim || sqlState == QLatin1String("40001"))
            result.deadlock = true;
        if (native == DuplicateKey || native == DuplicateIndexKey)
            result.duplicateKey = true;
        const bool library = freeTds && native >= FreeTdsLibraryFirst && native <= FreeTdsLibraryLast;
        if (native != 0 && !library) {
            result.natives.append(native);
            result.serverAnswered = true;
        }
    }
    if (result.messages.isEmpty())
        result.messages.append(QStringLiteral("The ODBC call failed (return code %1).").arg(rc));
    return result;
}

Diagnostics diagnostics(const Handle& handle, SQLRETURN rc, bool freeTds)
{
    return diagnostics(handle.type(), handle.get(), rc, freeTds);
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

// The login's time limit at the start: the first connection of the day may
// meet a server that is slow to wake up.
constexpr int StartLoginTimeoutSeconds = 15;

class OdbcConnection final : public DbConnection {
public:
    // Connects or throws DbError with the driver's messages, in which every
    // password of the connection string is masked.
    OdbcConnection(const QString& connectionString, OdbcOptions options);
    ~OdbcConnection() override;

    bool query(const QString& sql, ResultSet& out, QString* error) override;
    bool queryWithin(int seconds, const QString& sql, ResultSet& out, QString* error) override;
    bool execute(const QString& sql, QString* error) override;
    bool runTogether(const std::vector<Step>& steps, std::vector<StepResult>& out, QString* error) override;
    qint64 changedRows() const override { return m_changedRows; }
    bool begin(QString* error) override;
    bool commit(QString* error) override;
    bool rollback(QString* error) override;
    bool commitWith(const std::vector<Step>& steps, std::vector<StepResult>& out, QString* error) override;
    bool lastFailureWasDeadlock() const override { return m_lastFailureWasDeadlock; }
    bool lastFailureWasDuplicateKey() const override { return m_lastFailureWasDuplicateKey; }
    QString description() const override { return m_description; }

private:
    // Makes the driver's connection; throws DbError (passwords masked).
    void connect(int loginTimeoutSeconds);
    // Closes the driver's connection, which ends the server's session and
    // rolls back what it held.
    void close();
    // A connection whose link failed is opened afresh here, before the next
    // request; throws DbError when it cannot be.
    void openIfRenewed();
    // The request's answer was lost or the connection cannot be trusted any
    // more: it is closed (once no statement of it is left) and opened afresh
    // before the next request. An open transaction went with it.
    void loseConnection();

    // Sends one batch and steps through all its results, reading those with
    // columns into *read (none with nullptr), in the batch's order. Inside a
    // transaction, the transaction's begin goes with its first batch.
    // `commits`: the batch may commit a change, so its lost answer throws
    // ChangeInDoubt; otherwise a lost answer throws DbError for a failed link
    // and gives false for a timeout. The request's limit is `timeoutSeconds`.
    bool request(const QString& sql, int timeoutSeconds, bool commits, std::vector<ResultSet>* read, QString* error);
    // Runs `send` on a statement handle of its own; a lost link's DbError
    // passes on once the handle is freed and a broken connection closed.
    bool onOwnStatement(const std::function<bool(Handle&)>& send);
    bool sendOn(Handle& statement, const QString& batch, int timeoutSeconds, std::vector<ResultSet>* read,
                QString* error);
    // Steps through every result of the batch, so that the whole batch has
    // run and an error in any part of it counts.
    bool readResults(Handle& statement, std::vector<ResultSet>* read, QString* error);
    bool readResult(Handle& statement, SQLSMALLINT columns, ResultSet& out, QString* error);
    // Other drivers (the SQLite3 driver of the tests): the statement's counts, summed.
    bool executeCounted(const QString& sql, QString* error);
    // The batch of steps: each change followed by its own row count.
    static QString stepsBatch(const std::vector<Step>& steps);
    // One result per step from what the batch read (the counts' results
    // after the changes); false when the batch gave too few.
    bool stepResults(std::vector<ResultSet>& read, const std::vector<Step>& steps, std::vector<StepResult>& out,
                     QString* error);
    // Sets *error from the diagnostics and records the kind of failure; a
    // lost answer loses the connection and throws as request() says.
    bool failed(const Diagnostics& d, QString* error);
    bool failed(const Handle& handle, SQLRETURN rc, QString* error) { return failed(diagnostics(handle, rc, m_freeTds), error); }
    bool answerLost(const Diagnostics& d) const;
    void resetFailure();

    // Batch text: the commit's trailing count of open transactions is 0, or
    // the leftover transaction is rolled back and the commit refused.
    bool checkNothingLeftOpen(const std::vector<ResultSet>& read, QString* error);
    // Rolls back the transaction begun as batch text (see its comment).
    void rollBackText();
    // The driver's calls (manual-commit mode and SQLEndTran).
    bool enterManualMode(QString* error);
    bool endWithDriver(SQLSMALLINT completion, QString* error);
    bool setAutocommit(bool on, QString* error);
    bool autocommitIsOn() const;
    bool settleDriver();
    // Ends the transaction's bookkeeping: it is over, whatever the server says.
    void endTransaction();
    void rollBackKeepingTheFailure();

    QString m_connectionString;
    QStringList m_secrets;
    OdbcOptions m_options;
    QString m_description;
    std::unique_ptr<Handle> m_env;
    std::unique_ptr<Handle> m_dbc;
    bool m_connected = false;
    bool m_broken = false; // opened afresh before the next request
    // The server is SQL Server: a change's count from OwnRowCount, requests
    // sent together as one batch, XACT_ABORT on.
    bool m_sqlServer = false;
    bool m_freeTds = false;
    TransactionControl m_control = TransactionControl::DriverCalls;
    bool m_inTransaction = false;   // begun by the caller, not yet ended by it
    bool m_beginPending = false;    // no request of the transaction has gone yet
    bool m_manualMode = false;      // the driver is in manual-commit mode for it
    bool m_transactionLost = false; // it went with the link
    bool m_commits = false;         // the request under way may commit a change
    bool m_lastFailureWasDeadlock = false;
    bool m_lastFailureWasDuplicateKey = false;
    QList<SQLINTEGER> m_lastNatives; // the server's error numbers of the last failure
    qint64 m_changedRows = 0; // of the last execute()
};

OdbcConnection::OdbcConnection(const QString& connectionString, OdbcOptions options)
    : m_connectionString(connectionString), m_options(options)
{
    QStringList shown;
    for (const auto& [key, value] : parseOdbcAttributes(connectionString)) {
        if (key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0) {
            m_sqlServer = isSqlServerDriver(value);
            m_freeTds = isSqlServerDriver(value) && !isMicrosoftDriver(value);
            m_control = transactionControlFor(value, options.transactions);
        }
        if (key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0) {
            if (!value.isEmpty())
                m_secrets << value << odbcBraced(value);
        } else {
            shown << key + QLatin1Char('=') + value;
        }
    }
    // Batch text is SQL Server's own; other servers get the driver's calls.
    if (!m_sqlServer)
        m_control = TransactionControl::DriverCalls;
    m_description = QStringLiteral("ODBC: ") + shown.join(QStringLiteral(", "));

    m_env = openEnvironment();
    if (!m_env)
        throw DbError(QStringLiteral("The ODBC driver manager could not be loaded."));
    connect(StartLoginTimeoutSeconds);
}

OdbcConnection::~OdbcConnection()
{
    if (m_connected && m_inTransaction && !m_beginPending && !m_transactionLost) {
        if (m_manualMode) {
            SQLEndTran(SQL_HANDLE_DBC, m_dbc->get(), SQL_ROLLBACK);
        } else {
            Handle statement(SQL_HANDLE_STMT, m_dbc->get());
            if (statement) {
                std::vector<SQLWCHAR> text = wide(RollbackTransaction);
                SQLExecDirectW(statement.get(), text.data(), static_cast<SQLINTEGER>(RollbackTransaction.size()));
            }
        }
    }
    close();
}

void OdbcConnection::connect(int loginTimeoutSeconds)
{
    m_dbc = std::make_unique<Handle>(SQL_HANDLE_DBC, m_env->get());
    if (!*m_dbc)
        throw DbError(QStringLiteral("The ODBC driver manager could not be loaded."));

    // A server that does not answer must not hold the terminal for long.
    SQLSetConnectAttrW(m_dbc->get(), SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(1, loginTimeoutSeconds))), 0);
    // Requests other than statements (the transaction requests of the
    // manual-commit mode) wait no longer than a statement on Microsoft's
    // drivers. FreeTDS takes this attribute for the login alone (where its
    // login timeout wins) and is given the limit in the connection string
    // (sqlServerConnectionString).
    SQLSetConnectAttrW(m_dbc->get(), SQL_ATTR_CONNECTION_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(0, m_options.statementTimeoutSeconds))), 0);

    std::vector<SQLWCHAR> in = wide(m_connectionString);
    const SQLRETURN rc = SQLDriverConnectW(m_dbc->get(), nullptr, in.data(),
                                          static_cast<SQLSMALLINT>(m_connectionString.size()), nullptr, 0, nullptr,
                                          SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        QString message = diagnostics(*m_dbc, rc, m_freeTds).text();
        for (const QString& secret : std::as_const(m_secrets))
            message.replace(secret, PasswordMask);
        m_dbc.reset();
        throw DbError(message);
    }
    m_connected = true;
    m_broken = false;
    m_manualMode = false;
    if (!m_sqlServer)
        return;
    // The session's rule, before its first request.
    Handle statement(SQL_HANDLE_STMT, m_dbc->get());
    std::vector<SQLWCHAR> text = wide(AbortOnError);
    const SQLRETURN set =
        statement ? SQLExecDirectW(statement.get(), text.data(), static_cast<SQLINTEGER>(AbortOnError.size())) : SQL_ERROR;
    if (!SQL_SUCCEEDED(set) && set != SQL_NO_DATA) {
        const QString message = statement ? diagnostics(statement, set, m_freeTds).text() : QStringLiteral("No statement handle.");
        m_broken = true;
        throw DbError(message);
    }
}

void OdbcConnection::close()
{
    if (m_connected)
        SQLDisconnect(m_dbc->get());
    m_connected = false;
    m_dbc.reset();
}

void OdbcConnection::openIfRenewed()
{
    if (!m_broken && m_connected)
        return;
    close();
    connect(m_options.renewLoginTimeoutSeconds);
}

void OdbcConnection::loseConnection()
{
    m_broken = true;
    m_manualMode = false;
    if (m_inTransaction && !m_beginPending)
        m_transactionLost = true;
}

void OdbcConnection::resetFailure()
{
    m_lastNatives.clear();
    m_lastFailureWasDeadlock = false;
    m_lastFailureWasDuplicateKey = false;
}

bool OdbcConnection::answerLost(const Diagnostics& d) const
{
    // On SQL Server a failure that carries no number of the server's is the
    // driver's own (a link it gave up, a call it could not make): the
    // request's answer did not come, whatever SQLSTATE it chose.
    return d.answerLost || (m_sqlServer && !d.serverAnswered);
}

bool OdbcConnection::failed(const Diagnostics& d, QString* error)
{
    m_lastNatives = d.natives;
    m_lastFailureWasDeadlock = d.deadlock;
    m_lastFailureWasDuplicateKey = d.duplicateKey;
    if (answerLost(d)) {
        loseConnection();
        if (m_commits)
            throw ChangeInDoubt(d.text());
        if (!d.answerLost || d.linkFailed)
            throw DbError(d.text());
    }
    setError(error, d.text());
    return false;
}

bool OdbcConnection::request(const QString& sql, int timeoutSeconds, bool commits, std::vector<ResultSet>* read,
                             QString* error)
{
    resetFailure();
    if (m_inTransaction && m_transactionLost) {
        setError(error, TransactionLostText);
        return false;
    }
    // A transaction that has sent nothing yet may start on a fresh connection.
    openIfRenewed();
    QString batch = sql;
    if (m_inTransaction && m_beginPending) {
        if (m_control == TransactionControl::BatchText)
            batch = BeginTransaction + CrLf + sql;
        else if (!enterManualMode(error))
            return false;
        m_beginPending = false;
    }
    m_commits = commits;
    return onOwnStatement(
        [&](Handle& statement) { return sendOn(statement, batch, timeoutSeconds, read, error); });
}

bool OdbcConnection::onOwnStatement(const std::function<bool(Handle&)>& send)
{
    bool ok = false;
    std::exception_ptr lost;
    {
        Handle statement(SQL_HANDLE_STMT, m_dbc->get());
        try {
            ok = send(statement);
        } catch (const DbError&) {
            lost = std::current_exception();
        }
    }
    m_commits = false;
    // No statement of the lost connection is left: the server hears of its end now.
    if (m_broken)
        close();
    if (lost)
        std::rethrow_exception(lost);
    return ok;
}

bool OdbcConnection::sendOn(Handle& statement, const QString& batch, int timeoutSeconds, std::vector<ResultSet>* read,
                            QString* error)
{
    if (!statement)
        return failed(*m_dbc, SQL_ERROR, error);
    // A timeout the driver cannot take (01S02: it keeps another value) does
    // not stop the statement.
    SQLSetStmtAttrW(statement.get(), SQL_ATTR_QUERY_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(0, timeoutSeconds))), 0);
    // Text goes to SQL Server as Unicode literals, so that no letter is lost
    // to the database's code page on the way.
    const QString sent = m_sqlServer ? unicodeLiterals(batch) : batch;
    std::vector<SQLWCHAR> text = wide(sent);
    const SQLRETURN rc = SQLExecDirectW(statement.get(), text.data(), static_cast<SQLINTEGER>(sent.size()));
    // SQL_NO_DATA: a searched UPDATE or DELETE that touched no row.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
        return failed(statement, rc, error);
    return readResults(statement, read, error);
}

bool OdbcConnection::query(const QString& sql, ResultSet& out, QString* error)
{
    return queryWithin(m_options.statementTimeoutSeconds, sql, out, error);
}

bool OdbcConnection::queryWithin(int seconds, const QString& sql, ResultSet& out, QString* error)
{
    // The first result that has columns is the answer. Results before it
    // (row counts of statements ahead of the SELECT in the same batch) are
    // stepped over; results after it still run, and their errors count.
    std::vector<ResultSet> read;
    if (!request(sql, seconds, false, &read, error))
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

QString OdbcConnection::stepsBatch(const std::vector<Step>& steps)
{
    QStringList parts;
    for (const Step& step : steps)
        parts << (step.kind == Step::Kind::Change ? step.sql + OwnRowCount : step.sql);
    return parts.join(CrLf);
}

bool OdbcConnection::stepResults(std::vector<ResultSet>& read, const std::vector<Step>& steps,
                                 std::vector<StepResult>& out, QString* error)
{
    out.clear();
    // A read that gave no result set (not a SELECT) leaves too few.
    if (read.size() < steps.size()) {
        setError(error, QStringLiteral("The request gave %1 results for %2 statements.").arg(read.size()).arg(steps.size()));
        return false;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        StepResult result;
        if (steps[i].kind == Step::Kind::Read)
            result.rows = std::move(read[i]);
        else
            result.changed = read[i].rows.empty() ? 0 : read[i].rows.front().value(0).toLongLong();
        out.push_back(std::move(result));
    }
    return true;
}

bool OdbcConnection::execute(const QString& sql, QString* error)
{
    m_changedRows = 0;
    if (!m_sqlServer)
        return executeCounted(sql, error);
    // Outside a transaction the change commits by itself.
    std::vector<ResultSet> read;
    if (!request(sql + OwnRowCount, m_options.statementTimeoutSeconds, !m_inTransaction, &read, error))
        return false;
    m_changedRows = read.empty() || read.back().rows.empty() ? 0 : read.back().rows.front().value(0).toLongLong();
    return true;
}

bool OdbcConnection::executeCounted(const QString& sql, QString* error)
{
    resetFailure();
    if (m_inTransaction && m_transactionLost) {
        setError(error, TransactionLostText);
        return false;
    }
    openIfRenewed();
    if (m_inTransaction && m_beginPending) {
        if (!enterManualMode(error))
            return false;
        m_beginPending = false;
    }
    m_commits = !m_inTransaction;
    return onOwnStatement([&](Handle& statement) {
        qint64 changed = 0;
        const auto addRowCount = [&] {
            SQLLEN count = -1;
            if (SQL_SUCCEEDED(SQLRowCount(statement.get(), &count)) && count > 0)
                changed += count;
        };
        std::vector<SQLWCHAR> text = wide(sql);
        SQLRETURN rc = statement ? SQLExecDirectW(statement.get(), text.data(), static_cast<SQLINTEGER>(sql.size()))
                                 : SQL_ERROR;
        bool ok = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA;
        if (!ok) {
            failed(statement ? diagnostics(statement, rc, m_freeTds) : diagnostics(*m_dbc, rc, m_freeTds), error);
        } else {
            addRowCount();
            while ((rc = SQLMoreResults(statement.get())) != SQL_NO_DATA) {
                if (!SQL_SUCCEEDED(rc)) {
                    ok = failed(statement, rc, error);
                    break;
                }
                addRowCount();
            }
        }
        if (ok)
            m_changedRows = changed;
        return ok;
    });
}

bool OdbcConnection::runTogether(const std::vector<Step>& steps, std::vector<StepResult>& out, QString* error)
{
    if (!m_sqlServer)
        return DbConnection::runTogether(steps, out, error);
    out.clear();
    // Outside a transaction each change commits by itself.
    const bool commits = !m_inTransaction
        && std::any_of(steps.begin(), steps.end(), [](const Step& s) { return s.kind == Step::Kind::Change; });
    std::vector<ResultSet> read;
    return request(stepsBatch(steps), m_options.statementTimeoutSeconds, commits, &read, error)
        && stepResults(read, steps, out, error);
}

bool OdbcConnection::setAutocommit(bool on, QString* error)
{
    const SQLRETURN rc = SQLSetConnectAttrW(m_dbc->get(), SQL_ATTR_AUTOCOMMIT,
                                            reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                            SQL_IS_UINTEGER);
    if (SQL_SUCCEEDED(rc))
        return true;
    // A request of its own on some drivers (FreeTDS begins or rolls back).
    const Diagnostics d = diagnostics(*m_dbc, rc, m_freeTds);
    m_lastFailureWasDeadlock = d.deadlock;
    if (answerLost(d)) {
        loseConnection();
        close();
        if (!d.answerLost || d.linkFailed)
            throw DbError(d.text());
    }
    setError(error, d.text());
    return false;
}

bool OdbcConnection::autocommitIsOn() const
{
    SQLULEN value = SQL_AUTOCOMMIT_ON;
    SQLGetConnectAttrW(m_dbc->get(), SQL_ATTR_AUTOCOMMIT, &value, SQL_IS_UINTEGER, nullptr);
    return value == SQL_AUTOCOMMIT_ON;
}

bool OdbcConnection::enterManualMode(QString* error)
{
    if (!setAutocommit(false, error))
        return false;
    m_manualMode = true;
    return true;
}

bool OdbcConnection::begin(QString* error)
{
    resetFailure();
    if (m_inTransaction) {
        setError(error, nestedTransactionRefused());
        return false;
    }
    // A driver still in manual-commit mode would take the switch to it as
    // done already and begin nothing, or wrap every batch in a transaction
    // of its own that nobody commits.
    if (m_connected && !m_broken && !autocommitIsOn() && !settleDriver()) {
        setError(error, QStringLiteral("The ODBC driver could not be brought back to autocommit mode, so no "
                                       "transaction can be begun on this connection."));
        return false;
    }
    // Nothing is sent yet: the transaction begins with its first request
    // (BEGIN TRANSACTION in front of its first batch, or the driver's
    // manual-commit mode switched on just before it). A transaction that
    // never sends anything costs no round trip.
    m_inTransaction = true;
    m_beginPending = true;
    m_transactionLost = false;
    return true;
}

void OdbcConnection::endTransaction()
{
    m_inTransaction = false;
    m_beginPending = false;
    m_transactionLost = false;
}

bool OdbcConnection::commit(QString* error)
{
    resetFailure();
    // Without an open transaction every change is already committed.
    if (!m_inTransaction)
        return true;
    const bool lost = m_transactionLost;
    const bool nothingSent = m_beginPending;
    endTransaction();
    if (lost) {
        setError(error, TransactionLostText);
        return false;
    }
    if (nothingSent)
        return true;
    if (m_manualMode)
        return endWithDriver(SQL_COMMIT, error);
    std::vector<ResultSet> read;
    QString refused;
    if (request(CommitTransaction + OpenTransactions, m_options.statementTimeoutSeconds, true, &read, &refused))
        return checkNothingLeftOpen(read, error);
    // Most often the server had ended the transaction by itself (a deadlock
    // victim, an error in a trigger, XACT_ABORT) and answers 3902: nothing
    // of the change is stored. A commit refused for any other reason is
    // rolled back, so that nothing stays open on the server.
    const bool deadlock = m_lastFailureWasDeadlock;
    rollBackText();
    m_lastFailureWasDeadlock = deadlock;
    setError(error, refused);
    return false;
}

bool OdbcConnection::checkNothingLeftOpen(const std::vector<ResultSet>& read, QString* error)
{
    const ResultSet* count = read.empty() ? nullptr : &read.back();
    if (count && !count->rows.empty() && count->rows.front().value(0).toInt() == 0)
        return true;
    // Every level of the leftover transaction is rolled back, ours with it.
    rollBackText();
    setError(error, LeftoverTransactionText);
    return false;
}

bool OdbcConnection::rollback(QString* error)
{
    Q_UNUSED(error);
    resetFailure();
    if (!m_inTransaction)
        return true;
    const bool nothingToEnd = m_transactionLost || m_beginPending;
    const bool manual = m_manualMode;
    endTransaction();
    if (nothingToEnd)
        return true;
    if (manual)
        return endWithDriver(SQL_ROLLBACK, error);
    rollBackText();
    return true;
}

void OdbcConnection::rollBackText()
{
    // A rollback that is refused for any reason but "no transaction" (the
    // server had ended it by itself: 3903), or whose answer does not come,
    // may leave the transaction open on the server, where a later change's
    // BEGIN would only nest inside it and its COMMIT store nothing. The
    // connection is closed instead: the end of the session rolls back
    // whatever it still held, and the next request opens a new one.
    QString refused;
    try {
        if (request(RollbackTransaction, m_options.statementTimeoutSeconds, false, nullptr, &refused))
            return;
    } catch (const DbError&) {
        return; // the answer was lost: request() has closed the connection
    }
    if (!m_lastNatives.contains(NoTransactionToRollBack)) {
        loseConnection();
        close();
    }
}

bool OdbcConnection::commitWith(const std::vector<Step>& steps, std::vector<StepResult>& out, QString* error)
{
    if (!m_sqlServer)
        return DbConnection::commitWith(steps, out, error);
    resetFailure();
    out.clear();
    if (!m_inTransaction) {
        setError(error, QStringLiteral("No transaction is open to commit."));
        return false;
    }
    const long changes =
        std::count_if(steps.begin(), steps.end(), [](const Step& s) { return s.kind == Step::Kind::Change; });
    std::vector<ResultSet> read;
    if (m_control == TransactionControl::DriverCalls) {
        // A change of one statement needs no transaction of the driver's:
        // in autocommit mode it is whole by itself.
        if (m_beginPending && changes <= 1) {
            endTransaction();
            if (!request(stepsBatch(steps) + OpenTransactions, m_options.statementTimeoutSeconds, true, &read, error))
                return false;
            if (!stepResults(read, steps, out, error))
                return false;
            const ResultSet& count = read.back();
            if (!count.rows.empty() && count.rows.front().value(0).toInt() == 0)
                return true;
            // The statement went into a transaction the driver did not know
            // of: closing the session rolls it back with everything in it.
            loseConnection();
            close();
            setError(error, LeftoverTransactionText);
            return false;
        }
        if (runTogether(steps, out, error) && commit(error))
            return true;
        rollBackKeepingTheFailure();
        return false;
    }
    // Batch text: the steps, the commit and the count of what is left open,
    // in one batch whose answer is the whole change's outcome. XACT_ABORT
    // ends the batch at a failed step, before the commit.
    const QString batch = AbortOnError + CrLf + stepsBatch(steps) + CrLf + CommitTransaction + OpenTransactions;
    QString refused;
    bool sent = false;
    try {
        sent = request(batch, m_options.statementTimeoutSeconds, true, &read, &refused);
    } catch (const ChangeInDoubt&) {
        endTransaction();
        throw;
    }
    if (sent && stepResults(read, steps, out, &refused)) {
        endTransaction();
        return checkNothingLeftOpen(read, error);
    }
    rollBackKeepingTheFailure();
    setError(error, refused);
    return false;
}

// The rollback after a refused change keeps what the refusal was: a deadlock
// victim's or a taken number's save is tried again as a whole, and the
// rollback's own answer must not hide that.
void OdbcConnection::rollBackKeepingTheFailure()
{
    const bool deadlock = m_lastFailureWasDeadlock;
    const bool duplicate = m_lastFailureWasDuplicateKey;
    QString ignored;
    rollback(&ignored);
    m_lastFailureWasDeadlock = deadlock;
    m_lastFailureWasDuplicateKey = duplicate;
}

bool OdbcConnection::endWithDriver(SQLSMALLINT completion, QString* error)
{
    // The transaction is over whatever the server answers (endTransaction()
    // has run); the driver goes back to autocommit mode.
    m_manualMode = false;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc->get(), completion);
    if (SQL_SUCCEEDED(rc)) {
        QString ignored;
        try {
            if (!setAutocommit(true, &ignored) || !autocommitIsOn()) {
                loseConnection();
                close();
            }
        } catch (const DbError&) {
            // Done: the next request opens the connection afresh.
        }
        return true;
    }
    const Diagnostics d = diagnostics(SQL_HANDLE_DBC, m_dbc->get(), rc, m_freeTds);
    m_lastFailureWasDeadlock = d.deadlock;
    if (answerLost(d)) {
        loseConnection();
        close();
        if (completion == SQL_COMMIT)
            throw ChangeInDoubt(d.text());
        return true; // a rollback's lost answer: the session's end rolls it back
    }
    // Most often the server had ended the transaction by itself (a deadlock
    // victim, an error in a trigger, XACT_ABORT): it answers a rollback with
    // 3903 and a commit with 3902. A rollback has then done its work once
    // the driver is settled; a commit that the server did not take has not,
    // and nothing of the change is stored. A rollback refused for any other
    // reason closes the connection (see rollBackText()).
    const bool settled = settleDriver();
    if (!settled || (completion == SQL_ROLLBACK && !d.natives.contains(NoTransactionToRollBack))) {
        loseConnection();
        close();
    }
    if (completion == SQL_ROLLBACK)
        return true;
    setError(error, d.text());
    return false;
}

bool OdbcConnection::settleDriver()
{
    // A driver in manual-commit mode keeps its own idea of the transaction,
    // which a database that ended it by itself leaves wrong: FreeTDS switches
    // autocommit back on by rolling back, and when the server refuses that
    // rollback it stays in manual-commit mode, where its next begin begins
    // nothing; the SQLite driver goes on thinking a transaction is open. So a
    // transaction is opened for the driver to end: whatever was still open is
    // rolled back with it (a BEGIN inside an open transaction may be refused;
    // the rollback ends the open one all the same).
    try {
        QString ignored;
        Handle statement(SQL_HANDLE_STMT, m_dbc->get());
        if (statement) {
            std::vector<SQLWCHAR> text = wide(BeginTransaction);
            SQLExecDirectW(statement.get(), text.data(), static_cast<SQLINTEGER>(BeginTransaction.size()));
        }
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc->get(), SQL_ROLLBACK);
        if (!SQL_SUCCEEDED(rc) && answerLost(diagnostics(SQL_HANDLE_DBC, m_dbc->get(), rc, m_freeTds)))
            return false;
        m_manualMode = false;
        setAutocommit(true, &ignored);
    } catch (const DbError&) {
        return false;
    }
    return m_connected && autocommitIsOn();
}

} // namespace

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

std::shared_ptr<DbConnection> openOdbc(const QString& connectionString, OdbcOptions options)
{
    return std::make_shared<OdbcConnection>(connectionString, options);
}

} // namespace knit::db
