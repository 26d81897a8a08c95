/*
 * Brings an opened embedded store up to the schema this program carries, all inside one BEGIN
 * IMMEDIATE transaction. The wanted schema comes from running the schema script on an in-memory
 * database, and the store is read the same way; tables, columns and objects are then matched by
 * name, ignoring case. An upgrade runs in a fixed order: the schema's triggers are dropped,
 * missing tables and addable columns are made, the numbered step scripts after the stored
 * user_version run, and indexes, views and triggers are remade where they are missing or their
 * text differs. Any table difference left afterwards fails the whole upgrade, which rolls back.
 */
#include "EmbeddedStoreUpgrade.h"

#include "DbConnection.h"
#include "EmbeddedStoreFile.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace knit::db {

using namespace storefile;

namespace {

const QString schemaResource = QStringLiteral(":/db/schema.sql");

QString upgradeStepResource(int version)
{
    return QStringLiteral(":/db/upgrade/%1.sql").arg(version);
}

// A column as PRAGMA table_xinfo describes it.
struct Column {
    QString name;
    QString type;        // as declared, blanks and case as written
    bool notNull = false;
    QString defaultSql;  // the default's SQL text; null: none
    int keyPosition = 0; // place in the primary key, 0: none

    // Case and outer blanks are ignored and inner runs collapse, so "  int " and "INT" give the
    // same key, while "CHAR (2)" and "CHAR(2)" still differ.
    QString typeKey() const { return type.simplified().toUpper(); }
};

struct Table {
    QString name;
    QByteArray sql;
    std::vector<Column> columns;

