#pragma once

#include <QString>

#include <optional>

namespace knit {

// A weight held exactly as a decimal: value = units / 10^scale.
struct DecimalWeight {
    qint64 units = 0;
    int scale = 0;

    // Shortest plain decimal text: "12.31", "12.4", "20", "-0.5".
    QString text() const;
    // Compares with a / 10^b exactly.
    int compare(qint64 units2, int scale2) const;
};

// Reads the scale's text as shown in LBLWEIGHT: one plain decimal number
// (optional sign, blanks allowed after it, digits, optional fraction of up
// to six digits), optionally followed by "kg", blanks around. An empty
// reading counts as 0; anything else ("1kg2 kg", "kg", "12 kg x") gives no
// value, and the caller refuses it like a missing weight.
std::optional<DecimalWeight> parseScaleReading(const QString& caption);

// True for a scale frame that is a reading: a number as parseScaleReading
// reads it, followed by "kg" ("12.34 kg", "+  5.0kg"). "kg" alone, control
// bytes before "kg" ("T\x03kg") or an empty frame are none.
bool isScaleReading(const QString& frame);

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
