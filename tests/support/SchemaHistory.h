#pragma once

// Store files as earlier versions of the program made them. Every earlier
// db/schema.sql of the repository's history is kept in tests/fixtures/schema/
// as v<version>[-what].sql (the schema of that commit, unchanged), and a store
// is made from one with SQLite alone, as that program created its files.
// Tests that include this header define KNIT_SCHEMA_FIXTURES (the folder).

#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <memory>

namespace storetest {

// The text of a schema fixture ("v0-production-sums.sql"); empty when missing.
inline QString schemaFixture(const QString& name)
{
    QFile file(QStringLiteral(KNIT_SCHEMA_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

namespace detail {
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
} // namespace detail
using SqliteHandle = std::unique_ptr<sqlite3, detail::SqliteCloser>;

inline SqliteHandle openSqlite(const QString& path, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    return SqliteHandle(db);
}

// Runs a script on the file with SQLite alone; "" or SQLite's message.
inline QString runOnFile(const QString& path, const QString& sql, int flags = SQLITE_OPEN_READWRITE)
{
    SqliteHandle db = openSqlite(path, flags);
    char* message = nullptr;
    if (sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return QString();
    const QString error = QString::fromUtf8(message ? message : sqlite3_errmsg(db.get()));
    sqlite3_free(message);
    return error.isEmpty() ? QStringLiteral("failed") : error;
}

// Makes a new store file from a schema's text, then runs seedSql on it, as
// the program of that schema did; "" or SQLite's message.
inline QString makeStoreFromSchema(const QString& path, const QString& schemaSql, const QString& seedSql = QString())
{
    if (schemaSql.isEmpty())
        return QStringLiteral("no schema text");
    // One transaction, as a store is made: one write to the disk, not one per table.
    const QString made = runOnFile(path, QStringLiteral("BEGIN;\n") + schemaSql + QStringLiteral("\nCOMMIT;"),
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return made.isEmpty() && !seedSql.isEmpty() ? runOnFile(path, seedSql) : made;
}

// Every row of a query on the file, its columns joined by '|' (NULL as
// "NULL"); the arguments are bound as texts to ?1, ?2, ...
inline QStringList rowsOnFile(const QString& path, const QString& sql, const QStringList& arguments = {})
{
    SqliteHandle db = openSqlite(path, SQLITE_OPEN_READONLY);
    QStringList out;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db.get()))};
    for (int i = 0; i < arguments.size(); ++i) {
        const QByteArray text = arguments[i].toUtf8();
        sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        out << row.join(QLatin1Char('|'));
    }
    sqlite3_finalize(statement);
    return out;
}

// What a store holds besides its rows: every table's columns (name, declared
// type, NOT NULL, default, place in the key; in name order, since a column
// added later stands last) and the text of every index, view and trigger.
inline QStringList storeStructure(const QString& path)
{
    QStringList out;
    for (const QString& table :
         rowsOnFile(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                         "AND name NOT LIKE 'sqlite%' ORDER BY name")))
        for (const QString& column : rowsOnFile(
                 path, QStringLiteral("SELECT name, upper(type), \"notnull\", dflt_value, pk FROM pragma_table_info('%1') "
                                      "ORDER BY name")
                           .arg(table)))
            out << table + QLatin1Char('.') + column;
    out << rowsOnFile(path, QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                           "WHERE type <> 'table' AND sql IS NOT NULL ORDER BY name"));
    return out;
}

} // namespace storetest
