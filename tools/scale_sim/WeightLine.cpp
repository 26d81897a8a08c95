/*
 * Formats weights as the scale's fixed-width lines and reads typed weights back, refusing any
 * weight such a line could not hold.
 */
#include "WeightLine.h"

#include <QLocale>

#include <cmath>

namespace knit::scalesim {

QByteArray weightLine(double kg)
{
    return QString::asprintf("%7.2f kg\r\n", kg).toLatin1();
}

std::optional<double> parseWeight(const QString& typed)
{
    bool ok = false;
    const double kg = QLocale::c().toDouble(typed.trimmed(), &ok);
    if (!ok || !std::isfinite(kg) || kg < MinWeight || kg > MaxWeight)
        return std::nullopt;
    return kg;
}

} // namespace knit::scalesim
