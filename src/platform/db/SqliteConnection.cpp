#include "SqliteConnection.h"

#include "ValueText.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace knit::db {

namespace {

// The last value read from one column and its display text: a listing
// repeats its customers, styles, work sheets and small numbers row after row,
// and a value equal to the one above shares its text instead of making it
// again.
struct LastValue {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    std::string bytes;
    QString text;
};

// The display text of a column of the current row. The value is read through
// one sqlite3_column_value call: each column call takes the connection's
// mutex, and the connection is only ever used by the thread that steps it.
QString columnText(sqlite3_stmt* statement, int column, LastValue& last)
{
    sqlite3_value* value = sqlite3_column_value(statement, column);
    const int type = sqlite3_value_type(value);
    switch (type) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qint64 integer = sqlite3_value_int64(value);
        if (last.type != type || last.integer != integer) {
            last.type = type;
            last.integer = integer;
            last.text = QString::number(integer);
        }
        return last.text;
    }
    case SQLITE_FLOAT: {
        const double real = sqlite3_value_double(value);
        // Compared bit for bit: 0.0 and -0.0 have one text, NaN none.
        if (last.type != type || std::memcmp(&last.real, &real, sizeof real) != 0) {
            last.type = type;
            last.real = real;
            last.text = realDisplayText(real);
        }
        return last.text;
    }
    default: {
        const std::string_view bytes(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                     size_t(sqlite3_value_bytes(value)));
        if (last.type != SQLITE_TEXT || bytes != last.bytes) {
            last.type = SQLITE_TEXT;
            last.bytes.assign(bytes);
            last.text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
        return last.text;
    }
    }
}

bool isBlank(const char* from, const char* to)
{
    for (; from < to; ++from)
        if (*from != ' ' && *from != '\t' && *from != '\r' && *from != '\n' && *from != ';')
            return false;
    return true;
}

// INSERT, UPDATE, DELETE or REPLACE: the statements whose row count SQLite
// reports through sqlite3_changes64 (a CREATE leaves the last count there).
bool changesRows(sqlite3_stmt* statement)
{
    if (sqlite3_stmt_readonly(statement))
        return false;
    const char* sql = sqlite3_sql(statement);
    while (sql && (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n'))
        ++sql;
    if (!sql)
        return false;
    for (const char* word : {"INSERT", "UPDATE", "DELETE", "REPLACE"})
        if (sqlite3_strnicmp(sql, word, int(strlen(word))) == 0)
            return true;
    return false;
}

} // namespace

void SqliteConnection::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqliteConnection::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteConnection::SqliteConnection(sqlite3* db, QString path, std::shared_ptr<const Clock> clock, TsqlDialect dialect)
    : m_db(db), m_path(std::move(path)), m_dialect(dialect)
{
    m_functions = std::make_unique<StoreFunctions>(db, std::move(clock));
}

SqliteConnection::~SqliteConnection()
{
    // Statements first; the handle closes last (an open transaction rolls back).
    m_statements.clear();
    m_functions.reset();
}

QString SqliteConnection::lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_db.get())); }

bool SqliteConnection::query(const QString& sql, ResultSet& out, QString* error)
{
    m_lastFailureWasDuplicateKey = false;
    ResultSet result;
    if (!run(sql, &result, error))
        return false;
    out = std::move(result);
    return true;
}

bool SqliteConnection::execute(const QString& sql, QString* error)
{
    m_lastFailureWasDuplicateKey = false;
    const bool ok = run(sql, nullptr, error);
    m_changedRows = ok ? m_changesOfRun : 0;
    return ok;
}

