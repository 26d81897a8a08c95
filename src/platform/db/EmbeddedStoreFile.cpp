/*
 * Thin wrappers over the SQLite C API for the embedded store's open, create and upgrade code. Each
 * turns a SQLite failure into a DbError through fail(), so callers can run statements as
 * straight-line code with no status checks. openFile returns a Handle whose Closer closes the
 * connection when it goes out of scope, including while fail() is unwinding.
 */
#include "EmbeddedStoreFile.h"

#include "DbConnection.h"

#include <QFile>

#include <sqlite3.h>

namespace knit::db::storefile {

void Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

void fail(const QString& path, const QString& reason)
{
    throw DbError(QStringLiteral("The embedded store %1 cannot be used: %2").arg(path, reason));
}

QString errorOf(sqlite3* db)
{
    // A null handle means SQLite could not allocate one, so there is nothing to ask for a message.
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

Handle openFile(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // Wrapped before the check because sqlite3_open_v2 can return a handle even on failure;
    // errorOf reads its message first, and the Handle closes it as fail() unwinds.
    Handle db(raw);
    if (rc != SQLITE_OK)
        fail(path, errorOf(raw));
    return db;
}

bool runScript(sqlite3* db, const QByteArray& sql, QString* reason)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *reason = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

void run(sqlite3* db, const QByteArray& sql, const QString& path)
{
    QString reason;
    if (!runScript(db, sql, &reason))
        fail(path, reason);
}

Rows rows(sqlite3* db, const char* sql, const QString& path, const QString& argument)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(path, errorOf(db));
    // A null argument binds nothing, so statements without ?1 work. SQLITE_TRANSIENT makes SQLite
    // copy the text, since utf8 ends with this block.
    if (!argument.isNull()) {
        const QByteArray utf8 = argument.toUtf8();
        sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    Rows result;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<QString>& row = result.emplace_back();
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row.push_back(text ? QString::fromUtf8(text) : QString());
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        fail(path, errorOf(db));
    return result;
}

QString scalar(sqlite3* db, const char* sql, const QString& path)
{
    const Rows all = rows(db, sql, path);
    return all.empty() || all.front().empty() ? QString() : all.front().front();
}

QByteArray resourceText(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace knit::db::storefile
