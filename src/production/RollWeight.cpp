#include "RollWeight.h"

#include <QRegularExpression>

namespace knit {

namespace {

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

QString DecimalWeight::text() const
{
    qint64 u = units;
    int s = scale;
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
    const int s = std::max(scale, scale2);
    const qint64 a = units * pow10(s - scale);
    const qint64 b = units2 * pow10(s - scale2);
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
    w.units = (m.captured(2) + fraction).toLongLong();
    if (m.captured(1) == QLatin1String("-"))
        w.units = -w.units;
    return w;
}

bool isScaleReading(const QString& frame)
{
    const QString t = frame.trimmed();
    return t.endsWith(QLatin1String("kg")) && t.size() > 2 && parseScaleReading(t).has_value();
}

bool weightInSavableRange(const DecimalWeight& w)
{
    return w.compare(10, 1) >= 0 && w.compare(400, 1) <= 0;
}

DecimalWeight sbCalcWeight(const DecimalWeight& w, const QString& customerCode)
{
    // v = num / 10^scale
    qint64 num = w.units;
    int scale = w.scale;
    if (customerCode == WeightRaisedCustomer) {
        num *= 1005;
        scale += 3;
    }
    // (v + 0.09) * 10 = (num + 9 * 10^(scale-2)) * 10 / 10^scale; bring the
    // scale up to at least 2 so that 0.09 is a whole number of units.
    if (scale < 2) {
        num *= pow10(2 - scale);
        scale = 2;
    }
    const qint64 shifted = (num + 9 * pow10(scale - 2)) * 10;
    const qint64 denom = pow10(scale);
    qint64 tenths = shifted / denom;
    if (shifted % denom != 0 && shifted < 0)
        --tenths; // floor, not truncation, for negative values
    return DecimalWeight{tenths, 1};
}

} // namespace knit
