/*
 * Defines the widgets the query screens are built from, each a thin Qt subclass that takes an
 * object name and a design font when built. Fonts come from the first family in a preference list
 * that the font database reports installed, or else from the application font. NumberBox and
 * DateBox exchange their values as text. NumberBox drops thousands separators when read and puts
 * them back when set. DateBox uses the yyyy/MM/dd form in both directions.
 */
#include "QueryControls.h"

#include "platform/VbColor.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>

namespace knit::query {

namespace {

const VbColor ScreenGrey{0x00E0E0E0};
const VbColor ShapeBorder{0x00404040};

QString firstInstalled(std::initializer_list<const char*> families)
{
    // The installed families are read on each call, and the order of the list decides among
    // several installed ones.
    const QStringList installed = QFontDatabase::families();
    for (const char* f : families)
        if (installed.contains(QString::fromUtf8(f)))
            return QString::fromUtf8(f);
    // When none of the listed families is installed, the application's own font family is used.
    return QApplication::font().family();
}

// The lookup button's picture: three dots, drawn so nothing depends on an
// icon theme.
QIcon lookupIcon()
{
    // Three dots of radius 1.5 on a transparent 16x16 pixmap, centred at x 3.5, 8 and 12.5 on y
    // 11.5, so they sit low like an ellipsis.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(3.5 + i * 4.5, 11.5), 1.5, 1.5);
    return QIcon(pixmap);
}

void setBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    // Without autofill, the Window palette colour is not painted behind the widget.
    w->setAutoFillBackground(true);
}

} // namespace

QString monospacedFamily()
{
    return firstInstalled({"GulimChe", "NanumGothicCoding", "D2Coding"});
}

QString proportionalFamily()
{
    return firstInstalled({"Gulim", "NanumGothic", "Malgun Gothic"});
}

XPanel::XPanel(const QString& name, QWidget* parent) : QFrame(parent), m_layout(new ui::TwipLayout(this))
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setBackground(this, ScreenGrey.toQColor());
}

TitleLabel::TitleLabel(const QString& name, const QString& caption, QWidget* parent) : Scaled<QLabel>(caption, parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setDesignFont(monospacedFamily(), 9);
}

TextBoxControl::TextBoxControl(const QString& name, QWidget* parent, InputMode mode, bool lookupButton)
    : Scaled<QLineEdit>(parent)
{
    setObjectName(name);
    setDesignFont(monospacedFamily(), 9);
    // A Latin box keeps the input method out; a Hangul box leaves it free.
    setInputMethodHints(mode == InputMode::Latin ? Qt::ImhLatinOnly : Qt::ImhNone);
    if (lookupButton) {
        // The lookup is a trailing action inside the line edit, named after the box with ".lookup"
        // added.
        m_lookup = addAction(lookupIcon(), QLineEdit::TrailingPosition);
        m_lookup->setObjectName(name + QStringLiteral(".lookup"));
        m_lookup->setToolTip(QStringLiteral("F9"));
    }
}

NumberBox::NumberBox(const QString& name, QWidget* parent) : Scaled<QLineEdit>(parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Accepts up to 12 digits or commas, so formatted text such as "1,234" can be edited, but a
    // minus sign or decimal point cannot be typed.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,12}")), this));
    setDesignFont(monospacedFamily(), 9.75);
    setValue(QStringLiteral("0"));
}

QString NumberBox::value() const
{
    // Example: "1,234 " returns "1234".
    return text().remove(QLatin1Char(',')).trimmed();
}

void NumberBox::setValue(const QString& value)
{
    const QString digits = QString(value).remove(QLatin1Char(',')).trimmed();
    bool ok = false;
    // Example: "1234567" shows as "1,234,567". Text that does not read as a whole number is shown
    // stripped of commas but otherwise unformatted.
    const qlonglong number = digits.toLongLong(&ok);
    setText(ok ? QLocale(QLocale::English).toString(number) : digits);
}

void NumberBox::focusOutEvent(QFocusEvent* event)
{
    // Reformats before the base handler runs, so typed "1234" becomes "1,234" on leaving the box.
    setValue(text());
    QLineEdit::focusOutEvent(event);
}

DateBox::DateBox(const QString& name, QWidget* parent) : Scaled<QDateEdit>(parent)
{
    setObjectName(name);
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
    setDesignFont(monospacedFamily(), 9);
}

QString DateBox::value() const
{
    // A fixed format string, so the result does not follow the locale.
    return date().toString(QStringLiteral("yyyy/MM/dd"));
}

void DateBox::setValue(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy/MM/dd"));
    // Text not in this form, or an impossible date, leaves the current date unchanged.
    if (d.isValid())
        setDate(d);
}

DropDownList::DropDownList(const QString& name, QWidget* parent) : Scaled<QComboBox>(parent)
{
    setObjectName(name);
    setEditable(false);
    setDesignFont(monospacedFamily(), 9);
}

ButtonControl::ButtonControl(const QString& name, const QString& caption, QWidget* parent)
    : Scaled<QPushButton>(caption, parent)
{
    setObjectName(name);
    // With autoDefault off, the button does not become the default button of a dialog when it gets
    // focus.
    setAutoDefault(false);
    setDesignFont(monospacedFamily(), 9);
}

ValueLabel::ValueLabel(const QString& name, QWidget* parent) : Scaled<QLabel>(parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDesignFont(monospacedFamily(), 9);
    setBackground(this, VbColor(0xFFFFFF).toQColor());
}

void ValueLabel::setForeColour(const QColor& colour)
{
    QPalette pal = palette();
    // QLabel draws its text in the WindowText colour, so setForeColour and foreColour use the same
    // palette entry.
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
}

QColor ValueLabel::foreColour() const
{
    return palette().color(QPalette::WindowText);
}

FrameShape::FrameShape(const QString& name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // The plain box frame is drawn in the WindowText colour, and the inside is filled white
    // through the Window colour and autofill.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ShapeBorder.toQColor());
    pal.setColor(QPalette::Window, VbColor(0xFFFFFF).toQColor());
    setPalette(pal);
    setAutoFillBackground(true);
}

} // namespace knit::query
