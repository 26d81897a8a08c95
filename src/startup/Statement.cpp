#include "Statement.h"

#include <QRegularExpression>

namespace knit {

QString sqlEscaped(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

bool isSqlNumber(const QString& value)
{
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
        if (m_valid)
            m_invalidReason = QStringLiteral("'%1' is not a number").arg(value);
        m_valid = false;
    }
    return *this;
}

} // namespace knit
