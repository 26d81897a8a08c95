#pragma once

#include "Statement.h"
#include "platform/db/DbConnection.h"

#include <memory>
#include <vector>

namespace knit {

class DataAccessError : public std::runtime_error {
public:
    explicit DataAccessError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Statements sent to the server together (RecordAccess::RunTogether,
// TransactionGuard::commitWith): reads and changes in the order they run.
class StatementBatch {
public:
    StatementBatch() = default;
    StatementBatch& read(const Statement& statement) { return add(db::Step::Kind::Read, statement); }
    StatementBatch& change(const Statement& statement) { return add(db::Step::Kind::Change, statement); }

    // The first statement that is invalid, or nullptr.
    const Statement* invalid() const;
    std::vector<db::Step> steps() const;
    int size() const { return static_cast<int>(m_statements.size()); }

private:
    StatementBatch& add(db::Step::Kind kind, const Statement& statement)
    {
        m_statements.push_back({kind, statement});
        return *this;
    }
    std::vector<std::pair<db::Step::Kind, Statement>> m_statements;
};

// Runs statements on the shared connection: one instance per window or per
// routine call. A result set is read into memory when it opens, so
// RecordCount is exact and MoveFirst works on every backend.
//
// Failures of statements come back as false (OpenRecordset, Execute); the
// text is kept for lastError(). Reading a column that the result does not
// have throws DataAccessError, which reaches the caller's error trap.
//
// Transactions belong to the connection and do not nest: a BeginTrans while
// the connection has a transaction open (from this instance or another one)
// is refused. An instance that began a transaction and goes away without
// committing rolls it back, so an exception between BeginTrans and
// CommitTrans cannot leave it open. Changes use TransactionGuard, which
// pairs these calls for one scope.
class RecordAccess {
public:
    RecordAccess() = default;
    ~RecordAccess();
    RecordAccess(const RecordAccess&) = delete;
    RecordAccess& operator=(const RecordAccess&) = delete;

    void SetConnection(std::shared_ptr<db::DbConnection> connection);

    // The cursor options are accepted for the established calling form and
    // do not change anything: every result is a static, in-memory set.
    bool OpenRecordset(const QString& sql, int cursorType = 1, int lockType = 3);
    bool OpenRecordset(const Statement& statement, int cursorType = 1, int lockType = 3);
    bool IsEof() const;
    int RecordCount() const;
    bool MoveFirst();
    bool MoveNext();
    // The column's value in the current row; NULL as "". With no current
    // row (end of the result, or no open result) it gives "".
    QString FieldText(int index) const;
    bool CloseRecordset();

    bool Execute(const QString& sql);
    bool Execute(const Statement& statement);
    // Rows the last successful Execute inserted, updated or deleted (triggers'
    // changes not counted); 0 after a failed or refused one. A statement that
    // matched no row succeeds with 0, which callers must not report as done.
    qint64 RecordsAffected() const { return m_recordsAffected; }

    // The batch's statements as OpenRecordset and Execute would run them one
    // after the other, in one request where the connection takes them at
    // once (one round trip to SQL Server). The first read's rows are then
    // the open result and NextRecordset() opens the next read's;
    // RecordsAffectedBy(step) is a change's own count. Several changes only
    // inside a transaction (see db::DbConnection::runTogether).
    bool RunTogether(const StatementBatch& batch);
    // Opens the next read's rows of the last RunTogether or CommitTransWith;
    // false when there is none.
    bool NextRecordset();
    qint64 RecordsAffectedBy(int step) const;

    // A refused or failed begin throws DataAccessError (text also in lastError()).
    void BeginTrans();
    // Without a transaction of this instance it succeeds and changes nothing.
    // A commit that fails is rolled back and throws DataAccessError. A commit
    // whose answer is lost throws db::ChangeInDoubt.
    void CommitTrans();
    // The batch and the commit in one request where the connection can (its
    // outcome is then one answer); results as after RunTogether,
    // RecordsAffected() the last change's. Throws like CommitTrans.
    void CommitTransWith(const StatementBatch& batch);
    void RollbackTrans();
    bool inTransaction() const { return m_inTransaction; }

    const QString& lastError() const { return m_lastError; }
    // Whether the failure in lastError() was the server choosing this session
    // as a deadlock victim: the server has rolled the transaction back, and
    // the change is worth trying again as a whole in a new transaction.
    bool lastFailureWasDeadlock() const { return m_lastFailureWasDeadlock; }
    // Whether the failure in lastError() was a row with the same key stored
    // already: a roll number taken in between.
    bool lastFailureWasDuplicateKey() const { return m_lastFailureWasDuplicateKey; }
    // A time limit of this instance's reads (seconds; 0: the connection's).
    void SetCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int columnCount() const { return static_cast<int>(m_result.columns.size()); }

private:
    db::DbConnection& connection();
    // Makes result the open one, its first row current.
    void openResult(db::ResultSet result);
    // Keeps a failure's text and its kind (by default as the connection's
    // last call tells; none for a statement refused before it was sent).
    void noteFailure(const QString& error);
    void noteRefusedStatement(const QString& reason);
    [[noreturn]] void fail(const QString& error);
    // The results of RunTogether and CommitTransWith, the first read opened.
    void keepResults(std::vector<db::StepResult> results, const std::vector<db::Step>& steps);

    std::shared_ptr<db::DbConnection> m_connection;
    db::ResultSet m_result;
    int m_row = 0;
    bool m_open = false;
    bool m_inTransaction = false;
    qint64 m_recordsAffected = 0;
    QString m_lastError;
    bool m_lastFailureWasDeadlock = false;
    bool m_lastFailureWasDuplicateKey = false;
    int m_commandTimeout = 0;
    // Of the last RunTogether / CommitTransWith: each step's result, and the
    // reads' steps still to open.
    std::vector<db::StepResult> m_results;
    std::vector<int> m_unopenedReads;
};

} // namespace knit
