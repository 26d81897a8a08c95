#pragma once

#include "ServerErrors.h"
#include "platform/db/TsqlTokens.h"

#include <QString>

#include <optional>
#include <vector>

// What the stand-in and the check of the terminal's batches know of T-SQL's
// grammar: its words, its built-in functions and types, and the SQLite
// syntax that SQL Server's grammar does not have. Words are compared
// upper-cased.
namespace knit::standin::tsql {

// Reserved words and the words of the statements and options the terminal
// sends (NOCOUNT, TRAN, UPDLOCK, ...).
bool isKeyword(const QString& word);
// SQL Server's built-in functions (not the store's own, such as MAKE_JAN,
// which SQL Server reaches only with their schema: DBO.MAKE_JAN).
bool isBuiltinFunction(const QString& name);
// SQL Server's system data types.
bool isTypeName(const QString& name);

// A call of a function in a statement: NAME( or SCHEMA.NAME(.
struct FunctionCall {
    QString name;   // upper-cased
    QString schema; // upper-cased, "" without one
    size_t at = 0;  // index of the name among the tokens
};
// The function calls of a statement's significant tokens. Names before a
// parenthesis that are words (IN, VALUES, EXISTS, OVER ...), types (VARCHAR
// (20)), the table of INSERT INTO T (...) or a table hint do not count.
std::vector<FunctionCall> functionCalls(const std::vector<db::TsqlToken>& tokens);

// The first piece of SQLite's own syntax in a statement's significant
// tokens, with what SQL Server answers to it: LIMIT, OFFSET without FETCH,
// || for concatenation, == , a double-quoted string (an identifier for SQL
// Server: 207), backquoted names, GLOB, REGEXP, ISNULL / NOTNULL as
// operators, INSERT OR ..., REPLACE INTO, ON CONFLICT, RETURNING, PRAGMA,
// TRUE / FALSE, and ? :name $name parameters. Nothing for T-SQL.
struct Refusal {
    ServerError error;
    size_t at = 0; // the token refused
};
std::optional<Refusal> sqliteOnlySyntax(const std::vector<db::TsqlToken>& tokens);

// SQL Server's error for a call of an unknown built-in function (195).
ServerError unknownFunction(const QString& name);

} // namespace knit::standin::tsql
