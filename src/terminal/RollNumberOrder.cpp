#include "RollNumberOrder.h"

#include <tuple>

namespace knit {

namespace {

// Characters of "-YYMMDD" before the sequence.
constexpr int DashAndDate = 7;

// What a roll number is ordered by: the part before its sequence, the
// sequence (-1 for a number of another form, whose whole text is its first
// part), then the text itself so that no two different numbers tie.
std::tuple<QString, qint64, QString> orderKey(const QString& rollNumber)
{
    const auto sequence = rollSequence(rollNumber);
    if (!sequence)
        return {rollNumber, -1, rollNumber};
    const qsizetype head = rollNumber.lastIndexOf(QLatin1Char('-')) + DashAndDate;
    return {rollNumber.left(head), *sequence, rollNumber};
}

} // namespace

std::optional<qint64> rollSequence(const QString& rollNumber)
{
    const qsizetype dash = rollNumber.lastIndexOf(QLatin1Char('-'));
    if (dash < 0)
        return std::nullopt;
    const QString digits = rollNumber.mid(dash + DashAndDate);
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toLongLong();
}

bool rollNumberBefore(const QString& a, const QString& b)
{
    return orderKey(a) < orderKey(b);
}

QString rollNumberOrderBy(const QString& column, bool newestFirst)
{
    const QString direction = newestFirst ? QStringLiteral(" DESC") : QString();
    return QStringLiteral("LEN(%1)%2, %1%2").arg(column, direction);
}

} // namespace knit
