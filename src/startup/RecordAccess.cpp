#include "RecordAccess.h"

namespace knit {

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

db::DbConnection& RecordAccess::connection()
{
    if (!m_connection)
        throw DataAccessError(QStringLiteral("No database connection is attached."));
    return *m_connection;
}

bool RecordAccess::OpenRecordset(const QString& sql, int, int)
{
    CloseRecordset();
    db::ResultSet result;
    QString error;
    if (!connection().query(sql, result, &error)) {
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
    if (!statement.isValid()) {
        CloseRecordset();
        noteFailure(statement.invalidReason(), false);
        return false;
    }
    return OpenRecordset(statement.sql(), cursorType, lockType);
}

bool RecordAccess::IsEof() const
{
    return !m_open || m_row >= static_cast<int>(m_result.rows.size());
}

int RecordAccess::RecordCount() const
{
    return m_open ? static_cast<int>(m_result.rows.size()) : 0;
}

bool RecordAccess::MoveFirst()
{
    m_row = 0;
    return m_open;
}

bool RecordAccess::MoveNext()
{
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
    if (index < 0 || index >= row.size())
        throw DataAccessError(QStringLiteral("Item cannot be found in the collection (column %1 of %2).")
                                  .arg(index).arg(row.size()));
    return row[index];
}

bool RecordAccess::CloseRecordset()
{
    m_result = {};
    m_row = 0;
    m_open = false;
    return true;
}

bool RecordAccess::Execute(const QString& sql)
{
    m_recordsAffected = 0;
    QString error;
    if (!connection().execute(sql, &error)) {
        noteFailure(error);
        return false;
    }
    m_recordsAffected = connection().changedRows();
    return true;
}

bool RecordAccess::Execute(const Statement& statement)
{
    if (!statement.isValid()) {
        m_recordsAffected = 0;
        noteFailure(statement.invalidReason(), false);
        return false;
    }
    return Execute(statement.sql());
}

bool RecordAccess::ReadThenExecute(const Statement& read, const Statement& change)
{
    CloseRecordset();
    m_recordsAffected = 0;
    for (const Statement* s : {&read, &change}) {
        if (!s->isValid()) {
            noteFailure(s->invalidReason(), false);
            return false;
        }
    }
    db::ResultSet result;
    QString error;
    if (!connection().queryThenExecute(read.sql(), result, change.sql(), &error)) {
        noteFailure(error);
        return false;
    }
    openResult(std::move(result));
    m_recordsAffected = connection().changedRows();
    return true;
}

void RecordAccess::noteFailure(const QString& error)
{
    noteFailure(error, m_connection && m_connection->lastFailureWasDeadlock());
}

void RecordAccess::noteFailure(const QString& error, bool deadlock)
{
    m_lastError = error;
    m_lastFailureWasDeadlock = deadlock;
}

void RecordAccess::fail(const QString& error, bool deadlock)
{
    noteFailure(error, deadlock);
    throw DataAccessError(error);
}

void RecordAccess::BeginTrans()
{
    QString error;
    if (!connection().begin(&error))
        fail(error, connection().lastFailureWasDeadlock());
    m_inTransaction = true;
}

void RecordAccess::CommitTrans()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    QString error;
    if (!connection().commit(&error)) {
        const bool deadlock = connection().lastFailureWasDeadlock();
        // A commit that fails must not leave the transaction open.
        QString ignored;
        connection().rollback(&ignored);
        fail(error, deadlock);
    }
}

void RecordAccess::RollbackTrans()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    QString error;
    if (!connection().rollback(&error))
        fail(error, connection().lastFailureWasDeadlock());
}

} // namespace knit
