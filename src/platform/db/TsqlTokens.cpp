/*
 * Splits a T-SQL statement into tokens whose texts, laid end to end, give back the statement. The
 * Scanner walks the text once with its index m_i; each scanOne call chooses a kind from the
 * character at m_i and the one after it, moves m_i past the token, and reports through terminated
 * whether a quote or block comment reached its close. Quoted tokens keep their quotes and doubled
 * closers in their text; stringValue and nameValue strip them only when asked.
 */
#include "TsqlTokens.h"

namespace knit::db {

namespace {

bool isNameStart(QChar c)
{
    // '@' and '#' start names, so @variables and #temp tables each come out as one identifier.
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('$');
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

class Scanner {
public:
    explicit Scanner(const QString& s) : m_s(s), m_n(s.size()) {}

    std::vector<TsqlToken> run()
    {
        std::vector<TsqlToken> tokens;
        while (m_i < m_n) {
            const qsizetype start = m_i;
            bool terminated = true;
            const TsqlToken::Kind kind = scanOne(terminated);
            tokens.push_back({kind, m_s.mid(start, m_i - start), terminated});
        }
        return tokens;
    }

private:
    // Reading past the end yields a null QChar, so lookahead such as at(m_i + 1) needs no bounds
    // check.
    QChar at(qsizetype i) const { return i < m_n ? m_s.at(i) : QChar(); }

    TsqlToken::Kind scanOne(bool& terminated)
    {
        const QChar c = at(m_i);
        const QChar next = at(m_i + 1);
        if (c.isSpace()) {
            while (m_i < m_n && at(m_i).isSpace())
                ++m_i;
            return TsqlToken::Kind::Space;
        }
        // A line comment stops before its line end, which then becomes part of the following Space
        // token.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (m_i < m_n && at(m_i) != QLatin1Char('\n') && at(m_i) != QLatin1Char('\r'))
                ++m_i;
            return TsqlToken::Kind::Comment;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            terminated = scanBlockComment();
            return TsqlToken::Kind::Comment;
        }
        if (c == QLatin1Char('\'')) {
            terminated = scanQuoted(QLatin1Char('\''));
            return TsqlToken::Kind::String;
        }
        // Tested before names, so this N does not start an identifier; ++m_i skips it and
        // scanQuoted starts at the quote.
        if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && next == QLatin1Char('\'')) {
            ++m_i;
            terminated = scanQuoted(QLatin1Char('\''));
            return TsqlToken::Kind::String;
        }
        if (c == QLatin1Char('[')) {
            terminated = scanQuoted(QLatin1Char(']'));
            return TsqlToken::Kind::QuotedIdentifier;
        }
        if (c == QLatin1Char('"')) {
            terminated = scanQuoted(QLatin1Char('"'));
            return TsqlToken::Kind::QuotedIdentifier;
        }
        // '.5' starts a number; a lone '.' falls through to punctuation.
        if (isAsciiDigit(c) || (c == QLatin1Char('.') && isAsciiDigit(next))) {
            scanNumber();
            return TsqlToken::Kind::Number;
        }
        if (isNameStart(c)) {
            while (m_i < m_n && isNamePart(at(m_i)))
                ++m_i;
            return TsqlToken::Kind::Identifier;
        }
        static const QLatin1StringView pairs[] = {QLatin1StringView("<>"), QLatin1StringView("<="),
                                                  QLatin1StringView(">="), QLatin1StringView("!="),
                                                  QLatin1StringView("!<"), QLatin1StringView("!>"),
                                                  QLatin1StringView("||"), QLatin1StringView("::")};
        // Two-character operators are tried before the single-character fallback, so '<>' stays
        // one token.
        for (QLatin1StringView pair : pairs) {
            if (QStringView(m_s).mid(m_i, 2) == pair) {
                m_i += 2;
                return TsqlToken::Kind::Punct;
            }
        }
        // A character outside the basic plane stays one token.
        m_i += (c.isHighSurrogate() && at(m_i + 1).isLowSurrogate()) ? 2 : 1;
        return TsqlToken::Kind::Punct;
    }

    // From an opening quote at m_i to its closing one; a doubled closing
    // character stands for itself.
    bool scanQuoted(QChar close)
    {
        ++m_i;
        while (m_i < m_n) {
            if (at(m_i) == close) {
                // In 'it''s' the quote after t is followed by another, so both are skipped and
                // scanning goes on to the last quote.
                if (at(m_i + 1) == close) {
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return true;
            }
            ++m_i;
        }
        return false;
    }

    bool scanBlockComment()
    {
        int depth = 0;
        while (m_i < m_n) {
            if (at(m_i) == QLatin1Char('/') && at(m_i + 1) == QLatin1Char('*')) {
                ++depth;
                m_i += 2;
            } else if (at(m_i) == QLatin1Char('*') && at(m_i + 1) == QLatin1Char('/')) {
                m_i += 2;
                if (--depth == 0)
                    return true;
            } else {
                ++m_i;
            }
        }
        return false;
    }

    void scanNumber()
    {
        if (at(m_i) == QLatin1Char('0') && (at(m_i + 1) == QLatin1Char('x') || at(m_i + 1) == QLatin1Char('X'))) {
            m_i += 2;
            while (m_i < m_n && isHexDigit(at(m_i)))
                ++m_i;
            return;
        }
        while (isAsciiDigit(at(m_i)))
            ++m_i;
        if (at(m_i) == QLatin1Char('.')) {
            ++m_i;
            while (isAsciiDigit(at(m_i)))
                ++m_i;
        }
        // An exponent is taken only when digits follow, after an optional sign: 1e3 is one number,
        // but in 1ex the e starts an identifier.
        if (at(m_i) == QLatin1Char('e') || at(m_i) == QLatin1Char('E')) {
            qsizetype j = m_i + 1;
            if (at(j) == QLatin1Char('+') || at(j) == QLatin1Char('-'))
                ++j;
            if (isAsciiDigit(at(j))) {
                m_i = j;
                while (isAsciiDigit(at(m_i)))
                    ++m_i;
            }
        }
    }

    // A reference, so the scanned string must outlive the Scanner, as it does within
    // tokenizeTsql's single expression.
    const QString& m_s;
    const qsizetype m_n;
    qsizetype m_i = 0;
};

} // namespace

QString TsqlToken::stringValue() const
{
    QString body = hasNationalPrefix() ? text.mid(1) : text;
    // For 'abc' this keeps size-2 characters from the second, giving abc; an unterminated literal
    // keeps everything after its opening quote.
    body = body.mid(1, terminated ? body.size() - 2 : -1);
    body.replace(QLatin1String("''"), QLatin1String("'"));
    return body;
}

QString TsqlToken::nameValue() const
{
    if (kind != Kind::QuotedIdentifier)
        return text;
    const QChar close = text.startsWith(QLatin1Char('[')) ? QLatin1Char(']') : QLatin1Char('"');
    QString body = text.mid(1, terminated ? text.size() - 2 : -1);
    // A doubled closer becomes one: [a]]b] yields a]b.
    body.replace(QString(2, close), QString(close));
    return body;
}

std::vector<TsqlToken> tokenizeTsql(const QString& statement)
{
    return Scanner(statement).run();
}

} // namespace knit::db
