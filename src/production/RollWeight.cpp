#include "RollWeight.h"

namespace knit {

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
        num *= powerOfTen(2 - scale);
        scale = 2;
    }
    const qint64 shifted = (num + 9 * powerOfTen(scale - 2)) * 10;
    const qint64 denom = powerOfTen(scale);
    qint64 tenths = shifted / denom;
    if (shifted % denom != 0 && shifted < 0)
        --tenths; // floor, not truncation, for negative values
    return DecimalWeight{tenths, 1};
}

} // namespace knit
