#pragma once

#include "common/TextBox.h"

#include <QLineEdit>
#include <QPointer>

namespace knit {

// A line edit handed to the lookups as a text box.
class LineEditBox final : public TextBox {
public:
    explicit LineEditBox(QLineEdit* edit) : m_edit(edit) {}
    QString text() const override { return m_edit ? m_edit->text() : QString(); }
    void setText(const QString& text) override
    {
        if (m_edit)
            m_edit->setText(text);
    }
    void setFocus() override
    {
        if (m_edit)
            m_edit->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QLineEdit> m_edit;
};

} // namespace knit
