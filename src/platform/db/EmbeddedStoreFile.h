#pragma once

// Helpers of the embedded store's open, create and upgrade code on a bare
// SQLite handle. A failure throws DbError naming the store's file.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct sqlite3;

namespace knit::db::storefile {

struct Closer {
    void operator()(sqlite3* db) const;
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// "The embedded store <path> cannot be used: <reason>".
[[noreturn]] void fail(const QString& path, const QString& reason);
QString errorOf(sqlite3* db);

// Opens the file with sqlite3_open_v2's flags.
Handle openFile(const QString& path, int flags);

// Runs one or several statements.
void run(sqlite3* db, const QByteArray& sql, const QString& path);
// The same; false and the reason instead of an exception.
bool runScript(sqlite3* db, const QByteArray& sql, QString* reason);

// Every row of one statement as texts (NULL as a null QString); `argument`,
// when given, is bound to ?1.
using Rows = std::vector<std::vector<QString>>;
Rows rows(sqlite3* db, const char* sql, const QString& path, const QString& argument = QString());
// The first column of the first row ("" when there is none).
QString scalar(sqlite3* db, const char* sql, const QString& path);

// A compiled-in file (":/db/..."); empty when the program lacks it.
QByteArray resourceText(const QString& name);

} // namespace knit::db::storefile
