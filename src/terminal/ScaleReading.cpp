/*
 * Holds scale weights exactly as integer units over a power of ten, reads scale text into that
 * form and writes it back. parseScaleReading is the strict reader. isScaleReading additionally
 * requires a trailing "kg". text() and compare() work on units and scale with integer arithmetic
 * only.
 */
#include "ScaleReading.h"

#include <QRegularExpression>

#include <algorithm>

namespace knit {

qint64 powerOfTen(int n)
{
    qint64 p = 1;
    // n of 0 or below gives 1.
    while (n-- > 0)
        p *= 10;
    return p;
}

QString DecimalWeight::text() const
{
    qint64 u = units;
    int s = scale;
    // Trailing zeros are dropped first: units 12310, scale 3 become 1231, scale 2, giving "12.31".
    while (s > 0 && u % 10 == 0) {
        u /= 10;
        --s;
    }
    const bool negative = u < 0;
    const qint64 a = negative ? -u : u;
    QString digits = QString::number(a);
    if (s > 0) {
        if (digits.size() <= s)
            digits = QString(s - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - s, QLatin1Char('.'));
    }
    return negative ? QStringLiteral("-") + digits : digits;
}

int DecimalWeight::compare(qint64 units2, int scale2) const
{
    // Both sides are brought to the larger scale: (124,1) against (1240,2) compares 1240 with 1240
    // and gives 0.
    const int s = std::max(scale, scale2);
    const qint64 a = units * powerOfTen(s - scale);
    const qint64 b = units2 * powerOfTen(s - scale2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::optional<DecimalWeight> parseScaleReading(const QString& caption)
{
    const QString t = caption.trimmed();
    if (t.isEmpty())
        return DecimalWeight{0, 0};
    // One number, optionally followed by "kg", and nothing else: "1kg2 kg"
    // is no weight. Industrial scales put blanks between the sign and the
    // digits ("+  12.34 kg").
    static const QRegularExpression number(
        QStringLiteral("^([+-]?) *(\\d{1,9})(?:\\.(\\d{0,6}))? *(?:kg)?$"));
    const auto m = number.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QString fraction = m.captured(3);
    DecimalWeight w;
    w.scale = static_cast<int>(fraction.size());
    // "12.34" joins to "1234" with scale 2. At most 15 digits, so the value fits qint64.
    w.units = (m.captured(2) + fraction).toLongLong();
    if (m.captured(1) == QLatin1String("-"))
        w.units = -w.units;
    return w;
}

bool isScaleReading(const QString& frame)
{
    const QString t = frame.trimmed();
    // endsWith excludes the empty frame, which parseScaleReading alone would read as 0.
    return t.endsWith(QLatin1String("kg")) && t.size() > 2 && parseScaleReading(t).has_value();
}

} // namespace knit
