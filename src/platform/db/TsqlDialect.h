#pragma once

#include "TsqlTokens.h"

#include <QString>
#include <QVariantList>

namespace knit::db {

// What the embedded store runs for one T-SQL statement of the program.
struct TsqlTranslation {
    QString sql;              // the statement in SQLite's dialect (not a procedure call)
    QString procedure;        // EXEC: the procedure's name as the statement writes it
    QVariantList arguments;   // EXEC: QString, qlonglong, double or a null QVariant, in order
    QString error;            // set when the statement cannot be run at all
    bool locksForUpdate = false; // it asked for update locks (UPDLOCK, XLOCK, HOLDLOCK, TABLOCKX) or an application lock

    bool ok() const { return error.isEmpty(); }
    bool isProcedureCall() const { return !procedure.isEmpty(); }
};

// Turns the T-SQL statements this program sends to SQL Server into SQLite's
// dialect, so the same statement texts run on the embedded store. Pure text
// in, text out; works on tokens, so nothing inside a string literal changes.
//
//  - SET NOCOUNT ON / OFF is dropped;
//  - table hints of locks, WITH (UPDLOCK, HOLDLOCK), are dropped (a writer
//    holds the whole embedded store); a statement that asked for update
//    locks is marked (locksForUpdate), so the store takes its write lock;
//  - the schema prefix DBO. is dropped (DBO.MAKE_JAN(...) -> MAKE_JAN(...));
//  - ISNULL( becomes IFNULL(;
//  - CONVERT([N]VARCHAR[(n)], x[, style]) and CAST(x AS [N]VARCHAR[(n)])
//    become KNIT_CONVERT_VARCHAR(n, x[, style]), a function the store
//    registers (n is 30 when the statement gives none, -1 for MAX); a
//    [N]CHAR target becomes KNIT_CONVERT_CHAR, which pads to n as char(n)
//    does;
//  - SELECT [DISTINCT] TOP n / TOP (n) loses its TOP and gets LIMIT n at
//    the end of its query (a TOP ... PERCENT, WITH TIES, in an UPDATE or
//    DELETE, or on a query joined by UNION is refused);
//  - binary + becomes || (the program joins texts with +), except between two
//    numeric literals;
//  - N'...' loses its prefix (SQLite text is Unicode anyway; on the SQL
//    Server path every literal carries it, see unicodeLiterals);
//  - EXEC / EXECUTE name arg, ... becomes a procedure call for the store to
//    dispatch; arguments must be literals (text, numbers, NULL);
//  - an application lock of the transaction, DECLARE @v INT EXEC @v =
//    sp_getapplock @Resource = '...', @LockMode = '...'[, @LockOwner =
//    'Transaction'][, @LockTimeout = ms] SELECT @v AS name, becomes SELECT 0
//    AS name (granted) marked locksForUpdate: the store's write lock stands
//    for every application lock; other DECLAREs are refused;
//  - the per-shift sums of MK_DAYMAKE_MAIN become the trigger-kept table
//    MK_DAYMAKE_SHIFT (the one rewrite made for speed; see kShiftSumsSubquery
//    in the .cpp).
//
// GETDATE() needs no change: the store registers a function of that name.
// Comments become a blank (T-SQL nests block comments, SQLite does not).
class TsqlDialect {
public:
    struct Options {
        // Replace the grouped subquery over MK_DAYMAKE_MAIN by MK_DAYMAKE_SHIFT.
        // Only for stores whose schema has that table.
        bool useShiftTotals = true;
    };

    TsqlDialect() = default;
    explicit TsqlDialect(Options options) : m_options(options) {}

    TsqlTranslation translate(const QString& statement) const;

    // Name of the registered function that CONVERT(VARCHAR...) becomes.
    static QString convertFunctionName() { return QStringLiteral("KNIT_CONVERT_VARCHAR"); }
    // ... and CONVERT(CHAR(n), ...), which pads.
    static QString convertCharFunctionName() { return QStringLiteral("KNIT_CONVERT_CHAR"); }
    // The length SQL Server gives CONVERT(VARCHAR, x) when none is written.
    static constexpr int DefaultConvertLength = 30;

private:
    Options m_options;
};

} // namespace knit::db
