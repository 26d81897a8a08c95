#pragma once

class QWidget;

namespace knit {

// sbEnterTab: Enter (13) moves the focus on as Tab would, for screens worked
// with a keyboard. The key is swallowed (keyAscii becomes 0) so the control
// never receives it; multi-line text controls keep their Enter. Any other key
// returns unchanged.
void sbEnterTab(int& keyAscii, QWidget* screen);

} // namespace knit
