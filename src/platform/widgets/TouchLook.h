#pragma once

class QApplication;
class QString;

namespace knit::ui {

// The font family of every screen: one family that holds both Hangul and
// Latin, so the two scripts match in a caption (NanumGothic; Malgun Gothic on
// Windows). When the family is not installed, the system's default stays.
QString screenFontFamily();

// Prepares the application for the touch screen: the screen font as the
// application font, one style on every platform, and scroll bars wide enough
// to drag with a finger. The program's main() calls it once, right after the
// QApplication is made; tests and the screenshot tool call it too, so their
// pixels are the program's.
void applyTouchLook(QApplication& app);

} // namespace knit::ui
