#pragma once

#include <QString>

#include <source_location>

namespace knit {

// Builds a statement from its literal pieces and values, so that the server
// receives exactly the established text while typed input can never change
// what the statement does:
//  - text values are written with every single quote doubled (the pieces
//    around them carry the enclosing quotes);
//  - values that go in unquoted must be plain decimal numbers; anything else
//    marks the statement invalid, and the data access classes then refuse to
//    send it, failing exactly as a statement the server rejected.
// On the way to SQL Server every text literal gets the Unicode prefix N
// (db::unicodeLiterals, in the ODBC connection), so pieces and values keep
// the plain quotes of the established text.
//
// A statement remembers the function that built it (builder()), so that a
// check of what reaches the server can name it.
class Statement {
public:
    Statement(std::source_location where = std::source_location::current()) : m_where(where) {}
    explicit Statement(QString firstPiece, std::source_location where = std::source_location::current())
        : m_sql(std::move(firstPiece)), m_where(where)
    {
    }

    Statement& operator<<(const QString& piece) { m_sql += piece; return *this; }
    Statement& operator<<(const char* piece) { m_sql += QString::fromUtf8(piece); return *this; }

    // A text value inside quotes written by the surrounding pieces.
    Statement& text(const QString& value);
    // A number written without quotes: optional sign, digits, optional
    // fraction ("12", "-3.5", "0.25"). An empty or non-numeric value makes
    // the statement invalid.
    Statement& number(const QString& value);

    bool isValid() const { return m_valid; }
    // The text to send (shown to the statement trace, if one is set).
    const QString& sql() const;
    // Why the statement is invalid (the offending value), for error texts.
    const QString& invalidReason() const { return m_invalidReason; }
    // The function that built the statement, as the compiler names it.
    const char* builder() const { return m_where.function_name(); }

private:
    QString m_sql;
    bool m_valid = true;
    QString m_invalidReason;
    std::source_location m_where;
};

// What tests that check the batches reaching the server see: every
// statement's text as it is taken to be sent, with its builder.
class StatementTrace {
public:
    virtual ~StatementTrace() = default;
    virtual void taken(const QString& sql, const char* builder) = 0;
};
// The one trace of the process (nullptr: none, the default). The trace must
// outlive its setting and take calls from any thread.
void setStatementTrace(StatementTrace* trace);

// Doubles every single quote, so the value stays one SQL string literal.
QString sqlEscaped(const QString& value);

// Typed text for a LIKE pattern: '[' opens a character class on SQL Server
// ("[a-c]"), so a typed one is written "[[]" and matches itself. '%' and '_'
// stay wildcards, as they always were for the person typing.
QString likeEscaped(const QString& typed);

// True for the plain decimal numbers that Statement::number accepts.
bool isSqlNumber(const QString& value);

} // namespace knit
