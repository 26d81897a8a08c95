#pragma once

#include "platform/Clock.h"

#include <QString>

#include <memory>
#include <vector>

struct sqlite3;

namespace knit::db {

// The functions that the embedded store gives its statements, registered on
// one connection:
//  - GETDATE(): now, read from the injected clock, as 'YYYY-MM-DD HH:MM:SS';
//  - LEN(x): the length of a text without its trailing blanks, as SQL Server
//    counts it (roll numbers are ordered by it: "...100" after "...99");
//  - KNIT_CONVERT_VARCHAR(n, x[, style]): what SQL Server's
//    CONVERT(VARCHAR(n), x[, style]) gives (see TsqlDialect), including its
//    answers to a number that does not fit: "*" for a whole number, the
//    error convertOverflowError() for any other; KNIT_CONVERT_CHAR the same
//    filled up to n with blanks, as CONVERT(CHAR(n), x) gives it;
//  - LIKE with SQL Server's pattern rules ([a-f], [^a], no case; see
//    likeMatches) in place of SQLite's;
//  - the database's own functions: every file NAME.sql under :/db/functions/
//    becomes the function NAME. The file holds one SELECT whose parameters
//    ?1..?N are the function's N arguments; the first column of its first row
//    is the result, and no row gives 0. The statement runs on the same
//    connection and is prepared once.
class StoreFunctions {
public:
    // Registers all of them on db; throws DbError when SQLite refuses one.
    StoreFunctions(sqlite3* db, std::shared_ptr<const Clock> clock);
    // Finalizes the prepared statements, so the connection can close.
    ~StoreFunctions();
    StoreFunctions(const StoreFunctions&) = delete;
    StoreFunctions& operator=(const StoreFunctions&) = delete;

    struct ResourceFunction;

private:
    std::shared_ptr<const Clock> m_clock;
    std::vector<std::unique_ptr<ResourceFunction>> m_functions;
};

// SQL Server's text of error 8115 for a decimal converted to a varchar too
// short for it; the embedded store fails such a CONVERT with the same text.
inline QString convertOverflowError()
{
    return QStringLiteral("Arithmetic overflow error converting numeric to data type varchar.");
}

// Where the database's own functions and procedures are kept.
inline const QString storeFunctionsFolder = QStringLiteral(":/db/functions");
inline const QString storeProceduresFolder = QStringLiteral(":/db/procedures");

} // namespace knit::db
