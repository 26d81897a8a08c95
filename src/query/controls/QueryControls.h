#pragma once

// The control kinds of the order progress screen: small widgets of our own
// with the look of the query screens (framed title labels, flat boxes on a
// light grey panel). Each keeps its font in points and follows the screen
// scale (TwipScaled), and carries its control name as objectName.
#include "platform/widgets/TwipLayout.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QAction;

namespace knit::query {

// Fonts of the query screens: a monospaced Korean face where the boxes and
// title labels want one, a proportional one for the notices.
QString monospacedFamily();
QString proportionalFamily();

// A widget whose font is given in points and follows the screen scale.
template <class Base>
class Scaled : public Base, public ui::TwipScaled {
public:
    using Base::Base;

    void setDesignFont(const QString& family, double points, bool bold = false)
    {
        m_family = family;
        m_font.points = points;
        m_font.bold = bold;
        applyFont();
    }
    void setPixelsPerTwip(double pixelsPerTwip) override
    {
        m_font.pixelsPerTwip = pixelsPerTwip;
        applyFont();
    }

private:
    void applyFont() { this->setFont(m_font.applyTo(QFont(m_family.isEmpty() ? monospacedFamily() : m_family))); }

    QString m_family;
    ui::ScaledFont m_font;
};

// A panel (xPanel): a flat area in the screen's grey that places its
// children in twips.
class XPanel final : public QFrame {
public:
    XPanel(const QString& name, QWidget* parent);
    ui::TwipLayout& layout() { return *m_layout; }

private:
    ui::TwipLayout* m_layout;
};

// A title label (lTitle): a framed, centred caption.
class TitleLabel final : public Scaled<QLabel> {
public:
    TitleLabel(const QString& name, const QString& caption, QWidget* parent);
};

// A text box (cText), optionally with a lookup button inside its right edge.
class TextBoxControl final : public Scaled<QLineEdit> {
public:
    enum class InputMode { Latin, Hangul };
    TextBoxControl(const QString& name, QWidget* parent, InputMode mode = InputMode::Latin, bool lookupButton = false);
    // The lookup button's action (objectName "<name>.lookup"), or null.
    QAction* lookupAction() const { return m_lookup; }

private:
    QAction* m_lookup = nullptr;
};

// A number box (cFloat) for whole numbers: shows thousands separators once
// left, and its value reads back as a plain number.
class NumberBox final : public Scaled<QLineEdit> {
public:
    NumberBox(const QString& name, QWidget* parent);
    QString value() const;
    void setValue(const QString& value);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

// A date box (dDate): its value is written and read as "YYYY/MM/DD".
class DateBox final : public Scaled<QDateEdit> {
public:
    DateBox(const QString& name, QWidget* parent);
    QString value() const;
    // A text that is no date leaves the value as it was.
    void setValue(const QString& text);
};

// A drop-down list with fixed entries.
class DropDownList final : public Scaled<QComboBox> {
public:
    DropDownList(const QString& name, QWidget* parent);
};

// A button (btnButton).
class ButtonControl final : public Scaled<QPushButton> {
public:
    ButtonControl(const QString& name, const QString& caption, QWidget* parent);
};

// A value label of the totals row: right-aligned text on a white box with a
// dark grey border (the box is a frame shape of its own, placed behind it).
class ValueLabel final : public Scaled<QLabel> {
public:
    ValueLabel(const QString& name, QWidget* parent);
    void setForeColour(const QColor& colour);
    QColor foreColour() const;
};

// A frame shape: a white box with a dark grey border.
class FrameShape final : public QFrame {
public:
    FrameShape(const QString& name, QWidget* parent);
};

} // namespace knit::query
