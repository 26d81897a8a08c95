/*
 * Implements Statement's value writers and the process-wide statement trace. text appends a value
 * with every quote doubled; number appends only values that match the decimal pattern and
 * otherwise marks the statement invalid. sql() hands the text to the trace, when one is set, each
 * time the text is read.
 */
#include "Statement.h"

#include <QRegularExpression>

#include <atomic>

namespace knit {

namespace {

// Release on store and acquire on load mean that a trace set in one thread is seen with its set-up
// complete by sql() in any other thread.
std::atomic<StatementTrace*> statementTrace{nullptr};

} // namespace

void setStatementTrace(StatementTrace* trace) { statementTrace.store(trace, std::memory_order_release); }

const QString& Statement::sql() const
{
    if (StatementTrace* trace = statementTrace.load(std::memory_order_acquire))
        trace->taken(m_sql, builder());
    return m_sql;
}

QString sqlEscaped(const QString& value)
{
    // O'Brien becomes O''Brien.
    QString out = value;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString likeEscaped(const QString& typed)
{
    QString out = typed;
    // a[b becomes a[[]b.
    out.replace(QLatin1Char('['), QLatin1String("[[]"));
    return out;
}

bool isSqlNumber(const QString& value)
{
    // The pattern accepts "12", "-3.5", "5." and ".5", and rejects "", ".", "1e3", " 12" and
    // "1,5".
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return number.match(value).hasMatch();
}

Statement& Statement::text(const QString& value)
{
    m_sql += sqlEscaped(value);
    return *this;
}

Statement& Statement::number(const QString& value)
{
    if (isSqlNumber(value)) {
        m_sql += value;
    } else {
        // Only the first non-numeric value's reason is kept, and the offending value is not
        // appended.
        if (m_valid)
            m_invalidReason = QStringLiteral("'%1' is not a number").arg(value);
        m_valid = false;
    }
    return *this;
}

} // namespace knit
