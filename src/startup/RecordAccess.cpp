/*
 * Runs statements on the shared connection and keeps each result in memory with a row cursor over
 * it. Single reads and changes report failure as false and keep the error text and kind. A
 * StatementBatch is checked before anything is sent; its per-step results are kept, and its reads
 * open one at a time through NextRecordset. Transaction calls track m_inTransaction and throw
 * DataAccessError on failure, and a failed commit or a destroyed instance rolls back.
 * SetConnection must come first, since every call that reaches the connection throws without one.
 */
#include "RecordAccess.h"

namespace knit {

// Statements are scanned in the order they were added, so the reason reported is the earliest
// invalid one's; an empty batch gives nullptr.
const Statement* StatementBatch::invalid() const
{
    for (const auto& [kind, statement] : m_statements)
        if (!statement.isValid())
            return &statement;
    return nullptr;
}

// The order is kept, so index i of the returned steps is the step number that RecordsAffectedBy
// and the kept results use.
std::vector<db::Step> StatementBatch::steps() const
{
    std::vector<db::Step> steps;
    for (const auto& [kind, statement] : m_statements)
        steps.push_back({kind, statement.sql()});
    return steps;
}

// Only a transaction this instance began is rolled back; the error text is dropped because no
// caller is left to receive it.
RecordAccess::~RecordAccess()
{
    if (m_inTransaction && m_connection) {
        QString ignored;
        m_connection->rollback(&ignored);
    }
}

void RecordAccess::SetConnection(std::shared_ptr<db::DbConnection> connection)
{
    m_connection = std::move(connection);
}

// Every call that reaches the server goes through here, so a missing connection becomes a
// DataAccessError instead of a null dereference.
db::DbConnection& RecordAccess::connection()
{
    if (!m_connection)
        throw DataAccessError(QStringLiteral("No database connection is attached."));
    return *m_connection;
}

bool RecordAccess::OpenRecordset(const QString& sql, int, int)
{
    // Closing first drops any earlier result and any unopened reads of a batch, so a failed query
    // leaves IsEof true and NextRecordset false.
    CloseRecordset();
    db::ResultSet result;
    QString error;
    // Only a positive command timeout uses queryWithin; 0 or a negative value leaves the
    // connection's own limit in force.
    const bool ok = m_commandTimeout > 0 ? connection().queryWithin(m_commandTimeout, sql, result, &error)
                                         : connection().query(sql, result, &error);
    if (!ok) {
        noteFailure(error);
        return false;
    }
    openResult(std::move(result));
    return true;
}

void RecordAccess::openResult(db::ResultSet result)
{
    m_result = std::move(result);
    m_row = 0;
    m_open = true;
}

bool RecordAccess::OpenRecordset(const Statement& statement, int cursorType, int lockType)
{
    // An invalid statement is never sent; the earlier result is still closed and both failure
    // kinds are cleared.
    if (!statement.isValid()) {
        CloseRecordset();
        noteRefusedStatement(statement.invalidReason());
        return false;
    }
    return OpenRecordset(statement.sql(), cursorType, lockType);
}

bool RecordAccess::IsEof() const
{
    // Example: with 3 rows, after three MoveNext calls m_row is 3 and this is true.
    return !m_open || m_row >= static_cast<int>(m_result.rows.size());
}

int RecordAccess::RecordCount() const
{
    return m_open ? static_cast<int>(m_result.rows.size()) : 0;
}

bool RecordAccess::MoveFirst()
{
    // The row is reset even with nothing open, but the call then reports false.
    m_row = 0;
    return m_open;
}

bool RecordAccess::MoveNext()
{
    // Stopping at the end keeps m_row at most the row count, which FieldText relies on through
    // IsEof.
    if (IsEof())
        return false;
    ++m_row;
    return true;
}

QString RecordAccess::FieldText(int index) const
{
    if (IsEof())
        return {};
    const QStringList& row = m_result.rows[static_cast<size_t>(m_row)];
    // The index is checked against the current row's own size, not against columnCount().
    if (index < 0 || index >= row.size())
        throw DataAccessError(QStringLiteral("Item cannot be found in the collection (column %1 of %2).")
                                  .arg(index).arg(row.size()));
    return row[index];
}

bool RecordAccess::CloseRecordset()
{
    m_unopenedReads.clear();
    m_result = {};
    m_row = 0;
    m_open = false;
    return true;
}

bool RecordAccess::Execute(const QString& sql)
{
    // Cleared first so that a failed execute leaves 0.
    m_recordsAffected = 0;
    QString error;
    if (!connection().execute(sql, &error)) {
        noteFailure(error);
        return false;
    }
    // The count is taken right after the execute, while the connection's last call is still this
    // one.
    m_recordsAffected = connection().changedRows();
    return true;
}

bool RecordAccess::Execute(const Statement& statement)
{
    if (!statement.isValid()) {
        m_recordsAffected = 0;
        noteRefusedStatement(statement.invalidReason());
        return false;
    }
    return Execute(statement.sql());
}

bool RecordAccess::RunTogether(const StatementBatch& batch)
{
    CloseRecordset();
    m_results.clear();
    m_recordsAffected = 0;
    if (const Statement* invalid = batch.invalid()) {
        noteRefusedStatement(invalid->invalidReason());
        return false;
    }
    const std::vector<db::Step> steps = batch.steps();
    std::vector<db::StepResult> results;
    QString error;
    if (!connection().runTogether(steps, results, &error)) {
        noteFailure(error);
        return false;
    }
    keepResults(std::move(results), steps);
    return true;
}

void RecordAccess::keepResults(std::vector<db::StepResult> results, const std::vector<db::Step>& steps)
{
    m_results = std::move(results);
    // Each change overwrites the count, so it ends as the last change's. Example: read, change of
    // 2 rows, read, change of 5 rows gives unopened reads [0, 2] and RecordsAffected 5.
    for (int i = 0; i < static_cast<int>(steps.size()) && i < static_cast<int>(m_results.size()); ++i) {
        if (steps[size_t(i)].kind == db::Step::Kind::Read)
            m_unopenedReads.push_back(i);
        else
            m_recordsAffected = m_results[size_t(i)].changed;
    }
    // Both callers closed the recordset first, which emptied m_unopenedReads, so this opens the
    // batch's first read.
    NextRecordset();
}

bool RecordAccess::NextRecordset()
{
    if (m_unopenedReads.empty()) {
        m_result = {};
        m_row = 0;
        m_open = false;
        return false;
    }
    const int step = m_unopenedReads.front();
    // Reads open front first, in batch order; m_results keeps every step, so RecordsAffectedBy
    // still works after the rows are opened.
    m_unopenedReads.erase(m_unopenedReads.begin());
    openResult(m_results[size_t(step)].rows);
    return true;
}

qint64 RecordAccess::RecordsAffectedBy(int step) const
{
    return step >= 0 && step < static_cast<int>(m_results.size()) ? m_results[size_t(step)].changed : 0;
}

void RecordAccess::noteFailure(const QString& error)
{
    m_lastError = error;
    // Both kinds come from the connection's last call; without a connection they are false.
    m_lastFailureWasDeadlock = m_connection && m_connection->lastFailureWasDeadlock();
    m_lastFailureWasDuplicateKey = m_connection && m_connection->lastFailureWasDuplicateKey();
}

void RecordAccess::noteRefusedStatement(const QString& reason)
{
    m_lastError = reason;
    m_lastFailureWasDeadlock = false;
    m_lastFailureWasDuplicateKey = false;
}

void RecordAccess::fail(const QString& error)
{
    noteFailure(error);
    throw DataAccessError(error);
}

void RecordAccess::BeginTrans()
{
    QString error;
    if (!connection().begin(&error))
        fail(error);
    // Set only after the begin succeeded, because fail throws before this line.
    m_inTransaction = true;
}

void RecordAccess::CommitTrans()
{
    if (!m_inTransaction)
        return;
    // Cleared before the commit, so a commit that throws leaves no transaction for the destructor
    // to roll back again.
    m_inTransaction = false;
    QString error;
    if (!connection().commit(&error)) {
        noteFailure(error);
        // A commit that fails must not leave the transaction open.
        QString ignored;
        // The rollback's own error is ignored; the commit's error is the one thrown.
        connection().rollback(&ignored);
        throw DataAccessError(error);
    }
}

void RecordAccess::CommitTransWith(const StatementBatch& batch)
{
    // Results are reset before the transaction check, so even a throw leaves none of the last
    // batch's.
    CloseRecordset();
    m_results.clear();
    m_recordsAffected = 0;
    if (!m_inTransaction)
        throw DataAccessError(QStringLiteral("No transaction of this data access object is open to commit."));
    m_inTransaction = false;
    if (const Statement* invalid = batch.invalid()) {
        // Never sent: the transaction ends as a rejected statement's would.
        noteRefusedStatement(invalid->invalidReason());
        QString ignored;
        connection().rollback(&ignored);
        throw DataAccessError(invalid->invalidReason());
    }
    const std::vector<db::Step> steps = batch.steps();
    std::vector<db::StepResult> results;
    QString error;
    bool committed = false;
    // Only db::DbError from commitWith is caught; a failing rollback's own DbError is swallowed so
    // that the original one propagates unchanged.
    try {
        committed = connection().commitWith(steps, results, &error);
    } catch (const db::DbError&) {
        // The link went with one of the steps, before the commit was sent
        // (a change in doubt has ended its transaction already): the
        // connection ends the transaction that went with the link, so that
        // its next request opens the connection afresh instead of refusing
        // every statement as part of a transaction that is gone.
        QString ignored;
        try {
            connection().rollback(&ignored);
        } catch (const db::DbError&) {
        }
        throw;
    }
    if (!committed) {
        noteFailure(error);
        QString ignored;
        connection().rollback(&ignored);
        throw DataAccessError(error);
    }
    // Results are kept only after a successful commit.
    keepResults(std::move(results), steps);
}

void RecordAccess::RollbackTrans()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    QString error;
    if (!connection().rollback(&error))
        fail(error);
}

} // namespace knit
