/*
 * Reads a token list from the T-SQL lexer to find which names are function calls, and whether a
 * batch uses syntax SQL Server refuses, which it answers with the error SQL Server would raise.
 * Four word sets back the lookups: keywords, built-in functions, type names, and words a
 * parenthesis may follow without making a call. Each set is built once, on first use, in
 * uppercase, and looked up with uppercased input. functionCalls keeps each name followed by '('
 * that isn't a type declaration, a table's column list or a name after another name.
 * sqliteOnlySyntax stops at the first refused construct and reports it with its token index.
 */
#include "TsqlGrammar.h"

#include <QSet>

namespace knit::standin::tsql {

namespace {

using Kind = db::TsqlToken::Kind;

// The words are Latin-1 literals in uppercase, which is why every lookup uppercases its input
// first.
QSet<QString> wordSet(std::initializer_list<const char*> words)
{
    QSet<QString> set;
    for (const char* w : words)
        set.insert(QString::fromLatin1(w));
    return set;
}

// SQL Server's reserved keywords, and the non-reserved words of the options,
// hints and clauses the terminal's statements use.
const QSet<QString>& keywords()
{
    // A function-local static, so the set is built on the first call only, and that build is
    // thread-safe under C++11.
    static const QSet<QString> set = wordSet({
        "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTHORIZATION", "BACKUP", "BEGIN", "BETWEEN", "BREAK",
        "BROWSE", "BULK", "BY", "CASCADE", "CASE", "CHECK", "CHECKPOINT", "CLOSE", "CLUSTERED", "COALESCE",
        "COLLATE", "COLUMN", "COMMIT", "COMPUTE", "CONSTRAINT", "CONTAINS", "CONTINUE", "CONVERT", "CREATE",
        "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR",
        "DATABASE", "DEALLOCATE", "DECLARE", "DEFAULT", "DELETE", "DENY", "DESC", "DISTINCT", "DISTRIBUTED",
        "DOUBLE", "DROP", "ELSE", "END", "ERRLVL", "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "EXIT",
        "EXTERNAL", "FETCH", "FILE", "FILLFACTOR", "FOR", "FOREIGN", "FREETEXT", "FROM", "FULL", "FUNCTION",
        "GOTO", "GRANT", "GROUP", "HAVING", "HOLDLOCK", "IDENTITY", "IF", "IN", "INDEX", "INNER", "INSERT",
        "INTERSECT", "INTO", "IS", "JOIN", "KEY", "KILL", "LEFT", "LIKE", "LINENO", "MERGE", "NATIONAL",
        "NOCHECK", "NONCLUSTERED", "NOT", "NULL", "NULLIF", "OF", "OFF", "OFFSETS", "ON", "OPEN", "OPTION",
        "OR", "ORDER", "OUTER", "OVER", "PERCENT", "PIVOT", "PLAN", "PRIMARY", "PRINT", "PROC", "PROCEDURE",
        "PUBLIC", "RAISERROR", "READ", "RECONFIGURE", "REFERENCES", "REPLICATION", "RESTORE", "RESTRICT",
        "RETURN", "REVERT", "REVOKE", "RIGHT", "ROLLBACK", "ROWCOUNT", "RULE", "SAVE", "SCHEMA", "SELECT",
        "SET", "SETUSER", "SHUTDOWN", "SOME", "STATISTICS", "TABLE", "THEN", "TO", "TOP", "TRAN",
        "TRANSACTION", "TRIGGER", "TRUNCATE", "UNION", "UNIQUE", "UNPIVOT", "UPDATE", "USE", "USER", "VALUES",
        "VARYING", "VIEW", "WAITFOR", "WHEN", "WHERE", "WHILE", "WITH",
        // Non-reserved words of the statements the terminal sends.
        "NOCOUNT", "XACT_ABORT", "LOCK_TIMEOUT", "ANSI_WARNINGS", "ANSI_NULLS", "QUOTED_IDENTIFIER",
        "TEXTSIZE", "ARITHABORT", "CONCAT_NULL_YIELDS_NULL", "ANSI_PADDING", "IMPLICIT_TRANSACTIONS",
        "UPDLOCK", "ROWLOCK", "PAGLOCK", "TABLOCK", "TABLOCKX", "XLOCK", "NOLOCK", "READPAST", "SERIALIZABLE",
        "READCOMMITTED", "MAX", "OUTPUT", "ROWS", "ONLY", "NEXT", "FIRST", "OFFSET", "PARTITION", "ROW",
        "TIES", "MARK"});
    return set;
}

const QSet<QString>& builtinFunctions()
{
    static const QSet<QString> set = wordSet({
        "ABS", "ACOS", "APP_NAME", "ASCII", "ASIN", "ATAN", "ATN2", "AVG", "CAST", "CEILING", "CHAR",
        "CHARINDEX", "CHECKSUM", "CHOOSE", "COALESCE", "COL_LENGTH", "CONCAT", "CONCAT_WS", "CONVERT", "COS",
        "COT", "COUNT", "COUNT_BIG", "CUME_DIST", "DATALENGTH", "DATEADD", "DATEDIFF", "DATEFROMPARTS",
        "DATENAME", "DATEPART", "DAY", "DB_ID", "DB_NAME", "DEGREES", "DENSE_RANK", "DIFFERENCE", "EOMONTH",
        "ERROR_LINE", "ERROR_MESSAGE", "ERROR_NUMBER", "ERROR_PROCEDURE", "ERROR_SEVERITY", "ERROR_STATE", "EXP",
        "FIRST_VALUE", "FLOOR", "FORMAT", "GETDATE", "GETUTCDATE", "GROUPING", "HOST_NAME", "IDENT_CURRENT",
        "IIF", "ISDATE", "ISNULL", "ISNUMERIC", "LAG", "LAST_VALUE", "LEAD", "LEFT", "LEN", "LOG", "LOG10",
        "LOWER", "LTRIM", "MAX", "MIN", "MONTH", "NCHAR", "NEWID", "NTILE", "NULLIF", "OBJECT_ID",
        "OBJECT_NAME", "PARSE", "PATINDEX", "PERCENT_RANK", "PI", "POWER", "QUOTENAME", "RADIANS", "RAND",
        "RANK", "REPLACE", "REPLICATE", "REVERSE", "RIGHT", "ROUND", "ROW_NUMBER", "RTRIM", "SCOPE_IDENTITY",
        "SESSION_USER", "SIGN", "SIN", "SOUNDEX", "SPACE", "SQRT", "SQUARE", "STDEV", "STDEVP", "STR",
        "STRING_AGG", "STRING_ESCAPE", "STUFF", "SUBSTRING", "SUM", "SUSER_SNAME", "SYSDATETIME",
        "SYSTEM_USER", "TAN", "TIMEFROMPARTS", "TRANSLATE", "TRIM", "TRY_CAST", "TRY_CONVERT", "TRY_PARSE",
        "UNICODE", "UPPER", "USER_NAME", "VAR", "VARP", "XACT_STATE", "YEAR"});
    return set;
}

const QSet<QString>& typeNames()
{
    static const QSet<QString> set = wordSet({
        "BIGINT", "BINARY", "BIT", "CHAR", "CHARACTER", "DATE", "DATETIME", "DATETIME2", "DATETIMEOFFSET", "DEC",
        "DECIMAL", "FLOAT", "IMAGE", "INT", "INTEGER", "MONEY", "NCHAR", "NTEXT", "NUMERIC", "NVARCHAR", "REAL",
        "SMALLDATETIME", "SMALLINT", "SMALLMONEY", "SQL_VARIANT", "TEXT", "TIME", "TINYINT", "UNIQUEIDENTIFIER",
        "VARBINARY", "VARCHAR", "XML"});
    return set;
}

// Words that a parenthesis follows without making a call.
const QSet<QString>& wordsBeforeParenthesis()
{
    // When one of these words comes before '(', the parenthesis opens a subquery, a list or a
    // grouping, not a call's arguments.
    static const QSet<QString> set = wordSet({"IN", "VALUES", "EXISTS", "OVER", "WITH", "AS", "TOP", "AND", "OR",
                                              "NOT", "WHEN", "THEN", "ELSE", "SELECT", "FROM", "WHERE", "JOIN", "ON",
                                              "BY", "HAVING", "UNION", "ALL", "ANY", "SOME", "CASE", "IS", "LIKE",
                                              "BETWEEN", "INTO", "SET", "EXEC", "EXECUTE", "RETURN", "DISTINCT",
                                              "OPTION", "IF", "WHILE", "PRINT", "OUTPUT", "KEY", "CHECK", "TABLE",
                                              "REFERENCES", "UNIQUE", "DEFAULT", "INSERT", "END", "ESCAPE", "EXCEPT",
                                              "INTERSECT", "PERCENT"});
    return set;
}

QString upper(const db::TsqlToken& t) { return t.text.toUpper(); }

// Identifiers starting with '@' are variables and don't count as names. Quoted identifiers always
// count.
bool isName(const db::TsqlToken& t)
{
    return (t.kind == Kind::Identifier && !t.text.startsWith(QLatin1Char('@'))) || t.kind == Kind::QuotedIdentifier;
}

// Pairs the error with the index of the token it is reported at.
Refusal refuse(size_t at, ServerError error) { return {std::move(error), at}; }

ServerError near(const QString& text) { return errors::incorrectSyntaxNear(text); }

// Error 207 at severity 16, which sqliteOnlySyntax uses for double-quoted names and for TRUE and
// FALSE.
ServerError invalidColumn(const QString& name)
{
    return {207, 16, QStringLiteral("Invalid column name '%1'.").arg(name)};
}

} // namespace

bool isKeyword(const QString& word) { return keywords().contains(word.toUpper()); }
bool isBuiltinFunction(const QString& name) { return builtinFunctions().contains(name.toUpper()); }
bool isTypeName(const QString& name) { return typeNames().contains(name.toUpper()); }

// Error 195 at severity 15, for a name used as a function that no built-in matches.
ServerError unknownFunction(const QString& name)
{
    return {195, 15, QStringLiteral("'%1' is not a recognized built-in function name.").arg(name)};
}

std::vector<FunctionCall> functionCalls(const std::vector<db::TsqlToken>& tokens)
{
    std::vector<FunctionCall> calls;
    // The loop stops one token early, since a call needs a token after the name to be its '('.
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const db::TsqlToken& t = tokens[i];
        // A quoted identifier is never taken as a function name, though isName still accepts one
        // as a schema below.
        if (!isName(t) || t.kind == Kind::QuotedIdentifier || !tokens[i + 1].isPunct(QLatin1Char('(')))
            continue;
        const QString name = upper(t);
        if (wordsBeforeParenthesis().contains(name))
            continue;
        // CHAR and NCHAR are in both the type and function sets, so CHAR(65) counts as a call
        // while VARCHAR(20) does not.
        if (isTypeName(name) && !isBuiltinFunction(name))
            continue; // VARCHAR(20), DECIMAL(10, 2)
        QString schema;
        size_t before = i; // the first token of the (qualified) name
        // For dbo.f(, the schema is DBO, and before moves back to dbo so that the checks below
        // look at the token in front of the whole qualified name.
        if (i >= 2 && tokens[i - 1].isPunct(QLatin1Char('.')) && isName(tokens[i - 2])) {
            schema = tokens[i - 2].nameValue().toUpper();
            before = i - 2;
        }
        if (before >= 1) {
            // previous is empty unless the token in front is an identifier, so punctuation and
            // literals there never skip a call.
            const QString previous = tokens[before - 1].kind == Kind::Identifier ? upper(tokens[before - 1]) : QString();
            // INSERT INTO T (...), CREATE TABLE T (...), ... ON T (...): a table.
            if (previous == QLatin1String("INTO") || previous == QLatin1String("TABLE")
                || previous == QLatin1String("INDEX"))
                continue;
            // A name after a name is a column's type or a table's hint.
            if (tokens[before - 1].kind == Kind::Identifier && !isKeyword(previous)
                && !tokens[before - 1].text.startsWith(QLatin1Char('@')))
                continue;
        }
        // Records the uppercased name, the schema (empty if unqualified) and the index of the name
        // token itself, not of its schema.
        calls.push_back({name, schema, i});
    }
    return calls;
}

