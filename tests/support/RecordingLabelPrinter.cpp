/*
 * Logs each call's name before acting on it, so a failing begin or print still shows in calls(); a
 * label's texts reach printed() only when print does not throw.
 */
#include "support/RecordingLabelPrinter.h"

namespace knit {

void RecordingLabelPrinter::setText(LabelLine line, const QString& text)
{
    m_texts[size_t(line)] = text;
    m_calls.push_back(QStringLiteral("text%1").arg(int(line) + 1));
}

void RecordingLabelPrinter::begin()
{
    m_calls.push_back(QStringLiteral("begin"));
    if (m_fail == Fail::Unavailable)
        throw PrinterUnavailableError("No printer installed.");
}

void RecordingLabelPrinter::print()
{
    m_calls.push_back(QStringLiteral("print"));
    if (m_fail == Fail::Other)
        throw LabelPrinterError("The printer jammed.");
    m_printed.push_back(m_texts);
}

} // namespace knit