bool SqliteConnection::storeMoved(QString* error) const
{
    int moved = 0;
    if (sqlite3_file_control(m_db.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved == 0)
        return false;
    *error = QStringLiteral("The connection to the embedded store %1 is lost: the file has been moved or deleted "
                            "since the program opened it.")
                 .arg(m_path);
    return true;
}

bool SqliteConnection::run(const QString& statement, ResultSet* out, QString* error)
{
    m_changesOfRun = 0;
    // A store whose file was renamed or deleted is still open under its old
    // name: anything written now would go into a file nobody reads. Every
    // statement fails as on a lost connection, so the clock's time read ends
    // the program and a save reports that it was not saved.
    if (storeMoved(error))
        return false;
    const TsqlTranslation* cached = m_translations.find(statement);
    const TsqlTranslation translation = cached ? *cached : m_translations.insert(statement, m_dialect.translate(statement));
    if (!translation.ok()) {
        *error = translation.error;
        return false;
    }
    if (m_inTransaction && !m_transactionUsed && translation.locksForUpdate) {
        // A read that asks for update locks opens the transaction: the write
        // lock is taken now, waiting for another writer up to the busy
        // timeout, so the read sees the latest rows and no other process
        // writes until this transaction ends. (Taken only with the first
        // change, the later write of a stale read would be refused at once.)
        QString ignored;
        if (!control("ROLLBACK", error) || !control("BEGIN IMMEDIATE", error)) {
            control("BEGIN", &ignored);
            return false;
        }
    }
    if (m_inTransaction)
        m_transactionUsed = true;
    if (translation.isProcedureCall())
        return runProcedure(translation, out, error);
    return runSql(translation.sql.toUtf8(), out, error);
}

// Runs every statement of the text in turn; the rows of the first one that
// returns columns are the result.
bool SqliteConnection::runSql(const QByteArray& sql, ResultSet* out, QString* error)
{
    if (StatementHandle* cached = m_statements.find(sql))
        return step(cached->get(), out, error);

    const char* const end = sql.constData() + sql.size();
    const char* tail = sql.constData();
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        const char* next = nullptr;
        if (sqlite3_prepare_v3(m_db.get(), tail, static_cast<int>(end - tail), 0, &raw, &next) != SQLITE_OK) {
            *error = lastError();
            return false;
        }
        if (!raw) // only blanks or comments were left
            break;
        StatementHandle statement(raw);
        const bool wholeText = tail == sql.constData() && isBlank(next, end);
        sqlite3_stmt* current = wholeText ? m_statements.insert(sql, std::move(statement)).get() : statement.get();
        if (!step(current, out, error))
            return false;
        if (out && !out->columns.isEmpty())
            out = nullptr; // later statements only run
        tail = next;
    }
    return true;
}

