#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace knit::scalesim {

// Lowest and highest weight a line can carry: the number field is seven
// characters wide with two decimals.
constexpr double MinWeight = -999.99;
constexpr double MaxWeight = 9999.99;

// One line as the scale sends it: the weight right-aligned in seven
// characters with two decimals, a blank, "kg", CR LF ("  12.34 kg\r\n").
QByteArray weightLine(double kg);

// The weight in a typed line ("12.5"), or nothing when it is not a number in range.
std::optional<double> parseWeight(const QString& typed);

} // namespace knit::scalesim
