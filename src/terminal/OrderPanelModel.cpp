#include "OrderPanelModel.h"

#include <cmath>

namespace knit {

namespace {

using namespace ordercol;

const QString LotIndent = QStringLiteral("\r\n     ");
const QString NoteSeparator = QStringLiteral("   ");

// Hundredths of the value, halves away from zero, taken from its shortest
// decimal form so that binary noise (1.005 held as 1.00499...) does not
// round the wrong way.
qint64 hundredths(double value)
{
    const double a = std::fabs(value);
    if (a >= 1e13)  // far beyond any weight; whole hundredths are exact enough
        return std::llround(value * 100);
    const QString text = QString::number(a, 'f', std::max(0, 15 - int(std::floor(std::log10(std::max(a, 1.0)))) - 1));
    // 15 significant digits, as a fixed-point text: "1.00500000000000"
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    const QString padded = fraction.leftJustified(3, QLatin1Char('0'));
    qint64 cents = whole.toLongLong() * 100 + padded.left(2).toInt();
    if (padded.at(2) >= QLatin1Char('5'))
        ++cents;
    return value < 0 ? -cents : cents;
}

QString centsText(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

const QString& column(const QStringList& row, int n)
{
    return row.at(n - 1);
}

} // namespace

QString formatTwoDecimals(double value)
{
    return centsText(hundredths(value));
}

int orderCaptionPoints(qsizetype length)
{
    if (length > 95)
        return 8;
    if (length > 86)
        return 9;
    if (length > 77)
        return 10;
    if (length > 68)
        return 11;
    return 12;
}

OrderPanel orderPanelFor(const QStringList& row, int rowCount)
{
    if (row.size() < ordercol::Count)
        throw OrderRowError(QStringLiteral("An order row has %1 columns instead of %2.").arg(row.size()).arg(ordercol::Count));

    const bool overProduced = orderOverProduced(row);
    const qint64 target = hundredths(columnNumber(row, OrderedKg));
    const qint64 made = hundredths(columnNumber(row, ProducedKg));
    // Missing weight from the two values as read, rounded once for display.
    const qint64 missing = hundredths(columnNumber(row, OrderedKg) - columnNumber(row, ProducedKg));

    OrderPanel p;
    p.orderColour = overProduced ? ordercolors::Marked : ordercolors::Normal;

    p.orderCaption = column(row, FabricName) + LotIndent + shownLotCaption() + QStringLiteral(" : ") + column(row, LotNo);
    p.orderFontPoints = orderCaptionPoints(p.orderCaption.size());
    p.orderCaption += NoteSeparator + shownRemainingNote(column(row, RemainingNote));

    p.worker = column(row, WorkerName).trimmed();

    // Zero and negative weights are greyed as shown, so "0.00" is always grey.
    p.targets = centsText(target);
    p.targetsColour = target <= 0 ? ordercolors::Grey : colors::ButtonText;
    p.made = centsText(made);
    p.madeColour = made <= 0 ? ordercolors::Grey : colors::ButtonText;

    p.missing = centsText(missing);
    if (missing > 0) {
        p.missingColour = ordercolors::MissingOpen;
        p.endColour = ordercolors::Normal;
        p.endVisible = rowCount != 1;
    } else {
        // Reached or passed: the end button is offered even for a lone order.
        p.missingColour = ordercolors::MissingDone;
        p.endColour = ordercolors::Marked;
        p.endVisible = true;
    }
    return p;
}

} // namespace knit
