/*
 * Wraps one SQLite connection and its prepared statements so the demo builder can run SQL and
 * write rows with single calls, turning every non-OK return into std::runtime_error. A SqliteStmt
 * keeps a reference to the SqliteDb it was prepared on, so the connection must outlive its
 * statements. run() binds each argument to ?1, ?2 … and steps once, leaving the statement reset
 * and unbound for the next row; queries loop on nextRow() and read columns between steps.
 */
#include "SqliteWriter.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace knit::demo {

SqliteDb::SqliteDb(const QString& path)
{
    const QByteArray name = path.toUtf8();
    // Opened read-write without SQLITE_OPEN_CREATE, so the file must already exist. A failed open
    // still returns a handle that holds the error and must be closed; only a null handle means out
    // of memory.
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("Cannot open " + name.toStdString() + ": " + message);
    }
}

SqliteDb::~SqliteDb()
{
    sqlite3_close(m_db);
}

void SqliteDb::exec(const QString& sql)
{
    char* message = nullptr;
    // sqlite3_exec allocates its error text, so it is freed with sqlite3_free before throwing;
    // only the first 200 characters of the SQL are quoted.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(m_db);
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql.left(200).toStdString());
    }
}

SqliteStmt::SqliteStmt(SqliteDb& db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db.handle())) + " in: " + sql);
}

SqliteStmt::~SqliteStmt()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStmt::fail(const char* what) const
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(m_db.handle()) + " in: " + sqlite3_sql(m_stmt));
}

void SqliteStmt::bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 dies when this
    // returns.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail("bind");
}

void SqliteStmt::bind(int index, const std::optional<QString>& value)
{
    if (value)
        bind(index, *value);
    else
        bind(index, nullptr);
}

void SqliteStmt::bind(int index, const char* value)
{
    if (sqlite3_bind_text(m_stmt, index, value, -1, SQLITE_TRANSIENT) != SQLITE_OK)
        fail("bind");
}

void SqliteStmt::bind(int index, std::string_view value)
{
    if (sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail("bind");
}

void SqliteStmt::bind(int index, int value)
{
    if (sqlite3_bind_int(m_stmt, index, value) != SQLITE_OK)
        fail("bind");
}

void SqliteStmt::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail("bind");
}

void SqliteStmt::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail("bind");
}

void SqliteStmt::bind(int index, std::nullptr_t)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail("bind");
}

void SqliteStmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    // A returned row counts as success and is dropped. Both paths reset and clear the bindings so
    // the statement can be run again, even after a failure.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const std::string message = std::string("step: ") + sqlite3_errmsg(m_db.handle()) + " in: " + sqlite3_sql(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        throw std::runtime_error(message);
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool SqliteStmt::nextRow()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail("step");
    // Reset only when the rows run out, so the query can be stepped again; its bindings stay.
    sqlite3_reset(m_stmt);
    return false;
}

QString SqliteStmt::columnText(int index) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    // A NULL column yields no text and gives a null QString.
    return text ? QString::fromUtf8(text) : QString();
}

double SqliteStmt::columnDouble(int index) const
{
    return sqlite3_column_double(m_stmt, index);
}

} // namespace knit::demo
