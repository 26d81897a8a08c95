#include "EmbeddedStore.h"

#include "EmbeddedStoreFile.h"
#include "EmbeddedStoreUpgrade.h"
#include "SqliteConnection.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace knit::db {

using namespace storefile;

namespace {

// The first bytes of every SQLite database file.
const QByteArray sqliteHeader("SQLite format 3\0", 16);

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
    upgradeStore(db.get(), path);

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

    const QByteArray schema = storeSchemaText();

    try {
        Handle db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        run(db.get(), "PRAGMA journal_mode=WAL", path);
        run(db.get(), "PRAGMA synchronous=FULL", path);
        // One transaction for the whole schema: one synchronous write instead
        // of one per table, index and trigger.
        run(db.get(), "BEGIN", path);
        QString reason;
        if (!runScript(db.get(), schema, &reason))
            fail(path, QStringLiteral("its schema could not be created: %1").arg(reason));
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
