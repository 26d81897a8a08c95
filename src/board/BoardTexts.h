#pragma once

// Every text of the board's page: a Korean line and a second line, English
// in the source and translated in the context "board" of the operator's
// translation files (translations/knitfloor_xx.ts), as the terminal's
// captions are. The page gets them once, inside the page itself.

#include <QByteArray>

#include <span>

namespace knit::board {

struct PageText {
    const char* key;
    const char* korean;
    const char* english; // QT_TRANSLATE_NOOP("board", ...)
};

std::span<const PageText> pageTexts();

// {"key": {"ko": "...", "second": "..."}, ...}, the second line in the
// language installed now (QCoreApplication::translate), as compact JSON.
QByteArray pageTextsJson();

} // namespace knit::board
