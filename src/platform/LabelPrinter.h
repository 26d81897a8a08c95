#pragma once

#include "DeviceSettings.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>
#include <stdexcept>
#include <vector>

class QPainter;

namespace knit {

class Clock;

// The nine texts of a roll label, in the order the printer receives them.
enum class LabelLine {
    JobDate,
    RollNumber, // also encoded in the barcode
    Style,
    Customer,
    PassLot, // "(" pass company ") " lot
    WorkSheet,
    Combo,
    Weight,
    NeedleCount,
};
constexpr int LabelLineCount = 9;
using LabelTexts = std::array<QString, LabelLineCount>;

// Any failure of the label printer.
class LabelPrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The output can't be reached: no printer installed, the named printer
// unknown, the label folder missing and not creatable or not writable. The
// operator has to act on this one; other errors only lose the one label.
class PrinterUnavailableError : public LabelPrinterError {
public:
    using LabelPrinterError::LabelPrinterError;
};

// The label printer as the label window drives it: set the nine texts, then
// begin() and print(). One such sequence prints one label. Failures are
// thrown as LabelPrinterError.
class LabelPrinter {
public:
    virtual ~LabelPrinter() = default;
    virtual void setText(LabelLine line, const QString& text) = 0;
    // Finds the output (printer or folder) for the next label.
    virtual void begin() = 0;
    // Lays out the label from the nine texts and sends it to the output.
    virtual void print() = 0;
    // Where the last label went (printer name or file), for the journal.
    virtual QString lastOutput() const { return QString(); }
};

// Prints to what knitfloor.ini names: the default printer, a named printer,
// or a folder that receives one PDF or PNG file per label.
class DeviceLabelPrinter final : public LabelPrinter {
public:
    DeviceLabelPrinter(DeviceSettings settings, const Clock& clock);

    void setText(LabelLine line, const QString& text) override;
    void begin() override;
    void print() override;

    // The file the last label went to (folder outputs only).
    QString lastFile() const { return m_lastFile; }
    QString lastOutput() const override;

    // Resolution of the PDF and PNG labels: that of a 300 dpi label printer.
    static constexpr int FileDpi = 300;

private:
    void printToPrinter();
    void printToFile();
    QString nextFilePath(const QString& suffix) const;

    DeviceSettings m_settings;
    const Clock& m_clock;
    LabelTexts m_texts;
    QString m_printerName; // resolved by begin()
    bool m_begun = false;
    QString m_lastFile;
};

// The label as it is laid out: 100 x 60 mm.
constexpr double LabelWidthMm = 100.0;
constexpr double LabelHeightMm = 60.0;

// Paints one label with its top-left corner at the painter's origin, for a
// device of `dpi` dots per inch. Barcode bars fall on whole dots. Returns
// false when the roll number can't be encoded (empty or outside Latin-1):
// the label is still painted, without bars.
bool paintLabel(QPainter& painter, const LabelTexts& texts, int dpi);

// The label as a white image at `dpi`.
QImage renderLabel(const LabelTexts& texts, int dpi);

// Bars of a Code 128 symbol in modules: each pair is (first module, width).
struct BarcodeBars {
    int modules = 0; // total width, quiet zones excluded
    std::vector<std::pair<int, int>> bars;
    QString error;   // why the text could not be encoded
};
BarcodeBars encodeCode128(const QString& text);

// A file name for a label: the roll number reduced to letters, digits, '-'
// and '_' (never a path), then the time stamp, then the suffix.
QString labelFileName(const QString& rollNumber, const QDateTime& at, const QString& suffix);

} // namespace knit
