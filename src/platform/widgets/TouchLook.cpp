/*
 * Sets up the application look: a proxy style with finger-sized scroll bars, a screen font picked
 * from what is installed, and captionFont, which switches a font between the operator families and
 * the screen family for each text.
 */
#include "TouchLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleFactory>

namespace knit::ui {

namespace {

// Fusion, with touch-sized scroll bars and no dotted focus frames (the
// terminal is touched, not tabbed through).
class TouchStyle final : public QProxyStyle {
public:
    TouchStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return 34;
        if (metric == PM_ScrollBarSliderMin)
            return 48;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

QString screenFontFamily()
{
#ifdef Q_OS_WIN
    const QString wanted = QStringLiteral("Malgun Gothic");
#else
    const QString wanted = QStringLiteral("NanumGothic");
#endif
    // Only installed families are used; otherwise the application font's family is kept.
    if (QFontDatabase::families().contains(wanted))
        return wanted;
    return QApplication::font().family();
}

QString operatorLineFontFamily()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Segoe UI");
#else
    return QStringLiteral("DejaVu Sans");
#endif
}

QStringList operatorLineFamilies()
{
    return {operatorLineFontFamily(), screenFontFamily()};
}

bool needsOperatorFace(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7F && c.script() == QChar::Script_Latin && c.isLetter())
            return true;
    return false;
}

QFont captionFont(QFont font, const QString& text)
{
    if (needsOperatorFace(text))
        font.setFamilies(operatorLineFamilies());
    else if (font.families() == operatorLineFamilies()) // a caption that had Vietnamese letters before
        font.setFamilies({screenFontFamily()});
    return font;
}

void applyTouchLook(QApplication& app, const QString& /*language*/)
{
    app.setStyle(new TouchStyle);
    QFont font(screenFontFamily());
    // A fixed pixel size, not points, so the system dpi does not change it.
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::PreferAntialias);
    app.setFont(font);
}

} // namespace knit::ui