bool SqliteConnection::runProcedure(const TsqlTranslation& call, ResultSet* out, QString* error)
{
    const std::optional<QByteArray> sql = procedureSql(call.procedure);
    if (!sql) {
        *error = QStringLiteral("Could not find stored procedure '%1'.").arg(call.procedure);
        return false;
    }

    sqlite3_stmt* statement = nullptr;
    if (StatementHandle* cached = m_statements.find(*sql)) {
        statement = cached->get();
    } else {
        sqlite3_stmt* raw = nullptr;
        const char* next = nullptr;
        const char* const end = sql->constData() + sql->size();
        if (sqlite3_prepare_v3(m_db.get(), sql->constData(), static_cast<int>(sql->size()), SQLITE_PREPARE_PERSISTENT,
                               &raw, &next) != SQLITE_OK) {
            *error = QStringLiteral("%1: %2").arg(call.procedure, lastError());
            return false;
        }
        StatementHandle prepared(raw);
        if (!raw || !isBlank(next, end)) {
            *error = QStringLiteral("The procedure %1 must be exactly one statement.").arg(call.procedure);
            return false;
        }
        statement = m_statements.insert(*sql, std::move(prepared)).get();
    }

    const int parameters = sqlite3_bind_parameter_count(statement);
    if (call.arguments.size() > parameters) {
        *error = QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(call.procedure);
        return false;
    }
    if (call.arguments.size() < parameters) {
        *error = QStringLiteral("Procedure or function '%1' expects parameter %2, which was not supplied.")
                     .arg(call.procedure)
                     .arg(call.arguments.size() + 1);
        return false;
    }

    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (int i = 0; i < parameters; ++i) {
        const QVariant& argument = call.arguments.at(i);
        switch (argument.typeId()) {
        case QMetaType::UnknownType:
            break; // unbound parameters are NULL
        case QMetaType::LongLong:
            sqlite3_bind_int64(statement, i + 1, argument.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(statement, i + 1, argument.toDouble());
            break;
        default: {
            const QByteArray text = argument.toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    return step(statement, out, error);
}

// Runs one prepared statement to its end and resets it.
bool SqliteConnection::step(sqlite3_stmt* statement, ResultSet* out, QString* error)
{
    ResultSet result;
    int columns = -1;
    std::vector<LastValue> lastValues;
    // The columns are read after the first step: a cached statement is
    // prepared again inside sqlite3_step when the schema has changed, and only
    // then has its current columns (SELECT * after ALTER TABLE).
    const auto takeColumns = [&] {
        columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c)
            result.columns.append(QString::fromUtf8(sqlite3_column_name(statement, c)));
    };

    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!out)
            continue;
        if (columns < 0) {
            takeColumns();
            lastValues.resize(size_t(columns));
        }
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(columnText(statement, c, lastValues[size_t(c)]));
        result.rows.push_back(std::move(row));
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        *error = lastError();
        const int code = sqlite3_extended_errcode(m_db.get());
        m_lastFailureWasDuplicateKey = code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE;
    }
    else if (changesRows(statement))
        m_changesOfRun += sqlite3_changes64(m_db.get());
    else if (out && columns < 0)
        takeColumns();
    sqlite3_reset(statement); // ends its read of the store
    sqlite3_clear_bindings(statement);
    if (ok && out && columns > 0)
        *out = std::move(result);
    return ok;
}

std::optional<QByteArray> SqliteConnection::procedureSql(const QString& name)
{
    if (!m_procedureFiles) {
        m_procedureFiles.emplace();
        const QFileInfoList files = QDir(storeProceduresFolder).entryInfoList({QStringLiteral("*.sql")}, QDir::Files);
        for (const QFileInfo& file : files)
            m_procedureFiles->insert(file.completeBaseName().toUpper(), file.filePath());
    }
    const auto it = m_procedureFiles->constFind(name.toUpper());
    if (it == m_procedureFiles->constEnd())
        return std::nullopt;
    QFile file(it.value());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool SqliteConnection::control(const char* sql, QString* error)
{
    if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = lastError();
        return false;
    }
    return true;
}

bool SqliteConnection::begin(QString* error)
{
    // Also refused when SQLite already ended the open transaction after a
    // severe error: its owner has yet to learn that from its commit.
    if (m_inTransaction) {
        *error = nestedTransactionRefused();
        return false;
    }
    // A deferred begin takes the write lock with the first change, so a
    // store locked by another program fails that change after the busy
    // timeout, and the caller rolls back as for any rejected statement.
    if (!control("BEGIN", error))
        return false;
    m_inTransaction = true;
    m_transactionUsed = false;
    return true;
}

bool SqliteConnection::commit(QString* error)
{
    if (!m_inTransaction)
        return true;
    if (sqlite3_get_autocommit(m_db.get())) {
        // SQLite ended the transaction itself after a severe error (a full
        // disk, an I/O error): its changes are gone, which is no success.
        m_inTransaction = false;
        *error = QStringLiteral("The transaction was rolled back by the embedded store after an error.");
        return false;
    }
    // Moved since the transaction's statements ran: nothing is committed
    // into the file that is no longer the store (still open: the caller
    // rolls back).
    if (storeMoved(error))
        return false;
    if (!control("COMMIT", error))
        return false; // still open: the caller rolls back
    m_inTransaction = false;
    return true;
}

bool SqliteConnection::rollback(QString* error)
{
    m_inTransaction = false;
    if (sqlite3_get_autocommit(m_db.get()))
        return true;
    return control("ROLLBACK", error);
}

QString SqliteConnection::description() const { return QStringLiteral("Embedded store %1").arg(m_path); }

} // namespace knit::db
