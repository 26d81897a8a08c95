#pragma once

#include <QString>

namespace knit {

// Builds a statement from its literal pieces and values, so that the server
// receives exactly the established text while typed input can never change
// what the statement does:
//  - text values are written with every single quote doubled (the pieces
//    around them carry the enclosing quotes);
//  - values that go in unquoted must be plain decimal numbers; anything else
//    marks the statement invalid, and the data access classes then refuse to
//    send it, failing exactly as a statement the server rejected.
class Statement {
public:
    Statement() = default;
    explicit Statement(QString firstPiece) : m_sql(std::move(firstPiece)) {}

    Statement& operator<<(const QString& piece) { m_sql += piece; return *this; }
    Statement& operator<<(const char* piece) { m_sql += QString::fromUtf8(piece); return *this; }

    // A text value inside quotes written by the surrounding pieces.
    Statement& text(const QString& value);
    // A number written without quotes: optional sign, digits, optional
    // fraction ("12", "-3.5", "0.25"). An empty or non-numeric value makes
    // the statement invalid.
    Statement& number(const QString& value);

    bool isValid() const { return m_valid; }
    const QString& sql() const { return m_sql; }
    // Why the statement is invalid (the offending value), for error texts.
    const QString& invalidReason() const { return m_invalidReason; }

private:
    QString m_sql;
    bool m_valid = true;
    QString m_invalidReason;
};

// Doubles every single quote, so the value stays one SQL string literal.
QString sqlEscaped(const QString& value);

// True for the plain decimal numbers that Statement::number accepts.
bool isSqlNumber(const QString& value);

} // namespace knit
