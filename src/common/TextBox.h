#pragma once

#include <QString>

namespace knit {

// What the code lookups need of a text box: its text and the focus. The
// screens hand their boxes over through this, so the lookups run without a
// widget in tests.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void setFocus() = 0;
};

// A box held in memory (tests; a code that no widget shows).
class PlainTextBox final : public TextBox {
public:
    explicit PlainTextBox(QString text = {}) : m_text(std::move(text)) {}
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    void setFocus() override { ++m_focusCount; }
    int focusCount() const { return m_focusCount; }

private:
    QString m_text;
    int m_focusCount = 0;
};

} // namespace knit
