#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace knit::db {

// The embedded store's schema and how a store file is brought up to it.
//
// db/schema.sql is the whole current schema: createEmbeddedStore runs it on a
// new file, and its `PRAGMA user_version = N` is the schema version this
// program knows. A store of an earlier version is brought up to N when it is
// opened, in one transaction:
//
//  1. tables: a table the schema has and the store lacks is created from the
//     schema's text; a column it lacks is added (ALTER TABLE ... ADD COLUMN
//     with the schema's type and default) where SQLite can add it;
//  2. the numbered steps db/upgrade/<n>.sql for n = the store's version + 1
//     up to N, in order: step n holds what version n changed that the
//     tables' definitions do not tell (filling a new table from the rows
//     already stored, moving a renamed column's values, rebuilding a table
//     whose column type changed); every version has its file, a comment
//     alone where nothing moves;
//  3. indexes, views and triggers: those the store lacks are created and those
//     whose text changed are made anew (the store's triggers that the schema
//     names are set aside before part 1, so neither the new columns nor the
//     steps' data moves fire them); a store with statistics (ANALYZE) gets
//     them for a new index;
//  4. every table is compared with the schema column by column (declared
//     type, NOT NULL, default, place in the primary key); a difference left
//     (a changed type or key, a NOT NULL column without default that SQLite
//     cannot add) refuses the file with a message naming table and column,
//     and the transaction is rolled back, leaving the file as it was.
//
// A store of the current version is compared the same way at every open
// (reading only); one that lacks a table, column, index or trigger is
// brought up to date by the same transaction without steps. A store of a
// later version is refused, and a file without a version that holds no rolls
// table (MK_DAYMAKE) is no store of this program and is left as it is.
//
// Adding a version: change db/schema.sql, raise its user_version to N, add
// db/upgrade/N.sql (a comment saying what version N brought, and the
// statements of step 2 if any), and keep the previous db/schema.sql as the
// test fixture tests/fixtures/schema/v<N-1>.sql.

// The current schema (db/schema.sql); throws DbError when the program lacks it.
QByteArray storeSchemaText();

// The version the schema gives a store (its PRAGMA user_version).
int currentStoreVersion();

// Brings the store open on db (the file at path, named in messages) up to the
// current schema as described above. Throws DbError when the store is of a
// later version, cannot be brought up to date, or an upgrade fails.
void upgradeStore(sqlite3* db, const QString& path);

} // namespace knit::db
