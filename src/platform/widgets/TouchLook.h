#pragma once

#include <QFont>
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

// The families of a caption that needs the operator's face: the operator's
// face first, for every Latin letter, and the screen font after it, which draws
// the Hangul of the Korean line.
QStringList operatorLineFamilies();

// Whether a text has a Latin letter beyond ASCII (ệ, ở, ữ, Đ): one the screen
// font may lack, so the whole text is drawn in the operator's face instead of
// being patched together from two fonts.
bool needsOperatorFace(const QString& text);

// The font to draw text in: font with the operator's line families when the
// text needs them (a Vietnamese line, a worker's Vietnamese name, in any
// language), so that each line is drawn in one face; otherwise font
// unchanged. Korean and English texts are drawn as they always were.
QFont captionFont(QFont font, const QString& text);

// Prepares the application for the touch screen: the screen font as the
// application font, one style on every platform, and scroll bars wide enough
// to drag with a finger. The program's main() calls it once, right after the
// QApplication is made; tests and the screenshot tool call it too, so their
// pixels are the program's.
// The operator's language in use (OperatorLanguage::code()) is passed for
// the record: the faces follow each text, whatever the language.
void applyTouchLook(QApplication& app, const QString& language = QStringLiteral("en"));

} // namespace knit::ui