    const Column* column(const QString& wanted) const
    {
        const auto c = std::find_if(columns.begin(), columns.end(), [&](const Column& col) {
            return col.name.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        return c == columns.end() ? nullptr : &*c;
    }
};

// An index, view or trigger.
struct Object {
    QString type, name;
    QByteArray sql;
};

struct Schema {
    std::vector<Table> tables;
    std::vector<Object> objects; // indexes first, then views and triggers, each in the order made

    const Table* table(const QString& name) const
    {
        const auto t = std::find_if(tables.begin(), tables.end(),
                                    [&](const Table& x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
        return t == tables.end() ? nullptr : &*t;
    }
    const Object* object(const QString& name) const
    {
        const auto o = std::find_if(objects.begin(), objects.end(),
                                    [&](const Object& x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
        return o == objects.end() ? nullptr : &*o;
    }
};

Schema readSchema(sqlite3* db, const QString& path)
{
    Schema schema;
    // Tables sort first, so every object comes after the tables it depends on; within a type,
    // rowid keeps creation order, which makeObjects replays. SQLite's own sqlite_ objects and
    // those with no SQL text are left out.
    const Rows objects = rows(db,
                              "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                              "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, rowid",
                              path);
    for (const auto& o : objects) {
        if (o[0] != QLatin1String("table")) {
            schema.objects.push_back({o[0], o[1], o[2].toUtf8()});
            continue;
        }
        Table table{o[1], o[2].toUtf8(), {}};
        // Hidden columns (of virtual tables) are no part of what is stored.
        for (const auto& c : rows(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(?1) "
                                      "WHERE hidden = 0 ORDER BY cid",
                                  path, table.name))
            table.columns.push_back({c[0], c[1], c[2].toInt() != 0, c[3], c[4].toInt()});
        schema.tables.push_back(std::move(table));
    }
    return schema;
}

// The current schema's objects, from a scratch database that runs it; read
// once per process.
const Schema& currentSchema()
{
    // A function-local static is built once; if the lambda throws (for example, the schema
    // resource is missing), the next call tries again.
    static const Schema schema = [] {
        // An in-memory database is private to this handle and disappears when scratch closes at
        // the end of the lambda.
        const QString scratchName = QStringLiteral(":memory:");
        Handle scratch = openFile(scratchName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        QString reason;
        if (!runScript(scratch.get(), storeSchemaText(), &reason))
            throw DbError(QStringLiteral("The schema of the embedded store cannot be read: %1").arg(reason));
        return readSchema(scratch.get(), scratchName);
    }();
    return schema;
}

QString quoted(const QString& identifier)
{
    // Inner quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString describeNull(bool notNull)
{
    return notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL allowed");
}

QString describeDefault(const QString& defaultSql)
{
    return defaultSql.isNull() ? QStringLiteral("no default") : QStringLiteral("default ") + defaultSql;
}

QString describeKey(int position)
{
    return position == 0 ? QStringLiteral("outside the primary key")
                         : QStringLiteral("primary key column %1").arg(position);
}

// Why SQLite's ALTER TABLE ... ADD COLUMN cannot add the column; "" when it can.
QString whyNotAddable(const Column& c)
{
    // SQLite's ADD COLUMN refuses primary key columns, and a NOT NULL column needs a default to
    // fill the rows already stored.
    if (c.keyPosition > 0)
        return QStringLiteral("it is part of the primary key");
    if (c.notNull && c.defaultSql.isNull())
        return QStringLiteral("it is NOT NULL without a default");
    return QString();
}

// How the store's column differs from the schema's ("" when it does not);
// `have` null: the store lacks it.
QString difference(const Table& table, const Column& want, const Column* have)
{
    // The texts read like "table T, column C: type INT, this program needs TEXT".
    const QString where = QStringLiteral("table %1, column %2: ").arg(table.name, want.name);
    // In upToDate only whether the list is empty matters; the wording counts in the final check of
    // upgradeStore, after every addable column has been added.
    if (!have)
        return where + QStringLiteral("missing, and SQLite cannot add it (%1)").arg(whyNotAddable(want));
    const auto differs = [&](const QString& what, const QString& stored, const QString& needed) {
        return where + QStringLiteral("%1 %2, this program needs %3").arg(what, stored, needed);
    };
    // Checks stop at the first difference, so each column yields at most one text.
    if (have->typeKey() != want.typeKey())
        return differs(QStringLiteral("type"), have->type, want.type);
    if (have->keyPosition != want.keyPosition)
        return differs(QStringLiteral("key"), describeKey(have->keyPosition), describeKey(want.keyPosition));
    if (have->notNull != want.notNull)
        return differs(QStringLiteral("nulls"), describeNull(have->notNull), describeNull(want.notNull));
    // Defaults are compared as SQL text, and a null text (no default) differs from any written
    // default.
    if (have->defaultSql != want.defaultSql)
        return differs(QStringLiteral("default"), describeDefault(have->defaultSql), describeDefault(want.defaultSql));
    return QString();
}

// Every way the store's tables differ from the schema's, one text each.
QStringList tableDifferences(const Schema& present, const Schema& wanted)
{
    QStringList found;
    for (const Table& want : wanted.tables) {
        const Table* have = present.table(want.name);
        if (!have) {
            found << QStringLiteral("table %1: missing").arg(want.name);
            continue;
        }
        for (const Column& column : want.columns) {
            const QString d = difference(want, column, have->column(column.name));
            if (!d.isEmpty())
                found << d;
        }
    }
    return found;
}

bool upToDate(const Schema& present, const Schema& wanted)
{
    if (!tableDifferences(present, wanted).isEmpty())
        return false;
    // An object matches only with the same type and byte-identical SQL text; objects the store has
    // beyond the schema are ignored.
    return std::all_of(wanted.objects.begin(), wanted.objects.end(), [&](const Object& want) {
        const Object* have = present.object(want.name);
        return have && have->type == want.type && have->sql == want.sql;
    });
}

int storedVersion(sqlite3* db, const QString& path)
{
    // Zero for a file that never set user_version.
    return scalar(db, "PRAGMA user_version", path).toInt();
}

// Before anything else: the store's triggers that the schema defines are
// dropped; part 3 makes them again from the schema's text.
void setTriggersAside(sqlite3* db, const Schema& present, const Schema& wanted, const QString& path)
{
    for (const Object& o : present.objects) {
        const Object* want = wanted.object(o.name);
        // Only triggers the schema also defines as triggers are dropped, and the store's other
        // triggers stay. With them gone, the column additions and step scripts run without them
        // firing, and makeObjects remakes them.
        if (o.type == QLatin1String("trigger") && want && want->type == o.type)
            run(db, "DROP TRIGGER " + quoted(o.name).toUtf8(), path);
    }
}

// Part 1: tables and columns the store lacks, where SQLite can make them.
void addTablesAndColumns(sqlite3* db, const Schema& present, const Schema& wanted, const QString& path)
{
    for (const Table& want : wanted.tables) {
        const Table* have = present.table(want.name);
        if (!have) {
            // A missing table is made from its full CREATE text, so it gets every column, key and
            // constraint at once.
            run(db, want.sql, path);
            continue;
        }
        for (const Column& column : want.columns) {
            // Columns the store has, or that SQLite cannot add, are skipped here; the final
            // tableDifferences check in upgradeStore reports any that still differ.
            if (have->column(column.name) || !whyNotAddable(column).isEmpty())
                continue;
            // The type goes in as declared, unquoted, giving for example ALTER TABLE "T" ADD
            // COLUMN "C" INTEGER NOT NULL DEFAULT 0.
            QString add = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoted(want.name), quoted(column.name), column.type);
            if (column.notNull)
                add += QStringLiteral(" NOT NULL");
            if (!column.defaultSql.isNull())
                add += QStringLiteral(" DEFAULT ") + column.defaultSql;
            QString reason;
            if (!runScript(db, add.toUtf8(), &reason))
                fail(path, QStringLiteral("table %1, column %2: missing, and SQLite could not add it: %3")
                               .arg(want.name, column.name, reason));
        }
    }
}

// Part 2: the numbered steps after the stored version.
void runSteps(sqlite3* db, int from, int to, const QString& path)
{
    // From 2 to 4 this runs :/db/upgrade/3.sql and then 4.sql. Equal versions run nothing, as for
    // a current-version store whose objects differ.
    for (int version = from + 1; version <= to; ++version) {
        const QString name = upgradeStepResource(version);
        const QByteArray step = resourceText(name);
        // resourceText gives empty for a missing file, so an empty step file is refused the same
        // way.
        if (step.isEmpty())
            fail(path, QStringLiteral("the program lacks the upgrade step to version %1 (%2).").arg(version).arg(name));
        QString reason;
        if (!runScript(db, step, &reason))
            fail(path, QStringLiteral("the upgrade step to version %1 failed: %2").arg(version).arg(reason));
    }
}

// Part 3: indexes, views and triggers the store lacks or holds in another text.
// A store whose statistics were gathered (ANALYZE) gets them for a new index
// too: without them the query planner would weigh it by guesses beside the
// measured others.
void makeObjects(sqlite3* db, const Schema& wanted, const QString& path)
{
    // Read again because parts 1 and 2 may have added, dropped or rewritten objects since present
    // was read.
    const Schema present = readSchema(db, path);
    const bool analyzed =
        scalar(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'", path).toInt() > 0;
    for (const Object& want : wanted.objects) {
        if (const Object* have = present.object(want.name)) {
            if (have->type == want.type && have->sql == want.sql)
                continue;
            // The drop uses the stored object's own type, so an object with the wanted name but
            // another type is removed too.
            run(db, "DROP " + have->type.toUpper().toUtf8() + ' ' + quoted(have->name).toUtf8(), path);
        }
        QString reason;
        if (!runScript(db, want.sql, &reason))
            fail(path, QStringLiteral("%1 %2 could not be made: %3").arg(want.type, want.name, reason));
        if (analyzed && want.type == QLatin1String("index"))
            run(db, "ANALYZE " + quoted(want.name).toUtf8(), path);
    }
}

} // namespace

QByteArray storeSchemaText()
{
    const QByteArray schema = resourceText(schemaResource);
    // An empty resource counts as missing as well.
    if (schema.isEmpty())
        throw DbError(QStringLiteral("The schema of the embedded store is missing (%1).").arg(schemaResource));
    return schema;
}

int currentStoreVersion()
{
    static const int version = [] {
        const QRegularExpression pragma(QStringLiteral("^PRAGMA user_version = (\\d+);"),
                                        QRegularExpression::MultilineOption);
        return pragma.match(QString::fromUtf8(storeSchemaText())).captured(1).toInt();
    }();
    return version;
}

void upgradeStore(sqlite3* db, const QString& path)
{
    const int current = currentStoreVersion();
    const auto refuseNewer = [&](int version) {
        fail(path, QStringLiteral("it was written by a newer version of knitfloor (store version %1; this program "
                                  "knows up to version %2).")
                       .arg(version)
                       .arg(current));
    };
    const int version = storedVersion(db, path);
    if (version > current)
        refuseNewer(version);
    // A file without a version that holds no rolls table is not a store of
    // this program: it is opened as it is.
    if (version == 0
        && scalar(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'MK_DAYMAKE'", path).toInt() == 0)
        return;
    const Schema& wanted = currentSchema();
    // A quick check without the write lock, so opening a current store costs only reads.
    if (version == current && upToDate(readSchema(db, path), wanted))
        return;

    // IMMEDIATE takes the write lock now, waiting up to the handle's busy timeout, so nothing else
    // writes between the re-read below and the upgrade's own writes.
    run(db, "BEGIN IMMEDIATE", path);
    try {
        // Another terminal may have upgraded the file meanwhile.
        const int stored = storedVersion(db, path);
        if (stored > current)
            refuseNewer(stored);
        const Schema present = readSchema(db, path);
        // Everything is re-checked under the lock; a terminal that finds the work already done
        // just commits the empty transaction.
        if (stored < current || !upToDate(present, wanted)) {
            setTriggersAside(db, present, wanted, path);
            addTablesAndColumns(db, present, wanted, path);
            runSteps(db, stored, current, path);
            makeObjects(db, wanted, path);
            // Only tables are checked again, because makeObjects has already failed on any object
            // it could not make.
            const QStringList left = tableDifferences(readSchema(db, path), wanted);
            if (!left.isEmpty())
                fail(path, QStringLiteral("it cannot be brought up to schema version %1: %2.")
                               .arg(current)
                               .arg(left.join(QStringLiteral("; "))));
            // Set last and inside the transaction, so a failure in any part leaves the old version
            // together with the old schema.
            run(db, QStringLiteral("PRAGMA user_version = %1").arg(current).toUtf8(), path);
        }
        run(db, "COMMIT", path);
    } catch (...) {
        // The rollback's own result is ignored so the exception that caused it is the one the
        // caller sees.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace knit::db
