#pragma once

#include "terminal/ScaleReading.h"

#include <QString>

namespace knit {

// True for a reading that a roll may be saved with: 1.0 to 40.0 kg, both
// included.
bool weightInSavableRange(const DecimalWeight& w);

// The customer whose stored weights are raised by half a percent.
inline const QString WeightRaisedCustomer = QStringLiteral("0002");

// The stored weight of a roll, computed exactly in decimal: v = w, or w x
// 1.005 for WeightRaisedCustomer; result = floor((v + 0.09) x 10) / 10. It raises
// every weight whose hundredths are 1 or more to the next tenth and keeps a
// weight whose hundredths are 0 (12.31 -> 12.4, 12.30 -> 12.3). Binary
// floating point would break that for common weights (16.21 -> 16.2) and
// print noise such as 8.400001, so no float is involved.
DecimalWeight sbCalcWeight(const DecimalWeight& w, const QString& customerCode);

} // namespace knit
