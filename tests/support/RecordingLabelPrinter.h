#pragma once

#include "platform/LabelPrinter.h"

#include <QString>

#include <vector>

namespace knit {

// Records what it is told to print and can be told to fail, so tests and the
// screen renderer run without any printer.
class RecordingLabelPrinter final : public LabelPrinter {
public:
    enum class Fail { Never, Unavailable, Other };

    void setText(LabelLine line, const QString& text) override;
    void begin() override;
    void print() override;

    void setFail(Fail fail) { m_fail = fail; }
    // Every call in order: "text1".."text9" with the text, "begin", "print".
    const std::vector<QString>& calls() const { return m_calls; }
    // The texts of every label printed so far.
    const std::vector<LabelTexts>& printed() const { return m_printed; }

private:
    Fail m_fail = Fail::Never;
    LabelTexts m_texts;
    std::vector<QString> m_calls;
    std::vector<LabelTexts> m_printed;
};

} // namespace knit