// Scans the tokens in order and returns only the first refusal. Each check looks at most at the
// current token and the one after it, except OFFSET, which searches ahead for FETCH.
std::optional<Refusal> sqliteOnlySyntax(const std::vector<db::TsqlToken>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        const db::TsqlToken& t = tokens[i];
        const QString word = t.kind == Kind::Identifier ? upper(t) : QString();
        // next is the following token uppercased, and only when that token is an identifier;
        // otherwise it is empty.
        const QString next = i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Identifier ? upper(tokens[i + 1])
                                                                                              : QString();
        if (t.kind == Kind::Punct) {
            // Concatenation with || is refused with an error near '|', and == with an error near
            // '='.
            if (t.text == QLatin1String("||"))
                return refuse(i, near(QStringLiteral("|")));
            if (t.isPunct(QLatin1Char('=')) && i + 1 < tokens.size() && tokens[i + 1].isPunct(QLatin1Char('=')))
                return refuse(i, near(QStringLiteral("=")));
            if (t.isPunct(QLatin1Char('`')) || t.isPunct(QLatin1Char('?')) || t.isPunct(QLatin1Char('$')))
                return refuse(i, near(t.text));
            // A colon directly followed by an identifier, as in :name, is refused at the colon.
            if (t.isPunct(QLatin1Char(':')) && next.size() > 0)
                return refuse(i, near(QStringLiteral(":")));
            continue;
        }
        // A double-quoted name is reported as an invalid column with error 207 rather than as a
        // syntax error.
        if (t.kind == Kind::QuotedIdentifier && t.text.startsWith(QLatin1Char('"')))
            return refuse(i, invalidColumn(t.nameValue()));
        // Literals, variables-free non-identifiers and other non-identifier tokens have an empty
        // word here and are skipped.
        if (word.isEmpty())
            continue;
        if (word == QLatin1String("LIMIT") || word == QLatin1String("GLOB") || word == QLatin1String("REGEXP")
            || word == QLatin1String("RETURNING") || word == QLatin1String("PRAGMA")
            || word == QLatin1String("AUTOINCREMENT") || word == QLatin1String("NOTNULL"))
            return refuse(i, near(t.text));
        if (word == QLatin1String("TRUE") || word == QLatin1String("FALSE"))
            return refuse(i, invalidColumn(t.text));
        // ISNULL is accepted only as the function ISNULL(...); written postfix, as in x ISNULL, it
        // is refused.
        if (word == QLatin1String("ISNULL") && !(i + 1 < tokens.size() && tokens[i + 1].isPunct(QLatin1Char('('))))
            return refuse(i, near(t.text));
        // OFFSET passes if FETCH appears anywhere after it in the batch, not only directly after
        // it.
        if (word == QLatin1String("OFFSET")) {
            bool fetch = false;
            for (size_t j = i + 1; j < tokens.size() && !fetch; ++j)
                fetch = tokens[j].isWord(QLatin1StringView("FETCH"));
            if (!fetch)
                return refuse(i, near(t.text));
        }
        // INSERT OR, REPLACE INTO and ON CONFLICT are refused at their second word. REPLACE INTO
        // gets the keyword error 156 near INTO.
        if (word == QLatin1String("INSERT") && next == QLatin1String("OR"))
            return refuse(i + 1, near(tokens[i + 1].text));
        if (word == QLatin1String("REPLACE") && next == QLatin1String("INTO"))
            return refuse(i + 1, {156, 15, QStringLiteral("Incorrect syntax near the keyword 'INTO'.")});
        if (word == QLatin1String("ON") && next == QLatin1String("CONFLICT"))
            return refuse(i + 1, near(tokens[i + 1].text));
    }
    // No refused construct was found anywhere in the tokens.
    return std::nullopt;
}

} // namespace knit::standin::tsql
