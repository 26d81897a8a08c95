#pragma once

// The scale's reading as the entry panel shows it in LBLWEIGHT, read as an
// exact decimal weight. Shared by the scale link, which shows a frame only
// when it reads as a weight, and the roll entry, which stores it.

#include <QString>

#include <optional>

namespace knit {

// 10^n for the scales a weight uses (n from 0 to 18).
qint64 powerOfTen(int n);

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

} // namespace knit
