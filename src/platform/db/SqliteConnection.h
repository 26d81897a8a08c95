#pragma once

#include "DbConnection.h"
#include "LruCache.h"
#include "StoreFunctions.h"
#include "TsqlDialect.h"

#include <QHash>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace knit::db {

// A connection to the embedded store: runs the program's T-SQL through the
// dialect layer, dispatches EXEC to the store's own procedures and reads every
// result into memory in display form.
//
// Procedures: EXEC NAME runs the file NAME.sql under :/db/procedures/ (name
// compared without regard to case), one SQLite SELECT whose parameters ?1..?N
// take the EXEC arguments in order.
//
// A store whose file has been renamed, deleted or replaced since it was
// opened is treated as a lost connection: every statement and the commit
// fail (the transaction rolls back), nothing is written under the old name.
//
// A read that asks for update locks (WITH (UPDLOCK, HOLDLOCK)) as the first
// statement of a transaction takes the store's write lock there (BEGIN
// IMMEDIATE, waiting up to the busy timeout), as SQL Server would hold the
// rows it read: two processes numbering rolls of one machine take turns.
//
// Transactions count like SQL Server's @@TRANCOUNT: a begin inside an open
// transaction only nests, the outermost commit commits, a rollback rolls back
// everything. Commit and rollback without a transaction succeed.
class SqliteConnection final : public DbConnection {
public:
    // Takes over an open handle (closed with the connection) and registers the
    // store's functions on it; GETDATE() reads clock.
    SqliteConnection(sqlite3* db, QString path, std::shared_ptr<const Clock> clock, TsqlDialect dialect);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool query(const QString& sql, ResultSet& out, QString* error) override;
    bool execute(const QString& sql, QString* error) override;
    qint64 changedRows() const override { return m_changedRows; }
    bool begin(QString* error) override;
    bool commit(QString* error) override;
    bool rollback(QString* error) override;
    bool lastFailureWasDuplicateKey() const override { return m_lastFailureWasDuplicateKey; }
    QString description() const override;

    // For a server that runs statements on this store one by one (the SQL
    // Server stand-in of the tests): the open handle, the dialect it
    // translates with, and a store procedure's SQLite text by name (compared
    // without regard to case; nullopt when there is none).
    sqlite3* handle() const { return m_db.get(); }
    const TsqlDialect& dialect() const { return m_dialect; }
    std::optional<QByteArray> procedureSql(const QString& name);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using StatementHandle = std::unique_ptr<sqlite3_stmt, Finalizer>;

    bool run(const QString& statement, ResultSet* out, QString* error);
    bool runSql(const QByteArray& sql, ResultSet* out, QString* error);
    bool runProcedure(const TsqlTranslation& call, ResultSet* out, QString* error);
    bool step(sqlite3_stmt* statement, ResultSet* out, QString* error);
    bool control(const char* sql, QString* error);
    QString lastError() const;
    // True (with the reason in *error) when the store's file is no longer
    // where it was opened: renamed, deleted or replaced.
    bool storeMoved(QString* error) const;

    // Declared first so that it closes last, after every statement is gone.
    std::unique_ptr<sqlite3, Closer> m_db;
    QString m_path;
    TsqlDialect m_dialect;
    std::unique_ptr<StoreFunctions> m_functions;
    LruCache<QString, TsqlTranslation> m_translations{64};
    // Whole texts that are one statement, by their SQLite text.
    LruCache<QByteArray, StatementHandle> m_statements{48};
    std::optional<QHash<QString, QString>> m_procedureFiles; // upper-case name -> resource path
    bool m_inTransaction = false;
    qint64 m_changesOfRun = 0; // rows changed by the statements of the text being run
    qint64 m_changedRows = 0;  // of the last execute()
    bool m_transactionUsed = false; // a statement ran in the open transaction
    bool m_lastFailureWasDuplicateKey = false; // of the last query() or execute()
};

} // namespace knit::db
