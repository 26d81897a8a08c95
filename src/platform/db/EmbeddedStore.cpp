#include "EmbeddedStore.h"

#include "SqliteConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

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

QByteArray resourceText(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray schemaText()
{
    const QByteArray schema = resourceText(schemaResource);
    if (schema.isEmpty())
        throw DbError(QStringLiteral("The schema of the embedded store is missing (%1).").arg(schemaResource));
    return schema;
}

// The version the schema script gives the store (its PRAGMA user_version).
int currentSchemaVersion()
{
    static const int version = [] {
        const QRegularExpression pragma(QStringLiteral("^PRAGMA user_version = (\\d+);"),
                                        QRegularExpression::MultilineOption);
        return pragma.match(QString::fromUtf8(schemaText())).captured(1).toInt();
    }();
    return version;
}

// Runs a script of several statements; the reason of a failure in `reason`.
bool runScript(sqlite3* db, const QByteArray& script, QString* reason)
{
    char* message = nullptr;
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *reason = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

struct SchemaObject {
    QByteArray type, name, sql;
};

// The objects of a database (tables, then indexes, then views and triggers,
// each in the order they were made), without SQLite's own.
std::vector<SchemaObject> schemaObjects(sqlite3* db, const QString& path)
{
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                      "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, rowid";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(path, errorOf(db));
    std::vector<SchemaObject> objects;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto text = [&](int c) { return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))); };
        objects.push_back({text(0), text(1), text(2)});
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        fail(path, errorOf(db));
    return objects;
}

// Brings a store of an earlier schema version up to the current one in one
// transaction: what the current schema has and the file lacks is created (an
// index, view or trigger whose text changed is replaced), and a table created so is filled from the rows already stored (tables
// before their indexes and triggers, so the fill fires no trigger). A store of
// a later version than this program knows is refused: its statements may
// need what this program does not keep.
void upgradeStore(sqlite3* db, const QString& path)
{
    const int current = currentSchemaVersion();
    const auto versionOf = [&] { return scalar(db, "PRAGMA user_version", path).toInt(); };
    const int version = versionOf();
    if (version == current)
        return;
    if (version > current)
        fail(path, QStringLiteral("it was written by a newer version of knitfloor (store version %1; this program "
                                  "knows up to version %2).")
                       .arg(version)
                       .arg(current));
    // A file without a version that holds no rolls table is not a store of
    // this program: it is opened as it is.
    if (version == 0
        && scalar(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'MK_DAYMAKE'", path).toInt() == 0)
        return;

    // The current schema's objects, from a scratch database that runs it.
    Handle scratch = openFile(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    QString reason;
    if (!runScript(scratch.get(), schemaText(), &reason))
        fail(path, QStringLiteral("its schema could not be read: %1").arg(reason));
    const std::vector<SchemaObject> wanted = schemaObjects(scratch.get(), path);

    run(db, "BEGIN IMMEDIATE", path);
    try {
        // Another terminal may have upgraded the file meanwhile.
        if (versionOf() < current) {
            const std::vector<SchemaObject> present = schemaObjects(db, path);
            for (const SchemaObject& o : wanted) {
                const auto same = std::find_if(present.begin(), present.end(), [&](const SchemaObject& p) {
                    return p.name.compare(o.name, Qt::CaseInsensitive) == 0;
                });
                if (same != present.end()) {
                    // A table keeps its rows as they are; an index, view or
                    // trigger that changed since is made anew.
                    if (o.type == "table" || same->sql == o.sql)
                        continue;
                    const QByteArray drop = "DROP " + same->type.toUpper() + " \"" + same->name + "\"";
                    if (!runScript(db, drop, &reason))
                        fail(path, QStringLiteral("%1 could not be replaced: %2").arg(QString::fromUtf8(o.name), reason));
                }
                if (!runScript(db, o.sql, &reason))
                    fail(path, QStringLiteral("%1 could not be added: %2").arg(QString::fromUtf8(o.name), reason));
                const QByteArray fill =
                    o.type == "table" ? resourceText(QStringLiteral(":/db/fill/%1.sql").arg(QString::fromUtf8(o.name)))
                                      : QByteArray();
                if (!fill.isEmpty() && !runScript(db, fill, &reason))
                    fail(path, QStringLiteral("%1 could not be filled: %2").arg(QString::fromUtf8(o.name), reason));
            }
            run(db, QStringLiteral("PRAGMA user_version = %1").arg(current).toUtf8().constData(), path);
        }
        run(db, "COMMIT", path);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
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

    const QByteArray schema = schemaText();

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
