#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace knit::ui {

// The font family of every screen: one family that holds both Hangul and
// Latin, so the two scripts match in a caption (NanumGothic; Malgun Gothic on
// Windows). When the family is not installed, the system's default stays.
QString screenFontFamily();

// The face of the operator's line when it is not English: one that has every
// letter of the languages a mill adds (all of Vietnamese, U+00C0-U+01B0 and
// U+1EA0-U+1EF9), so no word is patched together from two fonts: DejaVu Sans
// (fonts-dejavu-core); Segoe UI on Windows.
QString operatorLineFontFamily();

// The families of the screen font for a language: the screen font alone for
// English (the screens as they always were); otherwise the operator's face
// first, for every Latin letter, and the screen font after it, which draws the
// Hangul of the Korean line.
QStringList screenFontFamilies(const QString& language);

// Prepares the application for the touch screen: the screen font as the
// application font, one style on every platform, and scroll bars wide enough
// to drag with a finger. The program's main() calls it once, right after the
// QApplication is made; tests and the screenshot tool call it too, so their
// pixels are the program's.
// language is the operator's language in use (OperatorLanguage::code()).
void applyTouchLook(QApplication& app, const QString& language = QStringLiteral("en"));

} // namespace knit::ui
