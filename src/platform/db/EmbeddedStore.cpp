#include "EmbeddedStore.h"

#include "SqliteConnection.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace knit::db {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

const QString schemaResource = QStringLiteral(":/db/schema.sql");
// The first bytes of every SQLite database file.
const QByteArray sqliteHeader("SQLite format 3\0", 16);

QString errorOf(sqlite3* db) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); }

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw DbError(QStringLiteral("The embedded store %1 cannot be used: %2").arg(path, reason));
}

// The first column of the first row of a statement, as text.
QString scalar(sqlite3* db, const char* sql, const QString& path)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(path, errorOf(db));
    const int rc = sqlite3_step(statement);
    QString value;
    if (rc == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(path, errorOf(db));
    return value;
}

void run(sqlite3* db, const char* sql, const QString& path)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(path, errorOf(db));
}

Handle openFile(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    Handle db(raw);
    if (rc != SQLITE_OK)
        fail(path, errorOf(raw));
    return db;
}

void removeStoreFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

std::shared_ptr<DbConnection> openEmbeddedStore(const QString& path, std::shared_ptr<const Clock> clock,
                                                EmbeddedOptions options)
{
    const QFileInfo info(path);
    if (!info.exists())
        fail(path, QStringLiteral("the file does not exist."));
    if (!info.isFile())
        fail(path, QStringLiteral("it is not a file."));

    // SQLite would turn an empty file into a database on the first write, so
    // anything that does not begin like a database file is left untouched.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    if (file.read(sqliteHeader.size()) != sqliteHeader)
        fail(path, QStringLiteral("the file is not a database."));
    file.close();

    // Never SQLITE_OPEN_CREATE: a mistyped name must not start an empty store.
    Handle db = openFile(path, SQLITE_OPEN_READWRITE);
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        fail(path, QStringLiteral("the file cannot be written."));
    sqlite3_busy_timeout(db.get(), std::max(0, options.busyTimeoutMs));

    // Reads the file first: a damaged file fails here, before anything is written.
    if (scalar(db.get(), "SELECT count(*) FROM sqlite_master WHERE type = 'table'", path).toInt() == 0)
        fail(path, QStringLiteral("the file holds no tables."));
    const QString journal = scalar(db.get(), "PRAGMA journal_mode=WAL", path);
    if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        fail(path, QStringLiteral("the write-ahead journal cannot be used (journal mode %1).").arg(journal));
    run(db.get(), "PRAGMA synchronous=FULL", path);
    run(db.get(), "PRAGMA foreign_keys=ON", path);

    TsqlDialect::Options dialect;
    dialect.useShiftTotals =
        scalar(db.get(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'MK_DAYMAKE_SHIFT'", path)
            .toInt()
        > 0;

    if (!clock)
        clock = std::make_shared<SystemClock>();
    return std::make_shared<SqliteConnection>(db.release(), path, std::move(clock), TsqlDialect(dialect));
}

void createEmbeddedStore(const QString& path)
{
    // A journal without its database would be taken for the new store's.
    for (const char* suffix : {"", "-wal", "-journal"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            throw DbError(QStringLiteral("The embedded store %1 cannot be created: %2 already exists.")
                              .arg(path, QFileInfo(path + QLatin1String(suffix)).fileName()));

    QFile schemaFile(schemaResource);
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The schema of the embedded store is missing (%1).").arg(schemaResource));
    const QByteArray schema = schemaFile.readAll();

    try {
        Handle db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        run(db.get(), "PRAGMA journal_mode=WAL", path);
        run(db.get(), "PRAGMA synchronous=FULL", path);
        // One transaction for the whole schema: one synchronous write instead
        // of one per table, index and trigger.
        run(db.get(), "BEGIN", path);
        char* message = nullptr;
        if (sqlite3_exec(db.get(), schema.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString reason = QString::fromUtf8(message ? message : sqlite3_errmsg(db.get()));
            sqlite3_free(message);
            fail(path, QStringLiteral("its schema could not be created: %1").arg(reason));
        }
        run(db.get(), "COMMIT", path);
        if (sqlite3_close(db.get()) != SQLITE_OK)
            fail(path, errorOf(db.get()));
        (void)db.release();
    } catch (...) {
        // No half-made store stays behind to be opened later.
        removeStoreFiles(path);
        throw;
    }
}

} // namespace knit::db
