#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace knit::demo {

// The demo builder's own thin hold on the store file: it writes hundreds of
// thousands of rows, so it talks to SQLite directly with prepared statements
// instead of going through the terminal's data access classes. Every failure
// throws std::runtime_error with SQLite's message.
class SqliteDb {
public:
    explicit SqliteDb(const QString& path);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    void exec(const QString& sql);
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

class SqliteStmt {
public:
    SqliteStmt(SqliteDb& db, const char* sql);
    ~SqliteStmt();
    SqliteStmt(const SqliteStmt&) = delete;
    SqliteStmt& operator=(const SqliteStmt&) = delete;

    // Binds the values to ?1, ?2, ... in order and runs the statement once.
    template <typename... Values>
    void run(const Values&... values)
    {
        int index = 0;
        (bind(++index, values), ...);
        step();
    }

    // One row of a query: true while there is a row to read.
    bool nextRow();
    QString columnText(int index) const;
    double columnDouble(int index) const;

private:
    // A QString is always text (a null one gives ''); NULL is written by
    // nullptr or an empty optional.
    void bind(int index, const QString& value);
    void bind(int index, const std::optional<QString>& value);
    void bind(int index, const char* value);
    void bind(int index, std::string_view value);
    void bind(int index, int value);
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    void bind(int index, std::nullptr_t);
    void step();
    [[noreturn]] void fail(const char* what) const;

    SqliteDb& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace knit::demo
